/*
 * Holds the shared interface orientation and network-activity flag, and paints the bar that shows
 * the latter. Each setter stores a value and emits its signal only when the value differs from the
 * stored one. The view uses the network signal to start or stop its spinner timer, and reads the
 * shared flag again in each paint. One name table serves the conversions both ways between
 * orientation and text.
 */
#include "platform/ui/StatusBar.h"

#include "platform/net/NetworkActivity.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Style.h"

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>

#include <array>

namespace platform {
namespace {

constexpr std::array<std::pair<Orientation, const char*>, 4> kNames{{
    {Orientation::Portrait, "portrait"},
    {Orientation::PortraitUpsideDown, "portrait-upside-down"},
    {Orientation::LandscapeLeft, "landscape-left"},
    {Orientation::LandscapeRight, "landscape-right"},
}};

} // namespace

bool isPortrait(Orientation orientation)
{
    return orientation == Orientation::Portrait || orientation == Orientation::PortraitUpsideDown;
}

QString orientationName(Orientation orientation)
{
    for (const auto& [o, name] : kNames)
        if (o == orientation)
            return QString::fromLatin1(name);
    return {};
}

std::optional<Orientation> orientationFromName(const QString& name)
{
    // The match is case-sensitive and exact: "portrait" is found, "Portrait" gives nullopt.
    for (const auto& [o, n] : kNames)
        if (name == QLatin1String(n))
            return o;
    return std::nullopt;
}

// Reads the current flag first, so a bar created while activity is already showing starts out
// right without waiting for the observer.
StatusBar::StatusBar() : m_networkActivity(NetworkActivity::isVisible())
{
    NetworkActivity::setObserver([this](bool visible) { applyNetworkActivity(visible); });
}

StatusBar& StatusBar::shared()
{
    static StatusBar* bar = new StatusBar; // lives as long as the process, like the bar itself
    return *bar;
}

void StatusBar::setOrientation(Orientation orientation)
{
    if (orientation == m_orientation)
        return;
    // The new value is stored before the signal goes out, so a listener that asks orientation()
    // already gets it; the old one survives only as the second argument.
    const Orientation from = std::exchange(m_orientation, orientation);
    emit orientationChanged(orientation, from);
}

void StatusBar::applyNetworkActivity(bool visible)
{
    if (visible == m_networkActivity)
        return;
    m_networkActivity = visible;
    emit networkActivityChanged(visible);
}

StatusBarView::StatusBarView(QWidget* parent) : QWidget(parent)
{
    resize(geometry::kScreenWidth, geometry::kStatusBarHeight);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_spin.setInterval(80);
    connect(&m_spin, &QTimer::timeout, this, [this] {
        m_spinStep = (m_spinStep + 1) % kSpinnerSpokes;
        update();
    });
    // The update on switching off matters as much as the one on switching on: it erases the last
    // wheel drawn.
    const auto follow = [this](bool on) {
        on ? m_spin.start() : m_spin.stop();
        update();
    };
    connect(&StatusBar::shared(), &StatusBar::networkActivityChanged, this, follow);
    // The signal reports changes only, so the state at construction has to be applied by hand.
    follow(StatusBar::shared().isNetworkActivityIndicatorVisible());
    // The clock shows the minute; a redraw every few seconds keeps it right.
    auto* clock = new QTimer(this);
    clock->setInterval(5000);
    connect(clock, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    clock->start();
}

void StatusBarView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();

    QLinearGradient bg(r.topLeft(), r.bottomLeft());
    bg.setColorAt(0, QColor(72, 72, 72));
    bg.setColorAt(0.5, QColor(40, 40, 40));
    bg.setColorAt(1, QColor(16, 16, 16));
    p.fillRect(r, bg);

    const QColor ink(235, 235, 235);
    // Signal strength: five bars rising to the right.
    for (int i = 0; i < 5; ++i) {
        // Heights run 3, 5, 7, 9, 11 with every foot at y 14; a step of 4 and a width of 3 leave a
        // gap of one point.
        const double h = 3 + i * 2;
        p.fillRect(QRectF(6 + i * 4, 14 - h, 3, h), ink);
    }
    p.setPen(ink);
    p.setFont(Style::boldSystemFont(12));
    const QRectF carrier(30, 0, 80, r.height());
    p.drawText(carrier, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Lumiko"));

    if (StatusBar::shared().isNetworkActivityIndicatorVisible()) {
        // Measured from the end of the carrier text, so the wheel keeps its 12-point distance
        // whatever width the font gives.
        const QPointF c(30 + p.fontMetrics().horizontalAdvance(QStringLiteral("Lumiko")) + 12,
                        r.center().y());
        paintSpinner(p, c, 13, ink, m_spinStep);
    }

    p.setPen(ink);
    p.drawText(r, Qt::AlignCenter, QDateTime::currentDateTime().toString(QStringLiteral("H:mm")));

    // Battery, mostly full.
    const QRectF body(r.width() - 30, 5, 22, 10);
    p.setPen(QPen(ink, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(body, 2, 2);
    p.fillRect(QRectF(body.right() + 0.5, 8, 2, 4), ink);
    // The 22 × 10 body loses 2 on the left and 5 on the right, leaving a 15 × 6 charge.
    p.fillRect(body.adjusted(2, 2, -5, -2), ink);
}

} // namespace platform
