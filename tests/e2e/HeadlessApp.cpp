/*
 * Starts the app binary as a child process on a phone's private folders, waits for its end and
 * turns what it left on disk into values a test can check. runApp() writes the script into a fresh
 * run folder, and Run::dump() reads the dumps back from there as JSON. The lookups that search for
 * a view go through visibleViews(), so a hidden view is never matched. The site double is shared
 * by the whole test process, so PhoneTest::SetUp() resets it before each test.
 */
#include "e2e/HeadlessApp.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>

namespace e2e {
namespace {

constexpr int kRunTimeoutMs = 120000;

// A failed write gives -1 and a short one fewer bytes, so both return false; empty content
// succeeds as 0 == 0.
bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Depth first, a view before its children. Returning at a hidden view drops its whole subtree,
// even children not marked hidden themselves.
void collect(const QJsonObject& view, QList<QJsonObject>& out)
{
    if (view.value(QStringLiteral("hidden")).toBool())
        return;
    out.append(view);
    for (const QJsonValue& child : view.value(QStringLiteral("children")).toArray())
        collect(child.toObject(), out);
}

// Goes on after a match, so the last of several equal views wins. A missing key reads as an empty
// string, so an empty value also matches views without the key.
std::optional<QJsonObject> lastWith(const QJsonObject& dump, const QString& key, const QString& value)
{
    std::optional<QJsonObject> found;
    for (const QJsonObject& view : visibleViews(dump))
        if (view.value(key).toString() == value)
            found = view;
    return found;
}

} // namespace

testsupport::SiteDouble& site()
{
    // Made on the first call and deleted when the QCoreApplication goes, not at static
    // destruction; nothing may call site() after that.
    static testsupport::SiteDouble* double_ = [] {
        auto* made = new testsupport::SiteDouble;
        qAddPostRoutine([] { delete double_; });
        return made;
    }();
    return *double_;
}

Phone::Phone() : m_root(testsupport::scratchRoot() + QStringLiteral("/phone-XXXXXX"))
{
    for (const char* dir : {"config", "cache", "data", "runtime", "tmp", "out"})
        QDir().mkpath(path(QString::fromLatin1(dir)));
    // 0700: the XDG base directory rules want a runtime directory only its owner can enter.
    QFile::setPermissions(path(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The user's Pictures folder, named the XDG way.
    QFile dirs(path(QStringLiteral("config/user-dirs.dirs")));
    if (dirs.open(QIODevice::WriteOnly))
        dirs.write("XDG_PICTURES_DIR=\"" + QFile::encodeName(picturesFolder()) + "\"\n");
}

QString Phone::logText() const
{
    QFile file(path(QStringLiteral("cache/lumiko/lumiko.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool Phone::installMailApplication()
{
    const QString program = path(QStringLiteral("mail-application"));
    // The address goes to a .part file that mv renames within the same folder, so a test watching
    // mailRecord() never reads half of it. printf '%s' adds no newline and leaves a %20 in the
    // address alone.
    const QByteArray script = "#!/bin/sh\nprintf '%s' \"$1\" > \"" + mailRecord().toUtf8() +
                              ".part\" && mv \"" + mailRecord().toUtf8() + ".part\" \"" +
                              mailRecord().toUtf8() + "\"\n";
    QDir().mkpath(path(QStringLiteral("data/applications")));
    const QByteArray entry = "[Desktop Entry]\nType=Application\nName=Test mail\nExec=" + program.toUtf8() +
                             " %u\nMimeType=x-scheme-handler/mailto;\n";
    return writeFile(program, script) &&
           QFile::setPermissions(program,
                                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner) &&
           writeFile(path(QStringLiteral("data/applications/lumiko-test-mail.desktop")), entry) &&
           writeFile(path(QStringLiteral("config/mimeapps.list")),
                     "[Default Applications]\nx-scheme-handler/mailto=lumiko-test-mail.desktop\n");
}

// A missing file, broken JSON and a root that is no object all give an empty object. Checks for
// something absent pass on that too, so check the exit code first.
QJsonObject Run::dump(const QString& name) const
{
    QFile file(out + QLatin1Char('/') + name + QStringLiteral(".json"));
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

Run runApp(const Phone& phone, const QString& script, const QMap<QString, QString>& extraEnvironment,
           const QStringList& extraArguments, const std::function<void()>& meanwhile)
{
    // Counts over the whole process, not per phone: a second run on one phone keeps the first
    // one's files, and a new phone may start at run-2.
    static int runs = 0;
    Run run;
    run.out = phone.path(QStringLiteral("out/run-%1").arg(++runs));
    QDir().mkpath(run.out);
    const QString scriptFile = run.out + QStringLiteral("/run.script");
    if (!writeFile(scriptFile, script.toUtf8())) {
        run.errors = QStringLiteral("cannot write the script");
        return run;
    }

    // The double's settings are in this process's environment; the phone's folders replace the
    // test process's own.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), phone.path(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), phone.path(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), phone.path(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), phone.path(QStringLiteral("runtime")));
    env.insert(QStringLiteral("LUMIKO_TMPDIR"), phone.tempDirectory());
    // Removed before extraEnvironment is applied, so a value inherited from the developer's shell
    // never reaches the app, while a test can still set LUMIKO_NETWORK itself.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "LUMIKO_NETWORK"})
        env.remove(QString::fromLatin1(name));
    for (auto it = extraEnvironment.cbegin(); it != extraEnvironment.cend(); ++it)
        env.insert(it.key(), it.value());

    QProcess app;
    // Into a file: a test busy meanwhile reads no pipe, and the app must never wait on a full one.
    const QString errorFile = run.out + QStringLiteral("/stderr.txt");
    app.setStandardErrorFile(errorFile);
    app.setProcessEnvironment(env);
    app.start(QStringLiteral(LUMIKO_APP_BINARY),
              QStringList{QStringLiteral("--headless"), QStringLiteral("--script"), scriptFile,
                          QStringLiteral("--out"), run.out} +
                  extraArguments);
    const bool started = app.waitForStarted();
    // Runs before the timed wait below, so its time does not count towards kRunTimeoutMs. A failed
    // ASSERT inside it leaves only the callback; the run still goes on to its end.
    if (started && meanwhile)
        meanwhile();
    if (!started || !app.waitForFinished(kRunTimeoutMs)) {
        app.kill();
        app.waitForFinished();
        run.errors = QStringLiteral("the app did not run to its end: ") + app.errorString();
        return run;
    }
    // A crashed process has no meaningful exit code, so -1 stands for it and fails a check for 0.
    run.exitCode = app.exitStatus() == QProcess::NormalExit ? app.exitCode() : -1;
    // The app logs every page it reads; the driver's own lines and a sanitizer's report are the
    // ones worth showing.
    QFile errors(errorFile);
    const QByteArray errorText = errors.open(QIODevice::ReadOnly) ? errors.readAll() : QByteArray();
    // The first test relies on the script file being named run.script above; the two-space test
    // keeps the indented stack frames of a sanitizer's report.
    for (const QString& line : QString::fromUtf8(errorText).split(QLatin1Char('\n')))
        if (line.contains(QStringLiteral("run.script:")) || line.startsWith(QStringLiteral("  ")) ||
            line.contains(QStringLiteral("Sanitizer")))
            run.errors += line + QLatin1Char('\n');
    return run;
}

// An empty login or password leaves out its type line but keeps the tap and the Return: with "a"
// and "" the script has six lines, one of them "type a".
QString signInLines(const QString& login, const QString& password)
{
    QString lines = QStringLiteral("tap 163 189\n");
    if (!login.isEmpty())
        lines += QStringLiteral("type %1\n").arg(login);
    lines += QStringLiteral("key Return\ntap 163 289\n");
    if (!password.isEmpty())
        lines += QStringLiteral("type %1\n").arg(password);
    return lines + QStringLiteral("key Return\ntap-text Логин\n");
}

void PhoneTest::SetUp()
{
    ASSERT_TRUE(site().isReady()) << site().startupError().toStdString();
    ASSERT_TRUE(site().reset());
    ASSERT_TRUE(phone.isValid());
}

QString PhoneTest::signedIn()
{
    // arg() binds to the second literal only, so a percent sign in the login or password is not
    // taken for a placeholder.
    return signInLines(site().demoLogin(), site().demoPassword()) +
           QStringLiteral("wait-for %1 20000\n").arg(kDemoName);
}

QRect frameOf(const QJsonObject& view)
{
    // Read as x, y, width, height. The numbers must be whole, as toInt() turns 10.5 into 0; a view
    // without a frame gives an empty rectangle at 0,0.
    const QJsonArray f = view.value(QStringLiteral("frame")).toArray();
    return QRect(f[0].toInt(), f[1].toInt(), f[2].toInt(), f[3].toInt());
}

QList<QJsonObject> visibleViews(const QJsonObject& dump)
{
    QList<QJsonObject> views;
    // Without this an empty dump would count as one visible view with no properties, and
    // viewsWithText() for an empty text would return 1.
    if (!dump.isEmpty())
        collect(dump, views);
    return views;
}

std::optional<QJsonObject> viewWithText(const QJsonObject& dump, const QString& text)
{
    return lastWith(dump, QStringLiteral("text"), text);
}

std::optional<QJsonObject> viewWithPicture(const QJsonObject& dump, const QString& picture)
{
    return lastWith(dump, QStringLiteral("picture"), picture);
}

QString navigationTitle(const QJsonObject& dump)
{
    QString title;
    for (const QJsonObject& view : visibleViews(dump))
        if (view.value(QStringLiteral("class")).toString() == QLatin1String("NavigationTitle"))
            title = view.value(QStringLiteral("text")).toString();
    return title;
}

bool networkActivity(const QJsonObject& dump)
{
    return dump.value(QStringLiteral("networkActivity")).toBool();
}

int viewsWithText(const QJsonObject& dump, const QString& text)
{
    int count = 0;
    for (const QJsonObject& view : visibleViews(dump))
        count += view.value(QStringLiteral("text")).toString() == text;
    return count;
}

bool progressBarShown(const QJsonObject& dump)
{
    for (const QJsonObject& view : visibleViews(dump))
        if (view.value(QStringLiteral("class")).toString() == QLatin1String("ProgressBar"))
            return true;
    return false;
}

QString webPageText(const QJsonObject& dump)
{
    QString text;
    for (const QJsonObject& view : visibleViews(dump))
        if (view.value(QStringLiteral("class")).toString() == QLatin1String("WebPageView"))
            text = view.value(QStringLiteral("text")).toString();
    return text;
}

} // namespace e2e
