/*
 * Keeps one texture per path, loading it on first request, and falls back to a shared white texel.
 */
#include "engine/render/TextureCache.h"

#include "engine/core/Log.h"
#include "engine/platform/AssetFiles.h"

namespace engine {

const Texture& TextureCache::white() {
    if (!white_) {
        white_ = std::make_unique<Texture>();
        const uint8_t px[4] = {255, 255, 255, 255};
        // Multiplying by white leaves a colour unchanged, so an empty path draws plain colour.
        white_->Upload(1, 1, Texture::Format::Rgba, px, false);
    }
    return *white_;
}

const Texture& TextureCache::Get(const std::string& path) {
    if (path.empty()) return white();
    auto it = textures_.find(path);
    if (it == textures_.end()) {
        std::unique_ptr<Texture> t;
        std::string bytes, error;
        if (AssetFiles::Read(path, bytes, error)) {
            t = std::make_unique<Texture>();
            if (!t->LoadImage(bytes, error)) t.reset();
        }
        if (!t) Log::Error("texture {}: {}", path, error);
        // A failure is stored as null, so the file is not tried again until Clear.
        it = textures_.emplace(path, std::move(t)).first;
    }
    return it->second ? *it->second : white();
}

// References handed out earlier dangle after this.
void TextureCache::Clear() {
    textures_.clear();
    white_.reset();
}

}  // namespace engine
