/*
 * Builds the settings screen and writes each change to storage as soon as it is made, so there is
 * no save step. When the view loads, the controls are filled from the values DataHandler holds;
 * after that their callbacks carry changes back to it. A new mail-check period also goes to
 * Globals and is announced through Navigator. The other actions lead away from the screen, either
 * by pushing onto its navigation stack or by asking Navigator for the login screen.
 */
#include "settings/FlipView.h"

#include "core/model/DataHandler.h"
#include "core/model/Globals.h"
#include "core/model/Navigator.h"
#include "home/MyWebView.h"
#include "platform/base/Log.h"
#include "platform/base/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationStack.h"
#include "platform/ui/Picker.h"
#include "platform/ui/Style.h"
#include "platform/ui/Switch.h"
#include "settings/SendMailViewController.h"

using platform::Label;

namespace {

// "Never check" is stored as 100 minutes.
const QString kNever = QStringLiteral("100");
// Index of the last of the eleven titles in arrayRefreshrates_; it has to move if rows are added
// or removed.
constexpr int kNeverRow = 10;

} // namespace

// Position carries the meaning here: row n stands for n + 1 minutes, except the last. The titles
// are never parsed, so reordering them would change what a stored period means.
FlipView::FlipView()
    : arrayRefreshrates_{QStringLiteral("1 Минуту"),
                         QStringLiteral("2 Минуты"),
                         QStringLiteral("3 Минуты"),
                         QStringLiteral("4 Минуты"),
                         QStringLiteral("5 Минут"),
                         QStringLiteral("6 Минут"),
                         QStringLiteral("7 Минут"),
                         QStringLiteral("8 Минут"),
                         QStringLiteral("9 Минут"),
                         QStringLiteral("10 Минут"),
                         QStringLiteral("Не проверять вообще")}
{
}

void FlipView::viewDidLoad()
{
    Globals::sharedInstance().setGlobalCurrentStatus(Globals::Status::SettingsShown);
    QWidget* v = view();
    platform::Style::setScreenBackground(*v);

    // Added in this order: the switch's label and the switch, the period's label and picker,
    // the problem button, the name and version.
    new Label(QStringLiteral("АвтоЛогин : "), QRect(35, 100, 150, 30), platform::Style::labelText(), v);
    autologin_ = new platform::Switch(v);
    autologin_->setGeometry(180, 100, 60, 30);
    autologin_->setOn(DataHandler::sharedInstance().readAutoLoginState().compare(QLatin1String("TRUE"),
                                                                                 Qt::CaseInsensitive) == 0);
    // The callbacks hold a bare this, so the controls must not outlive the screen.
    autologin_->onValueChanged([this](bool) { switchchanged(); });

    new Label(QStringLiteral("Проверять почту каждые :"), QRect(35, 140, 300, 30),
              platform::Style::labelText(), v);
    pickerView_ = new platform::Picker(v);
    pickerView_->setGeometry(35, 170, 250, 160);
    pickerView_->setShowsSelectionIndicator(true);
    pickerView_->setRows(arrayRefreshrates_);
    pickerView_->selectRow(storedPeriodRow(), true);
    pickerView_->onRowSelected([this](int row) { pickerViewDidSelectRow(row); });

    auto* problem = new platform::Button(platform::Button::Type::RoundedRect, v);
    problem->setGeometry(35, 360, 250, 40);
    problem->setPicture(QStringLiteral("bug.png"));
    problem->setTitle(QStringLiteral("Сообщить о проблеме"));
    problem->setTitleColor(platform::Style::labelText());
    problem->onTouchUpInside([this] { mailmefunc(); });

    headerLabel = new Label(QStringLiteral("Lumiko - Lite 1.9.5"), v);
    headerLabel->setGeometry(35, 40, 250, 40);
    headerLabel->setFont(QStringLiteral("Helvetica-Bold"), 20);
    headerLabel->setTextAlignment(Qt::AlignHCenter);
    setTitle(QStringLiteral("Настройки"));
}

// Turns the stored text back into a picker row, the reverse of pickerViewDidSelectRow: "5" gives
// row 4. Text that is not a number parses as 0 and gives -1.
int FlipView::storedPeriodRow() const
{
    const QString stored = DataHandler::sharedInstance().readKeepAliveTimer();
    if (stored.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
        return 0;
    // Tested before the arithmetic below, which would turn "100" into row 99.
    if (stored == kNever)
        return kNeverRow;
    // Anything else is its number of minutes; a row the picker does not have is not selected.
    return stored.trimmed().toInt() - 1;
}

void FlipView::switchchanged()
{
    const bool on = autologin_->isOn();
    // viewDidLoad compares against this same word, so the two must stay in step.
    DataHandler::sharedInstance().saveAutoLoginState(on ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    platform::Log::line(on ? QStringLiteral("switch state: on") : QStringLiteral("switch state: off"));
}

void FlipView::pickerViewDidSelectRow(int row)
{
    // Keeps the list lookup below in range and stops a period outside the list from being stored.
    if (row < 0 || row >= arrayRefreshrates_.size())
        return;
    platform::Log::line(QStringLiteral("Timing = %1").arg(arrayRefreshrates_[row]));
    // "Never" has two forms: the text "100" in storage and -1 in Globals. Row 4 gives "5" and 5.
    DataHandler::sharedInstance().saveKeepAliveTimer(row == kNeverRow ? kNever : QString::number(row + 1));
    // The check takes the new period at once, not at the next start.
    Globals::sharedInstance().setM_nKeepAliveTimer(row == kNeverRow ? -1 : row + 1);
    // Called last, when storage and Globals already agree on the new period.
    Navigator::current().checkPeriodChanged();
}

void FlipView::mailmefunc()
{
    // Without a navigation stack the press does nothing.
    if (platform::NavigationStack* stack = navigationStack())
        stack->push(std::make_shared<SendMailViewController>(), true);
}

void FlipView::flip()
{
    Globals::sharedInstance().setGlobalCurrentStatus(Globals::Status::LoginScreenChosen);
    Navigator::current().loadloginscreen();
}

void FlipView::gotoweb()
{
    platform::NavigationStack* stack = navigationStack();
    if (!stack)
        return;
    // A plain Screen is enough as a wrapper, since the web view serves as its whole view.
    auto page = std::make_shared<platform::Screen>();
    auto* web = new MyWebView(QRect(0, 0, 320, 480));
    page->setView(web);
    web->goweb(platform::Settings::makerUrl());
    stack->push(page, true);
}
