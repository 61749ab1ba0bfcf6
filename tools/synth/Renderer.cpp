/*
 * Turns a JSON recipe into a finished audio buffer. The constructor reads and checks the recipe,
 * and Render then synthesizes from the stored settings without changing them. Voices are placed on
 * a bus with a dry mix and separate sends for reverb and delay; tracks get their own bus so they
 * can be ducked before joining the mix. The sends then run through their effects and return to the
 * dry signal, followed by master gain, limiter, peak ceiling and fade-out.
 */
#include "synth/Renderer.h"

#include "synth/Echo.h"
#include "synth/JsonFields.h"
#include "synth/Limiter.h"
#include "synth/Noise.h"
#include "synth/Reverb.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace synth {
namespace {

constexpr double kSr = Renderer::kSampleRate;
// How long echoes and reverb may ring: a loop is pre-rolled at least this long.
constexpr double kTailSeconds = 8.0;

// The tolerance absorbs rounding error left by a division.
bool IsWhole(double v) { return std::fabs(v - std::round(v)) < 1e-9; }

}  // namespace

// The reading order matters: the sequencer must exist before tracks and before a master delay
// given in beats, the loop flag before drones and ducks are checked, and the instruments before
// events and tracks look them up by name.
Renderer::Renderer(const nlohmann::json& recipe) {
    CheckKeys(recipe,
              {"channels", "loop", "length", "tempo", "beats_per_bar", "bars", "seed", "instruments", "events", "tracks",
               "master"},
              "recipe");
    channels_ = recipe.value("channels", 1);
    if (channels_ != 1 && channels_ != 2) throw std::runtime_error("recipe: channels must be 1 or 2");
    loop_ = recipe.value("loop", false);
    seed_ = recipe.value("seed", 1u);

    double seconds = 0.0;
    if (recipe.contains("tempo")) {
        sequencer_.emplace(recipe.at("tempo").get<double>(), recipe.value("beats_per_bar", 4), recipe.at("bars").get<int>());
        seconds = sequencer_->LengthSeconds();
        // The two lengths may differ by up to one sample, which leaves room for a length written
        // with rounded decimals.
        if (recipe.contains("length") && std::fabs(recipe.at("length").get<double>() - seconds) * kSr > 1.0)
            throw std::runtime_error("recipe: length disagrees with tempo and bars");
    } else {
        seconds = recipe.at("length").get<double>();
    }
    if (seconds <= 0.0) throw std::runtime_error("recipe: length must be positive");
    frames_ = static_cast<size_t>(std::llround(seconds * kSr));

    if (recipe.contains("instruments"))
        for (const auto& [name, voice] : recipe.at("instruments").items()) instruments_.emplace(name, Voice::FromJson(voice));

    if (recipe.contains("events")) {
        for (const auto& e : recipe.at("events")) {
            CheckKeys(e, {"at", "dur", "voice", "instrument", "note", "freq", "drone", "gain_db", "pan", "reverb", "delay"},
                      "event");
            Event ev;
            ev.voice = FindVoice(e, "event");
            ev.at = e.value("at", 0.0);
            ev.dur = e.value("dur", 0.0);
            ev.drone = e.value("drone", false);
            if (e.contains("note")) ev.freq = Sequencer::NoteHz(e.at("note").get<std::string>());
            // An explicit freq wins over a note; without one, the value set so far stays.
            ev.freq = e.value("freq", ev.freq);
            ev.routing = ReadRouting(e);
            // A drone is rendered as one full loop of frames rather than as a note with a
            // duration, so it needs no dur but does need a loop.
            if (ev.drone && !loop_) throw std::runtime_error("event: a drone needs a looping recipe");
            if (!ev.drone && ev.dur <= 0.0) throw std::runtime_error("event: dur must be positive");
            events_.push_back(std::move(ev));
        }
    }

    if (recipe.contains("tracks")) {
        if (!sequencer_) throw std::runtime_error("recipe: tracks need a tempo");
        for (const auto& t : recipe.at("tracks")) {
            CheckKeys(t, {"instrument", "voice", "grid", "gate", "patterns", "arrangement", "oneshot", "duck", "gain_db",
                          "pan", "reverb", "delay"},
                      "track");
            Track track;
            track.voice = FindVoice(t, "track");
            track.notes = sequencer_->Notes(t);
            track.oneshot = t.value("oneshot", false);
            track.routing = ReadRouting(t);
            if (t.contains("duck")) {
                const auto& d = t.at("duck");
                CheckKeys(d, {"depth", "every", "attack", "shape"}, "duck");
                track.duck.depth = std::clamp(d.value("depth", 0.5), 0.0, 1.0);
                track.duck.every = d.value("every", 1.0);
                track.duck.attack = d.value("attack", track.duck.attack);
                track.duck.shape = d.value("shape", track.duck.shape);
                // A period that doesn't fit would be cut off at the loop point and make the gain
                // jump there. In a loop of 16 beats, every = 4 gives 4 periods and passes, while
                // every = 3 gives 5.33 and is refused.
                if (track.duck.every <= 0.0 || (loop_ && !IsWhole(sequencer_->Beats() / track.duck.every)))
                    throw std::runtime_error("duck: every must divide the loop into whole periods");
            }
            tracks_.push_back(std::move(track));
        }
    }

    if (recipe.contains("master")) ReadMaster(recipe.at("master"));
}

Voice Renderer::FindVoice(const nlohmann::json& j, const std::string& where) const {
    // The two flags are equal when both keys are present or both are absent, so one comparison
    // rejects either case.
    if (j.contains("voice") == j.contains("instrument"))
        throw std::runtime_error(where + ": give exactly one of voice and instrument");
    if (j.contains("voice")) return Voice::FromJson(j.at("voice"));
    const auto name = j.at("instrument").get<std::string>();
    const auto it = instruments_.find(name);
    if (it == instruments_.end()) throw std::runtime_error(where + ": no instrument \"" + name + "\"");
    return it->second;
}

// Gain is converted from decibels once here, so Place can simply multiply. Negative sends become
// 0, which Place treats as no send.
Renderer::Routing Renderer::ReadRouting(const nlohmann::json& j) const {
    Routing r;
    r.gain = static_cast<float>(DbToGain(j.value("gain_db", 0.0)));
    r.pan = static_cast<float>(std::clamp(j.value("pan", 0.0), -1.0, 1.0));
    r.reverb = static_cast<float>(std::max(0.0, j.value("reverb", 0.0)));
    r.delay = static_cast<float>(std::max(0.0, j.value("delay", 0.0)));
    return r;
}

void Renderer::ReadMaster(const nlohmann::json& m) {
    CheckKeys(m, {"gain_db", "delay", "reverb", "limiter", "peak_db", "normalize", "fade_out"}, "master");
    masterGain_ = DbToGain(m.value("gain_db", 0.0));
    if (m.contains("delay")) {
        const auto& d = m.at("delay");
        CheckKeys(d, {"time", "beats", "feedback", "damp", "pingpong"}, "delay");
        double time = d.value("time", 0.0);
        if (d.contains("beats")) {
            if (!sequencer_) throw std::runtime_error("delay: beats need a tempo");
            // Beats replace any time given alongside them: 0.75 beats at half a second per beat is
            // 0.375 seconds.
            time = d.at("beats").get<double>() * sequencer_->BeatSeconds();
        }
        if (time <= 0.0) throw std::runtime_error("delay: give a positive time or beats");
        echo_ = EchoSettings{time, d.value("feedback", 0.3), d.value("damp", 0.3), d.value("pingpong", false)};
    }
    if (m.contains("reverb")) {
        const auto& r = m.at("reverb");
        CheckKeys(r, {"room", "damp", "width"}, "reverb");
        reverb_ = ReverbSettings{r.value("room", 0.8), r.value("damp", 0.4), r.value("width", 1.0)};
    }
    // Must be read before the limiter, whose threshold defaults to this value.
    peakDb_ = m.value("peak_db", peakDb_);
    if (peakDb_ > -1.0) throw std::runtime_error("master: peak_db must be -1 or lower");
    if (m.contains("limiter")) {
        const auto& l = m.at("limiter");
        CheckKeys(l, {"threshold_db", "lookahead", "release"}, "limiter");
        limiter_ = LimiterSettings{l.value("threshold_db", peakDb_), l.value("lookahead", 0.003), l.value("release", 0.1)};
    }
    normalize_ = m.value("normalize", normalize_);
    fadeOut_ = std::max(0.0, m.value("fade_out", fadeOut_));
}

// The three buffers share one shape, which Render relies on when it adds buses together.
Renderer::Bus Renderer::MakeBus() const {
    return {AudioBuffer(channels_, frames_), AudioBuffer(channels_, frames_), AudioBuffer(channels_, frames_)};
}

// Adds a mono voice to the bus starting at frame onset, so overlapping notes sum. In a loop,
// whatever runs past the end continues at the start; otherwise it is cut off.
void Renderer::Place(Bus& bus, const std::vector<float>& mono, long long onset, const Routing& routing, float amp) const {
    float gains[2] = {amp * routing.gain, amp * routing.gain};
    if (channels_ == 2) {
        // Constant-power panning: pan -1 gives gains 1 and 0, the center about 0.707 on both
        // sides, and pan 1 gives 0 and 1. A mono recipe ignores pan.
        const double angle = (routing.pan + 1.0) * std::numbers::pi / 4.0;
        gains[0] *= static_cast<float>(std::cos(angle));
        gains[1] *= static_cast<float>(std::sin(angle));
    }
    const long long frames = static_cast<long long>(frames_);
    for (size_t i = 0; i < mono.size(); ++i) {
        long long p = onset + static_cast<long long>(i);
        // The remainder of a negative number is negative in C++, hence the second step: with 100
        // frames, -3 stays -3, then becomes 97.
        if (loop_) p = ((p % frames) + frames) % frames;
        else if (p >= frames) break;
        // Reached only without a loop, when the onset lies before the start; the frames after 0
        // are still heard.
        if (p < 0) continue;
        for (int c = 0; c < channels_; ++c) {
            const float v = mono[i] * gains[c];
            bus.dry.At(c, static_cast<size_t>(p)) += v;
            // Sends are taken after gain and pan, so turning a voice down also turns down its
            // reverb and echo.
            if (routing.reverb > 0.0f) bus.reverb.At(c, static_cast<size_t>(p)) += v * routing.reverb;
            if (routing.delay > 0.0f) bus.delay.At(c, static_cast<size_t>(p)) += v * routing.delay;
        }
    }
}

void Renderer::ApplyDuck(Bus& bus, const Duck& duck) const {
    if (duck.depth <= 0.0) return;
    // Reading the sequencer is fine here because the constructor rejects tracks without a tempo.
    const double period = duck.every * sequencer_->BeatSeconds();
    // Expressed as a fraction of the period. The floor of one sample keeps a zero attack from
    // dividing by zero below.
    const double attack = std::max(duck.attack, 1.0 / kSr) / period;
    for (size_t i = 0; i < frames_; ++i) {
        const double phase = std::fmod(static_cast<double>(i) / kSr, period) / period;
        // Zero at both ends of the period, so the gain is continuous from beat to beat.
        const double amount = std::min(1.0, phase / attack) * std::pow(1.0 - phase, duck.shape);
        // With depth 0.5 and amount 0.8 the gain is 0.6; where the amount is 0 the signal passes
        // unchanged.
        const float g = static_cast<float>(1.0 - duck.depth * amount);
        // The sends are ducked too, so the track feeds less into the reverb and echo during the
        // dip.
        for (AudioBuffer* b : {&bus.dry, &bus.reverb, &bus.delay})
            for (int c = 0; c < channels_; ++c) b->At(c, i) *= g;
    }
}

// The effect is taken by reference because its state has to survive from the warm-up passes into
// the final one.
template <class Effect>
void Renderer::RunEffect(Effect& effect, AudioBuffer& buffer) const {
    if (loop_) {
        // Run earlier repetitions first so the tails that spill into this one are present.
        const double loopSeconds = static_cast<double>(frames_) / kSr;
        // A 3-second loop gets 3 passes, covering 9 seconds; a loop longer than the tail time
        // still gets one.
        const int warmups = std::max(1, static_cast<int>(std::ceil(kTailSeconds / loopSeconds)));
        for (int i = 0; i < warmups; ++i) {
            // Echo overwrites the buffer it is given, so the passes work on copies and the last
            // one still finds the unprocessed input.
            AudioBuffer earlier = buffer;
            effect.Process(earlier);
        }
    }
    effect.Process(buffer);
}

AudioBuffer Renderer::Render() const {
    Bus mix = MakeBus();
    // Numbers the voices in rendering order to give them different seeds. It restarts with each
    // call, so seeds repeat from render to render, but inserting an event or note shifts the seeds
    // of everything after it.
    uint32_t counter = 0;
    for (const auto& ev : events_) {
        const uint32_t seed = Noise::Mix(seed_, counter++);
        if (ev.drone) Place(mix, ev.voice.RenderDrone(frames_, seed, kSr), 0, ev.routing, 1.0f);
        else Place(mix, ev.voice.Render(ev.freq, ev.dur, seed, kSr), std::llround(ev.at * kSr), ev.routing, 1.0f);
    }
    for (const auto& track : tracks_) {
        // A separate bus confines ducking to this track.
        Bus bus = MakeBus();
        const double ring = track.voice.RingTime();
        for (const auto& note : track.notes) {
            // One-shots ignore the written note length and hold the gate for the voice's RingTime.
            const double gate = track.oneshot ? ring : note.gate;
            const long long onset = std::llround(note.at * kSr);
            const float amp = static_cast<float>(note.velocity);
            if (note.freqs.empty()) {
                Place(bus, track.voice.Render(440.0, gate, Noise::Mix(seed_, counter++), kSr), onset, track.routing, amp);
            }
            for (double f : note.freqs)
                Place(bus, track.voice.Render(f, gate, Noise::Mix(seed_, counter++), kSr), onset, track.routing, amp);
        }
        // Has to come before the additions, since the track can't be told apart once it is in the
        // mix.
        ApplyDuck(bus, track.duck);
        mix.dry.Add(bus.dry);
        mix.reverb.Add(bus.reverb);
        mix.delay.Add(bus.delay);
    }

    AudioBuffer out = std::move(mix.dry);
    // Echo returns only the repeats, so its result is added to the dry signal rather than
    // replacing it.
    if (echo_) {
        Echo echo(echo_->time, echo_->feedback, echo_->damp, echo_->pingPong, kSr);
        RunEffect(echo, mix.delay);
        out.Add(mix.delay);
    }
    if (reverb_) {
        Reverb reverb(reverb_->room, reverb_->damp, reverb_->width, kSr);
        RunEffect(reverb, mix.reverb);
        out.Add(mix.reverb);
    }
    // Applied before the limiter, so a higher master gain means more limiting.
    out.Scale(static_cast<float>(masterGain_));
    if (limiter_) Limiter(limiter_->thresholdDb, limiter_->lookahead, limiter_->release, kSr).Process(out, loop_);
    // Comes after the limiter, which holds samples to its own threshold. With normalize set, this
    // step can also raise a quiet result.
    Limiter::Ceiling(out, peakDb_, normalize_);

    // Fading after the ceiling only lowers samples, so the peak limit still holds. Loops are left
    // alone, as a fade would open a gap at the loop point.
    if (!loop_ && fadeOut_ > 0.0) {
        const size_t fade = std::min(frames_, static_cast<size_t>(fadeOut_ * kSr));
        for (size_t k = 0; k < fade; ++k) {
            // Counts back from the last frame, which gets gain 0. For a fade of 4 frames, the
            // gains in playing order are 0.75, 0.5, 0.25 and 0.
            const float g = static_cast<float>(k) / static_cast<float>(fade);
            for (int c = 0; c < channels_; ++c) out.At(c, frames_ - 1 - k) *= g;
        }
    }
    return out;
}

}  // namespace synth
