/*
 * Turns a list of UI nodes into triangles and draws them in few calls. Draw walks the nodes in
 * order; AddImage and AddText call Use to join or open a run, then AddQuad to append vertices to
 * the last run. Flush uploads the vertices in one go and issues a draw call per run. Only the last
 * run can grow, so later nodes still cover earlier ones. Init has to succeed before Draw.
 */
#include "engine/render/UiRenderer.h"

#include "engine/platform/Platform.h"
#include "engine/render/GL.h"
#include "engine/render/RenderStats.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cstddef>

namespace engine {

using namespace gl;

namespace {

// Positions arrive with the node's transform already applied, so quads of differently placed nodes
// can share one draw call.
const char* kVertex = R"(layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec4 aShape;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec4 vShape;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vShape = aShape;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// Kinds 0-2 as UiRenderer::Kind; 3 and up: the same shape, times the sprite on unit 0. The
// program comes in four builds: with GLYPHS it samples the font atlas on unit 1 for kind 2,
// with SPRITE the sprite. Plain shapes sample nothing.
const char* kFragment = R"(in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec4 vShape;
uniform sampler2D uTexture;
uniform sampler2D uFont;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
    float kind = vShape.w;
#ifdef SPRITE
    if (kind > 2.5) {
        c *= texture(uTexture, vUv);
        kind -= 3.0;
    }
#endif
#ifdef GLYPHS
    if (kind > 1.5) {
        c.a *= texture(uFont, vUv).r;
    } else
#endif
    if (kind > 0.5) {
        // Rounded box distance; the edge fades over one screen pixel.
        vec2 q = abs(vLocal) - vShape.xy + vShape.z;
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
        float w = max(fwidth(d), 1e-4);
        c.a *= clamp(0.5 - d / w, 0.0, 1.0);
    }
    if (c.a <= 0.0) discard;
    fragColor = c;
}
)";

// A shape covering this much of the screen is worth a draw call of the cheaper program.
constexpr float kLargeShare = 0.1f;

// With a buffer bound, GL reads the attribute pointer as a byte offset into it.
const void* Offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

}  // namespace

bool UiRenderer::Init(std::string& error) {
    for (int glyphs = 0; glyphs < 2; ++glyphs)
        for (int sprite = 0; sprite < 2; ++sprite) {
            // The defines go ahead of the shader text so that its #ifdef blocks see them.
            const std::string source = std::string(glyphs ? "#define GLYPHS\n" : "") +
                                       (sprite ? "#define SPRITE\n" : "") + kFragment;
            ShaderProgram& p = programs_[glyphs][sprite];
            if (!p.Build("canvas", kVertex, source.c_str(), error)) return false;
            // Samplers are set on the program in use, and keep their units from then on. A build
            // without one of the samplers ignores its Set.
            p.Use();
            p.Set("uTexture", 0);
            p.Set("uFont", 1);
        }
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    // Each glVertexAttribPointer call records the buffer bound at that moment in the vertex array,
    // so both are bound before the attributes are described.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    constexpr GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(Vertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(Vertex, local)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(Vertex, shape)));
    glBindVertexArray(0);
    return true;
}

// Faces the atlas already has are dropped, and what remains goes in with a single Add, so two new
// faces cost one call.
void UiRenderer::PreloadFonts(bool regular, bool bold) {
    const Font* faces[2] = {regular ? Font::Get(false) : nullptr, bold ? Font::Get(true) : nullptr};
    for (int b = 0; b < 2; ++b)
        if (faces[b] && glyphAtlas_.Has(*faces[b], b == 1)) faces[b] = nullptr;
    if (faces[0] || faces[1]) glyphAtlas_.Add(faces[0], faces[1]);
}

bool UiRenderer::HasAtlas(bool bold) const {
    const Font* font = Font::Get(bold);
    return font && glyphAtlas_.Has(*font, bold);
}

void UiRenderer::NeedFace(const Font& font, bool bold) {
    if (!glyphAtlas_.Has(font, bold)) glyphAtlas_.Add(bold ? nullptr : &font, bold ? &font : nullptr);
}

// Joins the last run if it can also serve this quad, else opens a new one. A run holds at most one
// sprite, and never both glyphs and a large shape, so large areas keep a program without the font
// lookup. A plain shape, then sprite A, then text share one run; sprite B after them starts
// another.
void UiRenderer::Use(const Texture* sprite, Need need) {
    if (!runs_.empty()) {
        Run& run = runs_.back();
        const bool spriteFits = !sprite || !run.sprite || run.sprite == sprite;
        const bool programFits = need == Need::Glyph ? !run.large : need == Need::Shape || !run.glyphs;
        if (spriteFits && programFits) {
            // A run begun without a sprite adopts the first one that joins; its earlier quads keep
            // their kinds below 3 and do not sample it.
            if (sprite) run.sprite = sprite;
            run.glyphs |= need == Need::Glyph;
            run.large |= need == Need::LargeShape;
            return;
        }
    }
    // The run starts at the current end of the vertices, so Use has to come before the AddQuad
    // calls it is meant for.
    runs_.push_back({sprite, need == Need::Glyph, need == Need::LargeShape, vertices_.size(), 0});
}

// Needs an open run. The local position is taken before the world transform, so the shader
// measures rounded corners in the node's own units even when the node is turned or scaled.
void UiRenderer::AddQuad(const glm::mat4& world, glm::vec2 lo, glm::vec2 hi, glm::vec2 uvLo, glm::vec2 uvHi,
                         const glm::vec4& color, glm::vec2 centre, const glm::vec4& shape) {
    const glm::vec2 corners[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
    const glm::vec2 uvs[4] = {uvLo, {uvHi.x, uvLo.y}, uvHi, {uvLo.x, uvHi.y}};
    Vertex v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = {glm::vec2(world * glm::vec4(corners[i], 0.0f, 1.0f)), uvs[i], color, corners[i] - centre, shape};
    // Two triangles that share the diagonal from lo to hi.
    vertices_.insert(vertices_.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
    runs_.back().count += 6;
}

void UiRenderer::AddImage(const UiNode& node, TextureCache& textures) {
    const Image& image = *node.image;
    glm::vec4 color = image.drawColor();
    color.a *= node.alpha;
    if (color.a <= 0.0f) return;
    const Rect full = node.rect->rect();
    const Rect shown = image.FilledRect(full);
    // Nothing is visible at zero width, and a zero height would be a divisor in the uv lines
    // below.
    if (shown.width == 0.0f || full.height == 0.0f) return;

    // The shader's box distance needs positive half sizes, also for a rect with a negative side.
    const glm::vec2 half = glm::abs(full.size()) * 0.5f;
    float radius = 0.0f;
    float kind = kPlain;
    switch (image.shape) {
        case ImageShape::Rect: break;
        case ImageShape::RoundedBox:
            radius = image.EffectiveCornerRadius(full);
            // A radius of 0 stays plain, which skips the distance maths and the edge fade.
            kind = radius > 0.0f ? kRounded : kPlain;
            break;
        case ImageShape::Circle:
            // Half the shorter side: 60x60 gives a true circle, 100x60 a pill with radius 30.
            radius = std::min(half.x, half.y);
            kind = kRounded;
            break;
    }
    // The determinant is the transform's area scale, and abs covers mirrored nodes. A 200x100 rect
    // at scale 2 covers 80000 pixels; on a 1280x720 screen the limit is 92160, so it counts as an
    // ordinary shape.
    const float area = std::abs(shown.width * shown.height * glm::determinant(glm::mat2(node.world)));
    const float screen = static_cast<float>(Screen::width()) * static_cast<float>(Screen::height());
    const Need need = area >= kLargeShare * screen ? Need::LargeShape : Need::Shape;
    if (image.sprite.empty()) {
        Use(nullptr, need);
    } else {
        // The run keeps this pointer until Flush, so the cache must not be cleared in between. A
        // first load also binds textures, which is harmless here since Flush sets its own bindings
        // later.
        Use(&textures.Get(image.sprite), need);
        // The shader takes the 3 off again after sampling: a rounded sprite arrives as 4 and is
        // shaped as 1.
        kind += static_cast<float>(kSprite);
    }
    // The sprite and the shape belong to the whole rect; fill only clips them.
    const glm::vec2 uvLo = (shown.min() - full.min()) / full.size();
    // A partly filled image is cut, not squeezed: showing the left 50 of 200 units gives u from 0
    // to 0.25.
    const glm::vec2 uvHi = (shown.max() - full.min()) / full.size();
    AddQuad(node.world, shown.min(), shown.max(), uvLo, uvHi, color, full.center(), {half, radius, kind});
}

void UiRenderer::AddText(const UiNode& node) {
    const Text& text = *node.text;
    const Font* font = Font::Get(text.bold);
    if (!font || text.text.empty()) return;
    glm::vec4 color = text.drawColor();
    color.a *= node.alpha;
    if (color.a <= 0.0f) return;
    const auto& glyphs = text.Glyphs();
    if (glyphs.empty()) return;
    // The face has to be in the atlas before Map turns the font's own uvs into atlas uvs.
    NeedFace(*font, text.bold);
    Use(nullptr, Need::Glyph);
    for (const GlyphQuad& g : glyphs)
        AddQuad(node.world, g.min, g.max, glyphAtlas_.Map(g.uvMin, text.bold), glyphAtlas_.Map(g.uvMax, text.bold),
                color, glm::vec2(0.0f), {0.0f, 0.0f, 0.0f, kGlyph});
}

void UiRenderer::Flush(RenderStats& stats) {
    // One atlas serves all runs, so it is bound once; an id of 0 means no atlas texture exists
    // yet.
    if (glyphAtlas_.texture().id()) glyphAtlas_.texture().Bind(1);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const size_t bytes = vertices_.size() * sizeof(Vertex);
    // Growing at least twofold keeps resizes rare: from 1000 bytes, a need of 1200 gives 2000 and
    // a need of 2500 gives 2500.
    if (bytes > capacity_) capacity_ = std::max(bytes, capacity_ * 2);
    // Passing null asks for fresh storage, so the driver need not wait for earlier draws that
    // still read the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
    const glm::mat4 projection = glm::ortho(0.0f, static_cast<float>(Screen::width()), 0.0f,
                                            static_cast<float>(Screen::height()), -1.0f, 1.0f);
    const ShaderProgram* current = nullptr;
    for (const Run& r : runs_) {
        if (!r.count) continue;
        ShaderProgram& program = programs_[r.glyphs][r.sprite != nullptr];
        // Uniforms belong to a program, so the projection is set again at each switch; current
        // starts as null, which makes the first run set it too.
        if (&program != current) {
            current = &program;
            program.Use();
            program.Set("uProjection", projection);
        }
        if (r.sprite) r.sprite->Bind(0);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(r.first), static_cast<GLsizei>(r.count));
        ++stats.drawCalls;
        ++stats.uiDrawCalls;
    }
}

// Within a node the image goes first, so its text lies on top. The vectors keep their memory
// between frames.
void UiRenderer::Draw(const std::vector<UiNode>& nodes, TextureCache& textures, RenderStats& stats) {
    vertices_.clear();
    runs_.clear();
    for (const UiNode& n : nodes) {
        if (n.alpha <= 0.0f) continue;
        if (n.image) AddImage(n, textures);
        if (n.text) AddText(n);
    }
    if (vertices_.empty()) return;

    // List order alone decides what covers what, so depth is off; culling is off because a
    // mirrored node reverses its triangles' winding.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha uses GL_ONE for the source so that coverage adds up: 0.5 over 0.5 gives 0.75, where
    // the colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    Flush(stats);
    // Depth testing and culling stay off, so later drawing that needs them must enable them
    // itself.
    glDisable(GL_BLEND);
}

}  // namespace engine
