/*
 * Places a rectangle relative to its parent's rectangle. The stored values are anchors, pivot,
 * anchored position and size delta; the offsets and the local position are derived from them.
 * Offsets read from data wait as pending values until ApplyPending turns them into position and
 * size, so code that uses those two must call it first. Setters store the new values and call
 * MarkChanged, and RefreshLocal works out the local position from them. A screen root takes its
 * position from a given centre instead of from anchors.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/TypeRegistry.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>

namespace engine {

// Reads a corner like a plain vec2 but also notes that it was given, since zero is a valid offset
// and cannot mean "absent".
template <>
struct FieldTraits<RectTransform::PendingCorner> {
    static bool Read(RectTransform::PendingCorner& out, const nlohmann::json& j, LoadContext& ctx) {
        if (!FieldTraits<glm::vec2>::Read(out.value, j, ctx)) return false;
        out.set = true;
        return true;
    }
    static Value ToValue(const RectTransform::PendingCorner& c) { return FieldTraits<glm::vec2>::ToValue(c.value); }
};

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
    t.Field("anchorMin", &RectTransform::anchorMin_);
    t.Field("anchorMax", &RectTransform::anchorMax_);
    t.Field("pivot", &RectTransform::pivot_);
    t.Field("anchoredPosition", &RectTransform::anchoredPosition_);
    t.Field("sizeDelta", &RectTransform::sizeDelta_);
    // The offsets go into holding fields because turning them into position and size needs the
    // final pivot, which may be read after them.
    t.Field("offsetMin", &RectTransform::pendingMin_);
    t.Field("offsetMax", &RectTransform::pendingMax_);
}

// Folds loaded offsets into position and size, once. A corner that was not given keeps its place.
// On one axis with size 100, pivot 0.5 and position 0, the edges are -50 and 50; a loaded
// offsetMin of 10 gives size 40 and position 30.
void RectTransform::ApplyPending() const {
    if (!pendingMin_.set && !pendingMax_.set) return;
    glm::vec2 lo = anchoredPosition_ - sizeDelta_ * pivot_;
    glm::vec2 hi = anchoredPosition_ + sizeDelta_ * (1.0f - pivot_);
    if (pendingMin_.set) lo = pendingMin_.value;
    if (pendingMax_.set) hi = pendingMax_.value;
    pendingMin_.set = pendingMax_.set = false;
    sizeDelta_ = hi - lo;
    anchoredPosition_ = lo + sizeDelta_ * pivot_;
}

// Anchors and pivot are not affected by pending offsets, so these getters return them directly.
const glm::vec2& RectTransform::anchorMin() const { return anchorMin_; }
const glm::vec2& RectTransform::anchorMax() const { return anchorMax_; }
const glm::vec2& RectTransform::pivot() const { return pivot_; }
const glm::vec2& RectTransform::anchoredPosition() const {
    ApplyPending();
    return anchoredPosition_;
}
const glm::vec2& RectTransform::sizeDelta() const {
    ApplyPending();
    return sizeDelta_;
}
glm::vec2 RectTransform::offsetMin() const {
    ApplyPending();
    return anchoredPosition_ - sizeDelta_ * pivot_;
}
glm::vec2 RectTransform::offsetMax() const {
    ApplyPending();
    return anchoredPosition_ + sizeDelta_ * (1.0f - pivot_);
}

void RectTransform::SetAnchorMin(glm::vec2 v) {
    ApplyPending();
    anchorMin_ = v;
    MarkChanged();
}
void RectTransform::SetAnchorMax(glm::vec2 v) {
    ApplyPending();
    anchorMax_ = v;
    MarkChanged();
}
void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
    ApplyPending();
    anchorMin_ = min;
    anchorMax_ = max;
    MarkChanged();
}
// Pending offsets are converted with the old pivot first. Left until later, they would be worked
// out with the new one and give another position.
void RectTransform::SetPivot(glm::vec2 v) {
    ApplyPending();
    pivot_ = v;
    MarkChanged();
}
// Without applying first, a pending offset would overwrite the new value at the next read.
void RectTransform::SetAnchoredPosition(glm::vec2 v) {
    ApplyPending();
    anchoredPosition_ = v;
    MarkChanged();
}
void RectTransform::SetSizeDelta(glm::vec2 v) {
    ApplyPending();
    sizeDelta_ = v;
    MarkChanged();
}

// Moves the lower-left corner and leaves the upper-right in place. With size 100, pivot 0.5 and
// position 0, moving the edge from -50 to -30 gives size 80 and position 10, so the other edge
// stays at 50. offsetMin() also applies pending values before the fields change.
void RectTransform::SetOffsetMin(glm::vec2 v) {
    const glm::vec2 shift = v - offsetMin();
    sizeDelta_ -= shift;
    anchoredPosition_ += shift * (1.0f - pivot_);
    MarkChanged();
}

void RectTransform::SetOffsetMax(glm::vec2 v) {
    const glm::vec2 shift = v - offsetMax();
    sizeDelta_ += shift;
    // Moving the upper corner shifts the pivot by its own share, so the lower corner stays.
    anchoredPosition_ += shift * pivot_;
    MarkChanged();
}

// Solves RectIn for the size delta. In a parent 400 wide with anchors at 0.25 and 0.75, the
// anchors span 200, so a size of 250 needs a delta of 50.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    ApplyPending();
    const int i = axis == Axis::Horizontal ? 0 : 1;
    sizeDelta_[i] = size - parentRect().size()[i] * (anchorMax_[i] - anchorMin_[i]);
    MarkChanged();
}

void RectTransform::SetSize(glm::vec2 size) {
    SetSizeWithCurrentAnchors(Axis::Horizontal, size.x);
    SetSizeWithCurrentAnchors(Axis::Vertical, size.y);
}

// Without a RectTransform parent the rect is empty, so anchors add nothing and the size delta is
// the whole size.
Rect RectTransform::parentRect() const {
    const auto* p = dynamic_cast<const RectTransform*>(parent());
    return p ? p->rect() : Rect{};
}

// The rect in its own space, with the pivot at the origin: a width of 100 with pivot 0.25 runs
// from -25 to 75.
Rect RectTransform::RectIn(const Rect& parent) const {
    ApplyPending();
    const glm::vec2 size = parent.size() * (anchorMax_ - anchorMin_) + sizeDelta_;
    const glm::vec2 lo = -pivot_ * size;
    return {lo.x, lo.y, size.x, size.y};
}

// Where the pivot lies in the parent's space. The reference point sits between the two anchors at
// the pivot's fraction, and the anchored position is added to it.
glm::vec2 RectTransform::LocalPositionIn(const Rect& parent) const {
    ApplyPending();
    const glm::vec2 ref = parent.min() + parent.size() * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
    return ref + anchoredPosition_;
}

glm::mat4 RectTransform::LocalMatrixIn(const Rect& parent) const {
    const glm::vec3 p(LocalPositionIn(parent), localPosition_.z);
    // Skips the quaternion conversion for an unrotated element. Scaling the columns applies scale
    // before rotation.
    glm::mat4 m = localRotation_ == glm::quat(1.0f, 0.0f, 0.0f, 0.0f) ? glm::mat4(1.0f) : glm::toMat4(localRotation_);
    m[0] *= localScale_.x;
    m[1] *= localScale_.y;
    m[2] *= localScale_.z;
    m[3] = glm::vec4(p, 1.0f);
    return m;
}

Rect RectTransform::rect() const {
    // Anchors of a screen root have no effect: its size is the size delta alone.
    if (screenRoot_) return RectIn(Rect{});
    return RectIn(parentRect());
}

glm::vec2 RectTransform::anchorReferencePoint() const {
    const Rect pr = parentRect();
    return pr.min() + pr.size() * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
}

Rect RectTransform::WorldRect() const {
    const Rect r = rect();
    const glm::mat4 m = localToWorldMatrix();
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    // All four corners are needed, since under rotation any of them can be the outermost.
    for (const glm::vec2 c : {r.min(), r.max(), glm::vec2(r.x, r.y + r.height), glm::vec2(r.x + r.width, r.y)}) {
        const glm::vec2 w(m * glm::vec4(c, 0.0f, 1.0f));
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
    return Rect::MinMax(lo, hi);
}

void RectTransform::RefreshLocal() const {
    if (screenRoot_) {
        glm::vec3 p(screenCenter_, 0.0f);
        // The centre is a world position, so it is brought into the parent's space; the parent's
        // own transform then cancels out.
        if (parent()) p = glm::vec3(parent()->worldToLocalMatrix() * glm::vec4(p, 1.0f));
        localPosition_ = p;
        return;
    }
    const glm::vec2 p = LocalPositionIn(parentRect());
    // z is left alone, because anchors place the element in x and y only.
    localPosition_.x = p.x;
    localPosition_.y = p.y;
}

void RectTransform::SetLocalPosition(const glm::vec3& p) {
    // A screen root's position comes from its centre, so a set position would be lost at the next
    // refresh.
    if (screenRoot_) return;
    ApplyPending();
    // Stored relative to the anchors, so that RefreshLocal arrives at the same point again.
    anchoredPosition_ = glm::vec2(p) - anchorReferencePoint();
    localPosition_ = p;
    MarkChanged();
}

void RectTransform::SetScreenRoot(bool on, glm::vec2 screenCenter) {
    // Repeating the same values does not mark the transform as changed.
    if (screenRoot_ == on && screenCenter_ == screenCenter) return;
    screenRoot_ = on;
    screenCenter_ = screenCenter;
    MarkChanged();
}

}  // namespace engine
