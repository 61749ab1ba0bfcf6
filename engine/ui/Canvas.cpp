/*
 * Fits root canvases to the screen and finds the canvas an object belongs to. FitToScreen takes
 * the scale from scaleFactor, sizes the rect to the screen divided by it and scales the transform
 * to match. Whether a canvas is a root depends on the enabled canvases above it, found by Of.
 * Awake enters each canvas in a shared registry that All reads and prunes.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/Platform.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
    t.Field("sortingOrder", &Canvas::sortingOrder);
    t.Field("referenceResolution", &Canvas::referenceResolution);
    t.Field("screenMatchMode", &Canvas::screenMatchMode);
    t.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

Rect Canvas::pixelRect() {
    return {0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

Rect Canvas::safePixelRect() {
    const Rect screen = pixelRect();
    const Insets& in = Screen::safeInsets();
    // The corners are clamped so that large insets give an empty rect, not a negative one: on a
    // width of 100 with 60 on both sides, lo is 60 and hi is raised from 40 to 60.
    const glm::vec2 lo = glm::min(glm::vec2(in.left, in.bottom), screen.max());
    const glm::vec2 hi = glm::max(lo, screen.max() - glm::vec2(in.right, in.top));
    return Rect::MinMax(lo, hi);
}

float Canvas::ScaleFactorFor(glm::vec2 screen, glm::vec2 reference, float match) {
    if (screen.x <= 0.0f || screen.y <= 0.0f || reference.x <= 0.0f || reference.y <= 0.0f) return 1.0f;
    // Blending logarithms lets doubling and halving cancel out: 3840x540 against 1920x1080 gives 1
    // and -1, so match 0.5 yields a factor of 1. A plain average of 2 and 0.5 would give 1.25.
    const float logWidth = std::log2(screen.x / reference.x);
    const float logHeight = std::log2(screen.y / reference.y);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

float Canvas::ScaleFactorFor(glm::vec2 screen, glm::vec2 reference, ScreenMatchMode mode, float match) {
    if (mode == ScreenMatchMode::MatchWidthOrHeight) return ScaleFactorFor(screen, reference, match);
    if (screen.x <= 0.0f || screen.y <= 0.0f || reference.x <= 0.0f || reference.y <= 0.0f) return 1.0f;
    // For 2560x1080 against 1920x1080 the ratios are 1.333 and 1. Expand takes 1, a canvas of
    // 2560x1080 units; Shrink takes 1.333, a canvas of 1920x810.
    const glm::vec2 ratio = screen / reference;
    return mode == ScreenMatchMode::Expand ? std::min(ratio.x, ratio.y) : std::max(ratio.x, ratio.y);
}

float Canvas::scaleFactor() const {
    // A nested canvas uses the factor of the one around it, up to the root; its own scaling fields
    // are not read.
    if (!isRootCanvas()) {
        const Transform* p = transform()->parent();
        const Canvas* outer = p ? Of(*p->gameObject()) : nullptr;
        return outer ? outer->scaleFactor() : 1.0f;
    }
    return ScaleFactorFor(pixelRect().size(), referenceResolution, screenMatchMode, matchWidthOrHeight);
}

Canvas* Canvas::Of(const GameObject& obj) {
    for (const GameObject* g = &obj; g;) {
        // Disabled canvases are passed over, so a canvas whose only outer canvas is disabled
        // counts as a root.
        if (auto* c = g->GetComponent<Canvas>(); c && c->enabled()) return c;
        const Transform* p = g->transform().parent();
        g = p ? p->gameObject() : nullptr;
    }
    return nullptr;
}

bool Canvas::isRootCanvas() const {
    // The search starts at the parent, since Of would otherwise find this canvas itself.
    const Transform* p = transform()->parent();
    return !p || !Of(*p->gameObject());
}

RectTransform* Canvas::rect() const { return dynamic_cast<RectTransform*>(transform()); }

void Canvas::FitToScreen() {
    RectTransform* r = rect();
    if (!r) return;
    if (!isRootCanvas()) {
        // The canvas may have been a root before it was moved under another, so the mark is
        // cleared.
        r->SetScreenRoot(false);
        return;
    }
    const Rect screen = pixelRect();
    const float scale = scaleFactor();
    r->SetScreenRoot(true, screen.center());
    const glm::vec2 size = screen.size() / scale;
    // Here and below, values are compared before they are set, so a layout pass with nothing
    // changed calls none of these setters.
    if (r->anchorMin() != glm::vec2(0.0f) || r->anchorMax() != glm::vec2(0.0f)) r->SetAnchors({0, 0}, {0, 0});
    if (r->pivot() != glm::vec2(0.5f)) r->SetPivot(glm::vec2(0.5f));
    if (r->sizeDelta() != size) r->SetSizeDelta(size);
    // Divides out the parent's scale so that the canvas ends up at the wanted one: factor 1.5
    // under a parent scaled by 2 gives a local scale of 0.75. The lower bound avoids dividing by
    // zero.
    const glm::vec3 parentScale = r->parent() ? r->parent()->lossyScale() : glm::vec3(1.0f);
    const glm::vec3 want = glm::vec3(scale) / glm::max(glm::abs(parentScale), glm::vec3(1e-6f));
    if (r->localScale() != want) r->SetLocalScale(want);
}

namespace {
std::vector<Ref<Canvas>>& Registry() {
    static std::vector<Ref<Canvas>> canvases;
    return canvases;
}
}  // namespace

std::vector<Canvas*> Canvas::All() {
    std::vector<Canvas*> out;
    All(out);
    return out;
}

void Canvas::All(std::vector<Canvas*>& out) {
    auto& list = Registry();
    // Drops references to destroyed canvases first, so the pointers handed out are not null.
    std::erase_if(list, [](const Ref<Canvas>& c) { return !c; });
    out.clear();
    out.reserve(list.size());
    for (const auto& c : list) out.push_back(c.Get());
}

void Canvas::Awake() {
    // Registration comes before the rect check, so All also returns canvases without a rect.
    Registry().emplace_back(this);
    if (!rect()) {
        Log::Warning("{}: a canvas needs a rect (add \"rect\": {{}} to the object)", gameObject()->name);
        return;
    }
    FitToScreen();
}

void Canvas::OnEnable() {
    // No warning here, as Awake has already given it.
    if (rect()) FitToScreen();
}

}  // namespace engine
