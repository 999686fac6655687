// Buttons, switches, pickers, spinners and touches through views that take none.
#include "Touches.h"

#include "platform/base/RunLoop.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Picker.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Switch.h"

#include <QDir>
#include <QImage>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Checks controls from two sides: touches sent at window coordinates and calls made from code. Two
// fixtures set up a button and a picker, and the remaining tests build their own window and views.
// Callbacks write into a counter or a vector, so a test can tell a change made by a touch, which
// is reported, from one made by code, which is not. swatch() supplies pictures of one colour, so a
// single pixel tells which picture a button shows.
QImage swatch(QColor colour)
{
    QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// The button covers x 100 to 179 and y 100 to 139, so the tests use (120, 120) as a point inside
// it and (250, 300) as one outside. window is declared before button because the button's
// initialiser takes its address.
class ButtonTest : public ::testing::Test {
protected:
    touches::Window window;
    Button* button = new Button(Button::Type::Custom, &window);
    int taps = 0;

    void SetUp() override
    {
        button->setGeometry(100, 100, 80, 40);
        window.show();
        button->onTouchUpInside([this] { ++taps; });
    }
};

TEST_F(ButtonTest, ShowsWhatEachStateWasGivenAndTheNormalLookOtherwise)
{
    button->setTitle("Логин");
    button->setTitle("Нажато", Button::State::Highlighted);
    button->setPicture(swatch(Qt::red));
    button->setPicture(swatch(Qt::blue), Button::State::Selected);
    button->setBackgroundPicture(swatch(Qt::green), Button::State::Disabled);

    struct Case {
        const char* name;
        bool enabled, selected, highlighted;
        QString title;
        QColor picture;
        bool background;
    };
    // A state without a title or picture of its own falls back to the normal one. In the fourth
    // row the button is both selected and highlighted: the title is the highlighted one, but the
    // picture is the normal red and not the selected blue.
    const Case cases[] = {
        {"normal", true, false, false, "Логин", Qt::red, false},
        {"highlighted", true, false, true, "Нажато", Qt::red, false},
        {"selected", true, true, false, "Логин", Qt::blue, false},
        {"selected and touched", true, true, true, "Нажато", Qt::red, false},
        {"disabled", false, false, false, "Логин", Qt::red, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same button goes through all the rows, so all three flags are set in each round; a
        // flag left out would carry over from the row before.
        button->setEnabled(c.enabled);
        button->setSelected(c.selected);
        button->setHighlighted(c.highlighted);
        EXPECT_EQ(button->currentTitle(), c.title);
        EXPECT_EQ(button->text(), c.title) << "the title is the button's text for the view tree";
        EXPECT_EQ(button->currentPicture().pixelColor(0, 0), c.picture);
        EXPECT_EQ(!button->currentBackgroundPicture().isNull(), c.background);
    }
}

TEST_F(ButtonTest, NamesTheShippedPictureItShowsForTheViewTree)
{
    const QString folder = QString::fromUtf8(qgetenv("LUMIKO_TMPDIR")) + "/button-pictures";
    QDir().mkpath(folder);
    swatch(Qt::white).save(folder + "/checkbox.png");
    swatch(Qt::black).save(folder + "/checkbox-selected.png");
    Resources::setDirectory(folder);

    button->setBackgroundPicture("checkbox.png");
    button->setBackgroundPicture("checkbox-selected.png", Button::State::Selected);
    EXPECT_EQ(button->property(kPictureProperty).toString(), "checkbox.png");
    button->setSelected(true);
    EXPECT_EQ(button->property(kPictureProperty).toString(), "checkbox-selected.png");
    // The file is not in the folder, so the selected state has no picture to show. The property
    // keeps the name of the background that is still displayed.
    button->setPicture("not-shipped.png", Button::State::Selected);
    EXPECT_TRUE(button->currentPicture().isNull());
    EXPECT_EQ(button->property(kPictureProperty).toString(), "checkbox-selected.png");
    // The directory is set through a static call and would otherwise stay in force for tests that
    // run later in the same process.
    Resources::setDirectory({});
}

TEST_F(ButtonTest, ActsOnlyWhenTheTouchEndsInside)
{
    touches::tap(&window, {120, 120});
    EXPECT_EQ(taps, 1);

    // The touch starts inside, which highlights the button. Leaving takes the highlight away, and
    // lifting the finger outside keeps the count at 1.
    touches::down(&window, {120, 120});
    EXPECT_TRUE(button->isHighlighted());
    touches::move(&window, {250, 300});
    EXPECT_FALSE(button->isHighlighted()) << "a finger that left the button no longer highlights it";
    touches::up(&window, {250, 300});
    EXPECT_EQ(taps, 1);

    touches::down(&window, {250, 300});
    touches::up(&window, {120, 120});
    EXPECT_EQ(taps, 1) << "a touch that began outside is not the button's";
}

TEST_F(ButtonTest, DisabledTakesNoAction)
{
    button->setEnabled(false);
    touches::tap(&window, {120, 120});
    EXPECT_EQ(taps, 0);
    button->setEnabled(true);
    touches::tap(&window, {120, 120});
    EXPECT_EQ(taps, 1);
}

TEST_F(ButtonTest, DarkensItsPictureWhileTouchedUnlessToldNot)
{
    button->setPicture(swatch(QColor(200, 200, 200)));
    // The frame is made as large as the 8 by 8 picture, so pixel (4, 4) of the grabbed button
    // belongs to the picture.
    button->setGeometry(100, 100, 8, 8);
    // Draws the button afresh at each call, so it shows the state the button has at that moment.
    const auto centre = [this] { return button->grab().toImage().pixelColor(4, 4); };
    const QColor untouched = centre();
    button->setHighlighted(true);
    EXPECT_LT(centre().lightness(), untouched.lightness() - 20);
    // The button is still highlighted here, so the setting alone must bring the untouched colour
    // back.
    button->setAdjustsImageWhenHighlighted(false);
    EXPECT_EQ(centre(), untouched);
}

TEST(Switch, ATapFlipsItAndReportsTheNewValueButCodeReportsNothing)
{
    touches::Window window;
    auto* flip = new Switch(&window);
    flip->setGeometry(180, 100, 60, 30);
    window.show();
    std::vector<bool> reported;
    flip->onValueChanged([&](bool on) { reported.push_back(on); });

    // The point lies inside the switch, which covers x 180 to 239 and y 100 to 129.
    touches::tap(&window, {200, 112});
    EXPECT_TRUE(flip->isOn());
    touches::tap(&window, {200, 112});
    EXPECT_FALSE(flip->isOn());
    EXPECT_EQ(reported, (std::vector<bool>{true, false}));

    // The state changes, but the count of reports stays at the two made by the taps.
    flip->setOn(true);
    EXPECT_TRUE(flip->isOn());
    EXPECT_EQ(reported.size(), 2u);
}

// The picker is 160 points high with rows of 32, so five rows fit, and the middle one, 64 points
// down, is the selected one. Rows count from 0 to 4. chosen collects the rows the picker reports.
class PickerTest : public ::testing::Test {
protected:
    touches::Window window;
    Picker* picker = new Picker(&window);
    std::vector<int> chosen;

    void SetUp() override
    {
        picker->setGeometry(0, 100, 240, 160); // the middle row spans y 164 to 196 in the window
        picker->setRowHeight(32);
        picker->setRows({"1 Минуту", "2 Минуты", "3 Минуты", "4 Минуты", "Не проверять вообще"});
        window.show();
        picker->onRowSelected([this](int row) { chosen.push_back(row); });
    }
};

TEST_F(PickerTest, ATapOnARowBesideTheMiddleTurnsToIt)
{
    touches::tap(&window, {100, 200}); // just below the middle row
    EXPECT_EQ(picker->selectedRow(), 1);
    touches::tap(&window, {100, 180}); // the middle row itself
    // Row 1 is in the middle now, and y 110 is in the topmost of the five places, so the tap asks
    // for 1 - 2 = -1. Neither this tap nor the one on the middle row is reported.
    touches::tap(&window, {100, 110}); // two rows up, past the top: row -1 does not exist
    EXPECT_EQ(picker->selectedRow(), 1);
    EXPECT_EQ(chosen, std::vector<int>{1});
}

TEST_F(PickerTest, ADragSettlesOnTheNearestRowWithinTheList)
{
    // The finger goes up 74 points, which is 2.3 rows of 32, and the wheel settles on row 2.
    touches::drag(&window, {100, 200}, {100, 200 - 2 * 32 - 10}); // a little past two rows
    EXPECT_EQ(picker->selectedRow(), 2);
    // Twenty more rows would lead to row 22, so the selection is held at 4, and that row is
    // reported once.
    touches::drag(&window, {100, 200}, {100, 200 - 20 * 32});
    EXPECT_EQ(picker->selectedRow(), 4) << "the wheel stops at its last row";
    EXPECT_EQ(chosen, (std::vector<int>{2, 4}));
}

TEST_F(PickerTest, TheMouseWheelTurnsOneRowAndCodeReportsNothing)
{
    picker->selectRow(3, true);
    EXPECT_EQ(picker->selectedRow(), 3);
    EXPECT_TRUE(chosen.empty());
    // The position is in the picker's own coordinates. An angle delta of -120 is one notch of an
    // ordinary mouse wheel, turned towards the user, and it moves the selection from row 3 to row
    // 4.
    QWheelEvent wheel({100, 80}, picker->mapToGlobal(QPointF(100, 80)), {}, {0, -120}, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(picker, &wheel);
    EXPECT_EQ(picker->selectedRow(), 4);
    EXPECT_EQ(chosen, std::vector<int>{4});
    picker->selectRow(7);
    EXPECT_EQ(picker->selectedRow(), 4) << "a row that does not exist is not selected";
}

// The login screen's icon lies over the login field; labels and picture views must not swallow
// the touch meant for what is under them.
TEST(Touches, PassThroughLabelsAndPictureViewsToTheViewBelow)
{
    touches::Window window;
    auto* button = new Button(Button::Type::RoundedRect, &window);
    button->setGeometry(50, 100, 200, 40);
    int taps = 0;
    button->onTouchUpInside([&] { ++taps; });
    // The label and the picture are created after the button and so lie above it. The tap at x 80
    // falls on the label and the button, the one at x 200 on the picture and the button.
    auto* label = new Label("Логин:", &window);
    label->setGeometry(40, 90, 100, 60);
    auto* picture = new ImageView(&window);
    picture->setImage(swatch(Qt::red));
    picture->setGeometry(150, 90, 100, 60);
    window.show();

    touches::tap(&window, {80, 120});
    touches::tap(&window, {200, 120});
    EXPECT_EQ(taps, 2);

    label->setUserInteractionEnabled(true);
    touches::tap(&window, {80, 120});
    EXPECT_EQ(taps, 2) << "a label told to take touches keeps them";
}

TEST(ActivityIndicator, ShowsOnlyWhileItTurns)
{
    touches::Window window;
    auto* spinner = new ActivityIndicator(ActivityIndicator::Style::Gray, &window);
    spinner->setGeometry(148, 228, 24, 24);
    window.show();
    EXPECT_FALSE(spinner->isVisible());
    spinner->startAnimating();
    EXPECT_TRUE(spinner->isVisible());
    EXPECT_TRUE(spinner->isAnimating());
    // The first frame is kept and new ones are compared with it while the run loop runs, for two
    // seconds at most.
    const QImage first = spinner->grab().toImage();
    EXPECT_TRUE(RunLoop::runUntil([&] { return spinner->grab().toImage() != first; }, 2000))
        << "the spokes turn";
    spinner->stopAnimating();
    EXPECT_FALSE(spinner->isVisible());
    EXPECT_FALSE(spinner->isAnimating());

    // The spinner is already stopped, so the setting has to show it at once, without another
    // start.
    spinner->setHidesWhenStopped(false);
    EXPECT_TRUE(spinner->isVisible());
}

} // namespace
