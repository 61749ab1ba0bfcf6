/*
 * Supplies a component whose methods tweens can call by name, together with the test doubles for
 * fading and tinting. Reflect publishes the method names, and RegisterTweenTestTypes has to run
 * before a test relies on them.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Tintable.h"
#include "engine/core/TypeRegistry.h"
#include "support/TweenTargets.h"

#include <glm/glm.hpp>

#include <vector>

namespace tweentest {

using testsupport::FadeBox;
using testsupport::TintBox;

// Counts completion calls and records value-tween updates.
class Receiver : public engine::Component {
public:
    int done = 0;
    std::vector<glm::vec2> values;
    // A count rather than a flag, so a second call for the same tween shows up.
    void Done() { ++done; }
    void OnValue(glm::vec2 v) { values.push_back(v); }
    static void Reflect(engine::TypeBuilder<Receiver>& t) {
        t.Method("Done", &Receiver::Done).Method("OnValue", &Receiver::OnValue);
    }
};

inline void RegisterTweenTestTypes() { engine::TypeRegistry::Instance().Register<Receiver>("TweenTestReceiver"); }

}  // namespace tweentest
