/*
 * Checks the audio system with and without a sound device, then the scenario commands that ask
 * what is playing. SDL's driver is forced by a hint, so the outcome does not depend on the
 * machine: an unknown driver makes the system fall back to the silent clock, and the dummy driver
 * calls back from its own thread. The scenario tests run script lines against one playing source
 * and compare the failure text.
 */
#include "AudioFixture.h"

#include "engine/testing/AudioScenarioCommands.h"
#include "engine/core/Log.h"
#include "engine/testing/ScenarioRunner.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace audiotest {
namespace {

using engine::AudioSystem;

// Forces SDL's audio driver for one test.
class DriverHint {
public:
    // Override priority makes the hint win over the environment variable of the same setting. The
    // hint must be set before the AudioSystem is built, since SDL reads it when audio is opened.
    explicit DriverHint(const char* driver) { SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE); }
    ~DriverHint() { SDL_ResetHint(SDL_HINT_AUDIODRIVER); }
};

class AudioSystemTest : public AudioFixture {};

TEST_F(AudioSystemTest, WithoutADeviceItWarnsAndKeepsTheSilentClock) {
    DriverHint hint("nosuchdriver");
    AudioSystem device(AudioSystem::Mode::Device);
    EXPECT_STREQ(device.backend().name(), "null");
    EXPECT_TRUE(engine::Log::Contains("audio: no sound device"));

    auto* s = MakeSource(R"("clip": ")" + WriteClip("Tone", 1.0f) + R"(")");
    // Swaps the fixture's system for the one under test. With both installed, each could move the
    // shared mixer, and half a second might count twice.
    engine::Engine::Get().RemoveSystem(&audio);
    engine::Engine::Get().AddSystem(&device);
    Seconds(0.5f);
    // The device system is a local object, so it is taken out of the engine before it goes out of
    // scope.
    engine::Engine::Get().RemoveSystem(&device);
    engine::Engine::Get().AddSystem(&audio);
    EXPECT_NEAR(s->time(), 0.5f, 1e-3f);
}

TEST_F(AudioSystemTest, ADeviceCallbackMovesTheVoicesOn) {
    DriverHint hint("dummy");
    AudioSystem device(AudioSystem::Mode::Device);
    ASSERT_STREQ(device.backend().name(), "sdl");
    auto* s = MakeSource(R"("clip": ")" + WriteClip("Tone", 1.0f) + R"(", "loop": true)");
    // The callback runs on SDL's thread while the main thread keeps changing the voices.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // No frames are run here, so only the device's callback can move the time. The deadline turns
    // a callback that never comes into a failed check instead of a hang.
    while (s->time() == 0.0f && std::chrono::steady_clock::now() < deadline) {
        s->SetVolume(0.5f);
        // This may start a one-shot every 5 ms until the mixer is full; the looping clip survives
        // that, because room is made by dropping one-shots.
        s->PlayOneShot(s->clip());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GT(s->time(), 0.0f);
    EXPECT_TRUE(s->isPlaying());
}

class AudioScenarioTest : public AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        engine::RegisterAudioScenarioCommands();
        // The JSON does not mention playOnAwake, and the source plays by default, so Tone is
        // already sounding when the first line runs.
        source = MakeSource(R"("clip": ")" + WriteClip("Tone", 1.0f) + R"(", "volume": 0.5)");
    }
    // Runs one script line; returns the failure text ("" when it passed).
    std::string Run(const std::string& line) {
        engine::ScenarioRunner runner;
        std::string error;
        // The prefix keeps a line that could not be parsed apart from an expectation that was not
        // met.
        if (!runner.Parse(line, error)) return "parse: " + error;
        return runner.BeforeFrame() ? std::string() : runner.failure();
    }
    engine::AudioSource* source = nullptr;
};

TEST_F(AudioScenarioTest, ExpectationsReadWhatPlays) {
    struct Case {
        const char* line;
        const char* failure;  // empty: passes
    };
    const Case cases[] = {
        {"expect playing Tone", ""},
        {"expect not-playing Other", ""},
        {"expect volume Tone == 0.5", ""},
        {"expect volume Tone < 0.6", ""},
        {"expect playing Other", "expected Other playing, found it silent"},
        {"expect not-playing Tone", "expected Tone not playing, found it playing"},
        {"expect volume Tone > 0.5", "expected the volume of Tone > 0.5, found 0.5"},
        {"expect volume Other == 1", "found it silent"},
        {"expect volume Tone ~ 1", "unknown operator ~"},
        {"expect playing", "wrong number of arguments"},
    };
    for (const Case& c : cases) {
        const std::string failure = Run(c.line);
        if (*c.failure == '\0') {
            EXPECT_EQ(failure, "") << c.line;
        } else {
            // Looks for a part of the message, so a row needs to give only the words that identify
            // the failure.
            EXPECT_NE(failure.find(c.failure), std::string::npos) << c.line << " -> " << failure;
        }
    }
}

TEST_F(AudioScenarioTest, OneShotsCountWhileTheyLastAndPausedSoundsDoNot) {
    const auto blip = engine::AudioClip::Load(WriteClip("Blip", 0.1f));
    source->PlayOneShot(blip, 0.5f);
    EXPECT_EQ(Run("expect playing Blip"), "");
    // The source's volume of 0.5 times the one-shot's scale of 0.5 gives 0.25.
    EXPECT_EQ(Run("expect volume Blip == 0.25"), "");
    Seconds(0.2f);
    EXPECT_EQ(Run("expect not-playing Blip"), "");
    // Tone lasts 1 s and only 0.2 s has passed, so it is silent because of the pause, not because
    // it ended.
    source->Pause();
    EXPECT_EQ(Run("expect not-playing Tone"), "");
}

}  // namespace
}  // namespace audiotest
