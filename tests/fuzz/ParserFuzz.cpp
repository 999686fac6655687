// One libFuzzer target per page analysis: every target links this driver and names its analysis
// in lumikoFuzzOperation. Any bytes are a page, decoded as the site client decodes one
// (invalid UTF-8 becomes replacement characters). A crash, a sanitizer report or an input that
// runs past libFuzzer's time-out is a finding.

#include "core/model/Globals.h"
#include "core/model/Parser.h"
#include "messaging/model/FriendMenuStructure.h"
#include "platform/base/Log.h"
#include "platform/base/Settings.h"

#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern const char lumikoFuzzOperation[];

namespace {

const Parser& parser()
{
    return Parser::sharedInstance();
}

struct Target {
    const char* name;
    void (*run)(const QString& page);
};

const Target targets[] = {
    {"validteLogin", [](const QString& p) { parser().validteLogin(p); }},
    {"checkForErrors", [](const QString& p) { parser().checkForErrors(p); }},
    {"getuserName", [](const QString& p) { parser().getuserName(p); }},
    {"findTkn", [](const QString& p) { parser().findTkn(p); }},
    {"checkIfHaveNewMessagesAfterLogin",
     [](const QString& p) { parser().checkIfHaveNewMessagesAfterLogin(p); }},
    {"extractNewMessagesAfterLogin", [](const QString& p) { parser().extractNewMessagesAfterLogin(p); }},
    {"extractMessages", [](const QString& p) { parser().extractMessages(p); }},
    {"extractFriendMenuFromMessagesPage",
     [](const QString& p) { parser().extractFriendMenuFromMessagesPage(p); }},
    // With the page-link flag set: the paging rule runs too.
    {"extractFriends", [](const QString& p) { parser().extractFriends(p); }},
    {"extractOnlineFriends", [](const QString& p) { parser().extractOnlineFriends(p); }},
    {"extractGuests", [](const QString& p) { parser().extractGuests(p); }},
    // The ratings' readings; extractMarks's photo-page fetches between them are left out.
    {"markItems", [](const QString& p) { parser().markItems(p); }},
    {"photoPicture", [](const QString& p) { parser().photoPicture(p); }},
    // The friend page's readings; parseFriendProfile's fetch between them is left out.
    {"questionnaireLink", [](const QString& p) { parser().questionnaireLink(p); }},
    {"questionnaireEntries", [](const QString& p) { parser().questionnaireEntries(p); }},
    {"writeMessageLink", [](const QString& p) { parser().writeMessageLink(p); }},
    // The user's own album and a friend's, which reads the page differently.
    {"getImagesPathes",
     [](const QString& p) {
         QStringList captions;
         Globals::sharedInstance().setGlobalCurrentStatus(Globals::Status::OwnAlbumChosen);
         parser().getImagesPathes(p, captions);
         Globals::sharedInstance().setGlobalCurrentStatus(Globals::Status::FriendAlbumChosen);
         parser().getImagesPathes(p, captions);
     }},
    {"getImagePath", [](const QString& p) { parser().getImagePath(p); }},
    {"checkforlinebreaksandmergethem", [](const QString& p) { parser().checkforlinebreaksandmergethem(p); }},
    {"getImgUrl", [](const QString& p) { parser().getImgUrl(p); }},
};

const Target* target = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    for (const Target& t : targets)
        if (std::strcmp(t.name, lumikoFuzzOperation) == 0)
            target = &t;
    if (!target) {
        std::fprintf(stderr, "no analysis named %s\n", lumikoFuzzOperation);
        std::abort();
    }
    // The analyses log whole pages: keep them off the terminal and out of the user's log.
    platform::Log::setEchoToStandardError(false);
    platform::Log::setFilePath(QStringLiteral("/dev/null"));
    // The friends analysis keeps a copy of every page in the temporary directory.
    static QTemporaryDir store;
    platform::Settings::override(platform::Settings::Key::TempDir, store.path());
    FriendMenuStructure::sharedInstance().setBAddPageLinks(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    target->run(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
