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

// Kinds 0-3 as UiRenderer::Kind; 4 and up: the same shape, times the sprite on unit 0. Plain
// shapes sample nothing and glyphs sample their own atlas, so only a new sprite needs a new
// draw call.
const char* kFragment = R"(in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec4 vShape;
uniform sampler2D uTexture;
uniform sampler2D uFont;
uniform sampler2D uBoldFont;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
    float kind = vShape.w;
    if (kind > 3.5) {
        c *= texture(uTexture, vUv);
        kind -= 4.0;
    }
    if (kind > 2.5) {
        c.a *= texture(uBoldFont, vUv).r;
    } else if (kind > 1.5) {
        c.a *= texture(uFont, vUv).r;
    } else if (kind > 0.5) {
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

const void* Offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

}  // namespace

bool UiRenderer::Init(std::string& error) {
    if (!shader_.Build("canvas", kVertex, kFragment, error)) return false;
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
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

void UiRenderer::PreloadFont(bool bold) {
    if (const Font* font = Font::Get(bold)) AtlasOf(*font);
}

bool UiRenderer::HasAtlas(bool bold) const {
    const Font* font = Font::Get(bold);
    return font && atlases_.count(font) != 0;
}

const Texture& UiRenderer::AtlasOf(const Font& font) {
    auto& slot = atlases_[&font];
    if (!slot || slot->width() != font.atlasWidth() || slot->height() != font.atlasHeight()) {
        slot = std::make_unique<Texture>();
        // Atlas rows are top first and glyph v runs down the bitmap: upload as stored.
        slot->Upload(font.atlasWidth(), font.atlasHeight(), Texture::Format::Alpha, font.atlas().data());
    }
    return *slot;
}

void UiRenderer::Use(const Texture* sprite) {
    if (!runs_.empty() && (!sprite || !runs_.back().sprite || runs_.back().sprite == sprite)) {
        if (sprite) runs_.back().sprite = sprite;
        return;
    }
    runs_.push_back({sprite, vertices_.size(), 0});
}

void UiRenderer::AddQuad(const glm::mat4& world, glm::vec2 lo, glm::vec2 hi, glm::vec2 uvLo, glm::vec2 uvHi,
                         const glm::vec4& color, glm::vec2 centre, const glm::vec4& shape) {
    const glm::vec2 corners[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
    const glm::vec2 uvs[4] = {uvLo, {uvHi.x, uvLo.y}, uvHi, {uvLo.x, uvHi.y}};
    Vertex v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = {glm::vec2(world * glm::vec4(corners[i], 0.0f, 1.0f)), uvs[i], color, corners[i] - centre, shape};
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
    if (shown.width == 0.0f || full.height == 0.0f) return;

    const glm::vec2 half = glm::abs(full.size()) * 0.5f;
    float radius = 0.0f;
    float kind = kPlain;
    switch (image.shape) {
        case ImageShape::Rect: break;
        case ImageShape::RoundedBox:
            radius = image.EffectiveCornerRadius(full);
            kind = radius > 0.0f ? kRounded : kPlain;
            break;
        case ImageShape::Circle:
            radius = std::min(half.x, half.y);
            kind = kRounded;
            break;
    }
    if (image.sprite.empty()) {
        Use(nullptr);
    } else {
        Use(&textures.Get(image.sprite));
        kind += static_cast<float>(kSprite);
    }
    // The sprite and the shape belong to the whole rect; fill only clips them.
    const glm::vec2 uvLo = (shown.min() - full.min()) / full.size();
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
    AtlasOf(*font);
    (text.bold ? boldUsed_ : regularUsed_) = true;
    Use(nullptr);
    const float kind = text.bold ? kBoldGlyph : kGlyph;
    for (const GlyphQuad& g : glyphs)
        AddQuad(node.world, g.min, g.max, g.uvMin, g.uvMax, color, glm::vec2(0.0f), {0.0f, 0.0f, 0.0f, kind});
}

void UiRenderer::Flush(const Texture& white, RenderStats& stats) {
    if (vertices_.empty()) return;
    const Font* regular = regularUsed_ ? Font::Get(false) : nullptr;
    const Font* bold = boldUsed_ ? Font::Get(true) : nullptr;
    (bold ? AtlasOf(*bold) : white).Bind(2);
    (regular ? AtlasOf(*regular) : white).Bind(1);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const size_t bytes = vertices_.size() * sizeof(Vertex);
    if (bytes > capacity_) capacity_ = std::max(bytes, capacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
    for (const Run& r : runs_) {
        if (!r.count) continue;
        (r.sprite ? *r.sprite : white).Bind(0);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(r.first), static_cast<GLsizei>(r.count));
        ++stats.drawCalls;
        ++stats.uiDrawCalls;
    }
}

void UiRenderer::Draw(const std::vector<UiNode>& nodes, TextureCache& textures, RenderStats& stats) {
    vertices_.clear();
    runs_.clear();
    regularUsed_ = boldUsed_ = false;
    for (const UiNode& n : nodes) {
        if (n.alpha <= 0.0f) continue;
        if (n.image) AddImage(n, textures);
        if (n.text) AddText(n);
    }
    if (vertices_.empty()) return;

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    shader_.Use();
    shader_.Set("uProjection", glm::ortho(0.0f, static_cast<float>(Screen::width()), 0.0f,
                                          static_cast<float>(Screen::height()), -1.0f, 1.0f));
    shader_.Set("uTexture", 0);
    shader_.Set("uFont", 1);
    shader_.Set("uBoldFont", 2);
    Flush(textures.white(), stats);
    glDisable(GL_BLEND);
}

}  // namespace engine
