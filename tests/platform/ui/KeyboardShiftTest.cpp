// Moving a view for the keyboard: how far, by where the field's middle lies in the view, and
// moves that follow one another before the last has ended.
#include "Phone.h"

#include "platform/ui/KeyboardShift.h"

#include <QLineEdit>

using platform::KeyboardShift;

namespace {

struct DistanceCase {
    const char* what;
    int fieldY;
    int fieldHeight;
    int keyboard;
    double distance;
};

void PrintTo(const DistanceCase& c, std::ostream* out)
{
    *out << c.what;
}

class ShiftDistance : public testing::TestWithParam<DistanceCase> {};

// The view is 320 × 400 points: its top fifth ends at 80, four fifths at 320.
TEST_P(ShiftDistance, FollowsTheFieldsMiddle)
{
    QWidget view;
    view.setGeometry(0, 64, 320, 400);
    QLineEdit field(&view);
    field.setGeometry(10, GetParam().fieldY, 300, GetParam().fieldHeight);
    EXPECT_EQ(KeyboardShift::distance(&field, &view, GetParam().keyboard), GetParam().distance);
}

INSTANTIATE_TEST_SUITE_P(Fields, ShiftDistance,
                         testing::Values(DistanceCase{"in the top fifth", 20, 30, 240, 0},
                                         DistanceCase{"its middle just on the top fifth's edge", 65, 30, 240,
                                                      0},
                                         DistanceCase{"half way between the two edges", 185, 30, 240, 120},
                                         DistanceCase{"a quarter of the way", 125, 30, 216, 54},
                                         DistanceCase{"rounded down", 146, 30, 162, 54},
                                         DistanceCase{"at four fifths", 305, 30, 240, 240},
                                         DistanceCase{"below the view", 500, 30, 162, 162}));

class ShiftMoves : public PhoneTest {};

TEST_F(ShiftMoves, AMoveUnderWayCountsAsDone)
{
    auto* view = new QWidget(window.get());
    view->setGeometry(0, 64, 320, 416);
    KeyboardShift shift;
    shift.move(view, -200);
    // Back down before the first move has ended: the view comes home, not 200 points below it.
    shift.move(view, 200);
    settle();
    EXPECT_EQ(view->geometry(), QRect(0, 64, 320, 416));

    shift.move(view, -120);
    settle();
    EXPECT_EQ(view->geometry(), QRect(0, -56, 320, 416));
}

TEST_F(ShiftMoves, TheMovesEndIsHarmlessOnceTheShiftIsGone)
{
    auto* view = new QWidget(window.get());
    view->setGeometry(0, 64, 320, 416);
    {
        KeyboardShift shift;
        shift.move(view, -100);
    }
    settle();
    EXPECT_EQ(view->geometry(), QRect(0, -36, 320, 416));
}

} // namespace
