#pragma once

#include "engine/core/FieldTraits.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace engine {

// One key of a clip: at `time` seconds the bone (a child path of the animated object) has
// this local rotation on top of its rest rotation, as Euler degrees.
struct AnimKey {
    float time = 0.0f;
    std::string bone;
    glm::vec3 euler{0.0f};
};

// A small keyframed clip of bone rotations. Euler angles are interpolated, so a key of 360
// after one of 0 is a full turn.
class AnimClip {
public:
    struct Track {
        std::string bone;
        std::vector<AnimKey> keys;  // by time
    };

    std::string name;
    bool loop = false;
    // Eases in and out of every key instead of moving at a constant rate.
    bool smooth = false;
    // Seconds; 0 takes the last key's time.
    float length = 0.0f;
    std::vector<AnimKey> keys;

    // Groups the keys into tracks; call after changing the keys.
    void Prepare();
    const std::vector<Track>& tracks() const { return tracks_; }
    float duration() const { return duration_; }
    // A track's Euler angles at `time` seconds (wrapped when looping, held at the ends otherwise).
    glm::vec3 Sample(const Track& track, float time) const { return SampleWrapped(track, Wrap(time)); }
    // The time into the clip's round: `time` wrapped into [0, duration) when looping, else as is.
    float Wrap(float time) const;
    // Sample for a time Wrap already gave, so the tracks of one pose wrap it once.
    glm::vec3 SampleWrapped(const Track& track, float wrapped) const;
    // The same, first trying the keys from `segment` on and leaving there the key the time was
    // found after, so that a caller sampling a track at times that move on skips the search.
    glm::vec3 SampleWrapped(const Track& track, float wrapped, size_t& segment) const;

private:
    std::vector<Track> tracks_;
    float duration_ = 0.0f;
};

// [time, "Bone", [x, y, z]] or {"time": t, "bone": "Bone", "rotation": [x, y, z]}
template <>
struct FieldTraits<AnimKey> {
    static bool Read(AnimKey& out, const nlohmann::json& j, LoadContext& ctx);
    static Value ToValue(const AnimKey& k) { return Value::Text(k.bone); }
};

// {"name": "Run", "loop": true, "smooth": true, "length": 0.5, "keys": [...]}
template <>
struct FieldTraits<AnimClip> {
    static bool Read(AnimClip& out, const nlohmann::json& j, LoadContext& ctx);
    static Value ToValue(const AnimClip& c) { return Value::Text(c.name); }
};

}  // namespace engine
