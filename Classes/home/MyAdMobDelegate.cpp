/*
 * Hands the ad banner the publisher identifier kept in the settings.
 */
#include "home/MyAdMobDelegate.h"

#include "platform/base/Settings.h"

QString MyAdMobDelegate::publisherId()
{
    return platform::Settings::publisherId();
}
