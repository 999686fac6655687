// One differential libFuzzer target per page analysis that reads with Regex: each input is
// analysed twice from the same start, the usual way and under Regex::PlainScope (plain ICU: a new
// matcher per call over the whole text, one search after the other), and any difference in the
// result, the session state or the friend menu record stops the run with both readings. An input
// on which the plain run ran out of its step budget has no plain reading to compare: it is only
// counted, and the count is printed at the end.

#include "PageInspection.h"
#include "core/ParserTestSupport.h"
#include "core/model/Regex.h"
#include "platform/base/Log.h"
#include "platform/base/Settings.h"

#include <QJsonDocument>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

extern const char lumikoFuzzOperation[];

namespace {

const inspection::Operation* operation = nullptr;
// The statuses each input is analysed under: the photos page is read differently for a friend's album.
std::vector<int> statuses;
uint64_t compared = 0;
uint64_t leftOut = 0;

QJsonObject reading(const QString& page, int status)
{
    parsertest::resetSharedState();
    // As in the plain fuzz targets: the paging rule runs too.
    FriendMenuStructure::sharedInstance().setBAddPageLinks(true);
    Globals::sharedInstance().setGlobalCurrentStatus(status);
    const QJsonValue result = operation->run(page);
    return QJsonObject{
        {"result", result}, {"globals", inspection::globals()}, {"friendMenu", inspection::friendMenu()}};
}

void report()
{
    std::fprintf(
        stderr,
        "differential %s: %llu readings compared, no difference; %llu left out (plain run out of budget)\n",
        lumikoFuzzOperation, static_cast<unsigned long long>(compared),
        static_cast<unsigned long long>(leftOut));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    operation = inspection::operationNamed(QString::fromLatin1(lumikoFuzzOperation));
    if (!operation) {
        std::fprintf(stderr, "no analysis named %s\n", lumikoFuzzOperation);
        std::abort();
    }
    statuses = QByteArray(lumikoFuzzOperation) == "getImagesPathes"
                   ? std::vector<int>{Globals::Status::OwnAlbumChosen, Globals::Status::FriendAlbumChosen}
                   : std::vector<int>{Globals::Status::Unset};
    platform::Log::setEchoToStandardError(false);
    platform::Log::setFilePath(QStringLiteral("/dev/null"));
    static QTemporaryDir store;
    platform::Settings::override(platform::Settings::Key::TempDir, store.path());
    std::atexit(report);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString page = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const int status : statuses) {
        const QJsonObject fast = reading(page, status);
        const uint64_t stops = Regex::budgetStops();
        QJsonObject plain;
        {
            const Regex::PlainScope scope;
            plain = reading(page, status);
        }
        if (Regex::budgetStops() != stops) {
            ++leftOut;
            continue;
        }
        ++compared;
        if (fast != plain) {
            std::fprintf(stderr, "%s reads differently under status %d\nfast: %s\nplain: %s\n",
                         lumikoFuzzOperation, status,
                         QJsonDocument(fast).toJson(QJsonDocument::Compact).constData(),
                         QJsonDocument(plain).toJson(QJsonDocument::Compact).constData());
            std::abort();
        }
    }
    return 0;
}
