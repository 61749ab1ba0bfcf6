#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldTraits.h"
#include "engine/ui/Rect.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {

template <class T> class TypeBuilder;
class RectTransform;

// How a root canvas scales from its reference resolution.
// MatchWidthOrHeight blends the width and height ratios; Expand keeps the whole reference
// rect on screen at any shape (the canvas grows along the longer side); Shrink fills the
// screen with it (the canvas shrinks along the shorter side).
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

template <>
struct EnumNames<ScreenMatchMode> {
    static constexpr std::array names{"MatchWidthOrHeight", "Expand", "Shrink"};
};

// The root of a screen-space UI tree, drawn over the 3D scene. Its rect is the screen divided
// by the scale factor, so a layout made for the reference resolution fits any screen: the
// factor blends the width and height ratios (geometric mean at match 0.5).
// Root canvases draw (and take pointers) by sortingOrder, higher on top; equal orders in
// hierarchy order. A canvas inside another canvas is laid out as a plain element of it.
class Canvas : public Component {
public:
    static void Reflect(TypeBuilder<Canvas>& t);

    int sortingOrder = 0;
    glm::vec2 referenceResolution{1920.0f, 1080.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // 0: scale by width, 1: by height (MatchWidthOrHeight only).
    float matchWidthOrHeight = 0.5f;

    // The screen rectangle in pixels.
    static Rect pixelRect();
    // The part of it inside the screen's safe insets.
    static Rect safePixelRect();
    float scaleFactor() const;
    static float ScaleFactorFor(glm::vec2 screen, glm::vec2 reference, float match);
    static float ScaleFactorFor(glm::vec2 screen, glm::vec2 reference, ScreenMatchMode mode, float match);

    // Nearest enclosing canvas of an object (itself included); nullptr outside any.
    static Canvas* Of(const GameObject& obj);
    bool isRootCanvas() const;

    // Every canvas that has woken and not been destroyed, in no particular order.
    static std::vector<Canvas*> All();
    // The same into `out`, reusing its storage.
    static void All(std::vector<Canvas*>& out);

    // Sizes the own rect to the screen (the UI system calls this every layout).
    void FitToScreen();

    void Awake() override;
    void OnEnable() override;

private:
    RectTransform* rect() const;
};

}  // namespace engine
