#pragma once

#include <QElapsedTimer>
#include <QStringList>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>

namespace platform {

// The spinning picker of one column: rows of titles on a wheel, the selected one in the middle
// behind the selection bar. Dragging spins the wheel and lets it settle on the nearest row; a tap
// on a row above or below the bar turns to it; the mouse wheel turns one row at a time. A row
// chosen that way is reported; a row selected in code is not.
class Picker : public QWidget {
    Q_OBJECT
public:
    explicit Picker(QWidget* parent = nullptr);

    void setRows(const QStringList& titles);
    QStringList rows() const { return m_rows; }

    // -1 with no rows.
    int selectedRow() const { return m_selected; }
    void selectRow(int row, bool animated = false);

    void setRowHeight(int points);
    int rowHeight() const { return m_rowHeight; }

    void setShowsSelectionIndicator(bool shows);

    void onRowSelected(std::function<void(int row)> action);

signals:
    void rowSelected(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    qreal offsetOf(int row) const { return qreal(row) * m_rowHeight; }
    qreal maxOffset() const;
    int rowAtOffset(qreal offset) const;
    void spinTo(int row, bool animated);
    void choose(int row);

    QStringList m_rows;
    int m_selected = -1;
    int m_rowHeight = 32;
    bool m_showsIndicator = false;
    qreal m_offset = 0; // the wheel's turn: row r is in the middle at r × row height
    QVariantAnimation m_spin;
    bool m_dragging = false;
    qreal m_pressY = 0;
    qreal m_pressOffset = 0;
};

} // namespace platform
