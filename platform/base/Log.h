#pragma once

#include <QString>
#include <QStringView>

namespace platform {

// Diagnostic lines: to standard error and to lumiko.log in the user's cache folder. The file is
// kept under kMaxFileSize: past it, at open or while writing, it becomes the one old copy
// (lumiko.log.1) and a fresh one starts. Every line reaches the file when it is written (no fsync):
// a crash loses none.
// Callers never hand it a cookie value, a request body or a password.
class Log {
public:
    static void line(const QString& text);

    // A page's text as a line shows it: the first kPageLength characters and a count of the rest,
    // so that a huge page cannot swamp the log.
    static QString capped(QStringView text);
    static constexpr qsizetype kPageLength = 64 * 1024;

    static constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;

    // Where the log file is written; tests read it back.
    static QString filePath();

    // Redirects the file (tests); an empty path goes back to the cache folder.
    static void setFilePath(const QString& path);

    // Standard error stays quiet when false (benchmarks, fuzzers).
    static void setEchoToStandardError(bool on);
};

} // namespace platform
