#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// A GL 2D texture. Needs a current GL context.
class Texture {
public:
    enum class Format { Rgba, Alpha };

    Texture() = default;
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // The first row lands at v = 0. Alpha is one byte a pixel.
    void Upload(int width, int height, Format format, const uint8_t* pixels, bool smooth = true);
    // Mip levels given (each half the size of the one before, as few as wanted), filtered as a
    // smooth Upload.
    void UploadLevels(int width, int height, Format format, const std::vector<std::vector<uint8_t>>& levels);
    void UploadRegion(int level, int x, int y, int width, int height, const uint8_t* pixels);
    // Decodes a PNG/JPG file's bytes through stb_image, its bottom row at v = 0. False
    // (texture untouched) when they cannot be decoded.
    bool LoadImage(const std::string& encoded, std::string& error);
    void Bind(int unit) const;

    // The next smaller mip level of an image of `channels` bytes a pixel: each texel the
    // rounded mean of the 2x2 block under it (an odd last row or column is left out).
    static std::vector<uint8_t> HalfSize(const uint8_t* pixels, int width, int height, int channels);

    unsigned id() const { return id_; }
    int width() const { return width_; }
    int height() const { return height_; }
    Format format() const { return format_; }

private:
    // Makes and binds the texture, with its filters.
    void Begin(int width, int height, Format format, bool smooth);

    unsigned id_ = 0;
    int width_ = 0;
    int height_ = 0;
    Format format_ = Format::Rgba;
};

}  // namespace engine
