#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace engine {

// The 32 named layers (assets/config/layers.json: {"layers": {"Ground": 8, ...}}).
class Layers {
public:
    // Reads the table from the file's text; `source` names it in error lines.
    static bool Load(const std::string& text, const std::string& source);
    static int NameToLayer(const std::string& name);  // -1 when unknown
    static const std::string& LayerToName(int layer);
    static void Set(int layer, const std::string& name);
    // A mask of the named layers; unknown names add nothing.
    template <class... N>
    static uint32_t GetMask(const N&... names) {
        uint32_t m = 0;
        ((m |= MaskOf(names)), ...);
        return m;
    }

private:
    static uint32_t MaskOf(const std::string& name) {
        const int l = NameToLayer(name);
        return l < 0 ? 0u : (1u << l);
    }
    static std::array<std::string, 32>& Names();
};

}  // namespace engine
