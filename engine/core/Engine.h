#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class System;

// The frame loop. Step runs one frame in this order:
// 1. time and input; 2. pending Start; 3. UI events (pointer enter, leave, click);
// 4. fixed steps (FixedUpdate, physics, triggers); 5. Update, then due delayed calls and routines, then tweens;
// 6. LateUpdate; 7. render; 8. end-of-frame routines, the destroy queue, a requested scene load.
class Engine {
public:
    // Inline: components call it in every activation and start.
    static Engine& Get() {
        static Engine engine;
        return engine;
    }
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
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
    // A started component became enabled on an active object, or stopped being so (or is freed).
    void List(Component* c);
    void Unlist(Component* c);
    void StartRoutine(Component* owner, Routine routine);
    void StopRoutines(const Component* owner);
    void AddInvoke(Component* target, const std::string& method, float seconds);
    void CancelInvokes(const Component* target, const std::string* method);
    bool HasInvoke(const Component* target, const std::string& method) const;
    void RunEndOfFrame();

    size_t routineCount() const;

private:
    // The components a step calls, in creation order: started, enabled on an active object,
    // and of a type that overrides the step.
    struct StepList {
        struct Entry {
            uint64_t order;
            Component* component;
        };
        explicit StepList(unsigned b) : bit(b) {}
        const unsigned bit;
        std::vector<Entry> items;
        // Bumped on every insert and removal, so that a pass notices a call changed the list.
        uint64_t changes = 0;
        size_t Find(uint64_t order) const;
        void Insert(Component* c);
        void Remove(Component* c);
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
    void RunList(StepList& list);
    void ClearLists();
    void RunInvokes();
    void ResumeRoutines(bool endOfFrame);
    void Queue(RoutineEntry& e);
    void Cleanup();

    std::vector<System*> systems_;
    std::vector<Ref<Component>> starts_;
    // The batch RunStarts works through; it and the queue trade their room, so that starts
    // queued during a batch (a stage's first pieces) need no allocation either.
    std::vector<Ref<Component>> startBatch_;
    // The step bits of Component::unusedSteps_.
    static constexpr unsigned kUpdate = Component::kUpdateStep, kFixed = Component::kFixedStep,
                              kLate = Component::kLateStep;
    StepList updates_{kUpdate}, fixedUpdates_{kFixed}, lateUpdates_{kLate};
    uint64_t attachOrder_ = 0;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    std::vector<InvokeEntry> invokes_;
    uint64_t invokeOrder_ = 0;
    std::vector<Handle> destroyQueue_;
    float fixedAccumulator_ = 0.0f;
};

}  // namespace engine
