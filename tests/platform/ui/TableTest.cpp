// Tables: cells only for the rows in sight and reused for others, selection by a tap, the
// swipe-to-delete gesture with its delete button and fade, separators and the content offset.
#include "Phone.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Style.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <QApplication>

#include <optional>
#include <vector>

using namespace platform;

namespace {

// Drives a table through touches and offsets, with a data source that counts the cells it makes
// and records the rows it is told about. Touches go to the window, the table turns them into a
// selection, a scroll or a delete offer, and calls the data source back. A confirmed delete comes
// round through commitDelete, which drops the row from its own list and then tells the table.
// Tests compare those records with the cells the table now holds.
struct Row {
    QString text;
    QString detail; // empty: the data source gives the cell no detail at all
    bool picture = false;
};

class Rows : public TableDataSource {
public:
    std::vector<Row> rows;
    // Counts new cells only; a low number after a long scroll is the proof of reuse.
    int made = 0;
    std::vector<int> selected;
    std::vector<int> deleted;
    bool deletable = true;
    double detailSize = 0; // the size of the detail line's font a new cell gets; 0: the cell's own

    int numberOfRows(TableView&) override { return int(rows.size()); }

    TableViewCell* cellForRow(TableView& table, int row) override
    {
        // The name must match the one given to the constructor below, or no cell would ever be
        // found for reuse.
        TableViewCell* cell = table.dequeueReusableCell("Row");
        if (!cell) {
            cell = new TableViewCell(TableViewCell::Style::Subtitle, "Row");
            cell->setAccessory(TableViewCell::Accessory::DisclosureIndicator);
            // Set once when the cell is made and not repeated on reuse, so the font has to last as
            // long as the cell.
            if (detailSize > 0)
                cell->detailTextLabel()->setFont("Helvetica", detailSize);
            ++made;
        }
        const Row& r = rows[size_t(row)];
        cell->textLabel()->setText(r.text);
        // With no detail the label is left alone, and so is the image view for a row without a
        // picture. Whatever the cell showed for its previous row must therefore be gone before it
        // gets here.
        if (!r.detail.isEmpty())
            cell->detailTextLabel()->setText(r.detail);
        if (r.picture) {
            QImage picture(30, 30, QImage::Format_RGB32);
            picture.fill(Qt::red);
            cell->imageView()->setImage(picture);
        }
        return cell;
    }

    void didSelectRow(TableView&, int row) override { selected.push_back(row); }
    bool canDeleteRow(TableView&, int) override { return deletable; }

    void commitDelete(TableView& table, int row) override
    {
        deleted.push_back(row);
        // The row goes before the table is told, so that numberOfRows already gives the new count
        // when the table asks: 12 rows become 11.
        rows.erase(rows.begin() + row);
        table.deleteRows({row}, TableView::RowAnimation::Fade);
    }
};

class TableTest : public PhoneTest {
protected:
    Rows source;
    TableView* table = new TableView(window.get());

    void fill(int count)
    {
        // Only row 0 gets a picture, which is how the reuse test can tell a leftover from a row's
        // own content.
        for (int i = 0; i < count; ++i)
            source.rows.push_back({QStringLiteral("Друг %1").arg(i), QStringLiteral("на сайте"), i == 0});
        table->setGeometry(0, 20, 320, 460);
        table->setDataSource(&source);
        table->reloadData();
    }

    // The centre of row in window points.
    QPointF centreOf(int row) const
    {
        // rectForRow counts from the table's corner and touches from the window's, so the table's
        // position is added. Row 3 starts at 132, which is 152 in the window, and its centre is at
        // (160, 174).
        return QRectF(table->rectForRow(row).translated(table->pos())).center();
    }
};

TEST_F(TableTest, OnlyTheRowsInSightHaveCellsAndScrolledAwayCellsServeOtherRows)
{
    fill(100);
    // 460 / 44 is a little over 10, so the eleventh row shows in part and needs a cell.
    EXPECT_EQ(source.made, 11); // 460 points of 44-point rows
    ASSERT_NE(table->cellForRow(10), nullptr);
    EXPECT_EQ(table->cellForRow(11), nullptr);

    // The last offset, 3940, shows rows 89 to 99: eleven again, so at most one extra cell is
    // allowed for.
    table->setContentOffset({0, 100 * 44 - 460}, false);
    EXPECT_LE(source.made, 12);
    EXPECT_EQ(table->cellForRow(0), nullptr);
    ASSERT_NE(table->cellForRow(99), nullptr);
    EXPECT_EQ(table->cellForRow(99)->textLabel()->text(), "Друг 99");
    // QRect's bottom is the last line inside, so a row ending flush with the 460-point table gives
    // 459.
    EXPECT_EQ(table->cellForRow(99)->geometry().bottom(), 459);
}

TEST_F(TableTest, AReusedCellShowsOnlyItsNewRowsContent)
{
    fill(30);
    // Neither detail nor picture, so the data source will clear nothing by itself.
    source.rows[11] = {"Без подробностей", "", false};
    table->selectRow(0);
    TableViewCell* first = table->cellForRow(0);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->imageView()->image().isNull());
    EXPECT_TRUE(first->isSelected());

    table->setContentOffset({0, 44}, false); // row 0 scrolls away, row 11 comes into sight
    TableViewCell* reused = table->cellForRow(11);
    // The very same cell, which makes the checks below about clearing and not about a fresh cell.
    ASSERT_EQ(reused, first);
    EXPECT_EQ(reused->textLabel()->text(), "Без подробностей");
    EXPECT_EQ(reused->detailTextLabel()->text(), "");
    EXPECT_TRUE(reused->imageView()->image().isNull());
    EXPECT_FALSE(reused->imageView()->isVisible());
    EXPECT_FALSE(reused->isSelected());
    EXPECT_EQ(reused->textLabel()->x(), 10); // no room kept for the picture that went

    table->setContentOffset({0, 0}, false);
    EXPECT_TRUE(table->cellForRow(0)->isSelected()); // the selection stays with its row
}

// Under the application's style sheet, which keeps the font a widget was polished with.
TEST_F(TableTest, TheFontADataSourceGivesALineStaysOnceTheCellIsInTheTable)
{
    // Applied before the cells exist, so that they are polished under it.
    Style::apply(*qApp);
    source.detailSize = 11;
    fill(3);
    settle();
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(table->cellForRow(row)->detailTextLabel()->font(), Style::font("Helvetica", 11)) << row;
}

TEST_F(TableTest, ATapSelectsTheRowUnderTheFingerAndADragScrollsInstead)
{
    fill(30);
    tap(centreOf(3));
    EXPECT_EQ(source.selected, std::vector<int>{3});
    EXPECT_EQ(table->selectedRow(), 3);
    EXPECT_TRUE(table->cellForRow(3)->isSelected());

    // Begins and ends on rows, yet selects neither: the finger's movement makes it a scroll of
    // exactly 100 points.
    touches::drag(window.get(), centreOf(8), centreOf(8) - QPointF(0, 100));
    EXPECT_EQ(source.selected, std::vector<int>{3});
    EXPECT_EQ(table->contentOffset().y(), 100);

    // Dragging never scrolls past the ends.
    touches::drag(window.get(), centreOf(5), centreOf(5) + QPointF(0, 400));
    // The finger asks for 100 - 400 = -300 and the table stops at 0.
    EXPECT_EQ(table->contentOffset().y(), 0);
}

TEST_F(TableTest, ASwipeOffersTheDeleteButtonWhichDeletesTheRowWithAFade)
{
    fill(12);
    // Sideways movement, so it neither scrolls nor selects.
    touches::drag(window.get(), centreOf(2), centreOf(2) - QPointF(80, 0));
    settle();
    ASSERT_EQ(table->rowShowingDeleteButton(), 2);
    QAbstractButton* remove = table->deleteButton();
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->text(), "Удалить");
    EXPECT_EQ(remove->parentWidget(), table->cellForRow(2));
    EXPECT_TRUE(source.selected.empty());

    // Both cells are kept by pointer, because row numbers shift once the row is deleted.
    TableViewCell* dying = table->cellForRow(2);
    TableViewCell* below = table->cellForRow(3);
    // The button sits inside a cell, so its corner is mapped to window points before it can be
    // touched.
    touches::tap(window.get(),
                 QRectF(QRect(remove->mapTo(window.get(), QPoint(0, 0)), remove->size())).center());
    EXPECT_EQ(source.deleted, std::vector<int>{2});
    EXPECT_NE(dying->graphicsEffect(), nullptr); // fading out
    // The rows are renumbered at once, while the old cell is still fading.
    EXPECT_EQ(table->cellForRow(2), below);      // the row below takes its place
    settle();
    EXPECT_FALSE(dying->isVisible());
    EXPECT_EQ(table->numberOfRows(), 11);
    EXPECT_EQ(table->cellForRow(2)->textLabel()->text(), "Друг 3");
    // After the fade each cell must stand on its new place, with no gap where the row was.
    for (int row = 0; row < table->numberOfRows(); ++row)
        EXPECT_EQ(table->cellForRow(row)->geometry(), table->rectForRow(row)) << row;
    EXPECT_EQ(table->rowShowingDeleteButton(), std::nullopt);
}

TEST_F(TableTest, ATapWhileTheDeleteButtonIsOfferedOnlyTakesTheOfferBack)
{
    fill(5);
    // A swipe to the right makes the offer just as the one to the left does.
    touches::drag(window.get(), centreOf(1), centreOf(1) + QPointF(80, 0));
    ASSERT_EQ(table->rowShowingDeleteButton(), 1);
    // The tap lands on another row, which would be selected if no offer were open.
    tap(centreOf(3));
    EXPECT_EQ(table->rowShowingDeleteButton(), std::nullopt);
    EXPECT_TRUE(source.selected.empty());
    EXPECT_TRUE(source.deleted.empty());
}

TEST_F(TableTest, ARowTheDataSourceKeepsOffersNoDeleteButton)
{
    fill(5);
    // Makes canDeleteRow refuse; the gesture is the same one that works elsewhere.
    source.deletable = false;
    touches::drag(window.get(), centreOf(1), centreOf(1) - QPointF(80, 0));
    EXPECT_EQ(table->rowShowingDeleteButton(), std::nullopt);
    EXPECT_EQ(table->deleteButton(), nullptr);
}

TEST_F(TableTest, SeparatorsAreOneLineUnderEachRowUnlessSwitchedOff)
{
    fill(3);
    const auto lineUnderRow0 = [this] {
        const QImage shot = window->screenshot(1);
        // Row 0 starts at 20 in the window and is 44 high, so its lowest line is at 63.
        return shot.pixelColor(160, 20 + 43);
    };
    EXPECT_EQ(lineUnderRow0(), table->separatorColor());
    table->setSeparatorStyle(TableView::SeparatorStyle::None);
    EXPECT_EQ(lineUnderRow0(), QColor(Qt::white));
}

TEST_F(TableTest, AnOffsetSetInCodeMayLeaveTheRowsOffTheEdge)
{
    fill(3);
    // Three rows are 132 points high in a table of 460, and unlike a drag, an offset set in code
    // is not held to the ends.
    table->setContentOffset({0, -250}, true); // less content than the offset reaches
    settle();
    EXPECT_EQ(table->contentOffset().y(), -250);
    ASSERT_NE(table->cellForRow(0), nullptr);
    // The row stands at its own place less the offset: 0 - (-250) = 250.
    EXPECT_EQ(table->cellForRow(0)->y(), 250);
    table->reloadData();
    // Reloading must build the cells around the current offset instead of going back to the top.
    EXPECT_EQ(table->cellForRow(0)->y(), 250);
}

} // namespace
