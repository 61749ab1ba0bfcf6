#pragma once

#include "engine/ui/Rect.h"
#include "engine/ui/TextAnchor.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct stbtt_fontinfo;

namespace engine {

// One glyph of laid-out text: a quad and its part of the font atlas.
struct GlyphQuad {
    glm::vec2 min{0.0f};  // lower-left, same space as the layout rect
    glm::vec2 max{0.0f};
    glm::vec2 uvMin{0.0f};  // atlas coordinates of the lower-left corner (v down the bitmap)
    glm::vec2 uvMax{0.0f};
};

// What a text layout asks for.
struct TextStyle {
    float size = 36.0f;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;
    float lineSpacing = 1.0f;
};

// A TrueType face baked into a one-channel atlas at a base pixel size; other sizes scale it.
class Font {
public:
    static constexpr float kBaseSize = 64.0f;

    // The shared regular / bold face (DejaVu Sans); nullptr when the file cannot be loaded.
    static Font* Get(bool bold);
    // Bakes both faces, at once, when neither was tried yet.
    static void Prepare();
    // Bakes the TrueType asset at that asset path; nullptr (and an error line) when it fails.
    static std::unique_ptr<Font> Load(const std::string& asset);
    ~Font();

    // Atlas bitmap, one byte of coverage a pixel, top row first.
    const std::vector<uint8_t>& atlas() const { return atlas_; }
    int atlasWidth() const { return atlasWidth_; }
    int atlasHeight() const { return atlasHeight_; }

    float Ascent(float size) const { return ascent_ * size / kBaseSize; }
    float Descent(float size) const { return descent_ * size / kBaseSize; }  // negative
    float LineHeight(float size) const { return lineGap_ * size / kBaseSize; }
    // Horizontal advance of a codepoint (unknown ones use '?').
    float Advance(char32_t cp, float size) const;
    float Kerning(char32_t a, char32_t b, float size) const;
    float MeasureWidth(std::string_view utf8, float size) const;

    struct Line {
        size_t begin = 0;  // byte range of the line in the text, without the break
        size_t end = 0;
        float width = 0.0f;
    };
    // Breaks at newlines and, when maxWidth > 0, between words (a word wider than the
    // line is split between characters).
    std::vector<Line> BreakLines(std::string_view utf8, float size, float maxWidth) const;
    // Lays text out in `area` (any space, y up) into glyph quads; returns the line count.
    int Layout(std::string_view utf8, const TextStyle& style, const Rect& area, std::vector<GlyphQuad>& out) const;

    static char32_t DecodeUtf8(std::string_view s, size_t& i);

private:
    Font();
    // Null, with the reason in `error`, when the bytes are no TrueType face.
    static std::unique_ptr<Font> Bake(std::string bytes, const std::string& path, std::string& error);
    struct Glyph {
        float advance = 0.0f;
        glm::vec2 offsetMin{0.0f};  // quad relative to the pen on the baseline, y up
        glm::vec2 offsetMax{0.0f};
        glm::vec2 uvMin{0.0f};
        glm::vec2 uvMax{0.0f};
        int index = 0;  // glyph index in the face, for kerning
    };
    const Glyph* Find(char32_t cp) const;

    std::vector<uint8_t> ttf_;
    std::vector<uint8_t> atlas_;
    int atlasWidth_ = 0;
    int atlasHeight_ = 0;
    float ascent_ = 0.0f;
    float descent_ = 0.0f;
    float lineGap_ = 0.0f;  // baseline to baseline
    float scale_ = 0.0f;    // font units to base pixels
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::unique_ptr<stbtt_fontinfo> info_;
};

}  // namespace engine
