/*
 * Reads a material from JSON, checking each key's type and stopping at the first error with a
 * message.
 */
#include "engine/render/Material.h"

#include "engine/core/FieldTraits.h"
#include "engine/core/JsonNumber.h"

#include <nlohmann/json.hpp>

namespace engine {

namespace {
// "#RRGGBB[AA]" or [r, g, b(, a)] in 0..1.
bool ReadMaterialColor(glm::vec4& out, const nlohmann::json& j) {
    if (j.is_string()) return ReadColor(out, j);
    if (!j.is_array() || j.size() < 3 || j.size() > 4) return false;
    // Alpha stays 1 when only three numbers are given: [1, 0, 0] reads as (1, 0, 0, 1).
    glm::vec4 c(1.0f);
    for (size_t i = 0; i < j.size(); ++i) {
        if (!NumberFits(j[i], c[static_cast<glm::length_t>(i)])) return false;
    }
    // Assigned only once every element has passed, so a rejected array leaves the target as it
    // was.
    out = c;
    return true;
}
}  // namespace

// Absent keys keep the values already in out. On failure, keys handled before the bad one have
// been written, so the caller should discard out, as MaterialLibrary::Load does.
bool Material::FromJson(const nlohmann::json& j, Material& out, std::string& error) {
    if (!j.is_object()) {
        error = "a material is an object, got " + j.dump();
        return false;
    }
    for (const auto& [key, value] : j.items()) {
        if (key == "color" || key == "emissive") {
            glm::vec4& target = key == "color" ? out.color : out.emissive;
            if (!ReadMaterialColor(target, value)) {
                error = "bad colour for " + key + ": " + value.dump();
                return false;
            }
        } else if (key == "texture") {
            if (!value.is_string()) {
                error = "texture must be a path, got " + value.dump();
                return false;
            }
            out.texture = value.get<std::string>();
        } else if (key == "unlit") {
            if (!value.is_boolean()) {
                error = "unlit must be true or false, got " + value.dump();
                return false;
            }
            out.unlit = value.get<bool>();
        } else {
            // An error rather than a skip, so a misspelt key gets noticed.
            error = "unknown material key " + key;
            return false;
        }
    }
    return true;
}

}  // namespace engine
