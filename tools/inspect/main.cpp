// lumiko-inspect OPERATION [options] FILE: runs one page analysis of Parser on a saved page and
// prints its result with the session state and the friend menu record after the call, as JSON.

#include "PageInspection.h"
#include "core/model/Globals.h"
#include "messaging/model/FriendMenuStructure.h"
#include "platform/base/Log.h"
#include "platform/base/Settings.h"
#include "platform/net/HttpClient.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Returns the exit status as well as printing, so that main() can end with "return fail(...)" at
// each check. All failures share status 2.
int fail(const QString& message)
{
    std::fprintf(stderr, "lumiko-inspect: %s\n", message.toLocal8Bit().constData());
    return 2;
}

// The saved page, or - for standard input, bounded as the app bounds the pages it fetches. A
// path must name a plain file: a pipe or a device would block or never end, as for the store.
std::optional<QByteArray> readPage(const QString& name, QString* error)
{
    // The largest size accepted; a page of exactly this many bytes still passes.
    constexpr qsizetype limit = platform::HttpRequest::kDefaultMaxBodyBytes;
    QFile file;
    if (name == QLatin1String("-")) {
        // QFile does not close a FILE handle opened this way, so stdin remains open afterwards.
        if (!file.open(stdin, QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read standard input");
            return std::nullopt;
        }
    } else {
        // Without O_NONBLOCK, opening a named pipe that has no writer would hang here, before its
        // type could be checked. The flag makes no difference to reading a plain file.
        const int fd = ::open(QFile::encodeName(name).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat info {};
        // The check uses the open descriptor, not the path, so the file examined is the one that
        // is read. The test of fd comes first because fstat() needs a valid descriptor.
        if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            if (fd >= 0)
                ::close(fd);
            *error = fd < 0 ? QStringLiteral("cannot read %1").arg(name)
                            : QStringLiteral("%1 is not a plain file").arg(name);
            return std::nullopt;
        }
        // AutoCloseHandle passes the descriptor to the QFile, which closes it on the way out.
        if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            *error = QStringLiteral("cannot read %1").arg(name);
            return std::nullopt;
        }
    }
    // A pipe hands its bytes over in pieces.
    QByteArray bytes;
    // Asks for one byte beyond the limit, which tells a page that just fits from one that is too
    // large. With a limit of 10 and 10 bytes held, it asks for 1 more: nothing arriving means the
    // page fits, and an 11th byte ends the loop and fails the check below.
    while (bytes.size() <= limit) {
        const QByteArray piece = file.read(limit + 1 - bytes.size());
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    if (bytes.size() > limit) {
        *error = QStringLiteral("%1 is larger than %2 MiB, the most the app reads of a page")
                     .arg(name)
                     .arg(limit / (1024 * 1024));
        return std::nullopt;
    }
    // An empty page is still a value, so main() runs the operation on it; only nullopt means
    // failure.
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Standard output is the JSON; the diagnostic lines still go to the log file.
    platform::Log::setEchoToStandardError(false);

    // parse() is used below rather than process(), which would print its own message and exit;
    // this way errors go through fail() too.
    QCommandLineParser options;
    // The default value means options.value(status) has a number in it even when --status is not
    // given.
    const QCommandLineOption status("status", "session status before the call", "N",
                                    QString::number(Globals::Status::Unset));
    const QCommandLineOption addPageLinks("add-page-links", "set bAddPageLinks before the call");
    const QCommandLineOption imageHost("image-host", "the image host address", "URL");
    const QCommandLineOption site("site", "the site's base address", "URL");
    const QCommandLineOption storeDir("store-dir", "the application's temporary directory", "DIR");
    options.addOptions({status, addPageLinks, imageHost, site, storeDir});
    options.addPositionalArgument("OPERATION", "the analysis, named without colons");
    options.addPositionalArgument("FILE", "the saved page, or - for standard input");
    const QString usage = QStringLiteral("usage: lumiko-inspect OPERATION [--status N] [--add-page-links] "
                                         "[--image-host URL] [--site URL] [--store-dir DIR] FILE");
    if (!options.parse(app.arguments()))
        return fail(options.errorText());
    const QStringList operands = options.positionalArguments();
    if (operands.size() != 2)
        return fail(usage);
    // Looked up before the page is read, so a misspelt name fails at once instead of first waiting
    // for standard input.
    const inspection::Operation* operation = inspection::operationNamed(operands[0]);
    if (!operation)
        return fail(QStringLiteral("unknown operation %1").arg(operands[0]));
    bool isNumber = false;
    // toInt() returns 0 for text such as "abc"; without the flag that would pass for a status of
    // 0.
    const int statusCode = options.value(status).toInt(&isNumber);
    if (!isNumber)
        return fail(QStringLiteral("--status takes an integer, not %1").arg(options.value(status)));

    QString error;
    const std::optional<QByteArray> saved = readPage(operands[1], &error);
    if (!saved)
        return fail(error);
    // Bytes that are not valid UTF-8 turn into replacement characters rather than failing.
    const QString page = QString::fromUtf8(*saved);

    using platform::Settings;
    // Overrides, status and flag must all be in place before run(), since the analysis may read
    // them. Options not given leave their settings untouched.
    if (options.isSet(imageHost))
        Settings::override(Settings::Key::ImageHostUrl, options.value(imageHost));
    if (options.isSet(site))
        Settings::override(Settings::Key::SiteUrl, options.value(site));
    if (options.isSet(storeDir))
        Settings::override(Settings::Key::TempDir, options.value(storeDir));
    Globals::sharedInstance().setGlobalCurrentStatus(statusCode);
    if (options.isSet(addPageLinks))
        FriendMenuStructure::sharedInstance().setBAddPageLinks(true);

    // A braced list is evaluated from left to right, so run() finishes before the two snapshots
    // are taken. Moving "result" below them would print the state from before the call.
    const QJsonObject output{
        {"result", operation->run(page)},
        {"globals", inspection::globals()},
        {"friendMenu", inspection::friendMenu()},
    };
    const QByteArray bytes = QJsonDocument(output).toJson(QJsonDocument::Indented);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    return 0;
}
