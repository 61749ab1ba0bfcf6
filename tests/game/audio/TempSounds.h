#pragma once

#include "engine/platform/AssetFiles.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/SceneManager.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace testsupport {

// Short WAV files in a folder of their own, put first among the asset roots for the test's
// lifetime (the clip cache is emptied on both ends).
class TempSounds {
public:
    explicit TempSounds(std::filesystem::path root) : root_(std::move(root)), saved_(engine::AssetFiles::roots()) {
        std::filesystem::create_directories(root_ / "Sounds");
        auto roots = saved_;
        roots.insert(roots.begin(), root_);
        engine::AssetFiles::SetRoots(roots);
        engine::AudioClip::ClearCache();
    }
    ~TempSounds() {
        engine::AssetFiles::SetRoots(saved_);
        engine::AudioClip::ClearCache();
    }
    TempSounds(const TempSounds&) = delete;
    TempSounds& operator=(const TempSounds&) = delete;

    // A mono 16-bit tone of `seconds` as Sounds/<name>.wav.
    void Add(const std::string& name, float seconds = 0.5f) {
        const auto frames = static_cast<uint32_t>(seconds * engine::AudioClip::kSampleRate);
        std::ofstream out(root_ / "Sounds" / (name + ".wav"), std::ios::binary);
        auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        out.write("RIFF", 4);
        u32(36 + frames * 2);
        out.write("WAVEfmt ", 8);
        u32(16);
        u16(1);  // PCM
        u16(1);  // mono
        u32(engine::AudioClip::kSampleRate);
        u32(engine::AudioClip::kSampleRate * 2);
        u16(2);
        u16(16);
        out.write("data", 4);
        u32(frames * 2);
        for (uint32_t i = 0; i < frames; ++i) u16(static_cast<uint16_t>((i / 50) % 2 ? 4000 : -4000));
    }
    // A file under the name that is no WAV at all.
    void AddBroken(const std::string& name) {
        std::ofstream(root_ / "Sounds" / (name + ".wav")) << "not a sound";
    }

private:
    std::filesystem::path root_;
    std::vector<std::filesystem::path> saved_;
};

}  // namespace testsupport
