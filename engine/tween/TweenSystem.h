#pragma once

#include "engine/core/System.h"
#include "engine/tween/Tween.h"

#include <memory>
#include <vector>

namespace engine {

struct TweenState;

// Steps every running tween after Update (frame step 5). Constructing one installs it in the
// engine and makes it the target of engine::Tweens; destroying it removes it and its tweens.
// Tests: `engine::TweenSystem tweens;` in the fixture.
class TweenSystem : public System {
public:
    TweenSystem();
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    // The installed system, or nullptr.
    static TweenSystem* Current();

    void AfterUpdate() override;

    // Advances every tween by the given frame times (AfterUpdate passes the engine's).
    void Step(float scaledDelta, float unscaledDelta);

    TweenId Add(TweenState state);
    void Stop(TweenId id);
    void Stop(GameObject* obj, bool includeChildren);
    void Stop(const std::string& name);
    void StopAll();
    bool IsRunning(TweenId id) const;
    bool IsTweening(const GameObject* obj) const;
    size_t count() const;

private:
    // Reads the start values and ends older tweens of the same kind on the same target.
    void Begin(TweenState& t, GameObject& obj);
    void Compact();

    std::vector<TweenState> tweens_;
    // Added while stepping (by update or completion calls); joined after the step.
    std::vector<TweenState> pending_;
    TweenId nextId_ = 1;
    bool stepping_ = false;
};

}  // namespace engine
