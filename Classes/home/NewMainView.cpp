#include "home/NewMainView.h"

#include "core/model/Globals.h"
#include "core/model/WapConnector.h"
#include "home/HubStrip.h"
#include "home/MyAdMobDelegate.h"
#include "home/MyWebView.h"
#include "pictures/PhotoViewer.h"
#include "platform/ui/AdBanner.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationStack.h"
#include "platform/ui/Style.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Transition.h"
#include "settings/FlipView.h"

namespace {

// The frames fit together: the web view ends at 370, where the toolbar begins, and the banner
// spans 322 to 370, covering the web view's lowest 48 units.
const QRect kWebViewFrame(0, 0, 320, 370);
const QRect kToolbarFrame(0, 370, 320, 50);
const QRect kBannerFrame(0, 322, 320, 48);
// Five buttons of 52 take 260 of the row's 320 units, and six of 32 take 192; the flexible spaces
// share what is left.
constexpr int kFirstRowButton = 52;
constexpr int kSecondRowButton = 32;
// swap stores the direction of the exchange under this key, and animationDidStart reads it back.
const QString kSwapKey = QStringLiteral("mykey");

} // namespace

NewMainView::NewMainView() : mWapConnector(WapConnector::sharedInstance())
{
}

NewMainView::~NewMainView()
{
    // The row that is off the screen has no parent to take it away.
    for (platform::Toolbar* row : {toolbar_.data(), toolbar2_.data()})
        if (row && !row->parentWidget())
            delete row;
}

platform::Toolbar* NewMainView::makeToolbar() const
{
    // The row starts without a parent, so nothing deletes it until it is put on a screen; the
    // destructor covers a row that is off it.
    auto* row = new platform::Toolbar;
    row->setGeometry(kToolbarFrame);
    row->setTintColor(platform::Style::barTint());
    return row;
}

QList<platform::BarButtonItem*> NewMainView::rowItems(const QList<IconButton>& buttons, int size)
{
    // A flexible space at either end keeps the buttons centred in the row.
    QList<platform::BarButtonItem*> items{platform::BarButtonItem::flexibleSpace(this)};
    for (const IconButton& b : buttons) {
        auto* button = new platform::Button(platform::Button::Type::Custom);
        button->resize(size, size);
        button->setPicture(QString::fromLatin1(b.picture));
        // The operation is copied into the handler because b refers to a list that is gone by the
        // time of a tap.
        button->onTouchUpInside([this, op = b.operation] { (this->*op)(); });
        auto* item = platform::BarButtonItem::withCustomView(button, this);
        // Only the row that holds showMore sets these two members; building the other row leaves
        // them as they are.
        if (b.operation == &NewMainView::showMore) {
            btnMore_ = button;
            moreButtonItem_ = item;
        }
        items.append(item);
    }
    items.append(platform::BarButtonItem::flexibleSpace(this));
    return items;
}

void NewMainView::viewDidLoad()
{
    QWidget* screen = view();
    setRightBarItem(platform::BarButtonItem::withPicture(
        QStringLiteral("settings.png"), platform::BarButtonItem::Style::Plain, [this] { flip(); }));

    // The page first: the rest of the screen is built while it is on its way.
    webview_ = new MyWebView(kWebViewFrame);
    webview_->setParent(screen);
    webview_->lower();
    webview_->show();
    webview_->goweb(mWapConnector.constatntHttpPrefix() + QStringLiteral("/dk?st.cmd=userMain"));

    toolbar_ = makeToolbar();
    toolbar2_ = makeToolbar();

    toolbar_->setItems(rowItems({{"msgs.png", &NewMainView::loadmessages},
                                 {"friends.png", &NewMainView::loadfriends},
                                 {"guests.png", &NewMainView::loadguests},
                                 {"friendsonline.png", &NewMainView::loadonlinefriends},
                                 {"more.png", &NewMainView::showMore}},
                                kFirstRowButton));

    toolbar_->setParent(screen);
    toolbar_->raise();
    toolbar_->show();

    // The login screen below stays out of reach.
    setHidesBackButton(true);

    mBackBtn_ = platform::BarButtonItem::withPicture(
        QStringLiteral("back.png"), platform::BarButtonItem::Style::Bordered,
        [this] { webview_->goBackOnePage(); }, this);
    mReloadBtn_ = platform::BarButtonItem::withPicture(
        QStringLiteral("reload.png"), platform::BarButtonItem::Style::Plain,
        [this] { webview_->goReloadPage(); }, this);

    toolbar2_->setItems(rowItems({{"funnyfoto.png", &NewMainView::loadfunnypics},
                                  {"search.png", &NewMainView::loadpeoplesearch},
                                  {"marks.png", &NewMainView::loadmarks},
                                  {"groups.png", &NewMainView::loadgroups},
                                  {"foto.png", &NewMainView::loadphotos},
                                  {"less.png", &NewMainView::showLess}},
                                 kSecondRowButton));

    m_adBanner = new platform::AdBanner(std::make_unique<MyAdMobDelegate>(), screen);
    m_adBanner->setGeometry(kBannerFrame);
    m_adBanner->raise();
    m_adBanner->show();

    // No ad comes: the banner's place shows our own strip. The page scrolls its end above it.
    m_hubStrip = new HubStrip(screen, kBannerFrame);
    m_hubStrip->show();
    webview_->setBottomInset(kWebViewFrame.bottom() + 1 - kBannerFrame.top());
}

// An absent link leaves just the base address and "/", so the section button still loads a page
// address.
QString NewMainView::sectionAddress(const std::optional<QString>& link) const
{
    // The link keeps its own leading "/": the address has two slashes there.
    return mWapConnector.constatntHttpPrefix() + QLatin1Char('/') + link.value_or(QString());
}

// The messages section passes the reload item as left; the other sections pass the back item.
void NewMainView::openSection(const QString& title, platform::BarButtonItem* left,
                              const std::optional<QString>& link)
{
    setTitle(title);
    setLeftBarItem(left);
    webview_->goweb(sectionAddress(link));
}

void NewMainView::loadmessages()
{
    // The link is read at each tap, so a change in Globals takes effect the next time the section
    // is opened.
    openSection(QStringLiteral("Сообщения"), mReloadBtn_, Globals::sharedInstance().messagesLink());
}

void NewMainView::loadfriends()
{
    openSection(QStringLiteral("Друзья"), mBackBtn_, Globals::sharedInstance().friendsLink());
}

void NewMainView::loadguests()
{
    openSection(QStringLiteral("Гости"), mBackBtn_, Globals::sharedInstance().visitorsLink());
}

void NewMainView::loadonlinefriends()
{
    openSection(QStringLiteral("Друзья Онлайн"), mBackBtn_, Globals::sharedInstance().onlineFriendsLink());
}

void NewMainView::loadmarks()
{
    openSection(QStringLiteral("Оценки"), mBackBtn_, Globals::sharedInstance().markLink());
}

void NewMainView::loadgroups()
{
    openSection(QStringLiteral("Группы"), mBackBtn_, Globals::sharedInstance().userGroupsLink());
}

void NewMainView::loadpeoplesearch()
{
    openSection(QStringLiteral("Поиск Людей"), mBackBtn_, Globals::sharedInstance().peopleSearchLink());
}

void NewMainView::loadphotos()
{
    // One copy serves both the fetch and the web view, so both use the same link even if Globals
    // changes during the wait. An absent link is fetched as the empty path.
    const std::optional<QString> link = Globals::sharedInstance().photosLink();
    // The site wants the photos page asked for once before the browser shows it; the answer
    // itself is not needed. When it brings no page the user has been told, and the screen stays
    // as it was.
    if (!mWapConnector.getSyncPage(link.value_or(QString())))
        return;
    openSection(QStringLiteral("Фото"), mBackBtn_, link);
}

void NewMainView::loadfunnypics()
{
    if (platform::NavigationStack* stack = navigationStack())
        stack->push(std::make_shared<PhotoViewer>(), true);
}

void NewMainView::flip()
{
    // Outside a navigation stack the tap does nothing.
    if (platform::NavigationStack* stack = navigationStack())
        stack->push(std::make_shared<FlipView>(), true);
}

void NewMainView::showMore()
{
    // The value names the direction, and with it the row that leaves: "more" removes toolbar_,
    // "less" removes toolbar2_.
    swap(toolbar_, toolbar2_, QStringLiteral("more"));
}

void NewMainView::showLess()
{
    swap(toolbar2_, toolbar_, QStringLiteral("less"));
}

void NewMainView::swap(platform::Toolbar* outgoing, platform::Toolbar* incoming, const QString& value)
{
    // Having a parent is what marks a row as on screen. Once a row has left, another call to swap
    // it out ends here.
    QWidget* superview = outgoing ? outgoing->parentWidget() : nullptr;
    if (!superview || !incoming)
        return; // the row is not on screen: nothing to slide over
    // The incoming row takes the exact place of the outgoing one and waits beneath it, so the old
    // row covers it until animationDidStart removes that row.
    incoming->setGeometry(outgoing->geometry());
    incoming->setParent(superview);
    incoming->lower();
    incoming->show();

    platform::Transition animation(platform::Transition::Subtype::FromRight);
    animation.setDuration(1.5);
    animation.setTiming(platform::Transition::Timing::EaseInEaseOut);
    // The start handler receives just the transition, so the direction has to travel inside it.
    animation.setValue(kSwapKey, value);
    // The QPointer turns null when the screen is destroyed, so a transition that starts later does
    // not call into a dead object.
    animation.onStart([screen = QPointer<NewMainView>(this)](const platform::Transition& started) {
        if (screen)
            screen->animationDidStart(started);
    });
    platform::Transition::add(incoming, animation);
}

void NewMainView::animationDidStart(const platform::Transition& animation)
{
    // Any value other than "more" selects toolbar2_, so the strings here and in showMore must stay
    // the same.
    platform::Toolbar* leaving =
        animation.value(kSwapKey).toString() == QLatin1String("more") ? toolbar_ : toolbar2_;
    // Losing its parent hides the row but does not delete it. It keeps its buttons for the next
    // swap, and until then the destructor is responsible for it.
    if (leaving && leaving->parentWidget())
        leaving->setParent(nullptr);
}
