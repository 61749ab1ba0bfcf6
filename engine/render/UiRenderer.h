#pragma once

#include "engine/render/GlyphAtlas.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Texture.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace engine {

class Font;
class TextureCache;
struct RenderStats;
struct UiNode;

// Draws the laid-out canvases over the frame: images as shapes with a signed-distance edge
// (rect, rounded box, circle) or sprites, texts as glyph quads from the shared font atlas. One
// draw call takes a run of quads in painter's order. A run ends at a sprite whose texture
// differs from the run's earlier sprite, and where the program must change: glyphs need the
// one that samples the font, while a large shape after glyphs starts a run of the cheaper one
// (on a software rasteriser every fragment pays for every sample the program holds). Small
// shapes fit in any run. Needs a current GL context.
class UiRenderer {
public:
    bool Init(std::string& error);
    void Draw(const std::vector<UiNode>& nodes, TextureCache& textures, RenderStats& stats);
    // Uploads the atlas of those faces before their first text is drawn.
    void PreloadFonts(bool regular, bool bold);
    bool HasAtlas(bool bold) const;

    // What a quad carries to the shader, in screen pixels.
    struct Vertex {
        glm::vec2 position;
        glm::vec2 uv;
        glm::vec4 color;
        glm::vec2 local;   // position relative to the shape's centre, rect units
        glm::vec4 shape;   // half width, half height, corner radius, kind
    };

private:
    enum Kind { kPlain = 0, kRounded = 1, kGlyph = 2, kSprite = 3 };
    // What the next quad asks of its run.
    enum class Need { Glyph, Shape, LargeShape };
    void AddImage(const UiNode& node, TextureCache& textures);
    void AddText(const UiNode& node);
    void AddQuad(const glm::mat4& world, glm::vec2 lo, glm::vec2 hi, glm::vec2 uvLo, glm::vec2 uvHi,
                 const glm::vec4& color, glm::vec2 centre, const glm::vec4& shape);
    // A quad with this sprite (nullptr: none) is next.
    void Use(const Texture* sprite, Need need);
    void Flush(RenderStats& stats);
    // The face's glyphs are in the shared atlas.
    void NeedFace(const Font& font, bool bold);

    // By whether the run samples the font and whether it has a sprite.
    ShaderProgram programs_[2][2];
    unsigned vao_ = 0, vbo_ = 0;
    size_t capacity_ = 0;
    std::vector<Vertex> vertices_;
    struct Run {
        const Texture* sprite;  // nullptr until a quad of the run needs one
        bool glyphs;            // holds glyphs: drawn with the program that samples the font
        bool large;             // holds a large shape, so no glyphs
        size_t first;
        size_t count;
    };
    std::vector<Run> runs_;
    GlyphAtlas glyphAtlas_;
};

}  // namespace engine
