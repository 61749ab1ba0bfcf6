#pragma once

#include "engine/platform/Platform.h"

#include <string_view>

namespace engine {

// The text forms of a screen's shape on the command line.
struct ScreenShape {
    // "WxH" in pixels, both from 1 to 16384; false (outputs untouched) on anything else.
    static bool ParseSize(std::string_view text, int& width, int& height);
    // "L,T,R,B" in pixels, none negative; false (output untouched) on anything else.
    static bool ParseInsets(std::string_view text, Insets& out);
};

}  // namespace engine
