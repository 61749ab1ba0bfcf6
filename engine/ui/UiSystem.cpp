/*
 * Lays out the UI trees of root canvases into a flat list of nodes and uses that list to route
 * pointer events. Layout walks the trees in drawing order and reuses the previous list when a
 * comparing walk finds nothing changed. Hit tests scan the list backwards, so the element drawn
 * last wins. Pointer handling lays out first, then keeps a state per pointer id from down to up,
 * from which enter, exit, up and click are derived. Objects that must outlive a handler call are
 * held through Ref, because handlers can destroy them.
 */
#include "engine/ui/UiSystem.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <limits>
#include <typeinfo>

namespace engine {

namespace {

UiSystem*& CurrentSlot() {
    static UiSystem* current = nullptr;
    return current;
}

// Sibling indices from the scene root down: orders objects as the hierarchy does.
std::vector<int> HierarchyKey(const GameObject& obj) {
    std::vector<int> key;
    // Walks upwards and then reverses, so the scene root's index comes first. A root at index 2
    // with a child at index 0 gives {2} and {2, 0}, and vector comparison puts the parent first.
    for (const Transform* t = &obj.transform(); t; t = t->parent()) key.push_back(t->GetSiblingIndex());
    std::reverse(key.begin(), key.end());
    return key;
}

GameObject* Parent(GameObject* g) {
    Transform* p = g->transform().parent();
    return p ? p->gameObject() : nullptr;
}

template <class Handler>
bool HasHandler(const GameObject& g) {
    for (const auto& c : g.components())
        if (dynamic_cast<Handler*>(c.get()) && c->isActiveAndEnabled()) return true;
    return false;
}

// The hit object or its nearest ancestor with an active handler of the kind.
template <class Handler>
GameObject* FindHandler(GameObject* hit) {
    for (GameObject* g = hit; g; g = Parent(g))
        if (HasHandler<Handler>(*g)) return g;
    return nullptr;
}

// Works in two passes because a handler may add, remove or disable components. The receivers are
// collected as Refs before the first call, and each is checked again just before its own call.
template <class Handler, class Fn>
void Send(GameObject* target, Fn call) {
    if (!target) return;
    std::vector<Ref<Component>> receivers;
    for (const auto& c : target->components())
        if (dynamic_cast<Handler*>(c.get()) && c->isActiveAndEnabled()) receivers.emplace_back(c.get());
    for (auto& r : receivers)
        if (Component* c = r.Get(); c && c->isActiveAndEnabled()) call(*dynamic_cast<Handler*>(c));
}

template <class T>
T* Enabled(T* c) {
    return c && c->enabled() ? c : nullptr;
}

struct GroupState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

}  // namespace

UiSystem::UiSystem() { CurrentSlot() = this; }

UiSystem::~UiSystem() {
    // A system created later may have taken the slot, and its registration must survive this
    // destructor.
    if (CurrentSlot() == this) CurrentSlot() = nullptr;
}

UiSystem* UiSystem::Current() { return CurrentSlot(); }

// Gathers and sorts the active root canvases, then tries to prove the last result still holds
// before rebuilding it. The returned reference is to nodes_, whose contents a later rebuild
// replaces.
const std::vector<UiNode>& UiSystem::Layout() {
    struct Root {
        Canvas* canvas;
        std::vector<int> key;
    };
    std::vector<Root> roots;
    for (Canvas* c : Canvas::All())
        if (c->isActiveAndEnabled() && !c->gameObject()->isBeingDestroyed() && c->isRootCanvas())
            roots.push_back({c, HierarchyKey(*c->gameObject())});
    std::stable_sort(roots.begin(), roots.end(), [](const Root& a, const Root& b) {
        if (a.canvas->sortingOrder != b.canvas->sortingOrder) return a.canvas->sortingOrder < b.canvas->sortingOrder;
        return a.key < b.key;
    });
    std::vector<Handle> order;
    order.reserve(roots.size());
    for (const Root& r : roots) {
        // Fitting comes before the comparison, so a change it makes to the canvas is seen by the
        // check below.
        r.canvas->FitToScreen();
        order.push_back(r.canvas->handle());
    }
    const Rect screen = Canvas::pixelRect(), safe = Canvas::safePixelRect();
    // The cheap comparisons run first; the trees are walked only when the canvases, their order
    // and the screen rects are unchanged.
    if (remembered_ && order == roots_ && screen == screen_ && safe == safe_) {
        size_t next = 0;
        bool same = true;
        for (const Root& r : roots)
            if (same) same = WalkCanvas(*r.canvas, &next);
        // The counter runs on across canvases and must end at the node count. If ten nodes are
        // remembered and the last element was deactivated, the walk matches nine and this test
        // still forces a rebuild.
        if (same && next == nodes_.size()) return nodes_;
    }
    nodes_.clear();
    stamps_.clear();
    for (const Root& r : roots) WalkCanvas(*r.canvas, nullptr);
    roots_ = std::move(order);
    screen_ = screen;
    safe_ = safe;
    remembered_ = true;
    ++layouts_;
    return nodes_;
}

// Only drops the flag; the old nodes stay in place until the next Layout replaces them.
void UiSystem::Invalidate() { remembered_ = false; }

// Does just the screen-fitting step of Layout, with the same canvas filter, for frames without
// pointer events.
void UiSystem::FitCanvases() {
    Canvas::All(canvases_);
    for (Canvas* c : canvases_)
        if (c->isActiveAndEnabled() && !c->gameObject()->isBeingDestroyed() && c->isRootCanvas()) c->FitToScreen();
}

bool UiSystem::WalkCanvas(Canvas& canvas, size_t* check) {
    auto* root = dynamic_cast<RectTransform*>(canvas.transform());
    // A canvas without a RectTransform adds no nodes, so it counts as unchanged when checking.
    if (!root) return true;

    // Lays the tree out into nodes_, or with `check` compares it, from node *check on, with
    // what the last layout read and gave (no matrices, no safe-area fitting).
    struct Walker {
        UiSystem& ui;
        Canvas& canvas;
        size_t* check;
        bool same = true;
        // Visits parents before children. The group state is passed by value, so what one
        // element's group changes reaches its descendants but not its siblings.
        void Visit(RectTransform& rt, const glm::mat4& parentWorld, const Rect& parentRect, GroupState groups) {
            const RectTransform::Parts& parts = rt.parts();
            if (const CanvasGroup* group = parts.group.Get(); group && group->enabled()) {
                // The reset comes before the group's own values are applied. Under a parent alpha
                // of 0.5, a group with alpha 0.5 gives 0.25, or 0.5 when it ignores its parents.
                if (group->ignoreParentGroups) groups = GroupState{};
                groups.alpha *= group->alphaValue;
                groups.interactable = groups.interactable && group->interactable;
                groups.blocksRaycasts = groups.blocksRaycasts && group->blocksRaycasts;
            }
            SafeArea* safe = parts.safeArea.Get();
            Image* image = Enabled(parts.image.Get());
            Text* text = Enabled(parts.text.Get());
            if (check) {
                // The bounds test must come first, as a newly added element can take the walk past
                // the last stored node.
                same = *check < ui.nodes_.size() && Matches(ui.nodes_[*check], ui.stamps_[*check], rt, groups, safe, image, text);
                if (!same) return;
                ++*check;
                // The parent matrix and rect are passed on unchanged, since the checking walk
                // never reads them.
                VisitChildren(rt, parentWorld, parentRect, groups);
                return;
            }
            // The fit must precede RectIn and LocalMatrixIn, which depend on the anchors it may
            // set.
            if (safe) safe->Fit(parentWorld, parentRect);
            const Rect own = rt.RectIn(parentRect);
            const glm::mat4 world = rt.screenRoot() ? rt.localToWorldMatrix() : parentWorld * rt.LocalMatrixIn(parentRect);
            UiNode n;
            n.rect = &rt;
            n.canvas = &canvas;
            n.world = world;
            // The four corners are transformed because under rotation the two extreme ones no
            // longer bound the rect. The limits start inverted, so the first corner replaces both.
            glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
            for (const glm::vec2 c : {own.min(), own.max(), glm::vec2(own.x, own.y + own.height),
                                      glm::vec2(own.x + own.width, own.y)}) {
                const glm::vec2 w(world * glm::vec4(c, 0.0f, 1.0f));
                lo = glm::min(lo, w);
                hi = glm::max(hi, w);
            }
            n.worldRect = Rect::MinMax(lo, hi);
            n.alpha = groups.alpha;
            n.interactable = groups.interactable;
            n.blocksRaycasts = groups.blocksRaycasts;
            n.image = image;
            n.text = text;
            ui.nodes_.push_back(n);
            // Read after the fit, which may have moved the anchors.
            ui.stamps_.push_back(StampOf(rt, safe));
            VisitChildren(rt, world, own, groups);
        }
        // Stops at the first mismatch. A child whose transform is not a RectTransform is skipped
        // along with its whole subtree.
        void VisitChildren(RectTransform& rt, const glm::mat4& world, const Rect& own, const GroupState& groups) {
            for (const auto& child : rt.childrenStorage()) {
                if (!same) return;
                if (!child->activeSelf() || child->isBeingDestroyed()) continue;
                // The exact type is enough (and far cheaper than a cast search).
                Transform& t = child->transform();
                if (typeid(t) == typeid(RectTransform)) Visit(static_cast<RectTransform&>(t), world, own, groups);
                else if (auto* crt = dynamic_cast<RectTransform*>(&t)) Visit(*crt, world, own, groups);
            }
        }
        // Captures the inputs that the node itself does not hold. Without a safe area those fields
        // take fixed empty values, so adding or removing one changes the stamp.
        static Stamp StampOf(const RectTransform& rt, const SafeArea* safe) {
            Stamp s{rt.handle(), rt.version(), {}, glm::vec2(0.0f), glm::vec2(0.0f), false};
            if (safe) s = {rt.handle(), rt.version(), safe->handle(), safe->anchorMin, safe->anchorMax, safe->enabled()};
            return s;
        }
        // Floats are compared exactly, since unchanged inputs go through the same arithmetic in
        // both walks and give equal results.
        bool Matches(const UiNode& n, const Stamp& s, const RectTransform& rt, const GroupState& groups,
                     const SafeArea* safe, const Image* image, const Text* text) const {
            if (n.rect != &rt || n.canvas != &canvas || n.image != image || n.text != text) return false;
            if (n.alpha != groups.alpha || n.interactable != groups.interactable || n.blocksRaycasts != groups.blocksRaycasts)
                return false;
            const Stamp now = StampOf(rt, safe);
            return s.rect == now.rect && s.version == now.version && s.safeArea == now.safeArea &&
                   s.safeMin == now.safeMin && s.safeMax == now.safeMax && s.safeOn == now.safeOn;
        }
    };
    GroupState start;
    // Groups above the canvas still count.
    if (GameObject* p = root->parent() ? root->parent()->gameObject() : nullptr) {
        start.alpha = CanvasGroup::EffectiveAlpha(*p);
        start.interactable = CanvasGroup::EffectiveInteractable(*p);
        start.blocksRaycasts = CanvasGroup::EffectiveBlocksRaycasts(*p);
    }
    // A root canvas places itself on the screen whatever its parents are.
    Walker walker{*this, canvas, check};
    // The identity matrix and empty rect stand in for a parent.
    walker.Visit(*root, glm::mat4(1.0f), Rect{}, start);
    return walker.same;
}

// Scans from front to back. An element in a group that does not block raycasts is passed over, so
// the pointer can reach what lies behind it. The test uses the bounding box, and the result points
// into nodes_, so it lasts only until the next rebuild.
const UiNode* UiSystem::HitNode(glm::vec2 screen) const {
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
        const UiNode& n = *it;
        if (!n.blocksRaycasts) continue;
        const bool target = (n.image && n.image->raycastTarget) || (n.text && n.text->raycastTarget);
        if (target && n.worldRect.Contains(screen)) return &n;
    }
    return nullptr;
}

GameObject* UiSystem::Raycast(glm::vec2 screen) {
    Layout();
    const UiNode* n = HitNode(screen);
    return n ? n->rect->gameObject() : nullptr;
}

bool UiSystem::IsPointerOverUi(int pointerId) const {
    // A pointer that landed on UI still counts after sliding off, and after its state is erased on
    // lifting, until UiEvents drops the record.
    if (auto it = landedOnUi_.find(pointerId); it != landedOnUi_.end() && it->second) return true;
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && (it->second.hit || it->second.pressed);
}

// Expects a current layout. It updates the hit, then sends exit before enter, each to the nearest
// ancestor with such a handler. Moving between two children of one handler finds the same target
// and sends nothing.
void UiSystem::Move(int id, PointerState& s, glm::vec2 position) {
    s.position = position;
    const UiNode* n = HitNode(position);
    GameObject* hit = n ? n->rect->gameObject() : nullptr;
    s.hit = hit;
    PointerEventData data{id, position, s.pressPosition, s.hit, s.pressed};
    GameObject* exitTarget = FindHandler<IPointerExitHandler>(hit);
    if (s.exitTarget.Get() != exitTarget) {
        Send<IPointerExitHandler>(s.exitTarget.Get(), [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
        s.exitTarget = exitTarget;
    }
    // The hit is read again through its Ref, because the exit handler may have destroyed the
    // object.
    GameObject* enterTarget = FindHandler<IPointerEnterHandler>(s.hit.Get());
    if (s.enterTarget.Get() != enterTarget) {
        s.enterTarget = enterTarget;
        Send<IPointerEnterHandler>(enterTarget, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
    }
}

void UiSystem::HandlePointer(const PointerEvent& e) {
    Layout();
    switch (e.type) {
        case PointerEvent::Type::Down: {
            PointerState& s = pointers_[e.id];
            // A repeated down for the same id starts afresh, so no exit is sent for the earlier
            // press.
            s = PointerState{};
            s.pressPosition = e.position;
            Move(e.id, s, e.position);
            // Set after Move, so enter handlers see no pressed object while down handlers do.
            s.pressed = s.hit;
            landedOnUi_[e.id] = static_cast<bool>(s.hit);
            GameObject* hit = s.hit.Get();
            // Up and click targets are fixed before the down handlers run, so the pair belongs to
            // the element as it was when touched.
            s.upTarget = FindHandler<IPointerUpHandler>(hit);
            s.clickTarget = FindHandler<IPointerClickHandler>(hit);
            PointerEventData data{e.id, e.position, s.pressPosition, s.hit, s.pressed};
            Send<IPointerDownHandler>(FindHandler<IPointerDownHandler>(hit),
                                      [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
            break;
        }
        case PointerEvent::Type::Move: {
            auto it = pointers_.find(e.id);
            if (it != pointers_.end()) Move(e.id, it->second, e.position);
            break;
        }
        case PointerEvent::Type::Up: {
            auto it = pointers_.find(e.id);
            if (it == pointers_.end()) break;
            // The state is copied and erased before anything is sent, so the steps below do not
            // depend on the map while handlers run.
            PointerState s = it->second;
            pointers_.erase(it);
            lifted_.push_back(e.id);
            Move(e.id, s, e.position);
            PointerEventData data{e.id, e.position, s.pressPosition, s.hit, s.pressed};
            Send<IPointerUpHandler>(s.upTarget.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
            GameObject* click = FindHandler<IPointerClickHandler>(s.hit.Get());
            // Press and release must resolve to the same click handler: pressing a button's label
            // and lifting over its icon still clicks if both lead to the button. The null test
            // matters because two missing targets would also compare equal.
            if (click && click == s.clickTarget.Get() && CanvasGroup::EffectiveInteractable(*click))
                Send<IPointerClickHandler>(click, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
            Send<IPointerExitHandler>(s.exitTarget.Get(), [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
            break;
        }
    }
}

void UiSystem::UiEvents() {
    // An id pressed again since it was lifted keeps its record, which now describes the new press.
    for (int id : lifted_)
        if (!pointers_.count(id)) landedOnUi_.erase(id);
    lifted_.clear();
    // A local copy keeps the list steady while handlers run.
    const std::vector<PointerEvent> events = Input::pointerEvents();
    // Canvases follow the screen every frame, pointers or not; the elements are laid out only
    // for a pointer to hit or a frame to draw.
    if (events.empty()) FitCanvases();
    for (const PointerEvent& e : events) HandlePointer(e);
}

// Pointers held across the unload are dropped without exit or up events, so their later moves and
// lifts are ignored until a new down.
void UiSystem::SceneUnloading() {
    Invalidate();
    pointers_.clear();
    landedOnUi_.clear();
    lifted_.clear();
}

}  // namespace engine
