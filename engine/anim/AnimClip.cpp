/*
 * Turns JSON keyframes into per-bone tracks and samples them as Euler angles. Reading a clip fills
 * its key list and then calls Prepare, which builds the tracks and the duration that sampling
 * relies on. A sample first wraps its time into the clip's round, then finds the two keys around
 * it and blends them. Keys changed later have no effect on samples until Prepare runs again.
 */
#include "engine/anim/AnimClip.h"

#include "engine/core/JsonNumber.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {

// Components are read straight into out, so a failure at the second or third can leave the earlier
// ones changed.
bool ReadEuler(glm::vec3& out, const nlohmann::json& j) {
    if (!j.is_array() || j.size() != 3) return false;
    for (size_t i = 0; i < 3; ++i) {
        if (!NumberFits(j[i], out[static_cast<glm::length_t>(i)])) return false;
    }
    return true;
}

// Blends each angle on its own, without taking the shorter way round: 350 to 10 turns back through
// 180. A span of zero gives b's angles instead of dividing by it. Smoothing keeps both ends and
// flattens the rate there: a quarter of the way, 0.25, becomes 0.0625 * 2.5 = 0.156.
glm::vec3 Between(const AnimKey& a, float aTime, const AnimKey& b, float bTime, float t, bool smooth) {
    const float span = bTime - aTime;
    float f = span > 0.0f ? std::clamp((t - aTime) / span, 0.0f, 1.0f) : 1.0f;
    if (smooth) f = f * f * (3.0f - 2.0f * f);
    return glm::mix(a.euler, b.euler, f);
}

}  // namespace

// Tracks come in the order their bones first appear in the keys. The old ones are dropped, so
// references to them from before the call are invalid.
void AnimClip::Prepare() {
    tracks_.clear();
    float last = 0.0f;
    for (const AnimKey& k : keys) {
        auto it = std::find_if(tracks_.begin(), tracks_.end(), [&](const Track& t) { return t.bone == k.bone; });
        if (it == tracks_.end()) it = tracks_.insert(tracks_.end(), Track{k.bone, {}});
        it->keys.push_back(k);
        last = std::max(last, k.time);
    }
    // Stable, so keys of one bone at the same time keep their listed order and make a jump from
    // the first to the last of them.
    for (Track& t : tracks_)
        std::stable_sort(t.keys.begin(), t.keys.end(), [](const AnimKey& a, const AnimKey& b) { return a.time < b.time; });
    duration_ = length > 0.0f ? length : last;
}

float AnimClip::Wrap(float time) const {
    if (!loop || duration_ <= 0.0f) return time;
    // Negative and very large times take the std::fmod path below. For example, 1.25 s in a 0.5 s
    // clip is 2 whole rounds, leaving 0.25.
    if (time >= 0.0f && time < duration_ * 16777216.0f) {
        // std::fmod's exact remainder, cheaper: under 2^24 rounds the rounds times the length is
        // exact in a double, and so is the time less that. The double quotient is off by under
        // 2^-53 of itself and a whole number is over 2^-48 away, so its whole part is the
        // rounds; the check below only guards that reasoning.
        const double x = time;
        const double length = duration_;
        const auto rounds = static_cast<int64_t>(x / length);
        double rest = x - static_cast<double>(rounds) * length;
        if (rest < 0.0) rest += length;
        return static_cast<float>(rest);
    }
    time = std::fmod(time, duration_);
    // std::fmod keeps the sign of the time: -0.2 in a 0.5 s clip gives -0.2, which becomes 0.3.
    if (time < 0.0f) time += duration_;
    return time;
}

glm::vec3 AnimClip::SampleWrapped(const Track& track, float time) const {
    size_t segment = 0;
    return SampleWrapped(track, time, segment);
}

// The segment is only a hint: one out of range or from another time is replaced by a search. Times
// before the first key or after the last return early and leave it as it was.
glm::vec3 AnimClip::SampleWrapped(const Track& track, float time, size_t& segment) const {
    const auto& k = track.keys;
    if (k.empty()) return glm::vec3(0.0f);
    if (k.size() == 1) return k.front().euler;
    // With keys at 0.1 and 0.4 in a 0.5 s loop, time 0.05 lies between the last key moved back to
    // -0.1 and the first at 0.1, so 0.75 of the way. Time 0.45 lies between 0.4 and the first key
    // moved on to 0.6, a quarter of the way.
    if (loop && duration_ > 0.0f) {
        // Wrap around from the last key to the first one.
        if (time < k.front().time) return Between(k.back(), k.back().time - duration_, k.front(), k.front().time, time, smooth);
        if (time >= k.back().time)
            return Between(k.back(), k.back().time, k.front(), k.front().time + duration_, time, smooth);
    } else {
        if (time <= k.front().time) return k.front().euler;
        if (time >= k.back().time) return k.back().euler;
    }
    // The keys around the time are the ones the search would find: the last at or before it
    // and the one after that.
    if (segment + 1 >= k.size() || !(k[segment].time <= time && time < k[segment + 1].time)) {
        const auto next = std::upper_bound(k.begin(), k.end(), time, [](float t, const AnimKey& key) { return t < key.time; });
        segment = static_cast<size_t>(next - k.begin()) - 1;
    }
    const AnimKey& prev = k[segment];
    const AnimKey& next = k[segment + 1];
    return Between(prev, prev.time, next, next.time, time, smooth);
}

bool FieldTraits<AnimKey>::Read(AnimKey& out, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_array() && j.size() == 3 && NumberFits(j[0], out.time) && j[1].is_string() && ReadEuler(out.euler, j[2])) {
        out.bone = j[1].get<std::string>();
        return true;
    }
    // Each contains test must precede its lookup, as operator[] on a const json needs an existing
    // key. Other members of this form are ignored.
    if (j.is_object() && j.contains("time") && NumberFits(j["time"], out.time) && j.contains("bone") &&
        j["bone"].is_string() && j.contains("rotation") && ReadEuler(out.euler, j["rotation"])) {
        out.bone = j["bone"].get<std::string>();
        return true;
    }
    ctx.Fail("a key is [time, \"Bone\", [x, y, z]], got " + j.dump());
    return false;
}

bool FieldTraits<AnimClip>::Read(AnimClip& out, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
        ctx.Fail("a clip is an object with a name, got " + j.dump());
        return false;
    }
    out = AnimClip{};
    out.name = j["name"].get<std::string>();
    bool ok = true;
    for (const auto& [key, value] : j.items()) {
        if (key == "name") continue;
        if (key == "loop") ok = FieldTraits<bool>::Read(out.loop, value, ctx) && ok;
        else if (key == "smooth") ok = FieldTraits<bool>::Read(out.smooth, value, ctx) && ok;
        else if (key == "length") ok = FieldTraits<float>::Read(out.length, value, ctx) && ok;
        else if (key == "keys") ok = FieldTraits<std::vector<AnimKey>>::Read(out.keys, value, ctx) && ok;
        else {
            ctx.Fail("clip " + out.name + ": unknown field " + key);
            ok = false;
        }
    }
    // Runs even when a field failed, so the tracks match whatever keys were read.
    out.Prepare();
    return ok;
}

}  // namespace engine
