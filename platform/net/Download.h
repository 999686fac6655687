#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform {

// The data at an address fetched whole before the call returns, as a screen fetches a picture.
class Download {
public:
    // A GET through HttpClient with the process's cookies; the answer's body whatever its status,
    // absent when no answer arrives in time. On the main thread it runs through BlockingCall, so
    // the window stays alive meanwhile.
    static std::optional<QByteArray> data(const QString& address, int timeoutSeconds = 60);
};

} // namespace platform
