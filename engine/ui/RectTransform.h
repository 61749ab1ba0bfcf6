#pragma once

#include "engine/core/Transform.h"
#include "engine/ui/Rect.h"

#include <glm/glm.hpp>

namespace engine {

template <class T> class TypeBuilder;
class CanvasGroup;
class Image;
class SafeArea;
class Text;

// A UI transform: a rectangle placed by anchors in the parent's rectangle.
// - anchorMin/anchorMax: fractions of the parent rect the corners hang from.
// - pivot: the point of the own rect (fractions) that anchoredPosition places and that
//   scaling and rotation turn about.
// - anchoredPosition: the pivot relative to the anchor reference point.
// - sizeDelta: the size minus the anchored span; the size itself when the anchors meet.
// - offsetMin/offsetMax: lower-left / upper-right corners relative to their anchors.
// The local position follows from the parent rect; setting it (tweens) moves anchoredPosition.
// Data files may give offsetMin/offsetMax in any order with the other fields.
class RectTransform : public Transform {
public:
    enum class Axis { Horizontal, Vertical };

    static void Reflect(TypeBuilder<RectTransform>& t);

    const glm::vec2& anchorMin() const;
    const glm::vec2& anchorMax() const;
    const glm::vec2& pivot() const;
    const glm::vec2& anchoredPosition() const;
    const glm::vec2& sizeDelta() const;
    glm::vec2 offsetMin() const;
    glm::vec2 offsetMax() const;

    void SetAnchorMin(glm::vec2 v);
    void SetAnchorMax(glm::vec2 v);
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    void SetPivot(glm::vec2 v);
    void SetAnchoredPosition(glm::vec2 v);
    void SetSizeDelta(glm::vec2 v);
    // Moves one corner, keeping the other where it is.
    void SetOffsetMin(glm::vec2 v);
    void SetOffsetMax(glm::vec2 v);
    // Makes the rect this wide / tall along an axis, keeping the anchors and the pivot's place.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetSize(glm::vec2 size);

    // The own rectangle in local space (origin at the pivot, before scale).
    Rect rect() const;
    // The parent's rectangle in the parent's local space (empty at the origin without one).
    Rect parentRect() const;
    // Where anchoredPosition is measured from, in the parent's local space.
    glm::vec2 anchorReferencePoint() const;
    // The rectangle in world space: for screen-space UI, pixels from the bottom-left corner
    // (bounding box when rotated).
    Rect WorldRect() const;
    // The same from a given parent rect (the UI system lays out a whole tree in one pass).
    Rect RectIn(const Rect& parent) const;
    glm::vec2 LocalPositionIn(const Rect& parent) const;
    glm::mat4 LocalMatrixIn(const Rect& parent) const;

    // Converts the new local position back into anchoredPosition.
    void SetLocalPosition(const glm::vec3& p) override;

    // Engine internals: a root canvas places itself at the screen centre in world space.
    void SetScreenRoot(bool on, glm::vec2 screenCenter = glm::vec2(0.0f));
    bool screenRoot() const { return screenRoot_; }

    // Engine internals: the UI components on this object, noted by each when it wakes (the
    // first of a kind counts), so layout needs no component search.
    struct Parts {
        Ref<Image> image;
        Ref<Text> text;
        Ref<CanvasGroup> group;
        Ref<SafeArea> safeArea;
    };
    const Parts& parts() const { return parts_; }
    Parts& parts() { return parts_; }

    // A corner given by the loader, applied once the pivot and the other fields are known.
    struct PendingCorner {
        glm::vec2 value{0.0f};
        bool set = false;
    };

protected:
    void RefreshLocal() const override;

private:
    void ApplyPending() const;

    mutable glm::vec2 anchorMin_{0.5f};
    mutable glm::vec2 anchorMax_{0.5f};
    mutable glm::vec2 pivot_{0.5f};
    mutable glm::vec2 anchoredPosition_{0.0f};
    mutable glm::vec2 sizeDelta_{100.0f};
    mutable PendingCorner pendingMin_;
    mutable PendingCorner pendingMax_;
    Parts parts_;
    bool screenRoot_ = false;
    glm::vec2 screenCenter_{0.0f};
};

}  // namespace engine
