#pragma once

#include "synth/AudioBuffer.h"
#include "synth/Sequencer.h"
#include "synth/Voice.h"

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace synth {

// Turns a recipe into finished audio: voices placed as one-off events or sequenced tracks,
// echo and reverb sends, master gain, limiter and a final peak ceiling.
//
// A looping recipe is rendered as one period of an endless repetition: whatever rings past
// the end (note tails, echoes, reverb) sounds again from the start, so the end flows into
// the start without a seam.
class Renderer {
public:
    static constexpr int kSampleRate = 44100;

    // Throws std::runtime_error for anything malformed, before rendering starts.
    explicit Renderer(const nlohmann::json& recipe);

    AudioBuffer Render() const;

    int Channels() const { return channels_; }
    bool Loops() const { return loop_; }
    size_t Frames() const { return frames_; }

private:
    struct Routing {
        float gain = 1.0f;
        float pan = 0.0f;
        float reverb = 0.0f;
        float delay = 0.0f;
    };
    struct Event {
        Voice voice;
        double at = 0.0;
        double dur = 0.0;
        double freq = 440.0;
        bool drone = false;
        Routing routing;
    };
    struct Duck {
        double depth = 0.0;
        double every = 1.0;  // beats
        double attack = 0.01;
        double shape = 2.0;
    };
    struct Track {
        Voice voice;
        std::vector<SequencedNote> notes;
        bool oneshot = false;
        Duck duck;
        Routing routing;
    };
    struct EchoSettings {
        double time, feedback, damp;
        bool pingPong;
    };
    struct ReverbSettings {
        double room, damp, width;
    };
    struct LimiterSettings {
        double thresholdDb, lookahead, release;
    };
    struct Bus {
        AudioBuffer dry, reverb, delay;
    };

    Voice FindVoice(const nlohmann::json& j, const std::string& where) const;
    Routing ReadRouting(const nlohmann::json& j) const;
    void ReadMaster(const nlohmann::json& master);
    Bus MakeBus() const;
    void Place(Bus& bus, const std::vector<float>& mono, long long onset, const Routing& routing, float amp) const;
    void ApplyDuck(Bus& bus, const Duck& duck) const;
    template <class Effect> void RunEffect(Effect& effect, AudioBuffer& buffer) const;

    int channels_ = 1;
    bool loop_ = false;
    size_t frames_ = 0;
    uint32_t seed_ = 1;
    std::optional<Sequencer> sequencer_;
    std::map<std::string, Voice> instruments_;
    std::vector<Event> events_;
    std::vector<Track> tracks_;

    double masterGain_ = 1.0;
    std::optional<EchoSettings> echo_;
    std::optional<ReverbSettings> reverb_;
    std::optional<LimiterSettings> limiter_;
    double peakDb_ = -1.0;
    bool normalize_ = true;
    double fadeOut_ = 0.005;
};

}  // namespace synth
