#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <unicode/uversion.h>

#include <cstdint>
#include <memory>
#include <optional>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

// One compiled ICU pattern and the four operations every page analysis is made of. ICU's default
// flags: case-sensitive, "." stops at a line end, "^" and "$" hold only at the ends of the text.
// Compile each pattern once (a static) and share it: a pattern is immutable and thread-safe. Each
// thread keeps one matcher per pattern and points it at the caller's UTF-16 buffer without copying.
//
// ICU reads every text, but is spared what cannot match: a pattern that begins with a literal
// cannot match before that literal, so each search starts at its next occurrence; and a pattern
// "L1(.*?)L2" (two literals around a lazy group) is tried only at an L1, within a region that ends
// with the first L2 after it, where ICU runs its greedy twin "L1(.*)L2" (the same match there,
// found without a step per character). PlainScope turns all of it off, to check it against.
//
// Every call runs under a step budget that scales with the text: one tick of ICU's 10000 steps
// per kCharsPerTick characters, kBudgetFloor ticks at least, spent over all its searches. A text
// that exhausts it, or that the pattern cannot be run on at all, reads as "no match" and leaves a
// log line.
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

    // Far above what honest pages need (about one tick per 10000 characters), low enough that no
    // page can stall an analysis for long.
    static constexpr int kBudgetFloor = 200;
    static constexpr int64_t kCharsPerTick = 1000;

    // While one lives, every call on its thread is plain ICU: a new matcher over the whole text,
    // one search after the other. For the tests and fuzz targets that compare the two.
    class PlainScope {
    public:
        PlainScope();
        ~PlainScope();
        PlainScope(const PlainScope&) = delete;
        PlainScope& operator=(const PlainScope&) = delete;

    private:
        bool m_was;
    };

    // How many calls on this thread ran out of their budget so far.
    static uint64_t budgetStops();

private:
    struct Compiled;
    std::unique_ptr<Compiled> m_compiled;
};
