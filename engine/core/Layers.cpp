/*
 * Keeps one static table of 32 layer names that starts with a few built-in ones, and looks names
 * up in both directions. Load() lays the entries of a JSON file over that table through Set(), so
 * layers the file leaves out keep their names.
 */
#include "engine/core/Layers.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>


namespace engine {

std::array<std::string, 32>& Layers::Names() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n{};
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}

bool Layers::Load(const std::string& text, const std::string& source) {
    // Parsing is set not to throw and to accept comments; malformed text gives a discarded value,
    // which fails the is_object() test below.
    auto j = nlohmann::json::parse(text, nullptr, false, true);
    if (!j.is_object() || !j.contains("layers") || !j["layers"].is_object()) {
        Log::Error("layers: {} has no \"layers\" table", source);
        return false;
    }
    for (auto& [name, idx] : j["layers"].items()) {
        if (!idx.is_number_integer() || idx.get<int>() < 0 || idx.get<int>() > 31) {
            Log::Error("layers: {}: layer {} needs a number from 0 to 31", source, name);
            continue;
        }
        Set(idx.get<int>(), name);
    }
    return true;
}

int Layers::NameToLayer(const std::string& name) {
    const auto& n = Names();
    // Unnamed layers hold "", so without the empty() test an empty name would match layer 3.
    for (int i = 0; i < 32; ++i)
        if (!name.empty() && n[static_cast<size_t>(i)] == name) return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    static const std::string none;
    if (layer < 0 || layer > 31) return none;
    return Names()[static_cast<size_t>(layer)];
}

void Layers::Set(int layer, const std::string& name) {
    if (layer >= 0 && layer < 32) Names()[static_cast<size_t>(layer)] = name;
}

}  // namespace engine
