#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "support/EngineFixture.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace audiotest {

struct WavFormat {
    uint16_t format = 1;  // 1 PCM, 3 float
    uint16_t channels = 1;
    uint32_t rate = 44100;
    uint16_t bits = 16;
    bool withData = true;
};

// A WAV file of `frames` frames, every sample of channel c at level[c] (full scale 1).
void WriteWav(const std::filesystem::path& file, const WavFormat& wav, int64_t frames, std::vector<float> level = {0.5f, -0.25f});

// An engine with the silent audio clock installed and a temporary asset folder in front of the
// usual ones (restored afterwards).
class AudioFixture : public testsupport::EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes <tmp>/Sounds/<name>.wav and returns its asset path "Sounds/<name>".
    std::string WriteClip(const std::string& name, float seconds, uint16_t channels = 1);
    // A source on a new object, built from the component's JSON fields.
    engine::AudioSource* MakeSource(const std::string& fields);
    std::vector<engine::AudioMixer::VoiceInfo> Voices() const { return engine::AudioMixer::Shared().Voices(); }
    size_t CountPlaying(const std::string& clip) const;

    std::filesystem::path assetDir;
    engine::AudioSystem audio{engine::AudioSystem::Mode::Null};

private:
    std::vector<std::filesystem::path> savedRoots_;
};

}  // namespace audiotest
