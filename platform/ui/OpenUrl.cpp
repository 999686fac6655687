#include "platform/ui/OpenUrl.h"

#include "platform/base/Log.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace platform {

bool openUrl(const QString& address)
{
    // Strict parsing of the encoded form: what the caller encoded reaches the handler as it is.
    const QUrl url = QUrl::fromEncoded(address.toUtf8(), QUrl::StrictMode);
    if (!url.isValid()) {
        Log::line(QStringLiteral("openUrl: not a valid address (%1)").arg(url.errorString()));
        return false;
    }
    if (QDesktopServices::openUrl(url))
        return true;
    // One argument, no shell: the address cannot become a command.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {QString::fromUtf8(url.toEncoded())});
}

} // namespace platform
