#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace platform {

// Which way up the interface is drawn.
enum class Orientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

bool isPortrait(Orientation orientation);

// "portrait", "portrait-upside-down", "landscape-left", "landscape-right".
QString orientationName(Orientation orientation);
std::optional<Orientation> orientationFromName(const QString& name);

// The status bar's state, shared by the whole app: the interface orientation and the
// network-activity indicator. Whoever needs to know about rotations listens to
// orientationChanged.
class StatusBar : public QObject {
    Q_OBJECT
public:
    static StatusBar& shared();

    Orientation orientation() const { return m_orientation; }
    // Main thread. Tells the listeners when the orientation really changes.
    void setOrientation(Orientation orientation);

    // Follows NetworkActivity, which anyone switches from any thread; the change reaches the
    // bar on the main thread, in the order asked.
    bool isNetworkActivityIndicatorVisible() const { return m_networkActivity; }

signals:
    void orientationChanged(platform::Orientation to, platform::Orientation from);
    void networkActivityChanged(bool visible);

private:
    StatusBar();
    void applyNetworkActivity(bool visible);

    Orientation m_orientation = Orientation::Portrait;
    bool m_networkActivity = false;
};

// The 20-point bar drawn at the top of the window: signal, clock, battery and, while the
// indicator is on, a small spinning wheel.
class StatusBarView : public QWidget {
    Q_OBJECT
public:
    explicit StatusBarView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer m_spin;
    int m_spinStep = 0;
};

} // namespace platform
