#pragma once

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Component;
class GameObject;
class System;

// The frame loop. Step runs one frame in this order:
// 1. time and input; 2. pending Start; 3. UI events (pointer enter, leave, click);
// 4. fixed steps (FixedUpdate, physics, triggers); 5. Update, then due delayed calls and routines, then tweens;
// 6. LateUpdate; 7. render; 8. end-of-frame routines, the destroy queue, a requested scene load.
class Engine {
public:
    static Engine& Get();
    // Destroys every object and forgets all state (tests and app shutdown).
    static void Reset();

    void Step(float unscaledDelta);
    bool renderEnabled = false;

    void AddSystem(System* system);
    void RemoveSystem(System* system);
    const std::vector<System*>& systems() const { return systems_; }

    // Destroys at the end of the frame.
    void Destroy(Object* target);
    void DestroyImmediate(GameObject* obj);
    void DestroyImmediate(Component* c);

    // Internals used by components and scene objects.
    void OnComponentAttached(Component* c);
    void QueueStart(Component* c);
    void StartRoutine(Component* owner, Routine routine);
    void StopRoutines(const Component* owner);
    void AddInvoke(Component* target, const std::string& method, float seconds);
    void CancelInvokes(const Component* target, const std::string* method);
    bool HasInvoke(const Component* target, const std::string& method) const;
    void RunEndOfFrame();

    size_t routineCount() const;

private:
    struct StepList {
        std::vector<Ref<Component>> items;
    };
    struct RoutineEntry {
        Routine::Handle handle;
        Ref<Component> owner;
        WaitKind wait = WaitKind::None;
        float until = 0.0f;
        int64_t frameQueued = 0;
        bool dead = false;
    };
    struct InvokeEntry {
        Ref<Component> target;
        std::string method;
        float due = 0.0f;
        uint64_t order = 0;
        bool dead = false;
    };

    void RunStarts();
    void RunFixed();
    void RunList(std::vector<Ref<Component>>& list, unsigned bit);
    void RunInvokes();
    void ResumeRoutines(bool endOfFrame);
    void Queue(RoutineEntry& e);
    void Cleanup();

    std::vector<System*> systems_;
    std::vector<Ref<Component>> starts_;
    std::vector<Ref<Component>> updates_, fixedUpdates_, lateUpdates_;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    std::vector<InvokeEntry> invokes_;
    uint64_t invokeOrder_ = 0;
    std::vector<Handle> destroyQueue_;
    float fixedAccumulator_ = 0.0f;
};

}  // namespace engine
