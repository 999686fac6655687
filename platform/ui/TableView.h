#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QWidget>

#include <QAbstractButton>

#include <optional>

class QVariantAnimation;

namespace platform {

class TableView;
class TableViewCell;

// What a table asks of the screen behind it (one section of rows), and what it tells it.
class TableDataSource {
public:
    virtual ~TableDataSource() = default;
    virtual int numberOfRows(TableView& table) = 0;
    // A cell for row: one from table.dequeueReusableCell(identifier), or a new one.
    virtual TableViewCell* cellForRow(TableView& table, int row) = 0;
    virtual void didSelectRow(TableView& table, int row);
    // Whether the swipe-to-delete gesture offers the delete button on row (no, by default).
    virtual bool canDeleteRow(TableView& table, int row);
    // The delete button of row was tapped: the screen drops the row's record and calls
    // table.deleteRows.
    virtual void commitDelete(TableView& table, int row);
};

// The red button that swipe-to-delete shows at the right of a row.
class TableDeleteButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TableDeleteButton(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A scrolling list of rows of one height, built from reusable cells: only the rows in sight
// have cells, and a cell that scrolls away is handed out again for another row. A tap selects
// a row; a sideways swipe over a row offers its delete button.
class TableView : public QWidget {
    Q_OBJECT
public:
    enum class SeparatorStyle { None, SingleLine };
    enum class RowAnimation { None, Fade };

    // The delete button's title.
    static const QString kDeleteTitle;

    explicit TableView(QWidget* parent = nullptr);
    ~TableView() override;

    // Not owned; it must outlive the table or be reset first.
    void setDataSource(TableDataSource* source);
    TableDataSource* dataSource() const { return m_source; }

    // Asks the data source for the rows again.
    void reloadData();
    int numberOfRows() const { return m_rows; }

    // A cell of that identifier that no row uses now, ready for another row; null when none waits.
    TableViewCell* dequeueReusableCell(const QString& identifier);

    int rowHeight() const { return m_rowHeight; }
    void setRowHeight(int points);

    SeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(SeparatorStyle style);
    QColor separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(const QColor& color);

    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor& color);

    // The cell that shows row now, or null when the row is out of sight.
    TableViewCell* cellForRow(int row) const;
    // The row under a point of the table, if any.
    std::optional<int> rowAt(const QPoint& point) const;
    // Where row is, in the table's coordinates.
    QRect rectForRow(int row) const;

    std::optional<int> selectedRow() const { return m_selected; }
    void selectRow(int row);
    void deselectRow(int row);

    // Takes rows out (the data source has already dropped their records). Fade lets the
    // rows fade away while the rows below move up.
    void deleteRows(const QList<int>& rows, RowAnimation animation);

    // How far the rows are scrolled; only the vertical part counts. Any offset may be set,
    // even one past the ends (the rows then stand off the edge until the user scrolls);
    // scrolling by hand keeps within the ends.
    QPointF contentOffset() const { return {0, m_offset}; }
    void setContentOffset(const QPointF& offset, bool animated);
    QSize contentSize() const { return {width(), m_rows * m_rowHeight}; }
    // Room at the bottom that a bar over the table covers: the last row scrolls up above it.
    int bottomInset() const { return m_bottomInset; }
    void setBottomInset(int points);

    // Swipe-to-delete: the row whose delete button is shown, and the button itself.
    std::optional<int> rowShowingDeleteButton() const { return m_deleteRow; }
    QAbstractButton* deleteButton() const;
    void showDeleteButton(int row);
    void hideDeleteButton();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    enum class Drag { None, Undecided, Scroll, Swipe };

    void layoutCells();
    void recycle(TableViewCell* cell);
    void setOffset(double offset);
    double maxOffset() const;
    void stopScrollAnimation();

    TableDataSource* m_source = nullptr;
    int m_rows = 0;
    int m_rowHeight = 44;
    int m_bottomInset = 0;
    double m_offset = 0;
    SeparatorStyle m_separatorStyle = SeparatorStyle::SingleLine;
    QColor m_separatorColor{224, 224, 224};
    QColor m_background{Qt::white};
    QMap<int, TableViewCell*> m_visible;
    QHash<QString, QList<TableViewCell*>> m_pool;
    std::optional<int> m_selected;
    std::optional<int> m_deleteRow;
    QPointer<QAbstractButton> m_deleteButton;
    QPointer<QVariantAnimation> m_scroll;

    Drag m_drag = Drag::None;
    QPointF m_pressAt;
    double m_pressOffset = 0;
};

} // namespace platform
