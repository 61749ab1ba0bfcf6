#pragma once

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"
#include "engine/ui/TextAnchor.h"

#include <string>
#include <vector>

namespace engine {

// A label laid out in its rect (UTF-8). Lines wrap at the rect width when wrap is on;
// text taller than the rect runs over it.
class Text : public Graphic {
public:
    static void Reflect(TypeBuilder<Text>& t);

    std::string text;
    float fontSize = 36.0f;
    bool bold = false;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;
    // Multiplies the font's line height.
    float lineSpacing = 1.0f;

    void Awake() override;

    // Positioned glyph quads in the rect's local space (see RectTransform::rect), laid out
    // again only when the text, the style or the rect size changed. Empty without a font.
    const std::vector<GlyphQuad>& Glyphs() const;
    // How many lines the current text takes in the current rect.
    int LineCount() const;

private:
    void Relayout() const;

    struct Cache {
        std::string text;
        float fontSize = -1.0f;
        bool bold = false;
        TextAnchor alignment = TextAnchor::MiddleCenter;
        bool wrap = true;
        float lineSpacing = 0.0f;
        Rect rect;
        int lines = 0;
    };
    mutable Cache cache_;
    mutable std::vector<GlyphQuad> glyphs_;
};

}  // namespace engine
