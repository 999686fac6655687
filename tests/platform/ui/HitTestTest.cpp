// Which view a point or a text finds, in the order views are stacked; views that take no
// touches; views drawn outside their parent.
#include "Phone.h"

#include "platform/ui/HitTest.h"
#include "platform/ui/Unclipped.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace platform;

namespace {

// Checks how views are looked up by point and by text. topmostViewAt() gives the view seen at a
// point, touchTargetAt() the one that would get the touch there, and the two differ where a label
// lies on top. topmostViewWithText() searches what is shown, using stacking order when several
// views match. The last test covers a view drawn outside its logical parent, which has a different
// Qt parent.
class HitTestTest : public PhoneTest {
protected:
    // Makes a plain view in the given parent, or in the window when none is given. The window is
    // already on screen, and Qt keeps a child added to a visible parent hidden until show() is
    // called.
    QWidget* box(const QRect& frame, QWidget* parent = nullptr)
    {
        auto* w = new QWidget(parent ? parent : window.get());
        w->setGeometry(frame);
        w->show();
        return w;
    }
};

TEST_F(HitTestTest, TheLastAddedViewIsOnTopUntilAnotherIsRaised)
{
    QWidget* a = box({0, 100, 200, 200});
    QWidget* b = box({50, 150, 200, 200});
    QWidget* c = box({100, 200, 200, 200});
    // The three boxes overlap in steps: (120, 220) lies in all of them, (60, 160) in a and b, and
    // (10, 110) in a alone.
    EXPECT_EQ(topmostViewAt(window.get(), {120, 220}), c);
    EXPECT_EQ(topmostViewAt(window.get(), {60, 160}), b);
    EXPECT_EQ(topmostViewAt(window.get(), {10, 110}), a);
    a->raise();
    EXPECT_EQ(topmostViewAt(window.get(), {120, 220}), a);
    a->hide();
    EXPECT_EQ(topmostViewAt(window.get(), {120, 220}), c);
    c->hide();
    EXPECT_EQ(topmostViewAt(window.get(), {120, 220}), b);
}

TEST_F(HitTestTest, ATapOnALabelReachesTheFieldUnderIt)
{
    // The login screen's icon lies over the login field and must not block it.
    auto* field = new QLineEdit(window.get());
    field->setGeometry(48, 130, 230, 30);
    field->show();
    auto* icon = new QLabel(window.get());
    icon->setGeometry(110, 50, 100, 100);
    icon->show();
    auto* button = new QPushButton("Логин", window.get());
    button->setGeometry(112, 200, 100, 40); // above the keyboard the field brings up
    button->show();
    auto* title = new QLabel("Логин", window.get());
    title->setGeometry(112, 200, 100, 40);
    title->show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });

    // The icon reaches down to y 149 and the field starts at y 130, so the point lies in both.
    EXPECT_EQ(topmostViewAt(window.get(), {160, 140}), icon);
    EXPECT_EQ(touchTargetAt(window.get(), {160, 140}), field);
    tap({160, 140});
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(touchTargetAt(window.get(), {160, 220}), button);
    tap({160, 220});
    EXPECT_EQ(clicks, 1);
}

TEST_F(HitTestTest, TextIsFoundOnlyOnViewsThatShowIt)
{
    auto* under = new QLabel("Друзья", window.get());
    under->setGeometry(0, 100, 100, 30);
    auto* over = new QLabel("Друзья", window.get());
    over->setGeometry(0, 200, 100, 30);
    // Being 50 points wide, this box cuts off a child that starts at x 60.
    QWidget* small = box({0, 300, 50, 50});
    auto* outside = new QLabel("Гости", small);
    outside->setGeometry(60, 0, 40, 20); // wholly outside its parent: not drawn
    outside->show();
    auto* secret = new QLineEdit(window.get());
    secret->setEchoMode(QLineEdit::Password);
    secret->setText("пароль");
    for (QWidget* w : std::initializer_list<QWidget*>{under, over, secret})
        w->show();

    EXPECT_EQ(topmostViewWithText(window.get(), "Друзья"), over);
    over->hide();
    EXPECT_EQ(topmostViewWithText(window.get(), "Друзья"), under);
    EXPECT_EQ(topmostViewWithText(window.get(), "Гости"), nullptr);
    EXPECT_EQ(topmostViewWithText(window.get(), "Дру"), nullptr);
    // With the last argument true, part of the text is enough. The upper label is hidden by now,
    // so the lower one is found.
    EXPECT_EQ(topmostViewWithText(window.get(), "Дру", true), under);
    EXPECT_EQ(topmostViewWithText(window.get(), "пароль"), nullptr);
    // What is typed into a password field must not come out through viewText() either.
    EXPECT_NE(viewText(secret), std::optional<QString>("пароль"));
    EXPECT_EQ(viewText(small), std::nullopt);
}

TEST_F(HitTestTest, AViewOutsideItsParentIsDrawnAndFollowsIt)
{
    // A picture of the album strip with its caption under it, on the strip's wide content.
    QWidget* strip = box({20, 30, 560, 400});
    QWidget* picture = box({0, 0, 280, 320}, strip);
    auto* caption = new QLabel("Подпись");
    // Without this, Qt would not paint the palette's window colour, and the pixel check below
    // relies on that red.
    caption->setAutoFillBackground(true);
    QPalette palette = caption->palette();
    palette.setColor(QPalette::Window, Qt::red);
    caption->setPalette(palette);
    // The frame is given in the picture's coordinates and starts right at its lower edge, 320,
    // where an ordinary child would be clipped away.
    showUnclipped(caption, picture, {0, 320, 250, 70});

    EXPECT_EQ(logicalParent(caption), picture);
    EXPECT_EQ(caption->parentWidget(), strip);
    EXPECT_TRUE(caption->isVisible());
    // Point (5, 380) of the strip is 60 points down in the caption, which is 70 high.
    EXPECT_EQ(window->screenshot(1).pixelColor(20 + 5, 30 + 380), QColor(Qt::red));
    EXPECT_EQ(topmostViewWithText(window.get(), "Подпись"), caption);

    picture->move(280, 0);
    EXPECT_EQ(caption->geometry(), QRect(280, 320, 250, 70));
    picture->hide();
    EXPECT_FALSE(caption->isVisible());
    picture->show();
    EXPECT_TRUE(caption->isVisible());

    QPointer<QLabel> gone = caption;
    // The caption's Qt parent is the strip, so Qt does not delete it along with the picture.
    // Sending the deferred deletions by hand carries out a pending one without running the event
    // loop.
    delete picture;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
}

} // namespace
