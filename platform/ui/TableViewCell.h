#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace platform {

class ImageView;
class Label;

// A row of a table: a picture at the left, a text line and, in the subtitle style, a detail
// line under it, and an optional disclosure mark at the right. Screens add views of their own
// to contentView(), or to the cell itself behind it. Cells are made by the table's data source
// and reused for other rows under their reuse identifier.
class TableViewCell : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool selected READ isSelected)
public:
    enum class Style { Default, Subtitle };
    enum class Accessory { None, DisclosureIndicator };

    explicit TableViewCell(Style style = Style::Default, const QString& reuseIdentifier = QString(),
                           QWidget* parent = nullptr);

    Style style() const { return m_style; }
    QString reuseIdentifier() const { return m_reuseIdentifier; }

    Label* textLabel() const { return m_text; }
    // The line under the text; the default style shows none.
    Label* detailTextLabel() const { return m_detail; }
    ImageView* imageView() const { return m_image; }
    QWidget* contentView() const { return m_content; }

    Accessory accessory() const { return m_accessory; }
    void setAccessory(Accessory accessory);

    // White unless a screen says otherwise; a clear colour lets the table's background show.
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor& color);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    // Before the table hands the cell out again: the row's content (texts, picture) and the
    // selection go, so that a reused cell shows only what its new row gives it. Cells with
    // content of their own extend it.
    virtual void prepareForReuse();

    // Lays the picture, the lines and the accessory out in the cell's frame; the table calls it
    // whenever the cell is placed, and a new text of a line brings it about. A picture given to a
    // cell already in sight needs a call. Cells that change something after the layout extend it.
    virtual void layoutSubviews();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class TableView;
    // Set by the table that shows the cell.
    void setSeparator(bool shown, const QColor& color);
    void setDeleteButton(QWidget* button);

    Style m_style;
    QString m_reuseIdentifier;
    QWidget* m_content;
    Label* m_text;
    Label* m_detail;
    ImageView* m_image;
    Accessory m_accessory = Accessory::None;
    QColor m_background{Qt::white};
    bool m_selected = false;
    QColor m_textColor;
    QColor m_detailColor;
    bool m_separator = true;
    QColor m_separatorColor{224, 224, 224};
    QPointer<QWidget> m_deleteButton;
};

} // namespace platform
