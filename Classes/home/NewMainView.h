#pragma once

#include "home/HubStrip.h"
#include "home/MyWebView.h"
#include "platform/ui/AdBanner.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Toolbar.h"

#include <QPointer>
#include <QString>

#include <optional>

class WapConnector;

namespace platform {
class Transition;
} // namespace platform

// The home screen after signing in: the site's own pages in the embedded browser, and the
// sections of the site on two rows of icon buttons below it, one row on screen at a time.
class NewMainView : public platform::Screen {
    Q_OBJECT
public:
    NewMainView();
    ~NewMainView() override;

    // The sections: each titles the screen, puts the back or the reload item at the left and
    // opens the section's page in the web view.
    void loadmessages();
    void loadfriends();
    void loadguests();
    void loadonlinefriends();
    void loadmarks();
    void loadgroups();
    void loadpeoplesearch();
    void loadphotos();
    void loadfunnypics();
    // Pushes a new settings screen.
    void flip();
    // Swap the toolbar rows: the second slides in over the first, and back.
    void showMore();
    void showLess();
    // The swap's start: the row going away leaves the screen.
    void animationDidStart(const platform::Transition& animation);

    platform::Toolbar* toolbar() const { return toolbar_; }
    platform::Toolbar* toolbar2() const { return toolbar2_; }
    platform::Button* btnMore() const { return btnMore_; }
    platform::BarButtonItem* moreButtonItem() const { return moreButtonItem_; }
    MyWebView* webview() const { return webview_; }
    platform::BarButtonItem* mBackBtn() const { return mBackBtn_; }
    platform::BarButtonItem* mReloadBtn() const { return mReloadBtn_; }
    platform::AdBanner* adBanner() const { return m_adBanner; }
    HubStrip* hubStrip() const { return m_hubStrip; }

protected:
    void viewDidLoad() override;

private:
    using Operation = void (NewMainView::*)();
    struct IconButton {
        const char* picture;
        Operation operation;
    };

    platform::Toolbar* makeToolbar() const;
    // The row's buttons, side by side between two flexible spaces.
    QList<platform::BarButtonItem*> rowItems(const QList<IconButton>& buttons, int size);
    void openSection(const QString& title, platform::BarButtonItem* left, const std::optional<QString>& link);
    // The web address of a session link: the site's address, "/" and the link as it is held.
    QString sectionAddress(const std::optional<QString>& link) const;
    void swap(platform::Toolbar* outgoing, platform::Toolbar* incoming, const QString& value);

    WapConnector& mWapConnector;
    QPointer<platform::Toolbar> toolbar_;
    QPointer<platform::Toolbar> toolbar2_;
    QPointer<platform::Button> btnMore_;
    QPointer<platform::BarButtonItem> moreButtonItem_;
    QPointer<MyWebView> webview_;
    QPointer<platform::BarButtonItem> mBackBtn_;
    QPointer<platform::BarButtonItem> mReloadBtn_;
    QPointer<platform::AdBanner> m_adBanner;
    QPointer<HubStrip> m_hubStrip;
};
