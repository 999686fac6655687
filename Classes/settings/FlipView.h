#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/Picker.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Switch.h"

#include <QPointer>
#include <QStringList>

// The settings screen, "Настройки": the app's name and version, automatic sign-in on or off,
// how often the mail is checked, and the problem report. Every change is stored at once.
class FlipView : public platform::Screen {
    Q_OBJECT
public:
    FlipView();

    // The switch changed: stores "TRUE" or "FALSE".
    void switchchanged();
    // The problem button: pushes a new problem report.
    void mailmefunc();
    // Back to the login screen through the controller (LoginScreenChosen); no control calls it.
    void flip();
    // The maker's web page on a screen of its own; no control calls it.
    void gotoweb();

    platform::Switch* autologin() const { return autologin_; }
    platform::Picker* pickerView() const { return pickerView_; }
    QStringList arrayRefreshrates() const { return arrayRefreshrates_; }

protected:
    void viewDidLoad() override;

private:
    // A row chosen on the picker: its period in minutes, or "100" for never.
    void pickerViewDidSelectRow(int row);
    // The row that shows the stored check period.
    int storedPeriodRow() const;

    QPointer<platform::Label> headerLabel;
    QPointer<platform::Switch> autologin_;
    QPointer<platform::Picker> pickerView_;
    const QStringList arrayRefreshrates_;
};
