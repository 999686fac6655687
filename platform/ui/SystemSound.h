#pragma once

#include <QString>

namespace platform {

// Plays a shipped sound ("bloop4.wav") as an alert sound. Each play stands alone and frees itself
// when it ends; with no sound device, or nothing shipped under the name, it stays silent.
class SystemSound {
public:
    static void play(const QString& name);

    // How many plays were asked for since the process started (tests check that a screen played
    // its sound).
    static int playCount();
};

} // namespace platform
