#include "core/model/Navigator.h"

#include "core/model/Globals.h"
#include "core/model/WapConnector.h"
#include "platform/base/Application.h"
#include "platform/base/Log.h"

namespace {

// Before launch there is no controller to ask; a call then says so in the log.
class NoController : public Navigator {
public:
    void gotResult(const QString&) override { dropped("gotResult"); }
    void loginFailed() override { dropped("loginFailed"); }
    void fetchFailed() override { dropped("fetchFailed"); }
    void loadmainmenu() override { dropped("loadmainmenu"); }
    void loadaboutscreen() override { dropped("loadaboutscreen"); }
    void loadloginscreen() override { dropped("loadloginscreen"); }
    void loadguests() override { dropped("loadguests"); }
    void loadmarks() override { dropped("loadmarks"); }
    void loadonlinefriends() override { dropped("loadonlinefriends"); }
    void sitelogout() override { dropped("sitelogout"); }
    void showActivityViewer() override {}
    void hideActivityViewer() override {}
    void openMessage(const MyMessage&) override { dropped("openMessage"); }
    void showMainMenu() override { dropped("showMainMenu"); }
    void checkPeriodChanged() override {}

private:
    static void dropped(const char* call)
    {
        platform::Log::line(QStringLiteral("Navigator: no controller for %1").arg(QLatin1String(call)));
    }
};

} // namespace

Navigator& Navigator::current()
{
    if (auto* navigator = dynamic_cast<Navigator*>(platform::Application::delegate()))
        return *navigator;
    static NoController none;
    return none;
}

void Navigator::openSection(int status, const std::optional<QString>& link)
{
    Globals& globals = Globals::sharedInstance();
    const int before = globals.globalCurrentStatus();
    globals.setGlobalCurrentStatus(status);
    const std::optional<QString> page = WapConnector::sharedInstance().getSyncPage(link.value_or(QString()));
    if (!page) {
        // The user has been told; the screen stays as it was, and so does the status.
        globals.setGlobalCurrentStatus(before);
        return;
    }
    gotResult(*page);
}
