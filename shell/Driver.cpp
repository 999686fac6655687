/*
 * Plays a script of one-line commands against a live window. run() splits a line into a command
 * and its argument and hands it to a handler, which returns false and fills in the error when it
 * cannot act; runScript() stops at the first such line. Commands that look for a text, a picture,
 * a link or a button reduce it to a point in window coordinates and go through tap() and touch(),
 * so the window gets events as from a finger. A command that succeeds is settled before the next
 * starts, except wait. Named operations sit in one table shared by the process and must be added
 * before a script calls them.
 */
#include "shell/Driver.h"

#include "platform/base/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/HitTest.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "platform/web/WebView.h"
#include "shell/ViewTree.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSaveFile>
#include <QTextStream>
#include <QWindow>

#include <cstdio>
#include <ctime>

namespace shell {
namespace {

// How long waitFor() waits when the script line ends in no number.
constexpr int kDefaultWaitMs = 10000;
constexpr int kSettleMs = 5000;

std::optional<double> number(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// Needs exactly two numbers; extra spaces between them do no harm, so "10  20.5" gives (10, 20.5).
// On failure the point passed in is left as it was.
bool point(const QString& arguments, QPointF* at, QString* error)
{
    const QStringList parts = arguments.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The size is tested before each index, since parts may be empty or hold a single word.
    const auto x = parts.size() == 2 ? number(parts[0]) : std::nullopt;
    const auto y = parts.size() == 2 ? number(parts[1]) : std::nullopt;
    if (!x || !y) {
        *error = QStringLiteral("expected two numbers, X and Y");
        return false;
    }
    *at = QPointF(*x, *y);
    return true;
}

// QRect::center() rounds to whole pixels; going through QRectF keeps the half. A rectangle 5 wide
// at x = 10 gives 12.5 rather than 12.
QPointF centre(const QRect& r)
{
    return QRectF(r).center();
}

// Built on first use, so an operation can be added even while other static objects are being
// constructed. Returned by reference, as addOperation() and call() must see the same map; nothing
// locks it, so both belong on one thread.
QMap<QString, std::function<void()>>& operations()
{
    static QMap<QString, std::function<void()>> registered;
    return registered;
}

} // namespace

// A second operation under the same name replaces the first.
void Driver::addOperation(const QString& name, std::function<void()> operation)
{
    operations().insert(name, std::move(operation));
}

bool Driver::call(const QString& name, QString* error)
{
    // value() gives a copy, so an operation that adds or replaces entries while it runs does not
    // pull its own function away. A name not in the table yields an empty function, which is what
    // the next test catches.
    const auto operation = operations().value(name);
    if (!operation) {
        *error = QStringLiteral("no operation \"%1\"").arg(name);
        return false;
    }
    operation();
    return true;
}

// The window is held by reference and must outlive the driver. The output folder is not touched
// here: outputFile() makes it when a shot or dump needs it.
Driver::Driver(platform::Window& window, const QString& outDir, double scale)
    : m_window(window), m_out(outDir), m_scale(scale)
{
}

// Returns 0 when every line ran, 1 when the script cannot be opened or a line failed; the lines
// after a failed one are not run.
int Driver::runScript(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "lumiko: cannot read the script %s\n", qPrintable(path));
        return 1;
    }
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    // Blank lines and # lines count too, so the number in a message matches the one an editor
    // shows.
    int number = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        ++number;
        QString error;
        if (!run(line, &error)) {
            std::fprintf(stderr, "%s:%d: %s\n  %s\n", qPrintable(path), number, qPrintable(line),
                         qPrintable(error));
            return 1;
        }
    }
    return 0;
}

// Only a space ends the command word: "wait-for Sign in 3000" gives "wait-for" and "Sign in 3000",
// while a tab after the command would become part of its name. Blank lines and those starting with
// # succeed without settling.
bool Driver::run(const QString& rawLine, QString* error)
{
    const QString line = rawLine.trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
        return true;
    const qsizetype space = line.indexOf(QLatin1Char(' '));
    const QString command = space < 0 ? line : line.left(space);
    const QString rest = space < 0 ? QString() : line.mid(space + 1).trimmed();
    // Sets the error as well as passing the test on. It stands left of && so that a handler never
    // runs, and words[0] is never read, when the argument is missing.
    const auto needs = [&](bool ok) {
        if (!ok)
            *error = QStringLiteral("\"%1\" needs an argument").arg(command);
        return ok;
    };

    bool ok = false;
    QPointF at;
    if (command == QLatin1String("tap"))
        ok = point(rest, &at, error) && tap(at, error);
    else if (command == QLatin1String("tap-text"))
        ok = needs(!rest.isEmpty()) && tapText(rest, error);
    else if (command == QLatin1String("tap-picture")) {
        // Picture names hold no space: a second word is how many touches go at once.
        const QStringList words = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Starts true for a lone name, which needs no count. With two words toInt() overwrites it:
        // "logo 3" gives 3 touches, "logo x" makes it false and the line is refused.
        bool counted = words.size() == 1;
        const int times = words.size() == 2 ? words[1].toInt(&counted) : 1;
        ok = needs(!words.isEmpty() && words.size() <= 2 && counted && times > 0) &&
             tapPicture(words[0], times, error);
    } else if (command == QLatin1String("tap-link"))
        ok = needs(!rest.isEmpty()) && tapLink(rest, error);
    else if (command == QLatin1String("type")) {
        // Everything after "type " is typed, spaces at either end included (only spaces too).
        const qsizetype start = rawLine.indexOf(command) + command.size() + 1;
        // Cut from rawLine because line has lost its outer spaces. In "type  ab" start is 5, so "
        // ab" is typed with its leading space; "type " alone is 5 long, leaves nothing after start
        // and is refused.
        ok = needs(rawLine.size() > start) && type(rawLine.mid(start), error);
    } else if (command == QLatin1String("key"))
        ok = key(rest, error);
    else if (command == QLatin1String("rotate"))
        ok = rotate(rest, error);
    else if (command == QLatin1String("back"))
        ok = back(error);
    else if (command == QLatin1String("drag"))
        ok = drag(rest, error);
    else if (command == QLatin1String("swipe-delete"))
        ok = point(rest, &at, error) && swipeDelete(at, error);
    else if (command == QLatin1String("wait")) {
        const auto ms = number(rest);
        if (!ms || *ms < 0) {
            *error = QStringLiteral("expected a number of milliseconds");
            return false;
        }
        platform::RunLoop::runFor(int(*ms));
        // Returns before the common tail, so a wait is neither traced nor settled: an animation
        // can still be under way when the next command begins.
        return true;
    } else if (command == QLatin1String("wait-for"))
        ok = needs(!rest.isEmpty()) && waitFor(rest, false, error);
    else if (command == QLatin1String("wait-for-part"))
        ok = needs(!rest.isEmpty()) && waitFor(rest, true, error);
    else if (command == QLatin1String("shot"))
        ok = shot(rest, error);
    else if (command == QLatin1String("dump"))
        ok = dump(rest, error);
    else if (command == QLatin1String("call"))
        ok = needs(!rest.isEmpty()) && call(rest, error);
    else
        *error = QStringLiteral("unknown command \"%1\"").arg(command);
    if (ok) {
        // Traced before settle(), so that the frame drawn is the one the command itself left, not
        // the one after the animations have ended.
        if (m_trace)
            trace(line);
        settle();
    }
    return ok;
}

void Driver::trace(const QString& line)
{
    // The frame the command left is drawn before the clock is read, so that its cost counts.
    const QImage frame = m_window.screenshot(m_scale);
    // The monotonic clock does not jump when the system time is set, so differences between trace
    // lines hold. Nanoseconds are cut to microseconds and padded to six digits: 345000 ns prints
    // as .000345.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("trace %lld.%06ld %s\n", static_cast<long long>(now.tv_sec), now.tv_nsec / 1000,
                qPrintable(line));
    // Output to a pipe or file is buffered in blocks; without the flush a reader would get the
    // line late.
    std::fflush(stdout);
}

// Events are processed on both sides: first so that work the command left in the queue can start
// its animations, then to deal with whatever those animations queued as they ended.
void Driver::settle()
{
    QApplication::processEvents();
    platform::Animations::settle(kSettleMs);
    QApplication::processEvents();
}

// The type is a QEvent::Type passed as an int. As Qt expects, a move names no button of its own
// but has the left one held, while a release names the left button with none held any more.
void Driver::touch(int type, const QPointF& at)
{
    const auto eventType = QEvent::Type(type);
    const Qt::MouseButton button = eventType == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = eventType == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    // Handed to the window as the window system would, so that Qt finds the view under the
    // finger itself and sends the moves and the release to the view the press went to.
    QMouseEvent event(eventType, at, at, m_window.mapToGlobal(at), button, held, Qt::NoModifier);
    // Delivered at once, so the handlers have run when this returns. windowHandle() is null until
    // the window has a native window, so that must exist before the first touch.
    QCoreApplication::sendEvent(m_window.windowHandle(), &event);
}

// True means that the press and release were sent, not that a view reacted to them.
bool Driver::tap(const QPointF& at, QString* error)
{
    if (!QRectF(m_window.rect()).contains(at)) {
        *error = QStringLiteral("(%1, %2) is outside the window").arg(at.x()).arg(at.y());
        return false;
    }
    touch(QEvent::MouseButtonPress, at);
    touch(QEvent::MouseButtonRelease, at);
    return true;
}

bool Driver::tapText(const QString& text, QString* error)
{
    QWidget* view = platform::topmostViewWithText(&m_window, text);
    if (!view) {
        *error = QStringLiteral("no visible view shows \"%1\"").arg(text);
        return false;
    }
    return tap(centre(platform::visibleFrame(view, &m_window)), error);
}

bool Driver::tapPicture(const QString& name, int times, QString* error)
{
    QWidget* view = platform::topmostViewWithPicture(&m_window, name);
    if (!view) {
        *error = QStringLiteral("no visible view shows the picture \"%1\"").arg(name);
        return false;
    }
    // Worked out once, before the first touch, so all of them land on the same spot even if the
    // first moves or replaces the view. Nothing settles between them, so they arrive as one burst.
    const QPointF at = centre(platform::visibleFrame(view, &m_window));
    for (int i = 0; i < times; ++i)
        if (!tap(at, error))
            return false;
    return true;
}

// The text must equal the link's whole text, with runs of white space collapsed to one space. If
// several links match, the last one found whose tap point lies inside the window is taken.
bool Driver::tapLink(const QString& text, QString* error)
{
    std::optional<QPointF> found;
    for (const platform::WebView* web : m_window.findChildren<platform::WebView*>()) {
        const QWidget* page = web->pageWidget();
        if (platform::visibleFrame(page, &m_window).isEmpty())
            continue;
        // A link's words may lie in several boxes: its text is theirs joined.
        QMap<int, QStringList> words;
        // The box to tap: the first of each link. A link broken over two lines has no single
        // rectangle of its own, and the middle of one around both boxes could miss its words.
        QMap<int, QRectF> first;
        for (const platform::WebBox& box : web->pageLayout().boxes) {
            if (box.action < 0 || box.text.isEmpty())
                continue;
            words[box.action].append(box.text.trimmed());
            if (!first.contains(box.action))
                first.insert(box.action, box.rect);
        }
        for (auto it = words.cbegin(); it != words.cend(); ++it) {
            if (it.value().join(QLatin1Char(' ')).simplified() != text)
                continue;
            // Boxes are placed on the whole page, so the scroll offset comes off: a box centred at
            // y = 900 with the page scrolled by 700 is at 200 on the widget.
            const QPointF inPage = first.value(it.key()).center() - QPointF(0, web->scrollY());
            const QPointF at = page->mapTo(&m_window, inPage);
            if (m_window.rect().contains(at.toPoint()))
                found = at;
        }
    }
    if (!found) {
        *error = QStringLiteral("no link \"%1\" on a page on display").arg(text);
        return false;
    }
    return tap(*found, error);
}

// The focus is read once, so all characters go to the view that had it at the start, even if a key
// press moves it.
bool Driver::type(const QString& text, QString* error)
{
    QWidget* focused = QApplication::focusWidget();
    if (!focused) {
        *error = QStringLiteral("no view has the keyboard focus");
        return false;
    }
    // Goes by code points, not QChars, so a character outside the basic plane, such as an emoji,
    // arrives whole in one press instead of as two halves. The key code is 0: only the text says
    // what was typed.
    for (char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, one);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, one);
        QCoreApplication::sendEvent(focused, &press);
        QCoreApplication::sendEvent(focused, &release);
    }
    return true;
}

bool Driver::key(const QString& name, QString* error)
{
    int code = 0;
    QString text;
    if (name == QLatin1String("Return")) {
        code = Qt::Key_Return;
        text = QStringLiteral("\r");
    } else if (name == QLatin1String("Backspace")) {
        code = Qt::Key_Backspace;
        text = QStringLiteral("\b");
    } else if (name == QLatin1String("Escape")) {
        code = Qt::Key_Escape;
        text = QStringLiteral("\x1b");
    } else {
        *error = QStringLiteral("unknown key \"%1\" (Return, Backspace or Escape)").arg(name);
        return false;
    }
    // Unlike type(), a key needs no focused view: without one it goes to the window itself.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &m_window;
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    QCoreApplication::sendEvent(target, &release);
    return true;
}

bool Driver::rotate(const QString& name, QString* error)
{
    const auto orientation = platform::orientationFromName(name);
    if (!orientation) {
        *error = QStringLiteral("unknown orientation \"%1\"").arg(name);
        return false;
    }
    m_window.rotate(*orientation); // a screen that stays upright is no failure of the script
    return true;
}

bool Driver::back(QString* error)
{
    QAbstractButton* button = m_window.backButton();
    if (!button) {
        *error = QStringLiteral("no back button on display");
        return false;
    }
    // A tap at the button's place rather than a click() on it, so the press goes through the same
    // hit testing as a finger's.
    return tap(centre(platform::visibleFrame(button, &m_window)), error);
}

// Any wrong argument ends in the same message, which replaces the one point() wrote. Both ends
// must lie in the window, and as it is a rectangle, so does every point between them.
bool Driver::drag(const QString& arguments, QString* error)
{
    const QStringList parts = arguments.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QPointF from, to;
    if (parts.size() != 4 || !point(parts.mid(0, 2).join(' '), &from, error) ||
        !point(parts.mid(2, 2).join(' '), &to, error)) {
        *error = QStringLiteral("expected X Y X2 Y2");
        return false;
    }
    if (!QRectF(m_window.rect()).contains(from) || !QRectF(m_window.rect()).contains(to)) {
        *error = QStringLiteral("the drag leaves the window");
        return false;
    }
    touch(QEvent::MouseButtonPress, from);
    // Eight equal steps: from x = 100 to 180 the moves land on 110, 120 and so on to 180. The last
    // is already at the end point, so the release adds no movement.
    for (int i = 1; i <= 8; ++i)
        touch(QEvent::MouseMove, from + (to - from) * i / 8);
    touch(QEvent::MouseButtonRelease, to);
    return true;
}

// Works in two stages: a swipe to bring up the row's delete button, then a tap on that button.
bool Driver::swipeDelete(const QPointF& at, QString* error)
{
    if (!QRectF(m_window.rect()).contains(at)) {
        *error = QStringLiteral("(%1, %2) is outside the window").arg(at.x()).arg(at.y());
        return false;
    }
    platform::TableView* table = nullptr;
    // The finger lands on whatever view is deepest at the point, so the walk goes up through its
    // parents to the nearest table.
    for (QWidget* w = platform::touchTargetAt(&m_window, at.toPoint()); w && !table; w = w->parentWidget())
        table = qobject_cast<platform::TableView*>(w);
    if (!table || !table->rowAt(table->mapFrom(&m_window, at.toPoint()))) {
        *error = QStringLiteral("no table row at (%1, %2)").arg(at.x()).arg(at.y());
        return false;
    }
    // A sideways swipe across the row, towards the side with room.
    const double dx = at.x() > m_window.width() / 2.0 ? -80 : 80;
    // Ten pixels a step: in a window 320 wide, a swipe from x = 300 runs left to 220, one from x =
    // 100 runs right to 180.
    touch(QEvent::MouseButtonPress, at);
    for (int i = 1; i <= 8; ++i)
        touch(QEvent::MouseMove, at + QPointF(dx * i / 8, 0));
    touch(QEvent::MouseButtonRelease, at + QPointF(dx, 0));
    // The button is looked up and its frame measured only once the row has come to rest; earlier,
    // the tap could aim at a place the button is still moving through.
    settle();
    QAbstractButton* button = table->deleteButton();
    if (!button) {
        *error = QStringLiteral("the row offers no delete button");
        return false;
    }
    return tap(centre(platform::visibleFrame(button, &m_window)), error);
}

bool Driver::waitFor(const QString& argument, bool part, QString* error)
{
    // A last word that is a number is the time-out, so the text may hold spaces.
    QString text = argument;
    int ms = kDefaultWaitMs;
    const qsizetype space = argument.lastIndexOf(QLatin1Char(' '));
    // "Sign in 3000" waits 3000 ms for "Sign in", and a lone "404" has no space and stays text.
    // Text that itself ends in a number needs a time-out after it: "Page 2" would wait 2 ms for
    // "Page", "Page 2 10000" does what is meant.
    if (space > 0) {
        if (const auto last = number(argument.mid(space + 1)); last && *last >= 0) {
            ms = int(*last);
            text = argument.left(space).trimmed();
        }
    }
    const bool shown = platform::RunLoop::runUntil(
        [&] { return platform::topmostViewWithText(&m_window, text, part) != nullptr; }, ms);
    if (!shown)
        *error = QStringLiteral("no visible view %1 \"%2\" within %3 ms")
                     .arg(part ? QStringLiteral("held") : QStringLiteral("showed"), text)
                     .arg(ms);
    return shown;
}

bool Driver::outputFile(const QString& name, const QString& extension, QString* file, QString* error) const
{
    // The name comes from the script: one plain file name in the output folder, nothing more.
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.contains(QLatin1Char('/')) ||
        name.contains(QLatin1Char('\\'))) {
        *error = QStringLiteral("\"%1\" is not a plain file name").arg(name);
        return false;
    }
    // mkpath() also succeeds when the folder is already there, so it can run before each file.
    if (!QDir().mkpath(m_out)) {
        *error = QStringLiteral("cannot make the folder %1").arg(m_out);
        return false;
    }
    *file = QDir(m_out).filePath(name + extension);
    return true;
}

bool Driver::shot(const QString& name, QString* error)
{
    QString file;
    if (!outputFile(name, QStringLiteral(".png"), &file, error))
        return false;
    // run() settles after other commands but not after wait, so a shot following one would
    // otherwise catch an animation halfway.
    settle();
    if (!m_window.screenshot(m_scale).save(file, "PNG")) {
        *error = QStringLiteral("cannot write %1").arg(file);
        return false;
    }
    return true;
}

// Does not settle first, unlike shot(): after a wait the tree is recorded as it stands, moving
// views included.
bool Driver::dump(const QString& name, QString* error)
{
    QString file;
    if (!outputFile(name, QStringLiteral(".json"), &file, error))
        return false;
    // Writes to a temporary file that takes the real name only at commit(), so a dump that fails
    // leaves an earlier one of that name intact.
    QSaveFile out(file);
    QJsonObject tree = viewTree(&m_window, &m_window);
    tree.insert(QStringLiteral("windowTitle"), m_window.windowTitle());
    // The status bar's indicator is drawn, not a view of its own.
    tree.insert(QStringLiteral("networkActivity"),
                platform::StatusBar::shared().isNetworkActivityIndicatorVisible());
    const QByteArray json = QJsonDocument(tree).toJson(QJsonDocument::Indented);
    // The order matters: a failed open or a short write ends the chain before commit(), and the
    // unfinished file is then discarded.
    if (!out.open(QIODevice::WriteOnly) || out.write(json) != json.size() || !out.commit()) {
        *error = QStringLiteral("cannot write %1").arg(file);
        return false;
    }
    return true;
}

} // namespace shell
