#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QObject>
#include <QPixmap>
#include <QPointer>

#include <functional>

namespace platform {

// A button as a navigation bar or a toolbar draws it: a glyph on the bar (plain), a rounded
// button in the bar's colour (bordered) or the arrow-shaped back button.
class BarButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Shape { Plain, Bordered, Back };

    explicit BarButton(Shape shape, QWidget* parent = nullptr);

    Shape shape() const { return m_shape; }
    void setShape(Shape shape);
    void setTint(const QColor& tint);
    void setPicture(const QPixmap& picture);
    // The tallest the picture may be drawn, in points (the bar's own height decides).
    void setPictureLimit(int points);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSizeF pictureSize() const;

    Shape m_shape;
    QColor m_tint;
    QPixmap m_picture;
    int m_pictureLimit = 30;
};

// An item of a navigation bar or a toolbar: a flexible space, a picture or a text button, or a
// widget of the screen's own (a custom view). The bar that shows the item makes its view.
class BarButtonItem : public QObject {
    Q_OBJECT
public:
    enum class Kind { FlexibleSpace, Text, Picture, CustomView };
    enum class Style { Plain, Bordered };

    static BarButtonItem* flexibleSpace(QObject* parent = nullptr);
    static BarButtonItem* withTitle(const QString& title, Style style, std::function<void()> action,
                                    QObject* parent = nullptr);
    // pictureName is a shipped picture ("settings.png").
    static BarButtonItem* withPicture(const QString& pictureName, Style style, std::function<void()> action,
                                      QObject* parent = nullptr);
    // The item shows view as it is (a button of the screen's, say) and owns it.
    static BarButtonItem* withCustomView(QWidget* view, QObject* parent = nullptr);

    ~BarButtonItem() override;

    Kind kind() const { return m_kind; }
    Style style() const { return m_style; }
    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QString pictureName() const { return m_pictureName; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    void setAction(std::function<void()> action) { m_action = std::move(action); }

    // What a tap on the item does.
    void trigger();

    // The widget a bar shows for the item, made on first use; null for a flexible space.
    QWidget* view();

signals:
    // The title or the enabled state changed; a bar showing the item lays itself out again.
    void changed();

private:
    BarButtonItem(Kind kind, Style style, QObject* parent);
    void refresh();

    Kind m_kind;
    Style m_style;
    QString m_title;
    QString m_pictureName;
    bool m_enabled = true;
    std::function<void()> m_action;
    QPointer<QWidget> m_view;
};

} // namespace platform
