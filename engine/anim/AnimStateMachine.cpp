/*
 * Reads the parts of an animator's state machine from JSON: parameters, conditions, transitions
 * and states. Each reader first resets its output to the defaults, then accepts a short string
 * form, an object form or both. Input of the wrong shape is reported through the load context and
 * returns false. Names are not checked against each other here, so a transition may name a state
 * that no list holds.
 */
#include "engine/anim/AnimStateMachine.h"

#include <nlohmann/json.hpp>

namespace engine {

namespace {

// The contains test guards the lookup, since operator[] on a const json needs an existing key.
bool IsText(const nlohmann::json& j, const char* key) { return j.contains(key) && j[key].is_string(); }

}  // namespace

bool FieldTraits<AnimParameter>::Read(AnimParameter& out, const nlohmann::json& j, LoadContext& ctx) {
    out = AnimParameter{};
    if (j.is_string()) {
        out.name = j.get<std::string>();
        return true;
    }
    if (j.is_object() && IsText(j, "name") && (!j.contains("value") || j["value"].is_boolean())) {
        out.name = j["name"].get<std::string>();
        out.value = j.value("value", false);
        return true;
    }
    ctx.Fail("a parameter is \"name\" or {\"name\": ..., \"value\": true|false}, got " + j.dump());
    return false;
}

bool FieldTraits<AnimCondition>::Read(AnimCondition& out, const nlohmann::json& j, LoadContext& ctx) {
    out = AnimCondition{};
    // The empty test protects s[0]. "!isJumping" gives param "isJumping" with value false. A lone
    // "!" leaves no name and falls through to the failure below.
    if (j.is_string() && !j.get<std::string>().empty()) {
        const auto s = j.get<std::string>();
        out.value = s[0] != '!';
        out.param = out.value ? s : s.substr(1);
        if (!out.param.empty()) return true;
    }
    // Here the name is taken as written: a leading "!" stays part of it, and only "value" negates.
    if (j.is_object() && IsText(j, "param") && (!j.contains("value") || j["value"].is_boolean())) {
        out.param = j["param"].get<std::string>();
        out.value = j.value("value", true);
        return true;
    }
    ctx.Fail("a condition is \"param\", \"!param\" or {\"param\": ..., \"value\": true|false}, got " + j.dump());
    return false;
}

bool FieldTraits<AnimTransition>::Read(AnimTransition& out, const nlohmann::json& j, LoadContext& ctx) {
    out = AnimTransition{};
    if (!j.is_object() || !IsText(j, "from") || !IsText(j, "to")) {
        ctx.Fail("a transition is an object with \"from\" and \"to\", got " + j.dump());
        return false;
    }
    out.from = j["from"].get<std::string>();
    out.to = j["to"].get<std::string>();
    // Stays false once a field fails, but the loop goes on, so one load reports each bad field.
    // The Read call stands before "&& ok" because the other order would skip reading after the
    // first failure.
    bool ok = true;
    for (const auto& [key, value] : j.items()) {
        if (key == "from" || key == "to") continue;
        if (key == "conditions") ok = FieldTraits<std::vector<AnimCondition>>::Read(out.conditions, value, ctx) && ok;
        else if (key == "exitTime") ok = FieldTraits<float>::Read(out.exitTime, value, ctx) && ok;
        else if (key == "duration") ok = FieldTraits<float>::Read(out.duration, value, ctx) && ok;
        else {
            // Both ends were read before the loop, so the message can name the transition wherever
            // the bad field stands.
            ctx.Fail("transition " + out.from + " -> " + out.to + ": unknown field " + key);
            ok = false;
        }
    }
    return ok;
}

bool FieldTraits<AnimState>::Read(AnimState& out, const nlohmann::json& j, LoadContext& ctx) {
    out = AnimState{};
    if (j.is_string()) {
        out.name = out.clip = j.get<std::string>();
        return true;
    }
    if (!j.is_object() || !IsText(j, "name")) {
        ctx.Fail("a state is \"Name\" or an object with a name, got " + j.dump());
        return false;
    }
    out.name = j["name"].get<std::string>();
    // Set before the fields are read, so that a "clip" entry replaces it: {"name": "Run"} plays
    // "Run", and with "clip": "Sprint" it plays "Sprint".
    out.clip = out.name;
    bool ok = true;
    for (const auto& [key, value] : j.items()) {
        if (key == "name") continue;
        if (key == "clip") ok = FieldTraits<std::string>::Read(out.clip, value, ctx) && ok;
        else if (key == "speed") ok = FieldTraits<float>::Read(out.speed, value, ctx) && ok;
        else {
            ctx.Fail("state " + out.name + ": unknown field " + key);
            ok = false;
        }
    }
    return ok;
}

}  // namespace engine
