/*
 * Looks for layout faults in a list of laid-out nodes and describes each as a line of text. Run
 * first marks which nodes are controls, then drops those hidden under a blocker, and compares the
 * rest with the safe area and with each other. A second pass checks visible texts by their ink,
 * their line widths and their words. Screen positions are compared in world rects, while text
 * widths are compared in the node's own units. The order of the nodes matters, since later ones
 * count as drawn above earlier ones.
 */
#include "engine/ui/LayoutCheck.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

namespace engine {

namespace {

constexpr float kTol = LayoutCheck::kTolerance;
constexpr float kVisibleAlpha = 0.01f;

// "Parent/Name", so the many "Label"s read apart.
std::string NameOf(const RectTransform& rt) {
    const GameObject* g = rt.gameObject();
    const Transform* p = rt.parent();
    // A parent that carries the Canvas is left out, as it would not help to tell elements apart.
    if (p && p->gameObject() && !p->gameObject()->GetComponent<Canvas>()) return p->gameObject()->name + "/" + g->name;
    return g->name;
}

bool IsRaycastTarget(const UiNode& n) {
    return n.blocksRaycasts && ((n.image && n.image->raycastTarget) || (n.text && n.text->raycastTarget));
}

// Whether the node itself reacts to a press now. An active button that is not interactable rules
// it out, even if another component on the object handles pointers.
bool TakesPointers(const UiNode& n) {
    if (!n.interactable || !n.blocksRaycasts) return false;
    if (!IsRaycastTarget(n)) return false;
    const GameObject& g = *n.rect->gameObject();
    if (const Button* b = g.GetComponent<Button>(); b && b->isActiveAndEnabled() && !b->interactable) return false;
    for (const auto& c : g.components())
        if ((dynamic_cast<IPointerClickHandler*>(c.get()) || dynamic_cast<IPointerDownHandler*>(c.get())) &&
            c->isActiveAndEnabled())
            return true;
    return false;
}

bool Covers(const Rect& outer, const Rect& inner) {
    return inner.x >= outer.x - kTol && inner.y >= outer.y - kTol && inner.x + inner.width <= outer.x + outer.width + kTol &&
           inner.y + inner.height <= outer.y + outer.height + kTol;
}

bool Overlap(const Rect& a, const Rect& b) {
    const glm::vec2 lo = glm::max(a.min(), b.min());
    const glm::vec2 hi = glm::min(a.max(), b.max());
    return hi.x - lo.x > kTol && hi.y - lo.y > kTol;
}

// The first edge of `outer` that `inner` crosses, or nullptr.
const char* CrossedEdge(const Rect& outer, const Rect& inner) {
    if (inner.x < outer.x - kTol) return "left";
    if (inner.x + inner.width > outer.x + outer.width + kTol) return "right";
    if (inner.y + inner.height > outer.y + outer.height + kTol) return "top";
    if (inner.y < outer.y - kTol) return "bottom";
    return nullptr;
}

// Texts that are nearly transparent, or hold nothing but spaces, tabs and newlines, are not
// checked.
bool Visible(const UiNode& n) {
    if (!n.text || n.alpha * n.text->color.a <= kVisibleAlpha) return false;
    return n.text->text.find_first_not_of(" \t\n") != std::string::npos;
}

// The text's ink in pixels (empty size without a font).
Rect InkOf(const UiNode& n) {
    // The bounds start inside out so that the first corner sets both. If there are no glyphs they
    // stay that way, which the return turns into an empty rect.
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const GlyphQuad& q : n.text->Glyphs())
        for (const glm::vec2 c : {q.min, q.max}) {
            const glm::vec2 w(n.world * glm::vec4(c, 0.0f, 1.0f));
            lo = glm::min(lo, w);
            hi = glm::max(hi, w);
        }
    return lo.x > hi.x ? Rect{} : Rect::MinMax(lo, hi);
}

// Which edges of its box a text runs over: across by the font's advances (side bearings of
// single glyphs do not count), up and down by the ink. nullptr when it fits.
const char* OverflowEdge(const UiNode& n, const Rect& ink) {
    const Text& t = *n.text;
    const Font* font = Font::Get(t.bold);
    if (!font) return nullptr;
    // The local rect, because font size and line widths are in the node's own units. The ink tests
    // further down use the world rect instead.
    const Rect box = n.rect->rect();
    float widest = 0.0f;
    for (const Font::Line& line : font->BreakLines(t.text, t.fontSize, t.wrap ? box.width : 0.0f))
        widest = std::max(widest, line.width);
    if (widest > box.width + kTol) {
        // Text runs out on the side away from its alignment: left-aligned text passes the right
        // edge, and centred text passes both. The column is worked out as in Font::Layout.
        const int column = static_cast<int>(t.alignment) % 3;
        return column == 0 ? "right" : column == 2 ? "left" : "left and right";
    }
    if (ink.y + ink.height > n.worldRect.y + n.worldRect.height + kTol) return "top";
    if (ink.y < n.worldRect.y - kTol) return "bottom";
    return nullptr;
}

// A wrapped text that had to split a word to fit its width.
bool SplitsAWord(const Text& t, float width) {
    if (!t.wrap) return false;
    const Font* font = Font::Get(t.bold);
    if (!font) return false;
    size_t begin = 0;
    const std::string& s = t.text;
    while (begin < s.size()) {
        size_t end = s.find_first_of(" \n", begin);
        if (end == std::string::npos) end = s.size();
        // Neighbouring separators give an empty word, which is skipped.
        if (end > begin && font->MeasureWidth(std::string_view(s).substr(begin, end - begin), t.fontSize) > width + kTol)
            return true;
        begin = end + 1;
    }
    return false;
}

// Whether the centre of nodes[i] lies under something drawn above it that catches taps but takes
// none itself (a modal panel, a popup's backdrop): the element is hidden, not laid out badly.
bool HiddenUnderBlocker(const std::vector<UiNode>& nodes, size_t i, const std::vector<bool>& control) {
    const glm::vec2 centre = nodes[i].worldRect.center();
    // Walks from the topmost node down to the one just above i. With six nodes and i = 3 it visits
    // 5 and 4.
    for (size_t j = nodes.size(); j-- > i + 1;) {
        const UiNode& n = nodes[j];
        // Children of the element do not hide it, and neither do other controls: those are left
        // for the overlap test to report. A full-screen backdrop is not marked as a control, so it
        // does hide what lies beneath.
        if (IsRaycastTarget(n) && !control[j] && n.worldRect.Contains(centre) && !n.rect->IsChildOf(nodes[i].rect))
            return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> LayoutCheck::Run(const std::vector<UiNode>& nodes, const Rect& screen, const Rect& safe) {
    std::vector<std::string> faults;
    std::vector<bool> control(nodes.size(), false);
    for (size_t i = 0; i < nodes.size(); ++i) {
        const UiNode& n = nodes[i];
        // Elements without a real size cannot be hit, and one that covers the screen would overlap
        // everything.
        control[i] = n.worldRect.width > kTol && n.worldRect.height > kTol && TakesPointers(n) &&
                     !Covers(n.worldRect, screen);
    }
    std::vector<const UiNode*> controls;
    // A separate pass, because HiddenUnderBlocker looks at the marks of later nodes, which must
    // all be set by now.
    for (size_t i = 0; i < nodes.size(); ++i)
        if (control[i] && !HiddenUnderBlocker(nodes, i, control)) controls.push_back(&nodes[i]);
    for (size_t i = 0; i < controls.size(); ++i) {
        const UiNode& a = *controls[i];
        if (const char* edge = CrossedEdge(safe, a.worldRect))
            faults.push_back(fmt::format("{} crosses the {} edge of the safe area", NameOf(*a.rect), edge));
        // Starting after i compares each pair once.
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const UiNode& b = *controls[j];
            // An element inside another is expected to lie over it, so nested pairs are not
            // faults.
            if (a.rect->IsChildOf(b.rect) || b.rect->IsChildOf(a.rect)) continue;
            if (Overlap(a.worldRect, b.worldRect))
                faults.push_back(fmt::format("{} overlaps {}", NameOf(*a.rect), NameOf(*b.rect)));
        }
    }
    for (const UiNode& n : nodes) {
        if (!Visible(n)) continue;
        const Rect ink = InkOf(n);
        // No ink means no font or no drawn glyphs, so there is nothing to place.
        if (ink.width <= 0.0f) continue;
        if (const char* edge = CrossedEdge(safe, ink))
            faults.push_back(fmt::format("text of {} crosses the {} edge of the safe area", NameOf(*n.rect), edge));
        if (const char* edge = OverflowEdge(n, ink))
            faults.push_back(fmt::format("text of {} overflows the {} edge of its box", NameOf(*n.rect), edge));
        else if (SplitsAWord(*n.text, n.rect->rect().width))
            faults.push_back(fmt::format("text of {} splits a word: its box is too narrow", NameOf(*n.rect)));
    }
    return faults;
}

std::vector<std::string> LayoutCheck::RunOnScreen() {
    UiSystem* ui = UiSystem::Current();
    // Reported as a fault, so that a missing UI system does not look like a layout that passed.
    if (!ui) return {"no UI system"};
    return Run(ui->Layout(), Canvas::pixelRect(), Canvas::safePixelRect());
}

}  // namespace engine
