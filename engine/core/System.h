#pragma once

namespace engine {

// An engine module that takes part in the frame (physics, UI, tweens, audio, rendering).
// Each hook runs at its place in the frame order; see Engine::Step.
class System {
public:
    virtual ~System() = default;
    virtual void BeginFrame() {}
    // Once per fixed step, after every FixedUpdate.
    virtual void FixedStep() {}
    virtual void UiEvents() {}
    // After Update, delayed calls and routines.
    virtual void AfterUpdate() {}
    virtual void Render() {}
    virtual void EndFrame() {}
    // Before the old scene's objects are destroyed / after the new one is built.
    virtual void SceneUnloading() {}
    virtual void SceneLoaded() {}
};

}  // namespace engine
