#pragma once

#include <QString>

namespace platform {

// Diagnostic lines: to standard error and to lumiko.log in the user's cache folder.
// Callers never hand it a cookie value, a request body or a password.
class Log {
public:
    static void line(const QString& text);

    // Where the log file is written; tests read it back.
    static QString filePath();

    // Redirects the file (tests); an empty path goes back to the cache folder.
    static void setFilePath(const QString& path);

    // Standard error stays quiet when false (benchmarks, fuzzers).
    static void setEchoToStandardError(bool on);
};

} // namespace platform
