#include "core/MyAppDel2.h"
#include "core/model/Globals.h"
#include "platform/base/Application.h"
#include "shell/Driver.h"
#include "shell/Shell.h"

#include <malloc.h>

int main(int argc, char** argv)
{
    // One malloc arena, trimmed early: the workers' pages and pictures would otherwise each keep
    // an arena of their own, megabytes that stay resident once freed.
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024);
    platform::Application::registerDelegateClass(QStringLiteral("MyAppDel2"),
                                                 [] { return std::make_unique<MyAppDel2>(); });
    // The controller's ways into the native lists, for scripts: the home screen's shortcuts to
    // them are not there yet.
    shell::Driver::addOperation(QStringLiteral("loadonlinefriends"),
                                [] { Navigator::current().loadonlinefriends(); });
    shell::Driver::addOperation(QStringLiteral("loadfriends"), [] {
        Navigator::current().openSection(Globals::Status::FriendsChosen,
                                         Globals::sharedInstance().friendsLink());
    });
    shell::Driver::addOperation(QStringLiteral("loadmessages"), [] {
        Navigator::current().openSection(Globals::Status::MessagesChosen,
                                         Globals::sharedInstance().messagesLink());
    });
    shell::Driver::addOperation(QStringLiteral("loadguests"), [] { Navigator::current().loadguests(); });
    shell::Driver::addOperation(QStringLiteral("loadmarks"), [] { Navigator::current().loadmarks(); });
    return shell::run(argc, argv, QStringLiteral("MyAppDel2"));
}
