#include "core/model/Regex.h"

#include "platform/base/Log.h"

#include <unicode/regex.h>

#include <limits>

namespace {

const char16_t kEmptyText[] = u"";

// A read-only ICU string over the caller's buffer: no copy of the page is made.
icu::UnicodeString aliasOf(QStringView text)
{
    if (text.isEmpty())
        return icu::UnicodeString(true, kEmptyText, 0);
    return icu::UnicodeString(false, text.utf16(), int32_t(text.size()));
}

bool fitsIcu(QStringView text)
{
    return text.size() <= std::numeric_limits<int32_t>::max();
}

// One matcher per call, with the time limit set; null when ICU refuses.
std::unique_ptr<icu::RegexMatcher> matcherOver(const icu::RegexPattern* pattern,
                                               const icu::UnicodeString& input)
{
    if (!pattern)
        return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(input, status));
    if (U_FAILURE(status))
        return nullptr;
    matcher->setTimeLimit(Regex::kTimeLimit, status);
    return U_SUCCESS(status) ? std::move(matcher) : nullptr;
}

// The text of `group` in the current match; absent when the group took no part in it.
std::optional<QString> groupText(icu::RegexMatcher& matcher, QStringView text, int group)
{
    UErrorCode status = U_ZERO_ERROR;
    const int32_t start = matcher.start(group, status);
    const int32_t end = matcher.end(group, status);
    if (U_FAILURE(status) || start < 0 || end < start)
        return std::nullopt;
    return text.sliced(start, end - start).toString();
}

// Runs `onMatch` on every match in order until it answers false. False when the run broke off
// (the time limit, the backtrack stack) or `group` is not a group of the pattern: the caller then
// has no match at all.
template <typename OnMatch>
bool eachMatch(const icu::RegexPattern* pattern, QStringView text, int group, OnMatch onMatch)
{
    if (!fitsIcu(text))
        return false;
    const icu::UnicodeString input = aliasOf(text);
    const auto matcher = matcherOver(pattern, input);
    if (!matcher || group < 0 || group > matcher->groupCount())
        return false;
    UErrorCode status = U_ZERO_ERROR;
    while (matcher->find(status)) {
        if (!onMatch(*matcher))
            break;
    }
    return U_SUCCESS(status);
}

} // namespace

Regex::Regex(QStringView pattern)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError where{};
    m_pattern.reset(icu::RegexPattern::compile(aliasOf(pattern), 0, where, status));
    if (U_FAILURE(status)) {
        m_pattern.reset();
        platform::Log::line(QStringLiteral("Regex: cannot compile %1 (%2 at offset %3)")
                                .arg(pattern.toString(), QString::fromLatin1(u_errorName(status)))
                                .arg(where.offset));
    }
}

Regex::~Regex() = default;

std::optional<QString> Regex::firstCapture(QStringView text, int group) const
{
    std::optional<QString> capture;
    const bool ran = eachMatch(m_pattern.get(), text, group, [&](icu::RegexMatcher& matcher) {
        capture = groupText(matcher, text, group);
        return false;
    });
    return ran ? capture : std::nullopt;
}

QStringList Regex::allCaptures(QStringView text, int group) const
{
    QStringList captures;
    const bool ran = eachMatch(m_pattern.get(), text, group, [&](icu::RegexMatcher& matcher) {
        captures.append(groupText(matcher, text, group).value_or(QString()));
        return true;
    });
    return ran ? captures : QStringList();
}

QStringList Regex::allMatches(QStringView text) const
{
    return allCaptures(text, 0);
}

QString Regex::replaceAll(QStringView text, QStringView replacement) const
{
    if (!fitsIcu(text))
        return text.toString();
    const icu::UnicodeString input = aliasOf(text);
    const auto matcher = matcherOver(m_pattern.get(), input);
    if (!matcher)
        return text.toString();
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString replaced = matcher->replaceAll(aliasOf(replacement), status);
    if (U_FAILURE(status))
        return text.toString();
    return QString(reinterpret_cast<const QChar*>(replaced.getBuffer()), replaced.length());
}
