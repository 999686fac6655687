#pragma once

#include <QString>

// What SystemSound finds in the sound module (lumiko_sound, loaded at the first sound): Qt
// Multimedia and the audio libraries under it stay out of a run that plays nothing.
namespace platform::sound {

// Plays the sound file once on the main thread; the player frees itself when it ends.
using PlayFunction = void (*)(const QString& file);
inline constexpr char kPlaySymbol[] = "lumikoPlaySound";

} // namespace platform::sound
