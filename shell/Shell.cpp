/*
 * Turns the command line into a running program: it parses the options, prepares the environment
 * and test settings, makes the Qt application, then shows either the app's own window or the
 * gallery and runs the main loop. Headless runs hand the window to a Driver, whose script result
 * becomes the exit status. The order in run() matters throughout, since Qt reads its environment
 * when the application object is made and widgets cannot exist before it. At the end the screens
 * are released first, while window and application are still there.
 */
#include "shell/Shell.h"

#include "platform/base/Application.h"
#include "platform/base/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/NavigationStack.h"
#include "platform/ui/Style.h"
#include "platform/ui/Window.h"
#include "shell/Driver.h"
#include "shell/Gallery.h"
#include "shell/ShellKeys.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <optional>

namespace shell {
namespace {

// Printed to standard output for --help and to standard error after a wrong option. The option
// part has to be kept in step with parse(), the script part with the Driver's commands.
const char kUsage[] = R"(Usage:
  lumiko [--scale N] [--gallery]
      Opens the app in a window, N points to a pixel (2 by default).
  lumiko --headless --script FILE --out DIR [--scale N] [--timeout-scale F] [--minute-ms MS]
         [--trace] [--gallery]
      Runs the app without a display, driven by the commands of FILE; screenshots are taken at
      N pixels to a point (2 by default) and written, with the view-tree dumps, to DIR.
      --timeout-scale multiplies every network time-out by F (for tests of time-outs).
      --minute-ms makes a minute of the app's periodic checks MS milliseconds long (for tests
      of the new-message check).
      --trace draws the window after each command that succeeded and prints
      "trace SECONDS COMMAND", SECONDS on the CLOCK_MONOTONIC clock (for start-up timings).
  --gallery opens the gallery of every control instead of the app.

In the window the mouse is the finger, typing goes into the focused field, Escape is the back
button of the navigation bar and Ctrl+R turns the phone a quarter to the right. The same keys
work in a script ("key Escape").

Script commands, one a line (blank lines and lines starting with # are skipped):
  tap X Y              a touch down and up at window point (X, Y)
  tap-text TEXT        a touch at the centre of the topmost visible view whose text is TEXT
  tap-picture NAME     a touch at the centre of the topmost visible view showing picture NAME
                       (a shipped picture, "settings.png")
  tap-link TEXT        a touch on the link whose text is TEXT in a web page on display
  type TEXT            types TEXT into the view that has the keyboard focus
  key NAME             Return, Backspace or Escape
  rotate ORIENTATION   portrait, portrait-upside-down, landscape-left or landscape-right
  back                 the back button of the navigation bar on display
  drag X Y X2 Y2       a finger down at (X, Y), moved to (X2, Y2) and lifted (scrolls a table)
  swipe-delete X Y     the swipe-to-delete gesture on the table row at (X, Y), then its button
  wait MS              runs the main loop for MS milliseconds
  wait-for TEXT [MS]   runs the main loop until a visible view's text is TEXT (10000 ms by
                       default; a last word that is a number is MS)
  wait-for-part TEXT [MS]
                       the same, until a visible view's text holds TEXT (a part of a web page)
  shot NAME            writes DIR/NAME.png of the whole window
  dump NAME            writes DIR/NAME.json, the window's view tree, its title and whether
                       the status bar's network-activity indicator is on
  call NAME            runs an operation of the app: loadonlinefriends, loadfriends,
                       loadmessages, loadguests or loadmarks
Exit status 0 when every line succeeded; 1 with the failing line on standard error.
)";

// The defaults of timeoutScale (1) and minuteMs (0) also mean "leave as it is": run() applies them
// only when they differ. An empty error means the command line was accepted.
struct Options {
    bool headless = false;
    bool gallery = false;
    bool help = false;
    bool trace = false;
    double scale = 2;
    double timeoutScale = 1;
    int minuteMs = 0;
    QString script;
    QString out;
    QString error;
};

// Reads the options from left to right and stops at the first error. Rules that join several
// options are checked after the loop, so the order in which they were given does not matter.
Options parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // Takes the next argument and moves i past it, so the loop does not read it as an option.
        // At the end of the line it sets the error and answers an empty string.
        const auto value = [&]() -> QString {
            if (i + 1 >= argc) {
                o.error = QStringLiteral("%1 needs a value").arg(arg);
                return {};
            }
            return QString::fromLocal8Bit(argv[++i]);
        };
        if (arg == QLatin1String("--headless"))
            o.headless = true;
        else if (arg == QLatin1String("--gallery"))
            o.gallery = true;
        else if (arg == QLatin1String("--trace"))
            o.trace = true;
        else if (arg == QLatin1String("--help") || arg == QLatin1String("-h"))
            o.help = true;
        else if (arg == QLatin1String("--script"))
            o.script = value();
        else if (arg == QLatin1String("--out"))
            o.out = value();
        else if (arg == QLatin1String("--scale")) {
            // A missing value arrives as an empty string, which fails the conversion, so the range
            // message replaces the "needs a value" one. 8 is accepted, 0 is not.
            bool ok = false;
            o.scale = value().toDouble(&ok);
            if (!ok || o.scale <= 0 || o.scale > 8)
                o.error = QStringLiteral("--scale needs a number above 0 and up to 8");
        } else if (arg == QLatin1String("--timeout-scale")) {
            bool ok = false;
            o.timeoutScale = value().toDouble(&ok);
            if (!ok || o.timeoutScale <= 0 || o.timeoutScale > 1)
                o.error = QStringLiteral("--timeout-scale needs a number above 0 and up to 1");
        } else if (arg == QLatin1String("--minute-ms")) {
            // The lower limit of 10 keeps a given value apart from 0, the mark for "not given".
            bool ok = false;
            o.minuteMs = value().toInt(&ok);
            if (!ok || o.minuteMs < 10 || o.minuteMs > 60000)
                o.error = QStringLiteral("--minute-ms needs a number from 10 to 60000");
        } else {
            o.error = QStringLiteral("unknown option %1").arg(arg);
        }
        if (!o.error.isEmpty())
            return o;
    }
    // A window run is refused by value, not by presence: "--timeout-scale 1" equals the default
    // and passes.
    if (o.headless && (o.script.isEmpty() || o.out.isEmpty()))
        o.error = QStringLiteral("--headless needs --script FILE and --out DIR");
    else if (!o.headless && o.timeoutScale != 1)
        o.error = QStringLiteral("--timeout-scale is for headless runs only");
    else if (!o.headless && o.minuteMs)
        o.error = QStringLiteral("--minute-ms is for headless runs only");
    else if (!o.headless && o.trace)
        o.error = QStringLiteral("--trace is for headless runs only");
    return o;
}

} // namespace

int run(int argc, char** argv, const QString& controllerClass)
{
    const Options options = parse(argc, argv);
    // Comes before the error check, so "--help" followed by an unknown option still prints the
    // help and answers 0.
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "lumiko: %s\n\n%s", qPrintable(options.error), kUsage);
        return 1;
    }
    // Both variables must be set before the QApplication below, which reads them as it starts.
    // Headless runs leave Qt's scale alone and give the number to the Driver instead. In a window,
    // a QT_SCALE_FACTOR already in the environment wins over --scale.
    if (options.headless)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    else if (!qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        qputenv("QT_SCALE_FACTOR", QByteArray::number(options.scale));

    // Before the launch: an automatic sign-in starts with it.
    if (options.timeoutScale != 1)
        platform::HttpClient::setTimeoutScaleForTesting(options.timeoutScale);
    if (options.minuteMs)
        platform::RunLoop::setMinuteForTesting(options.minuteMs);
    // Made after parse() has seen the whole command line, so Qt's own options, such as -style,
    // have already been refused as unknown.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumiko"));
    // The installed desktop entry: the desktop finds the window's icon and notifications by it.
    QApplication::setDesktopFileName(QStringLiteral("example.lumiko.Lumiko"));
    platform::Style::apply(app);
    // The app makes its own window when it launches; the gallery is shown in one of the shell's.
    std::optional<platform::Window> galleryWindow;
    // Declared outside the if because the stack must live as long as the main loop; the window
    // above is optional so that none is made for the app.
    std::shared_ptr<platform::NavigationStack> gallery;
    if (options.gallery) {
        galleryWindow.emplace();
        gallery = std::make_shared<platform::NavigationStack>(
            std::shared_ptr<platform::Screen>(makeGalleryScreen()));
        galleryWindow->addSubview(gallery->view());
    } else if (!platform::Application::launch(controllerClass) || !platform::Window::current()) {
        std::fprintf(stderr, "lumiko: no application controller \"%s\" is built in\n",
                     qPrintable(controllerClass));
        return 1;
    }
    // On both paths this must be a live window. The launch was checked for one just above; the
    // gallery counts on its new window being the current one.
    platform::Window& shown = *platform::Window::current();
    shown.makeKeyAndVisible();
    // Declared after app, so it is destroyed first, and Qt drops a destroyed object from the event
    // filters.
    ShellKeys keys(shown);
    app.installEventFilter(&keys);

    std::optional<Driver> driver;
    if (options.headless) {
        driver.emplace(shown, options.out, options.scale);
        driver->setTrace(options.trace);
        // The zero timer starts the script from inside the main loop; app.exit() has no effect
        // before exec() runs. Capturing by reference works because driver and options outlive
        // exec().
        QTimer::singleShot(0, &app, [&] { app.exit(driver->runScript(options.script)); });
    }
    const int status = app.exec();
    // The app's screens go while the window and the Qt application still exist.
    gallery.reset();
    platform::Application::setDelegate(nullptr);
    return status;
}

} // namespace shell
