/*
 * Adds the audio checks to the scenario runner's command table; the call must come before a script
 * is parsed, since unknown commands are refused there. The three handlers ask PlayingVolume, which
 * reads the shared mixer's voices when the command runs.
 */
#include "engine/testing/AudioScenarioCommands.h"

#include "engine/audio/AudioMixer.h"
#include "engine/testing/ScenarioRunner.h"

#include <optional>

namespace engine {

namespace {

// The loudest unpaused voice of the clip, if any plays (none while the mixer is held).
std::optional<float> PlayingVolume(const std::string& clip) {
    // Empty means silent, which is not the same as a voice playing at volume 0.
    std::optional<float> loudest;
    if (AudioMixer::Shared().held()) return loudest;
    for (const auto& v : AudioMixer::Shared().Voices())
        if (v.clip == clip && !v.paused && (!loudest || v.volume > *loudest)) loudest = v.volume;
    return loudest;
}

// Compare answers false to an operator it does not know, so this test keeps a typo from being
// reported as a wrong volume.
bool ValidOp(const std::string& op) {
    return op == "==" || op == "!=" || op == "<" || op == "<=" || op == ">" || op == ">=";
}

}  // namespace

void RegisterAudioScenarioCommands() {
    using Line = ScenarioRunner::Line;
    ScenarioRunner::Register("expect playing", 1, 1, [](const Line& l, std::string& f) {
        if (PlayingVolume(l.args[0])) return true;
        f = "expected " + l.args[0] + " playing, found it silent";
        return false;
    });
    ScenarioRunner::Register("expect not-playing", 1, 1, [](const Line& l, std::string& f) {
        if (!PlayingVolume(l.args[0])) return true;
        f = "expected " + l.args[0] + " not playing, found it playing";
        return false;
    });
    ScenarioRunner::Register("expect volume", 3, 3, [](const Line& l, std::string& f) {
        const auto volume = PlayingVolume(l.args[0]);
        // A silent clip fails whatever the comparison, so even `expect volume X == 0` needs a
        // voice that plays.
        if (!volume) return f = "expected the volume of " + l.args[0] + ", found it silent", false;
        if (!ValidOp(l.args[1])) return f = "unknown operator " + l.args[1], false;
        const Value found = Value::Number(*volume);
        if (ScenarioRunner::Compare(found, l.args[1], l.args[2])) return true;
        f = "expected the volume of " + l.args[0] + " " + l.args[1] + " " + l.args[2] + ", found " + found.ToString();
        return false;
    });
}

}  // namespace engine
