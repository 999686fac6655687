#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <unicode/uversion.h>

#include <memory>
#include <optional>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

// One compiled ICU pattern and the four operations every page analysis is made of. ICU's default
// flags: case-sensitive, "." stops at a line end, "^" and "$" hold only at the ends of the text.
// Compile each pattern once (a static) and share it: a pattern is immutable and thread-safe, every
// call makes its own matcher over the caller's UTF-16 buffer without copying it.
//
// Every call runs under a step budget (ICU's time limit). A text that exhausts it, or that the
// pattern cannot be run on at all, reads as "no match".
class Regex {
public:
    explicit Regex(QStringView pattern);
    ~Regex();
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;

    // Capture `group` of the first match; absent when there is no match.
    std::optional<QString> firstCapture(QStringView text, int group = 1) const;
    // Capture `group` of every match, in order; a group that took no part gives the empty text.
    QStringList allCaptures(QStringView text, int group = 1) const;
    // The whole of every match, in order.
    QStringList allMatches(QStringView text) const;
    // Every match replaced by `replacement` ("$1" names a capture, "\" escapes); the text as it
    // was when nothing matches.
    QString replaceAll(QStringView text, QStringView replacement) const;

    // ICU's time limit for one call, in its steps of roughly a millisecond: far above what the
    // largest real page needs, low enough that no page can stall an analysis.
    static constexpr int kTimeLimit = 200;

private:
    std::unique_ptr<icu::RegexPattern> m_pattern;
};
