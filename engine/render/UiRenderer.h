#pragma once

#include "engine/render/ShaderProgram.h"
#include "engine/render/Texture.h"

#include <glm/glm.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Font;
class TextureCache;
struct RenderStats;
struct UiNode;

// Draws the laid-out canvases over the frame: images as shapes with a signed-distance edge
// (rect, rounded box, circle) or sprites, texts as glyph quads from the font atlases. One draw
// call takes everything in painter's order up to a sprite whose texture differs from the
// call's earlier sprite: shapes and glyphs fit in any call. Needs a current GL context.
class UiRenderer {
public:
    bool Init(std::string& error);
    void Draw(const std::vector<UiNode>& nodes, TextureCache& textures, RenderStats& stats);
    // Uploads the atlas of a face before its first text is drawn.
    void PreloadFont(bool bold);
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
    enum Kind { kPlain = 0, kRounded = 1, kGlyph = 2, kBoldGlyph = 3, kSprite = 4 };
    void AddImage(const UiNode& node, TextureCache& textures);
    void AddText(const UiNode& node);
    void AddQuad(const glm::mat4& world, glm::vec2 lo, glm::vec2 hi, glm::vec2 uvLo, glm::vec2 uvHi,
                 const glm::vec4& color, glm::vec2 centre, const glm::vec4& shape);
    // A quad with this sprite (nullptr: none) is next.
    void Use(const Texture* sprite);
    void Flush(const Texture& white, RenderStats& stats);
    const Texture& AtlasOf(const Font& font);

    ShaderProgram shader_;
    unsigned vao_ = 0, vbo_ = 0;
    size_t capacity_ = 0;
    std::vector<Vertex> vertices_;
    struct Run {
        const Texture* sprite;  // nullptr until a quad of the run needs one
        size_t first;
        size_t count;
    };
    std::vector<Run> runs_;
    bool regularUsed_ = false, boldUsed_ = false;
    std::map<const Font*, std::unique_ptr<Texture>> atlases_;
};

}  // namespace engine
