#pragma once

#include "engine/render/Material.h"

#include <map>
#include <memory>
#include <string>

namespace engine {

// Shared materials from assets/Materials/<Name>.json, loaded once and referenced by path
// ("Materials/Hero" or "Materials/Hero.json").
class MaterialLibrary {
public:
    // nullptr (and one error line per path) when the file is missing or broken.
    static std::shared_ptr<const Material> Load(const std::string& path);
    // Forgets every loaded material (the next Load reads the files again).
    static void Clear();

private:
    static std::map<std::string, std::shared_ptr<const Material>>& Cache();
};

}  // namespace engine
