/*
 * Owns one GL texture and fills it from raw pixels, ready-made mip levels or an encoded image.
 * Upload and UploadLevels start with Begin, which creates the texture when needed and leaves it
 * bound, because TexImage writes to whatever is bound on the active unit. LoadImage decodes and
 * flips a picture, then passes it to Upload. UploadRegion only overwrites part of a level that an
 * earlier upload has created.
 */
#include "engine/render/Texture.h"

#include "engine/render/GL.h"

#include <stb_image.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace engine {

using namespace gl;

namespace {
// The Alpha format is stored in the red channel, so shaders read it as .r.
void TexImage(int level, int width, int height, Texture::Format format, const uint8_t* pixels) {
    if (format == Texture::Format::Rgba)
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    else
        glTexImage2D(GL_TEXTURE_2D, level, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
}
}  // namespace

Texture::~Texture() {
    if (id_ && gl::loaded()) glDeleteTextures(1, &id_);
}

void Texture::Begin(int width, int height, Format format, bool smooth) {
    // A second upload reuses the same GL name, so an id taken earlier stays good.
    if (!id_) glGenTextures(1, &id_);
    width_ = width;
    height_ = height;
    format_ = format;
    glBindTexture(GL_TEXTURE_2D, id_);
    // Rows are packed without gaps. With GL's default alignment of 4, a one-byte format 5 pixels
    // wide would be read as 8 bytes a row.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    // The unsmoothed filter reads level 0 alone, so Upload can stop there; the mipmap filter needs
    // the further levels to be present.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void Texture::Upload(int width, int height, Format format, const uint8_t* pixels, bool smooth) {
    Begin(width, height, format, smooth);
    TexImage(0, width, height, format, pixels);
    if (!smooth) return;
    // The mip levels are made here rather than by glGenerateMipmap: a software driver compiles
    // a blit program for each texture format the first time, tens of milliseconds in one frame.
    const int channels = format == Format::Rgba ? 4 : 1;
    std::vector<uint8_t> level;
    // Runs until both sides are 1, so the chain is complete: 8x2 gives 4x1, 2x1 and 1x1.
    for (int mip = 1; width > 1 || height > 1; ++mip) {
        // HalfSize reads the previous level and returns a separate buffer, so assigning to level
        // is fine here. Width and height must still be those of the source, and are halved only
        // afterwards.
        level = HalfSize(mip == 1 ? pixels : level.data(), width, height, channels);
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
        TexImage(mip, width, height, format, level.data());
    }
}

void Texture::UploadLevels(int width, int height, Format format, const std::vector<std::vector<uint8_t>>& levels) {
    Begin(width, height, format, true);
    for (size_t level = 0; level < levels.size(); ++level) {
        const int shift = static_cast<int>(level);
        // The shift halves once per level and the max keeps a short side at 1: level 2 of 100x3 is
        // 25x1.
        TexImage(shift, std::max(1, width >> shift), std::max(1, height >> shift), format, levels[level].data());
    }
    // The chain may end before 1x1, and GL treats a mipmapped texture with absent levels as
    // incomplete. Three levels set the last index to 2.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels.size()) - 1);
}

// Pixels must be in the format of the last upload, with rows packed tightly, and the region must
// lie inside the given level.
void Texture::UploadRegion(int level, int x, int y, int width, int height, const uint8_t* pixels) {
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, level, x, y, width, height, format_ == Format::Rgba ? GL_RGBA : GL_RED,
                    GL_UNSIGNED_BYTE, pixels);
}

// Each output texel averages four reads. On a side of one texel the step is 0, so the same texel
// is read twice and the divisor stays 4: a 1x2 image of 10 and 13 gives (10 + 10 + 13 + 13 + 2) /
// 4 = 12. A 5x3 image becomes 2x1, read from columns 0 to 3 and rows 0 and 1.
std::vector<uint8_t> Texture::HalfSize(const uint8_t* pixels, int width, int height, int channels) {
    const int w = std::max(1, width / 2), h = std::max(1, height / 2);
    // A side of one texel stays one texel: its blocks are 2x1 or 1x2.
    const int stepX = width > 1 ? 1 : 0, stepY = height > 1 ? 1 : 0;
    const auto at = [&](int x, int y, int c) {
        return static_cast<unsigned>(pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) *
                                                static_cast<size_t>(channels) +
                                            static_cast<size_t>(c)]);
    };
    std::vector<uint8_t> out(static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(channels));
    size_t i = 0;
    for (int y = 0; y < h; ++y) {
        const int y0 = y * 2 * stepY, y1 = y0 + stepY;
        for (int x = 0; x < w; ++x) {
            const int x0 = x * 2 * stepX, x1 = x0 + stepX;
            for (int c = 0; c < channels; ++c)
                out[i++] = static_cast<uint8_t>((at(x0, y0, c) + at(x1, y0, c) + at(x0, y1, c) + at(x1, y1, c) + 2) / 4);
        }
    }
    return out;
}

bool Texture::LoadImage(const std::string& encoded, std::string& error) {
    int w = 0, h = 0, channels = 0;
    // Asking for 4 channels gives RGBA whatever the file holds, so the stride below is w * 4. The
    // unique_ptr frees stb_image's buffer on every return.
    std::unique_ptr<stbi_uc, void (*)(void*)> data(
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(encoded.data()), static_cast<int>(encoded.size()), &w,
                              &h, &channels, 4),
        stbi_image_free);
    if (!data) {
        error = stbi_failure_reason() ? stbi_failure_reason() : "unreadable image";
        return false;
    }
    // Bottom row first, so that uv (0, 0) is the image's lower-left corner.
    const auto stride = static_cast<size_t>(w) * 4;
    std::vector<uint8_t> flipped(stride * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        std::copy_n(data.get() + static_cast<size_t>(y) * stride, stride,
                    flipped.data() + static_cast<size_t>(h - 1 - y) * stride);
    Upload(w, h, Format::Rgba, flipped.data());
    return true;
}

// The unit stays active afterwards, so the next upload binds its texture on that unit as well.
void Texture::Bind(int unit) const {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, id_);
}

}  // namespace engine
