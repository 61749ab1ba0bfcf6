#pragma once

#include "engine/core/Object.h"
#include "engine/core/System.h"
#include "engine/ui/Rect.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <map>
#include <vector>

namespace engine {

class Canvas;
class GameObject;
class Graphic;
class Image;
class RectTransform;
class Text;
struct PointerEvent;

// One laid-out UI element, valid until objects are created, destroyed, moved or (de)activated.
struct UiNode {
    RectTransform* rect = nullptr;
    Canvas* canvas = nullptr;  // the root canvas it is drawn with
    glm::mat4 world{1.0f};     // rect local space (RectTransform::rect) to screen pixels
    Rect worldRect;            // screen pixels
    float alpha = 1.0f;        // product of the enclosing canvas groups
    bool blocksRaycasts = true;
    bool interactable = true;
    Image* image = nullptr;  // active and enabled graphics on the element, if any
    Text* text = nullptr;
};

// Lays out canvases, hit-tests pointers and sends pointer events to UI handlers.
// Touch semantics per pointer: landing on an element enters and presses it; sliding off
// leaves it (and enters what is under the pointer then); lifting sends up to the pressed
// handler, a click when it is lifted over the same click handler, then leave.
class UiSystem : public System {
public:
    UiSystem();
    ~UiSystem() override;
    // The installed UI system (nullptr when none).
    static UiSystem* Current();

    // Every active element of every active root canvas, back to front (the drawing order):
    // root canvases by sortingOrder, each in hierarchy order, parents before children.
    // Laid out again only when something it reads changed since the last time (the screen, its
    // safe insets, the canvases and their order, an element's transform or one above it, the
    // active elements, their graphics' enabled flags, canvas groups, safe areas).
    const std::vector<UiNode>& Layout();
    // Forgets the last layout: the next Layout() lays out from scratch.
    void Invalidate();
    // How many times Layout() laid out from scratch.
    uint64_t layoutCount() const { return layouts_; }
    const std::vector<UiNode>& nodes() const { return nodes_; }

    // The topmost element a pointer at `screen` hits: an active element with a raycast
    // target graphic that is not under a group blocking no raycasts. Lays out first.
    GameObject* Raycast(glm::vec2 screen);
    // Whether the pointer with this id is over (or pressing) a UI element.
    bool IsPointerOverUi(int pointerId) const;

    // Handles one pointer transition at once (the frame step handles Input::pointerEvents()).
    void HandlePointer(const PointerEvent& e);

    void UiEvents() override;
    void SceneUnloading() override;

private:
    struct PointerState {
        glm::vec2 pressPosition{0.0f};
        glm::vec2 position{0.0f};
        Ref<GameObject> hit;
        Ref<GameObject> pressed;      // the element landed on
        // The handler objects that got enter, the down (for up) and may get the click.
        Ref<GameObject> enterTarget;
        Ref<GameObject> exitTarget;
        Ref<GameObject> upTarget;
        Ref<GameObject> clickTarget;
    };
    // What a node's layout read besides its node's fields.
    struct Stamp {
        Handle rect;
        uint64_t version;  // the transform's, which counts its ancestors' changes too
        Handle safeArea;
        glm::vec2 safeMin, safeMax;
        bool safeOn;
    };
    // Lays one root canvas out into nodes_, or, given `check`, walks it comparing with the
    // nodes from *check on: false at the first difference.
    bool WalkCanvas(Canvas& canvas, size_t* check);
    void FitCanvases();
    const UiNode* HitNode(glm::vec2 screen) const;
    void Move(int id, PointerState& s, glm::vec2 position);

    std::vector<UiNode> nodes_;
    std::vector<Stamp> stamps_;
    std::vector<Handle> roots_;
    std::vector<Canvas*> canvases_;  // FitCanvases' list, kept between frames
    Rect screen_, safe_;
    bool remembered_ = false;
    uint64_t layouts_ = 0;
    std::map<int, PointerState> pointers_;
    // Pointers that landed on UI, kept until the frame after they were lifted.
    std::map<int, bool> landedOnUi_;
    std::vector<int> lifted_;
};

}  // namespace engine
