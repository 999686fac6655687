#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

class QPainter;

namespace platform {

// The twelve spokes turning, as the spinner and the status bar's network activity draw them: the
// spoke at step (0 to 11) is the brightest and the ones behind it fade.
constexpr int kSpinnerSpokes = 12;
void paintSpinner(QPainter& painter, const QPointF& centre, qreal diameter, const QColor& colour, int step);

// The activity spinner: twelve spokes turning while it animates, drawn at its style's own size in
// the middle of its frame. It hides while stopped (unless told otherwise), and starts stopped.
class ActivityIndicator : public QWidget {
    Q_OBJECT
public:
    enum class Style {
        White,      // 20 points, white: on a dark overlay (the default)
        WhiteLarge, // 37 points, white
        Gray        // 20 points, gray: on a light background
    };

    explicit ActivityIndicator(Style style = Style::White, QWidget* parent = nullptr);

    void setStyle(Style style);
    Style style() const { return m_style; }

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_turn.isActive(); }

    void setHidesWhenStopped(bool hides);

    // The diameter the style draws at, in points.
    int naturalSize() const { return m_style == Style::WhiteLarge ? 37 : 20; }
    QSize sizeHint() const override { return {naturalSize(), naturalSize()}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Style m_style;
    QTimer m_turn;
    int m_step = 0;
    bool m_hidesWhenStopped = true;
};

} // namespace platform
