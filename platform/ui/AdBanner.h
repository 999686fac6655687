#pragma once

#include <QString>
#include <QWidget>

#include <memory>

namespace platform {

// The callback target an ad banner is created with: it answers who the ads are for.
class AdBannerDelegate {
public:
    virtual ~AdBannerDelegate() = default;
    virtual QString publisherId() = 0;
};

// The place of an outside ad service's banner. There is no ad service here, so no ad ever
// arrives: the banner asks its delegate for the publisher identifier, as a request for an ad
// would, and then stays empty, drawing nothing and letting every touch through to the views
// below it.
class AdBanner : public QWidget {
    Q_OBJECT
public:
    explicit AdBanner(std::unique_ptr<AdBannerDelegate> delegate, QWidget* parent = nullptr);
    ~AdBanner() override;

    AdBannerDelegate* delegate() const { return m_delegate.get(); }
    // The identifier the banner's request was made for.
    QString publisherId() const { return m_publisherId; }

private:
    std::unique_ptr<AdBannerDelegate> m_delegate;
    QString m_publisherId;
};

} // namespace platform
