#include "engine/render/Texture.h"

#include "engine/render/GL.h"

#include <stb_image.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace engine {

using namespace gl;

Texture::~Texture() {
    if (id_ && gl::loaded()) glDeleteTextures(1, &id_);
}

void Texture::Upload(int width, int height, Format format, const uint8_t* pixels, bool smooth) {
    if (!id_) glGenTextures(1, &id_);
    width_ = width;
    height_ = height;
    format_ = format;
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (format == Format::Rgba) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (smooth) glGenerateMipmap(GL_TEXTURE_2D);
}

bool Texture::LoadImage(const std::string& encoded, std::string& error) {
    int w = 0, h = 0, channels = 0;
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

void Texture::Bind(int unit) const {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, id_);
}

}  // namespace engine
