/*
 * Maps a fraction from 0 to 1 onto an integer bar of 1000 steps, so setProgress(0.4567) stores 457
 * and progress() gives back 0.457.
 */
#include "platform/ui/ProgressBar.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

constexpr int kSteps = 1000;

} // namespace

ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent)
{
    setRange(0, kSteps);
    setValue(0);
    setTextVisible(false);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ProgressBar::setProgress(double progress)
{
    setValue(int(std::lround(std::clamp(progress, 0.0, 1.0) * kSteps)));
}

double ProgressBar::progress() const
{
    return double(value()) / kSteps;
}

} // namespace platform
