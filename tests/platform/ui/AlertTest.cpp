// Alerts: centred cards, shifted down when asked, closed by their buttons, modal meanwhile, and
// kept above the app's content and overlays.
#include "Phone.h"

#include "platform/ui/Alert.h"
#include "platform/ui/HitTest.h"

#include <QPushButton>

using namespace platform;

namespace {

class AlertTest : public PhoneTest {
protected:
    std::vector<int> pressed;

    // The alert is made without a parent; show() puts it into the window, whose whole area it then
    // takes.
    Alert* showAlert(const QStringList& buttons, int offset = 0)
    {
        auto* alert = new Alert("Ошибка", "Логин или пароль не заполнены!", buttons);
        alert->setOffset(offset);
        alert->onButton([this](int i) { pressed.push_back(i); });
        alert->show();
        return alert;
    }

    void tapText(const QString& text)
    {
        // Looks the text up anew for each tap, because a closed alert no longer has it. The ASSERT
        // leaves only this helper, and the calling test goes on.
        QWidget* view = topmostViewWithText(window.get(), text);
        ASSERT_NE(view, nullptr) << text.toStdString();
        tap(QRectF(visibleFrame(view, window.get())).center());
    }
};

TEST_F(AlertTest, ItsButtonClosesItAndSaysWhichButtonItWas)
{
    Alert* alert = showAlert({"Ok"}, 130);
    EXPECT_EQ(Alert::visibleCount(), 1);
    EXPECT_EQ(alert->geometry(), window->rect());
    // A card without offset is centred at 160, 240, so an offset of 130 puts it at 370 and leaves
    // x alone. The slack of one allows for rounding.
    EXPECT_NEAR(alert->cardFrame().center().y(), 240 + 130, 1);
    EXPECT_NEAR(alert->cardFrame().center().x(), 160, 1);
    ASSERT_NE(topmostViewWithText(window.get(), "Логин или пароль не заполнены!"), nullptr);

    tapText("Ok");
    EXPECT_EQ(pressed, std::vector<int>{0});
    EXPECT_EQ(Alert::visibleCount(), 0);
    EXPECT_EQ(topmostViewWithText(window.get(), "Ok"), nullptr);
}

TEST_F(AlertTest, WithTwoButtonsEachSaysItsOwnPlace)
{
    Alert* alert = showAlert({"Отмена", "Ещё раз"});
    EXPECT_NEAR(alert->cardFrame().center().y(), 240, 1);
    const auto buttons = alert->buttons();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[0]->y(), buttons[1]->y()); // side by side
    tapText("Ещё раз");
    EXPECT_EQ(pressed, std::vector<int>{1});
}

TEST_F(AlertTest, TheScreenUnderItTakesNoTouchesWhileItIsUp)
{
    auto* under = new QPushButton("Логин", window.get());
    under->setGeometry(110, 60, 100, 40); // above the card, still under the dimmed screen
    under->show();
    int clicks = 0;
    QObject::connect(under, &QPushButton::clicked, [&] { ++clicks; });
    showAlert({"Ok"}, 130);
    // The middle of the button: 110 + 100 / 2 and 60 + 40 / 2.
    tap({160, 80});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(Alert::visibleCount(), 1);
    tapText("Ok");
    // The same tap now arrives, which proves that the alert held the first one back and that the
    // spot was right.
    tap({160, 80});
    EXPECT_EQ(clicks, 1);
}

TEST_F(AlertTest, StaysAboveAnOverlayAddedLaterAndUnderTheStatusBar)
{
    Alert* alert = showAlert({"Ok"});
    auto* overlay = new QWidget;
    overlay->setGeometry(window->rect());
    window->addSubview(overlay);
    const QObjectList& order = window->children();
    // Qt lists children from back to front, so a lower index lies underneath.
    EXPECT_LT(order.indexOf(overlay), order.indexOf(alert));
    EXPECT_LT(order.indexOf(alert), order.indexOf(window->statusBarView()));
    EXPECT_EQ(topmostViewAt(window.get(), {160, 240})->window(), window.get());
    // The hit may be a label or button on the card or the alert itself; either way the overlay has
    // not taken it.
    EXPECT_TRUE(alert->isAncestorOf(topmostViewAt(window.get(), alert->cardFrame().center())) ||
                topmostViewAt(window.get(), alert->cardFrame().center()) == alert);
    // The count of visible alerts is static, so one left open could disturb a later test.
    alert->dismiss(0);
}

} // namespace
