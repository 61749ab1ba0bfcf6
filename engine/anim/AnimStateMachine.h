#pragma once

#include "engine/core/FieldTraits.h"

#include <string>
#include <vector>

namespace engine {

// The data of an animator's state machine, as scenes and controller files write it.

// "isGrounded" (false at start) or {"name": "isGrounded", "value": true}
struct AnimParameter {
    std::string name;
    bool value = false;
};

// "isJumping", "!isJumping" or {"param": "isJumping", "value": true}
struct AnimCondition {
    std::string param;
    bool value = true;
};

// {"from": "Run" or "any", "to": "Jump", "conditions": [...], "exitTime": 0.9, "duration": 0.1}
// Fires when every condition holds and, with an exit time, once the state's normalized time
// reached it. A negative duration takes the animator's cross-fade.
struct AnimTransition {
    static constexpr const char* kAnyState = "any";
    std::string from;
    std::string to;
    std::vector<AnimCondition> conditions;
    float exitTime = -1.0f;
    float duration = -1.0f;
};

// "Run" (plays the clip of the same name) or {"name": "Run", "clip": "Run", "speed": 1}
struct AnimState {
    std::string name;
    std::string clip;
    float speed = 1.0f;
};

template <>
struct FieldTraits<AnimParameter> {
    static bool Read(AnimParameter& out, const nlohmann::json& j, LoadContext& ctx);
    static Value ToValue(const AnimParameter& p) { return Value::Text(p.name); }
};

template <>
struct FieldTraits<AnimCondition> {
    static bool Read(AnimCondition& out, const nlohmann::json& j, LoadContext& ctx);
    static Value ToValue(const AnimCondition& c) { return Value::Text((c.value ? "" : "!") + c.param); }
};

template <>
struct FieldTraits<AnimTransition> {
    static bool Read(AnimTransition& out, const nlohmann::json& j, LoadContext& ctx);
    static Value ToValue(const AnimTransition& t) { return Value::Text(t.from + " -> " + t.to); }
};

template <>
struct FieldTraits<AnimState> {
    static bool Read(AnimState& out, const nlohmann::json& j, LoadContext& ctx);
    static Value ToValue(const AnimState& s) { return Value::Text(s.name); }
};

}  // namespace engine
