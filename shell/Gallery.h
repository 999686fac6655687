#pragma once

namespace platform {
class Screen;
}

// The gallery of every control, the screen `lumiko --gallery` opens on a navigation stack of
// its own; the caller takes ownership.
platform::Screen* makeGalleryScreen();
