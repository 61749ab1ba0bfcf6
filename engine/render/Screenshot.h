#pragma once

#include <string>

namespace engine {

// Writes the frame being drawn (the back buffer, before it is presented) as a PNG.
class Screenshot {
public:
    // False (and an error line) when there is no frame or the file cannot be written.
    static bool Capture(const std::string& file);
};

}  // namespace engine
