#include "core/model/Regex.h"

#include "platform/base/Log.h"

#include <unicode/regex.h>
#include <unicode/utext.h>

#include <atomic>
#include <limits>
#include <unordered_map>

namespace {

const char16_t kEmptyText[] = u"";

std::atomic<uint64_t> nextId{1};
thread_local bool t_plain = false;
thread_local uint64_t t_budgetStops = 0;

// A read-only ICU string over the caller's buffer: no copy is made.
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

std::unique_ptr<icu::RegexPattern> compile(QStringView pattern, UParseError& where, UErrorCode& status)
{
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(aliasOf(pattern), 0, where, status));
    return U_SUCCESS(status) ? std::move(compiled) : nullptr;
}

// A run of literal characters of a pattern from `at`: plain characters and a backslash before
// ASCII punctuation. A character that a quantifier follows may not be there, so the run ends
// before it; anything else ICU reads specially ends it too.
struct Literal {
    QString text;
    qsizetype end = 0; // where the run ends in the pattern
};

Literal literalAt(QStringView pattern, qsizetype at)
{
    const auto special = [](QChar c) {
        return QStringView(u"\\^$.|?*+()[]{}").contains(c) || c.isSurrogate();
    };
    const auto quantifier = [](QChar c) { return QStringView(u"?*+{").contains(c); };
    Literal literal{QString(), at};
    qsizetype i = at;
    while (i < pattern.size()) {
        QChar value = pattern[i];
        qsizetype next = i + 1;
        if (value == u'\\') {
            // "\d", "\s", "\1", "\Q" and the like are not literals.
            if (next >= pattern.size() || pattern[next].unicode() >= 128 || pattern[next].isLetterOrNumber())
                break;
            value = pattern[next];
            next = i + 2;
        } else if (special(value)) {
            break;
        }
        if (next < pattern.size() && quantifier(pattern[next]))
            break;
        literal.text.append(value);
        literal.end = next;
        i = next;
    }
    return literal;
}

// The step budget of one call, counted in ICU's ticks (10000 steps each) over all its searches.
struct Budget {
    int64_t allowed;
    int64_t spent = 0;
};

Budget budgetFor(QStringView text)
{
    return Budget{std::max<int64_t>(Regex::kBudgetFloor, int64_t(text.size()) / Regex::kCharsPerTick)};
}

UBool U_CALLCONV onTick(const void* context, int32_t)
{
    auto* budget = static_cast<Budget*>(const_cast<void*>(context));
    return ++budget->spent <= budget->allowed;
}

// The caller's text as ICU reads it, without a copy.
class Input {
public:
    explicit Input(QStringView text)
    {
        UErrorCode status = U_ZERO_ERROR;
        utext_openUChars(&m_text, text.isEmpty() ? kEmptyText : text.utf16(), int64_t(text.size()), &status);
    }
    ~Input() { utext_close(&m_text); }
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
    UText* get() { return &m_text; }

private:
    UText m_text = UTEXT_INITIALIZER;
};

// This thread's matcher of one pattern, reused from call to call; a fresh one when the cached one
// is in use further up the stack, or in plain mode.
class Lease {
public:
    Lease(const icu::RegexPattern& pattern, uint64_t key, Input& input, Budget& budget)
    {
        UErrorCode status = U_ZERO_ERROR;
        if (!t_plain) {
            Slot& slot = perThreadCache()[key];
            if (!slot.busy) {
                if (!slot.matcher)
                    slot.matcher.reset(pattern.matcher(status));
                m_slot = &slot;
            }
        }
        if (!m_slot)
            m_own.reset(pattern.matcher(status));
        m_matcher = m_slot ? m_slot->matcher.get() : m_own.get();
        if (U_FAILURE(status) || !m_matcher) {
            m_matcher = nullptr;
            return;
        }
        if (m_slot)
            m_slot->busy = true;
        m_matcher->setMatchCallback(onTick, &budget, status);
        m_matcher->reset(input.get());
        if (U_FAILURE(status))
            m_matcher = nullptr;
    }
    ~Lease()
    {
        if (m_slot)
            m_slot->busy = false;
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    icu::RegexMatcher* get() const { return m_matcher; }

private:
    struct Slot {
        std::unique_ptr<icu::RegexMatcher> matcher;
        bool busy = false;
    };
    static std::unordered_map<uint64_t, Slot>& perThreadCache()
    {
        thread_local std::unordered_map<uint64_t, Slot> perThread;
        return perThread;
    }

    Slot* m_slot = nullptr;
    std::unique_ptr<icu::RegexMatcher> m_own;
    icu::RegexMatcher* m_matcher = nullptr;
};

} // namespace

struct Regex::Compiled {
    QString source;
    uint64_t id = nextId.fetch_add(2);
    std::unique_ptr<icu::RegexPattern> pattern;
    // The literal every match begins with; empty when there is none or it is not certain.
    QString prefix;
    // For "L1(.*?)L2": "L1(.*)L2", and L2. Null for every other pattern.
    std::unique_ptr<icu::RegexPattern> twin;
    QString suffix;

    // Calls onMatch on every match in order until it answers false. False when the call broke off
    // (the budget, the backtrack stack) or `group` is not a group of the pattern: the caller then
    // has no match at all.
    template <typename OnMatch> bool eachMatch(QStringView text, int group, OnMatch onMatch) const;
    // Counts and logs a call that broke off.
    void stopped(QStringView text, UErrorCode status) const;

private:
    template <typename OnMatch>
    void sequential(icu::RegexMatcher& matcher, UErrorCode& status, OnMatch& onMatch) const;
    template <typename OnMatch>
    void fromPrefix(icu::RegexMatcher& matcher, QStringView text, UErrorCode& status, OnMatch& onMatch) const;
    template <typename OnMatch>
    void spans(icu::RegexMatcher& matcher, QStringView text, Input& input, Budget& budget, UErrorCode& status,
               OnMatch& onMatch) const;
};

template <typename OnMatch>
bool Regex::Compiled::eachMatch(QStringView text, int group, OnMatch onMatch) const
{
    if (!pattern || !fitsIcu(text))
        return false;
    Budget budget = budgetFor(text);
    Input input(text);
    const Lease lease(*pattern, id, input, budget);
    icu::RegexMatcher* matcher = lease.get();
    if (!matcher || group < 0 || group > matcher->groupCount())
        return false;
    UErrorCode status = U_ZERO_ERROR;
    if (t_plain)
        sequential(*matcher, status, onMatch);
    else if (twin)
        spans(*matcher, text, input, budget, status, onMatch);
    else if (!prefix.isEmpty())
        fromPrefix(*matcher, text, status, onMatch);
    else
        sequential(*matcher, status, onMatch);
    if (U_FAILURE(status))
        stopped(text, status);
    return U_SUCCESS(status);
}

template <typename OnMatch>
void Regex::Compiled::sequential(icu::RegexMatcher& matcher, UErrorCode& status, OnMatch& onMatch) const
{
    while (matcher.find(status))
        if (!onMatch(matcher))
            break;
}

// No match begins before the next occurrence of the prefix: each search starts there.
template <typename OnMatch>
void Regex::Compiled::fromPrefix(icu::RegexMatcher& matcher, QStringView text, UErrorCode& status,
                                 OnMatch& onMatch) const
{
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(prefix, from);
        if (at < 0 || !matcher.find(at, status) || !onMatch(matcher))
            break;
        from = std::max<qsizetype>(matcher.end(status), at + 1);
    }
}

// A match of "L1(.*?)L2" that begins at an L1 ends with the first L2 after it, when no line end
// comes between. Within the region from that L1 to the end of that L2 the greedy twin finds the
// same match in one pass; where it finds none (a line end between), ICU's own search of the
// pattern takes over from the next character, and the quick tries go on after what it found.
template <typename OnMatch>
void Regex::Compiled::spans(icu::RegexMatcher& matcher, QStringView text, Input& input, Budget& budget,
                            UErrorCode& status, OnMatch& onMatch) const
{
    const Lease twinLease(*twin, id + 1, input, budget);
    icu::RegexMatcher* quick = twinLease.get();
    if (!quick) {
        status = U_MEMORY_ALLOCATION_ERROR;
        return;
    }
    qsizetype from = 0;
    qsizetype end = -1; // the first L2 at or after the last L1 tried, and after it
    for (;;) {
        const qsizetype at = text.indexOf(prefix, from);
        if (at < 0)
            break;
        if (end < at + prefix.size())
            end = text.indexOf(suffix, at + prefix.size());
        if (end < 0)
            break;
        quick->region(at, end + suffix.size(), status);
        if (quick->lookingAt(status)) {
            if (!onMatch(*quick))
                break;
            from = end + suffix.size();
            continue;
        }
        if (U_FAILURE(status) || !matcher.find(at + 1, status) || !onMatch(matcher))
            break;
        from = matcher.end(status);
    }
}

void Regex::Compiled::stopped(QStringView text, UErrorCode status) const
{
    if (status == U_REGEX_STOPPED_BY_CALLER || status == U_REGEX_TIME_OUT)
        ++t_budgetStops;
    platform::Log::line(QStringLiteral("Regex: %1 stopped on a text of %2 characters (%3): no match")
                            .arg(source)
                            .arg(text.size())
                            .arg(QString::fromLatin1(u_errorName(status))));
}

namespace {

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

} // namespace

Regex::Regex(QStringView pattern) : m_compiled(std::make_unique<Compiled>())
{
    Compiled& c = *m_compiled;
    c.source = pattern.toString();
    UErrorCode status = U_ZERO_ERROR;
    UParseError where{};
    c.pattern = compile(pattern, where, status);
    if (!c.pattern) {
        platform::Log::line(QStringLiteral("Regex: cannot compile %1 (%2 at offset %3)")
                                .arg(c.source, QString::fromLatin1(u_errorName(status)))
                                .arg(where.offset));
        return;
    }
    // An alternative anywhere may begin without the literal.
    if (pattern.contains(u'|'))
        return;
    const Literal head = literalAt(pattern, 0);
    c.prefix = head.text;
    const QStringView lazy = u"(.*?)";
    if (head.text.isEmpty() || pattern.mid(head.end, lazy.size()) != lazy)
        return;
    const Literal tail = literalAt(pattern, head.end + lazy.size());
    if (tail.text.isEmpty() || tail.end != pattern.size())
        return;
    UErrorCode twinStatus = U_ZERO_ERROR;
    c.twin = compile(pattern.left(head.end).toString() + QStringLiteral("(.*)") +
                         pattern.mid(head.end + lazy.size()).toString(),
                     where, twinStatus);
    c.suffix = tail.text;
}

Regex::~Regex() = default;

std::optional<QString> Regex::firstCapture(QStringView text, int group) const
{
    std::optional<QString> capture;
    const bool ran = m_compiled->eachMatch(text, group, [&](icu::RegexMatcher& matcher) {
        capture = groupText(matcher, text, group);
        return false;
    });
    return ran ? capture : std::nullopt;
}

QStringList Regex::allCaptures(QStringView text, int group) const
{
    QStringList captures;
    const bool ran = m_compiled->eachMatch(text, group, [&](icu::RegexMatcher& matcher) {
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
    const Compiled& c = *m_compiled;
    if (!c.pattern || !fitsIcu(text))
        return text.toString();
    Budget budget = budgetFor(text);
    Input input(text);
    const Lease lease(*c.pattern, c.id, input, budget);
    if (!lease.get())
        return text.toString();
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString replaced = lease.get()->replaceAll(aliasOf(replacement), status);
    // ICU's replaceAll drops the status of its searches: a stop shows in the budget alone.
    if (U_SUCCESS(status) && budget.spent > budget.allowed)
        status = U_REGEX_STOPPED_BY_CALLER;
    if (U_FAILURE(status)) {
        c.stopped(text, status);
        return text.toString();
    }
    return QString(reinterpret_cast<const QChar*>(replaced.getBuffer()), replaced.length());
}

Regex::PlainScope::PlainScope() : m_was(t_plain)
{
    t_plain = true;
}

Regex::PlainScope::~PlainScope()
{
    t_plain = m_was;
}

uint64_t Regex::budgetStops()
{
    return t_budgetStops;
}
