/*
 * Runs the game frame by frame: Step advances time, then calls components, delayed calls, routines
 * and systems in a fixed order and ends with destruction and scene loading. Three step lists,
 * sorted by attach order, hold raw component pointers, kept valid because a component unlists
 * itself before it is freed. Starts, invokes, routines and the destroy queue hold Refs or handles
 * instead, since their targets may die while waiting. Stopped routines and cancelled invokes are
 * only marked dead, then erased at a point where no loop is walking them.
 */
#include "engine/core/Engine.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/System.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/scene/SceneManager.h"

#include <algorithm>

namespace engine {

namespace {
// Keeps float accumulation from dropping a step that is due to rounding.
constexpr float kStepSlack = 1e-5f;
}  // namespace

Engine::Engine() {
    // About a stage's worth of starts, a load's and a first frame's.
    constexpr size_t kStarts = 1024;
    starts_.reserve(kStarts);
    startBatch_.reserve(kStarts);
}

// Components freed after the engine find listed_ at 0 and do not call back into it.
Engine::~Engine() { ClearLists(); }

void Engine::Reset() {
    Engine& e = Get();
    // The scene goes first, as objects being destroyed may still unlist, stop routines or cancel
    // invokes; what remains is then dropped. Registered systems stay.
    SceneManager::Instance().Clear();
    for (auto& r : e.routines_)
        if (r->handle) r->handle.destroy();
    e.routines_.clear();
    e.invokes_.clear();
    e.starts_.clear();
    e.ClearLists();
    e.destroyQueue_.clear();
    e.fixedAccumulator_ = 0.0f;
    Time::Reset();
}

void Engine::AddSystem(System* system) {
    if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}
void Engine::RemoveSystem(System* system) { std::erase(systems_, system); }

void Engine::OnComponentAttached(Component* c) {
    // Counting starts at 1, which leaves 0 to mean never attached.
    c->stepOrder_ = ++attachOrder_;
    // Attached late (a copy built ahead is attached when placed): listed if it already runs.
    if (c->started_ && c->enableCalled_) List(c);
}

void Engine::ClearLists() {
    // Components that outlive the lists forget them, so that they never unlist from them.
    for (StepList* list : {&updates_, &fixedUpdates_, &lateUpdates_}) {
        for (const auto& e : list->items) e.component->listed_ = 0;
        list->items.clear();
        ++list->changes;
    }
}

void Engine::List(Component* c) {
    // A component never attached to an object (its transform) is not stepped.
    if (c->stepOrder_ == 0) return;
    for (StepList* list : {&updates_, &fixedUpdates_, &lateUpdates_})
        if (!(c->listed_ & list->bit) && !(c->unusedSteps_ & list->bit)) list->Insert(c);
}

void Engine::Unlist(Component* c) {
    for (StepList* list : {&updates_, &fixedUpdates_, &lateUpdates_})
        if (c->listed_ & list->bit) list->Remove(c);
}

size_t Engine::StepList::Find(uint64_t order) const {
    // Gives the first place whose order is not below the wanted one: with orders 3, 7, 9, Find(7)
    // is 1 and Find(8) is 2.
    const auto it = std::lower_bound(items.begin(), items.end(), order,
                                     [](const Entry& e, uint64_t o) { return e.order < o; });
    return static_cast<size_t>(it - items.begin());
}

void Engine::StepList::Insert(Component* c) {
    // Inserting at the found place keeps items sorted, which Find depends on.
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(Find(c->stepOrder_)), Entry{c->stepOrder_, c});
    c->listed_ |= bit;
    ++changes;
}

void Engine::StepList::Remove(Component* c) {
    const size_t i = Find(c->stepOrder_);
    if (i < items.size() && items[i].component == c) items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
    c->listed_ &= ~bit;
    ++changes;
}

void Engine::QueueStart(Component* c) {
    if (c->startQueued_ || c->started_) return;
    c->startQueued_ = true;
    starts_.emplace_back(c);
}

void Engine::Step(float unscaledDelta) {
    // 1. Time.
    Time::unscaledDelta_ = unscaledDelta;
    Time::delta_ = unscaledDelta * Time::timeScale_;
    Time::time_ += Time::delta_;
    Time::unscaledTime_ += unscaledDelta;
    ++Time::frameCount_;
    for (System* s : systems_) s->BeginFrame();

    // 2. Pending Start.
    RunStarts();
    // 3. UI events, before the fixed steps so that a physics step of this frame sees a tap.
    for (System* s : systems_) s->UiEvents();
    // 4. Fixed steps.
    RunFixed();
    // 5. Update, delayed calls, routines, tweens.
    RunList(updates_);
    RunInvokes();
    ResumeRoutines(false);
    for (System* s : systems_) s->AfterUpdate();
    // 6. LateUpdate.
    RunList(lateUpdates_);
    // 7. Render.
    if (renderEnabled)
        for (System* s : systems_) s->Render();
    // 8. End of frame.
    RunEndOfFrame();
}

void Engine::RunEndOfFrame() {
    ResumeRoutines(true);
    for (System* s : systems_) s->EndFrame();
    std::vector<Handle> queue;
    // Destroy calls made while the queue is worked through land in the emptied vector and wait for
    // the next end of frame.
    queue.swap(destroyQueue_);
    for (Handle h : queue) {
        Object* o = Object::Resolve(h);
        if (auto* g = dynamic_cast<GameObject*>(o)) DestroyImmediate(g);
        else if (auto* c = dynamic_cast<Component*>(o)) DestroyImmediate(c);
    }
    SceneManager::Instance().PerformPendingLoad();
    Cleanup();
}

void Engine::RunStarts() {
    // startBatch_ is empty here, so a start queued during the batch goes to the emptied starts_
    // and runs next frame.
    startBatch_.swap(starts_);
    for (auto& ref : startBatch_) {
        Component* c = ref.Get();
        if (!c) continue;
        // Cleared even when the start is skipped, so that a later enable can queue it again.
        c->startQueued_ = false;
        if (c->started_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        // Listed before Start runs, because Start may disable or free the component; c is not
        // touched afterwards.
        if (c->enableCalled_) List(c);
        c->Start();
    }
    startBatch_.clear();
}

void Engine::RunFixed() {
    fixedAccumulator_ += Time::delta_;
    // With a step of 0.02 and nothing left over, a delta of 0.05 runs two steps and keeps 0.01 for
    // the next frame. A sum of 0.019995 also counts as one step, thanks to the slack.
    while (fixedAccumulator_ + kStepSlack >= Time::fixedDeltaTime) {
        fixedAccumulator_ -= Time::fixedDeltaTime;
        Time::fixedTime_ += Time::fixedDeltaTime;
        Time::inFixedStep_ = true;
        RunList(fixedUpdates_);
        for (System* s : systems_) s->FixedStep();
        Time::inFixedStep_ = false;
    }
    // The slack can take the sum just below zero.
    if (fixedAccumulator_ < 0.0f) fixedAccumulator_ = 0.0f;
}

void Engine::RunList(StepList& list) {
    // A call may enable, disable, create or free components: the pass goes on after the caller's
    // place in creation order, so a component whose turn has not come runs if it is listed then.
    auto& items = list.items;
    size_t i = 0;
    while (i < items.size()) {
        Component* c = items[i].component;
        const uint64_t order = items[i].order;
        // Freeing a listed component goes through Remove and bumps changes, so an equal count
        // afterwards means c is still valid.
        const uint64_t changes = list.changes;
        switch (list.bit) {
            case kUpdate: c->Update(); break;
            case kFixed: c->FixedUpdate(); break;
            default: c->LateUpdate(); break;
        }
        if (list.changes != changes) {
            // Say 7 of orders 3, 7, 9 disables itself: Find(7) gives 1, now the place of 9, and
            // the loop goes on there without touching c. If 7 is still listed, it is merely
            // stepped over.
            i = list.Find(order);
            if (i == items.size() || items[i].order != order) continue;
        }
        // The base class's step marks a type that does not override it.
        if (c->unusedSteps_ & list.bit) {
            // The next entry slides into place i, so i stays.
            list.Remove(c);
            continue;
        }
        ++i;
    }
}

void Engine::Destroy(Object* target) {
    if (!target) return;
    // The handle is kept rather than the pointer, as the target may be freed before the queue
    // runs.
    destroyQueue_.push_back(target->handle());
}

void Engine::DestroyImmediate(GameObject* obj) {
    // Once destroying_ is set, a nested call from a hook returns at once.
    if (!obj || obj->destroying_) return;
    Ref<GameObject> ref(obj);
    // Disable the subtree (OnDisable), then OnDestroy everywhere, then free.
    if (obj->activeInHierarchy()) obj->PropagateActive(false);
    if (!ref) return;
    // Hooks may free or move objects, so the subtree is gathered as Refs before the loops below.
    std::vector<Ref<GameObject>> subtree;
    obj->VisitSubtree([&](GameObject& g) {
        g.destroying_ = true;
        subtree.emplace_back(&g);
    });
    for (auto& g : subtree) {
        if (!g) continue;
        for (auto& c : g->components_) {
            StopRoutines(c.get());
            CancelInvokes(c.get(), nullptr);
            if (c->enableCalled_) {
                c->enableCalled_ = false;
                c->OnDisable();
            }
        }
    }
    for (auto& g : subtree) {
        if (!g) continue;
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            c->destroying_ = true;
            if (c->awoken_) c->OnDestroy();
        }
    }
    if (!ref) return;
    // Read only now, since a hook may have moved the object. Its owner, parent or scene, hands
    // over ownership, and the reset frees it.
    Transform* parent = obj->transform().parent();
    std::unique_ptr<GameObject> owned =
        parent ? parent->ReleaseChild(obj) : SceneManager::Instance().ReleaseRoot(obj);
    owned.reset();
}

void Engine::DestroyImmediate(Component* c) {
    if (!c || c->destroying_) return;
    GameObject* g = c->gameObject();
    if (g && c == &g->transform()) {
        Log::Error("{}: a transform cannot be destroyed on its own", g->name);
        return;
    }
    Ref<Component> ref(c);
    StopRoutines(c);
    CancelInvokes(c, nullptr);
    if (c->enableCalled_) {
        c->enableCalled_ = false;
        c->OnDisable();
    }
    // OnDisable may already have freed the component.
    if (!ref) return;
    c->destroying_ = true;
    if (c->awoken_) c->OnDestroy();
    if (ref && g) g->RemoveComponentNow(c);
}

void Engine::StartRoutine(Component* owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return;
    if (!owner || !owner->gameObject() || !owner->gameObject()->activeInHierarchy()) {
        Log::Warning("{}: a routine cannot start on an inactive object", owner ? owner->ToString() : "null");
        // Release gave up the Routine's ownership, so a refused coroutine must be destroyed by
        // hand.
        h.destroy();
        return;
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->handle = h;
    entry->owner = owner;
    RoutineEntry* e = entry.get();
    // Stored before the first run, so that StopRoutines called from inside finds it. The entry is
    // on the heap, so e stays valid when routines_ grows.
    routines_.push_back(std::move(entry));
    h.resume();
    Queue(*e);
}

void Engine::Queue(RoutineEntry& e) {
    if (e.handle.done()) {
        e.dead = true;
        return;
    }
    auto& p = e.handle.promise();
    e.wait = p.wait;
    // frameQueued keeps a NextFrame wait from ending in the frame it began.
    e.frameQueued = Time::frameCount_;
    if (p.wait == WaitKind::Seconds) e.until = Time::time_ + p.seconds;
    else if (p.wait == WaitKind::RealSeconds) e.until = Time::unscaledTime_ + p.seconds;
}

void Engine::ResumeRoutines(bool endOfFrame) {
    // Routines started during the pass are appended and looked at by it too, but resumed only if
    // due.
    for (size_t i = 0; i < routines_.size(); ++i) {
        RoutineEntry& e = *routines_[i];
        if (e.dead) continue;
        if (!e.owner) {
            e.dead = true;
            continue;
        }
        bool due = false;
        if (endOfFrame) due = e.wait == WaitKind::EndOfFrame;
        else if (e.wait == WaitKind::NextFrame) due = e.frameQueued < Time::frameCount_;
        else if (e.wait == WaitKind::Seconds) due = Time::time_ >= e.until;
        else if (e.wait == WaitKind::RealSeconds) due = Time::unscaledTime_ >= e.until;
        if (!due) continue;
        routines_[i]->handle.resume();
        // The vector may have grown during the resume; re-read the entry.
        RoutineEntry& after = *routines_[i];
        if (!after.dead) Queue(after);
    }
}

void Engine::StopRoutines(const Component* owner) {
    // Only marked: the coroutine may be the one running now, and Cleanup destroys it later.
    for (auto& e : routines_)
        if (!e->dead && e->owner.handle() == owner->handle()) e->dead = true;
}

size_t Engine::routineCount() const {
    return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(), [](const auto& e) { return !e->dead; }));
}

void Engine::AddInvoke(Component* target, const std::string& method, float seconds) {
    // A negative delay counts as 0. The order number settles ties between equal due times.
    invokes_.push_back({Ref<Component>(target), method, Time::time_ + std::max(0.0f, seconds), invokeOrder_++, false});
}

void Engine::CancelInvokes(const Component* target, const std::string* method) {
    for (auto& i : invokes_)
        if (i.target.handle() == target->handle() && (!method || i.method == *method)) i.dead = true;
}

bool Engine::HasInvoke(const Component* target, const std::string& method) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const InvokeEntry& i) {
        return !i.dead && i.target.handle() == target->handle() && i.method == method;
    });
}

void Engine::RunInvokes() {
    if (invokes_.empty()) return;
    std::vector<size_t> due;
    for (size_t i = 0; i < invokes_.size(); ++i)
        if (!invokes_[i].dead && Time::time_ >= invokes_[i].due) due.push_back(i);
    std::stable_sort(due.begin(), due.end(), [&](size_t a, size_t b) {
        // Due 2.0 order 5, due 1.5 order 6 and due 2.0 order 4 run as 6, 4, 5.
        return invokes_[a].due < invokes_[b].due ||
               (invokes_[a].due == invokes_[b].due && invokes_[a].order < invokes_[b].order);
    });
    std::vector<InvokeEntry> calls;
    for (size_t i : due) {
        // The calls are copied and their entries erased before any runs, since a called method may
        // add invokes and so move the vector's contents.
        calls.push_back(invokes_[i]);
        invokes_[i].dead = true;
    }
    std::erase_if(invokes_, [](const InvokeEntry& i) { return i.dead; });
    for (auto& call : calls)
        if (Component* c = call.target.Get()) c->CallMethod(call.method);
}

// Frees the coroutines of dead entries and of those whose owner is gone. RunEndOfFrame calls it
// after its last resume, so no coroutine is freed in the middle of that pass.
void Engine::Cleanup() {
    bool any = false;
    for (auto& e : routines_) {
        if (!e->dead && !e->owner) e->dead = true;
        if (e->dead) {
            if (e->handle) e->handle.destroy();
            e->handle = {};
            any = true;
        }
    }
    if (any) std::erase_if(routines_, [](const auto& e) { return e->dead; });
}

}  // namespace engine
