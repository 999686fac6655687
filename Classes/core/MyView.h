#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/KeyboardShift.h"
#include "platform/ui/Label.h"
#include "platform/ui/Reachability.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"

#include <QPointer>
#include <QString>

#include <memory>

class DataHandler;
class WapConnector;

// The login screen, the app's first screen: login and password, the remember check box, a
// network test when it is built and the automatic sign-in the stored settings ask for. A login
// runs the cookie bootstrap on a thread of its own, then posts the login form on the main
// thread; the controller judges the answer.
class MyView : public platform::Screen, public platform::TextFieldDelegate {
    Q_OBJECT
public:
    MyView();
    ~MyView() override;

    // Status::LoginScreen again each time the screen comes up: the next answer is a login answer.
    void viewWillAppear(bool animated) override;

    // The login button and the automatic sign-in: checks the fields and starts a login.
    void loginthreaded();
    // On the main thread after the bootstrap: posts the login form with the fields' texts.
    void finishedlogin();
    // The login post brought no page to judge: the button is the plain login button again, also
    // after an automatic sign-in, so that the user can try once more.
    void loginDidFail();
    // The check box: toggles the remember choice; unchecking erases the stored login at once.
    void checkBoxSelect();
    // The settings button.
    void flip();
    // True when the internet or the local Wi-Fi can be reached.
    bool testnetwork();
    // A monitor changed: its flag is evaluated again, nothing on the screen changes.
    void reachabilityChanged(platform::Reachability* note);

    void textFieldDidBeginEditing(platform::TextField* field) override;
    void textFieldDidEndEditing(platform::TextField* field) override;
    bool textFieldShouldReturn(platform::TextField* field) override;

    bool mbHaveWifi() const { return mbHaveWifi_; }
    void setMbHaveWifi(bool value) { mbHaveWifi_ = value; }
    bool mbHave3G() const { return mbHave3G_; }
    void setMbHave3G(bool value) { mbHave3G_ = value; }
    QString cookieValue() const { return cookieValue_; }
    void setCookieValue(const QString& value) { cookieValue_ = value; }

    // How far the view went up for the keyboard, in points.
    double animatedDistance() const { return animatedDistance_; }

    platform::TextField* textView() const { return textView_; }
    platform::TextField* textView2() const { return textView2_; }
    platform::Button* button() const { return button_; }
    platform::Button* checkBox() const { return checkBox_; }

protected:
    void viewDidLoad() override;

private:
    // The login thread: stores the login data when asked, runs the cookie bootstrap, then hands
    // finishedlogin to the main thread. It touches no screen element.
    static void login(QPointer<MyView> screen, const QString& login, const QString& password);

    void buildLayout();
    QRect loginButtonFrame();

    QPointer<platform::TextField> textView_;
    QPointer<platform::TextField> textView2_;
    QPointer<platform::Button> button_;
    double animatedDistance_ = 0;
    QPointer<platform::Label> labelUserId;
    QPointer<platform::Label> labelPassword;
    QString cookieValue_;
    DataHandler* mDataHandler = nullptr;
    WapConnector* mWapConnector = nullptr;
    std::unique_ptr<platform::Reachability> internetReach;
    std::unique_ptr<platform::Reachability> wifiReach;
    bool mbHaveWifi_ = false;
    bool mbHave3G_ = false;
    QPointer<platform::Button> checkBox_;
    platform::KeyboardShift m_keyboardShift;
};
