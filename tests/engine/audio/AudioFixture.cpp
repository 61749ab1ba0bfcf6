/*
 * Writes small WAV files with known sample values and prepares an engine whose audio runs on the
 * silent clock. SetUp puts a temporary asset folder ahead of the usual roots and empties the clip
 * cache and the shared mixer, which outlive a single test; TearDown empties them again and
 * restores the roots. Sources are built from scene JSON, and what they play is read back from the
 * shared mixer.
 */
#include "AudioFixture.h"

#include "engine/core/Engine.h"
#include "engine/platform/AssetFiles.h"

#include <cstring>
#include <fstream>

namespace audiotest {

namespace {
// Writes the lowest bytes of v in little-endian order, whatever the host's own order: 44100 in
// four bytes is 44 AC 00 00.
void Put(std::ofstream& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}
}  // namespace

void WriteWav(const std::filesystem::path& file, const WavFormat& wav, int64_t frames, std::vector<float> level) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    const uint32_t block = wav.channels * (wav.bits / 8u);
    const auto dataBytes = static_cast<uint32_t>(frames) * block;
    out.write("RIFF", 4);
    // The RIFF size counts everything after itself: "WAVE", the 12-byte LIST chunk, the 24-byte
    // format chunk and the data chunk. 100 mono 16-bit frames give 40 + 8 + 200 = 248.
    Put(out, 4 + 12 + 24 + (wav.withData ? 8 + dataBytes : 0), 4);
    out.write("WAVE", 4);
    // An unknown chunk first: readers must skip it.
    out.write("LIST", 4);
    Put(out, 4, 4);
    out.write("INFO", 4);
    out.write("fmt ", 4);
    Put(out, 16, 4);
    Put(out, wav.format, 2);
    Put(out, wav.channels, 2);
    Put(out, wav.rate, 4);
    Put(out, wav.rate * block, 4);
    Put(out, block, 2);
    Put(out, wav.bits, 2);
    if (!wav.withData) return;
    out.write("data", 4);
    Put(out, dataBytes, 4);
    for (int64_t f = 0; f < frames; ++f) {
        for (uint16_t c = 0; c < wav.channels; ++c) {
            // Levels repeat when there are more channels than levels, so six channels alternate
            // 0.5 and -0.25. The list must not be empty, since its size is the divisor.
            const float v = level[c % level.size()];
            if (wav.format == 3) {
                uint32_t bits = 0;
                std::memcpy(&bits, &v, 4);
                Put(out, bits, 4);
            } else if (wav.bits == 16) {
                // Goes through int16_t first because converting a negative float straight to an
                // unsigned type is undefined. -0.25 becomes -8191.
                Put(out, static_cast<uint16_t>(static_cast<int16_t>(v * 32767.0f)), 2);
            } else {
                // 8-bit WAV samples are unsigned with silence at 128, so 0.5 is stored as 191.
                Put(out, static_cast<uint32_t>(128 + v * 127.0f), wav.bits / 8);
            }
        }
    }
}

void AudioFixture::SetUp() {
    EngineFixture::SetUp();
    assetDir = dataDir / "assets";
    savedRoots_ = engine::AssetFiles::roots();
    auto roots = savedRoots_;
    // The first place lets a test's file win over one of the same name in the usual roots.
    roots.insert(roots.begin(), assetDir);
    engine::AssetFiles::SetRoots(roots);
    engine::AudioClip::ClearCache();
    engine::AudioMixer::Shared().Clear();
    engine::Engine::Get().AddSystem(&audio);
}

void AudioFixture::TearDown() {
    EngineFixture::TearDown();
    // The engine was given the address of a fixture member, so it must let go of it before the
    // fixture is destroyed.
    engine::Engine::Get().RemoveSystem(&audio);
    engine::AudioMixer::Shared().Clear();
    engine::AudioClip::ClearCache();
    engine::AssetFiles::SetRoots(savedRoots_);
}

std::string AudioFixture::WriteClip(const std::string& name, float seconds, uint16_t channels) {
    WavFormat wav;
    wav.channels = channels;
    WriteWav(assetDir / "Sounds" / (name + ".wav"), wav, static_cast<int64_t>(seconds * 44100.0f));
    return "Sounds/" + name;
}

engine::AudioSource* AudioFixture::MakeSource(const std::string& fields) {
    const std::string json = R"({"name": "Speaker", "components": [{"type": "AudioSource")" +
                             (fields.empty() ? std::string() : ", " + fields) + "}]}";
    auto roots = engine::SceneManager::Instance().BuildFromJson(json, "test", nullptr);
    return roots.empty() ? nullptr : roots.front()->GetComponent<engine::AudioSource>();
}

size_t AudioFixture::CountPlaying(const std::string& clip) const {
    size_t n = 0;
    for (const auto& v : Voices())
        if (v.clip == clip && !v.paused) ++n;
    return n;
}

}  // namespace audiotest
