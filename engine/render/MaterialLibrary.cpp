/*
 * Loads materials from JSON files and shares them through a cache keyed by path without its
 * extension, failures included.
 */
#include "engine/render/MaterialLibrary.h"

#include "engine/core/Log.h"
#include "engine/platform/AssetFiles.h"

#include <nlohmann/json.hpp>


namespace engine {

namespace {
// "Materials/Hero.json" and "Materials/Hero" become the same key, so both spellings share one
// entry.
std::string Normalise(const std::string& path) {
    constexpr std::string_view ext = ".json";
    if (path.size() > ext.size() && path.ends_with(ext)) return path.substr(0, path.size() - ext.size());
    return path;
}
}  // namespace

std::map<std::string, std::shared_ptr<const Material>>& MaterialLibrary::Cache() {
    static std::map<std::string, std::shared_ptr<const Material>> cache;
    return cache;
}

std::shared_ptr<const Material> MaterialLibrary::Load(const std::string& path) {
    const std::string key = Normalise(path);
    auto& cache = Cache();
    // A hit may hold null, for a path that failed before.
    if (auto it = cache.find(key); it != cache.end()) return it->second;

    std::shared_ptr<const Material> result;
    std::string text, error;
    if (!AssetFiles::Read(key + ".json", text, error)) {
        Log::Error("material not found: {}", path);
    } else {
        // Parses without exceptions, giving a discarded value on bad syntax, and accepts comments
        // in the file.
        const auto j = nlohmann::json::parse(text, nullptr, false, true);
        auto m = std::make_shared<Material>();
        m->name = key;
        if (j.is_discarded()) Log::Error("material {}: not valid JSON", path);
        else if (!Material::FromJson(j, *m, error)) Log::Error("material {}: {}", path, error);
        else result = std::move(m);
    }
    // A broken path is remembered too, so it is reported once.
    cache[key] = result;
    return result;
}

// Materials still held through a shared_ptr stay alive; only the cache's own references go.
void MaterialLibrary::Clear() { Cache().clear(); }

}  // namespace engine
