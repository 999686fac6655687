/*
 * Asks the delegate for the identifier once, at construction, and keeps the answer; without a
 * delegate the identifier stays empty.
 */
#include "platform/ui/AdBanner.h"

namespace platform {

AdBanner::AdBanner(std::unique_ptr<AdBannerDelegate> delegate, QWidget* parent)
    : QWidget(parent), m_delegate(std::move(delegate))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    if (m_delegate)
        m_publisherId = m_delegate->publisherId();
}

AdBanner::~AdBanner() = default;

} // namespace platform
