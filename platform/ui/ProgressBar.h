#pragma once

#include <QProgressBar>

namespace platform {

// A thin bar that fills from the left as a load goes on (the web view's page loads).
class ProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget* parent = nullptr);

    // Between 0 and 1.
    void setProgress(double progress);
    double progress() const;
};

} // namespace platform
