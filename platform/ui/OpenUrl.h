#pragma once

#include <QString>

namespace platform {

// Hands an address to the desktop: a mailto: address goes to the user's mail application, with
// its recipient, subject and body. The address is taken as it is written, its percent-encoding
// untouched. Through QDesktopServices; where the Qt platform cannot open addresses (the headless
// offscreen platform), through xdg-open, as the desktop itself would. False when the address is
// not valid or nothing could be started for it.
bool openUrl(const QString& address);

} // namespace platform
