#pragma once

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include <string>

namespace engine {

// How a surface looks: a base colour (alpha below 1 blends), an emissive colour added on top,
// an optional texture multiplied in, and whether the light affects it.
struct Material {
    std::string name;
    glm::vec4 color{1.0f};
    glm::vec4 emissive{0.0f, 0.0f, 0.0f, 1.0f};
    std::string texture;
    bool unlit = false;

    // {"color": "#RRGGBB", "emissive": [r, g, b], "texture": "Textures/x.png", "unlit": false};
    // every key optional. False with a message on a wrong type or an unknown key.
    static bool FromJson(const nlohmann::json& j, Material& out, std::string& error);
};

}  // namespace engine
