/*
 * Turns a label's string and style into glyph quads on demand. Glyphs and LineCount both go
 * through Relayout first, which compares the current fields and rect with a cached copy, so
 * changing a public field needs no notification.
 */
#include "engine/ui/Text.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Text::Reflect(TypeBuilder<Text>& t) {
    t.Field("text", &Text::text);
    t.Field("fontSize", &Text::fontSize);
    t.Field("bold", &Text::bold);
    t.Field("alignment", &Text::alignment);
    t.Field("wrap", &Text::wrap);
    t.Field("lineSpacing", &Text::lineSpacing);
}

void Text::Awake() {
    if (RectTransform* rt = rectTransform(); rt && !rt->parts().text) rt->parts().text = this;
}

void Text::Relayout() const {
    const RectTransform* rt = rectTransform();
    const Rect r = rt ? rt->rect() : Rect{};
    Cache& c = cache_;
    if (c.text == text && c.fontSize == fontSize && c.bold == bold && c.alignment == alignment && c.wrap == wrap &&
        c.lineSpacing == lineSpacing && c.rect == r)
        return;
    // The inputs are stored with a line count of 0 before layout, so a missing font leaves no
    // glyphs and no lines.
    c = Cache{text, fontSize, bold, alignment, wrap, lineSpacing, r, 0};
    glyphs_.clear();
    if (const Font* font = Font::Get(bold))
        c.lines = font->Layout(text, TextStyle{fontSize, alignment, wrap, lineSpacing}, r, glyphs_);
}

const std::vector<GlyphQuad>& Text::Glyphs() const {
    Relayout();
    return glyphs_;
}

int Text::LineCount() const {
    Relayout();
    return cache_.lines;
}

}  // namespace engine
