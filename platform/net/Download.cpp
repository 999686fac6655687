/*
 * Wraps one blocking GET. The lambda may hold the request by reference because run() hands back
 * the answer while this frame still exists.
 */
#include "platform/net/Download.h"

#include "platform/base/BlockingCall.h"
#include "platform/net/HttpClient.h"

namespace platform {

std::optional<QByteArray> Download::data(const QString& address, int timeoutSeconds)
{
    HttpRequest request;
    request.url = address;
    request.timeoutSeconds = timeoutSeconds;
    HttpResponse answer = BlockingCall::run([&request] { return HttpClient::send(request); });
    if (!answer.received)
        return std::nullopt;
    return std::move(answer.body);
}

} // namespace platform
