#pragma once

#include "engine/render/Texture.h"

#include <map>
#include <memory>
#include <string>

namespace engine {

// Textures by asset path ("Textures/x.png"), loaded on first use. A missing or broken file is
// logged once and drawn as plain white. Needs a current GL context.
class TextureCache {
public:
    const Texture& Get(const std::string& path);
    const Texture& white();
    // Whether `path` was loaded (or tried) already.
    bool Has(const std::string& path) const { return textures_.count(path) != 0; }
    void Clear();

private:
    std::map<std::string, std::unique_ptr<Texture>> textures_;
    std::unique_ptr<Texture> white_;
};

}  // namespace engine
