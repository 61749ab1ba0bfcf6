#pragma once

#include <cstdlib>

namespace testsupport {

// Windows need a display: the virtual one scripts/test starts, else SDL's offscreen driver.
inline void ChooseVideoDriver() {
    const char* display = std::getenv("DISPLAY");
    if ((!display || !*display) && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

}  // namespace testsupport
