#pragma once

#include "platform/ui/AdBanner.h"

// The callback target of every ad banner of the app: a new one per banner, without state.
class MyAdMobDelegate : public platform::AdBannerDelegate {
public:
    // The ad service's publisher identifier, from the settings.
    QString publisherId() override;
};
