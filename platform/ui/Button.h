#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace platform {

// A phone button: custom (only what it is given: pictures, title, colours) or the classic white
// rounded rectangle. Title, title colour, picture and background picture are set per state; a
// state with nothing of its own shows what the normal state has. A touch that ends inside the
// button is its action; a disabled button takes no touches. Buttons never take the keyboard focus
// away from a text field.
class Button : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(bool selected READ isSelected WRITE setSelected)
public:
    enum class Type { Custom, RoundedRect };
    enum class State { Normal, Highlighted, Selected, Disabled };

    explicit Button(Type type = Type::Custom, QWidget* parent = nullptr);

    Type type() const { return m_type; }

    void setTitle(const QString& title, State state = State::Normal);
    void setTitleColor(const QColor& color, State state = State::Normal);
    void setTitleFont(const QFont& font);
    // A shipped picture by name.
    void setPicture(const QString& name, State state = State::Normal);
    void setPicture(const QImage& image, State state = State::Normal);
    void setBackgroundPicture(const QString& name, State state = State::Normal);
    void setBackgroundPicture(const QImage& image, State state = State::Normal);

    // What the current state shows.
    State state() const;
    QString currentTitle() const;
    QColor currentTitleColor() const;
    QImage currentPicture() const;
    QImage currentBackgroundPicture() const;
    // The shipped names behind them (empty when none, or not a shipped picture).
    QString currentPictureName() const;
    QString currentBackgroundPictureName() const;

    // On by default: the pictures are drawn darker while the button is touched.
    void setAdjustsImageWhenHighlighted(bool adjusts);
    // On by default: the pictures are drawn faded while the button is disabled.
    void setAdjustsImageWhenDisabled(bool adjusts);

    // Where the picture and the title sit together in the frame; centred both ways by default.
    void setContentAlignment(Qt::Alignment alignment);

    // Clear by default; drawn under the background picture.
    void setBackgroundColor(const QColor& color);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // Highlighted is "touched": it follows the finger, and may be set by hand.
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return isDown(); }

    // Runs action each time a touch ends inside the button (several actions run in the order they
    // were added).
    void onTouchUpInside(std::function<void()> action);

    QSize sizeHint() const override;

signals:
    void touchUpInside();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Look {
        std::optional<QString> title;
        std::optional<QColor> titleColor;
        std::optional<QImage> picture;
        QString pictureName;
        std::optional<QImage> background;
        QString backgroundName;
    };

    const Look& look(State state) const { return m_looks[size_t(state)]; }
    Look& look(State state) { return m_looks[size_t(state)]; }
    // The look of the current state for one of its parts, or the normal state's.
    template <typename Part> const Look& lookWith(Part part) const;
    QImage adjusted(const QImage& image) const;
    void refresh();

    Type m_type;
    std::array<Look, 4> m_looks;
    bool m_selected = false;
    bool m_adjustsWhenHighlighted = true;
    bool m_adjustsWhenDisabled = true;
    Qt::Alignment m_contentAlignment = Qt::AlignCenter;
    QColor m_backgroundColor{0, 0, 0, 0};
};

} // namespace platform
