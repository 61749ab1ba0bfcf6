#pragma once

#include "engine/render/Texture.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {

class Font;

// Both font faces in one one-channel texture, so that a glyph of either face takes one sample:
// the regular face in the top half, the bold face upside down in the bottom half. Each face's
// first packed row lies on the texture's edge, as in a texture of its own, and the faces meet
// at their unused last rows. Each half downsamples on its own and the mip levels stop at one
// texel a half, so no level mixes the faces.
class GlyphAtlas {
public:
    // Uploads the halves of the faces given (nullptr: none); the texture is made (again, with
    // every face it holds) when it is missing or too small. Needs a current GL context.
    void Add(const Font* regular, const Font* bold);
    // That face was added.
    bool Has(const Font& font, bool bold) const { return faces_[bold ? 1 : 0] == &font; }
    const Texture& texture() const { return texture_; }
    // A uv of the face's own atlas (v down its bitmap) in the shared texture.
    glm::vec2 Map(glm::vec2 uv, bool bold) const;

    // The same, for a face of that atlas size in halves of `side` texels.
    static glm::vec2 Map(glm::vec2 uv, bool bold, glm::ivec2 faceSize, int side);
    // The face's half as the texture holds it, level 0 first down to one texel.
    static std::vector<std::vector<uint8_t>> HalfLevels(const Font& font, bool bold, int side);
    // Mip levels of a half of `side` texels (a power of two).
    static int LevelCount(int side);

private:
    const Font* faces_[2] = {};
    int side_ = 0;
    Texture texture_;
};

}  // namespace engine
