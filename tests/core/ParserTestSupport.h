#pragma once

// What the analyser tests share: the saved pages, the start state of the records the analyses
// write, and readable failure messages for texts.

#include "core/model/Globals.h"
#include "messaging/model/FriendMenuStructure.h"
#include "support/TestSupport.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <ostream>

namespace parsertest {

// A page of tests/data/pages, decoded as the site client decodes it.
inline QString page(const char* name)
{
    return QString::fromUtf8(testsupport::readTestData(QStringLiteral("pages/") + QString::fromUtf8(name)));
}

// Everything the analyses write, back to how the process starts.
inline void resetSharedState()
{
    auto& menu = FriendMenuStructure::sharedInstance();
    for (auto set : {&FriendMenuStructure::setMMenuHtml, &FriendMenuStructure::setMWriteMessage,
                     &FriendMenuStructure::setMCorespondense, &FriendMenuStructure::setMForum,
                     &FriendMenuStructure::setMPhoto, &FriendMenuStructure::setFriends,
                     &FriendMenuStructure::setMProfile, &FriendMenuStructure::setMFriendName})
        (menu.*set)(std::nullopt);
    menu.setFriendspages(std::nullopt);
    menu.setBAddPageLinks(false);

    auto& globals = Globals::sharedInstance();
    for (auto set : {&Globals::setGlobalGotoMainHtml, &Globals::setEds_eventId, &Globals::setEds_eventExt,
                     &Globals::setEds_action, &Globals::setNextpicturepagelink})
        (globals.*set)(std::nullopt);
    globals.setGlobalCurrentStatus(Globals::Status::Unset);
}

} // namespace parsertest
