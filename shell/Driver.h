#pragma once

#include <QPointF>
#include <QString>

#include <functional>

namespace platform {
class Window;
}

namespace shell {

// Runs a script of touches, keys and checks against the window, one command a line:
//   tap X Y              a touch down and up at window point (X, Y)
//   tap-text TEXT        a touch at the centre of the topmost visible view whose text is TEXT
//   tap-picture NAME [N] a touch at the centre of the topmost visible view showing picture NAME;
//                        N touches at once, with no turn of the main loop between them
//   tap-link TEXT        a touch on the link whose text is TEXT in a web page on display
//   type TEXT            types TEXT into the view that has the keyboard focus
//   key NAME             Return, Backspace or Escape
//   rotate ORIENTATION   portrait, portrait-upside-down, landscape-left or landscape-right
//   back                 the back button of the navigation bar on display
//   drag X Y X2 Y2       a finger down at (X, Y), moved to (X2, Y2) and lifted (scrolls a table)
//   swipe-delete X Y     swipe-to-delete on the table row at (X, Y), then its delete button
//   wait MS              runs the main loop for MS milliseconds
//   wait-for TEXT [MS]   runs the main loop until a visible view's text is TEXT (10000 ms)
//   wait-for-part TEXT [MS]  the same, until a visible view's text holds TEXT (a web page's)
//   shot NAME            writes OUT/NAME.png of the whole window
//   dump NAME            writes OUT/NAME.json, the window's view tree (with the window's title
//                        and the status bar's network-activity indicator)
//   call NAME            runs the operation the program registered under NAME (addOperation)
// Blank lines and lines starting with "#" are skipped. After each command the main loop runs
// until the layer's animations have ended. With tracing on, each command that succeeded is first
// followed by a drawing of the window and a line "trace SECONDS COMMAND" on standard output, the
// clock being CLOCK_MONOTONIC: what start-up measurements read to time the first frame.
class Driver {
public:
    Driver(platform::Window& window, const QString& outDir, double scale);

    void setTrace(bool on) { m_trace = on; }

    // One command; false with the reason in *error.
    bool run(const QString& line, QString* error);

    // An operation of the program a script can run by name with "call": a way into the app that
    // nothing on screen offers (yet).
    static void addOperation(const QString& name, std::function<void()> operation);

    // Every line of the file, stopping at the first that fails. Answers the exit status: 0, or 1
    // with the failing line written to standard error.
    int runScript(const QString& path);

private:
    bool tap(const QPointF& at, QString* error);
    bool tapText(const QString& text, QString* error);
    bool tapPicture(const QString& name, int times, QString* error);
    bool tapLink(const QString& text, QString* error);
    bool type(const QString& text, QString* error);
    bool key(const QString& name, QString* error);
    bool rotate(const QString& name, QString* error);
    bool back(QString* error);
    bool drag(const QString& arguments, QString* error);
    bool swipeDelete(const QPointF& at, QString* error);
    bool waitFor(const QString& argument, bool part, QString* error);
    bool shot(const QString& name, QString* error);
    bool dump(const QString& name, QString* error);
    bool call(const QString& name, QString* error);
    bool outputFile(const QString& name, const QString& extension, QString* file, QString* error) const;
    void touch(int type, const QPointF& at);
    void settle();
    void trace(const QString& line);

    platform::Window& m_window;
    QString m_out;
    double m_scale;
    bool m_trace = false;
};

} // namespace shell
