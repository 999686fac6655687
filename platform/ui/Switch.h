#pragma once

#include <QAbstractButton>
#include <QVariantAnimation>

#include <functional>

namespace platform {

// The on/off switch: a tap flips it, slides the knob and reports the new value. Setting the value
// in code reports nothing. It draws itself at its own size (52 × 28 points) at the top left of
// its frame, smaller when the frame is.
class Switch : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(bool on READ isOn WRITE setOn)
public:
    explicit Switch(QWidget* parent = nullptr);

    bool isOn() const { return isChecked(); }
    void setOn(bool on, bool animated = false);

    // Runs action after each flip by a touch, with the switch already showing the new value.
    void onValueChanged(std::function<void(bool on)> action);

    QSize sizeHint() const override { return {52, 28}; }

signals:
    void valueChanged(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void slideKnob(bool animated);

    QVariantAnimation m_knob; // 0 = off, 1 = on
};

} // namespace platform
