/*
 * Loads WAV files, mostly written by the fixture, and checks the length, channels and samples that
 * AudioClip reports at the mixer rate. Long clips take a second path: Load reads only the header,
 * and the samples are decoded when a device mix or samples() first asks for them. Clips are cached
 * by path, so a test that needs a fresh load uses a new name or clears the cache. A file that
 * cannot be played gives a null clip and a reason in the log.
 */
#include "AudioFixture.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace audiotest {
namespace {

using engine::AudioClip;

class AudioClipTest : public AudioFixture {};

TEST_F(AudioClipTest, DecodesPcmAndFloatToTheMixerRate) {
    struct Case {
        WavFormat wav;
        int64_t frames;
    };
    const Case cases[] = {
        {{1, 1, 44100, 16}, 4410},
        {{1, 2, 44100, 16}, 4410},
        {{3, 2, 44100, 32}, 441},
        {{1, 1, 22050, 16}, 2205},
        {{1, 2, 48000, 16}, 4800},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets its own name, because loading a path again would return the cached clip
        // of an earlier case.
        const std::string name = "Clip" + std::to_string(n++);
        WriteWav(assetDir / "Sounds" / (name + ".wav"), c.wav, c.frames);
        const auto clip = AudioClip::Load("Sounds/" + name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(clip->name(), name);
        EXPECT_EQ(clip->path(), "Sounds/" + name);
        EXPECT_EQ(clip->channels(), c.wav.channels);
        // The tolerance is two frames at 44100 Hz, which leaves room for rounding when the rate is
        // converted. 4800 frames at 48000 Hz must still last about 0.1 s.
        EXPECT_NEAR(clip->length(), static_cast<double>(c.frames) / c.wav.rate, 2.0 / 44100) << name;
        ASSERT_GT(clip->frames(), 10);
        const auto& s = clip->samples();
        EXPECT_NEAR(s[0], 0.5f, 1e-3f) << name;
        if (c.wav.channels == 2) {
            EXPECT_NEAR(s[1], -0.25f, 1e-3f) << name;
        }
        // Samples are interleaved, so a frame number is multiplied by the channel count to reach
        // its left sample: frame 2205 of a stereo clip starts at index 4410.
        const auto mid = static_cast<size_t>(clip->frames() / 2) * static_cast<size_t>(clip->channels());
        EXPECT_NEAR(s[mid], 0.5f, 1e-3f) << name;
    }
}

TEST_F(AudioClipTest, LongClipsAreStreamedAndDecodedOnlyWhenADeviceMixesThem) {
    // 48 kHz stereo over the streaming size: the frame count is known from the header alone.
    constexpr int64_t kFrames = 300000;
    WriteWav(assetDir / "Sounds" / "Long.wav", {1, 2, 48000, 16}, kFrames);
    const auto clip = AudioClip::Load("Sounds/Long");
    ASSERT_NE(clip, nullptr);
    EXPECT_FALSE(clip->decoded());
    // 300000 frames at 48 kHz become 275625 at 44.1 kHz, and this must be known while decoded() is
    // still false.
    EXPECT_EQ(clip->frames(), kFrames * 44100 / 48000);
    EXPECT_EQ(clip->channels(), 2);

    // The silent clock moves it on without decoding it.
    engine::AudioMixer mixer;
    const auto id = mixer.Start(clip, {});
    mixer.Advance(1.0);
    EXPECT_FALSE(clip->decoded());
    EXPECT_NEAR(mixer.TimeOf(id), 1.0f, 1e-3f);

    // A device's mix starts the decoding and waits for it where the clip stands.
    std::vector<float> out(2 * 64, 1.0f);
    mixer.Mix(out.data(), 64);
    // Decoding runs beside the test, so it is polled, with 2000 sleeps of 1 ms as the limit. A
    // failed decode then ends in the assertion below and not in an endless loop.
    for (int i = 0; i < 2000 && !clip->decoded(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(clip->decoded());
    // The voice must not have moved on while its samples were missing, or the sound would skip its
    // beginning.
    EXPECT_NEAR(mixer.TimeOf(id), 1.0f, 2e-3f);
    mixer.Mix(out.data(), 64);
    EXPECT_NEAR(out[0], 0.5f, 1e-3f);
    EXPECT_NEAR(out[1], -0.25f, 1e-3f);
    EXPECT_NEAR(mixer.TimeOf(id), 1.0f + 64.0f / 44100.0f, 2e-3f);
    EXPECT_EQ(clip->samples().size(), static_cast<size_t>(clip->frames() * 2));
}

TEST_F(AudioClipTest, LongClipsReadTheirDataOnlyWhenFirstDecoded) {
    constexpr int64_t kFrames = 300000;
    // A file that is gone by the first mix plays silence, with the reason in the log.
    WriteWav(assetDir / "Sounds" / "Gone.wav", {1, 2, 44100, 16}, kFrames);
    const auto gone = AudioClip::Load("Sounds/Gone");
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(gone->frames(), kFrames);
    // The file goes after Load has read the header but before anything has asked for samples, so
    // the decode is what fails.
    std::filesystem::remove(assetDir / "Sounds" / "Gone.wav");
    engine::Log::ClearCapture();
    // The buffer keeps the full length promised by the header, filled with zeros here, so
    // positions worked out from frames() still fit inside it.
    ASSERT_EQ(gone->samples().size(), static_cast<size_t>(kFrames * 2));
    EXPECT_EQ(gone->samples()[0], 0.0f);
    EXPECT_TRUE(engine::Log::Contains("audio: clip Sounds/Gone.wav: cannot read"));
    EXPECT_TRUE(engine::Log::Contains("decoded short; it plays silence"));

    // Headers past the start of a long file are still found.
    const std::filesystem::path late = assetDir / "Sounds" / "LateFormat.wav";
    WriteWav(late, {1, 1, 44100, 16}, kFrames);
    std::string bytes;
    {
        std::ifstream in(late, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    constexpr uint32_t kPad = 200000;
    std::string pad = std::string("JUNK") + std::string(4, '\0') + std::string(kPad, 'x');
    // Writes the chunk size low byte first, as RIFF requires: 200000 is 0x30D40, so the bytes are
    // 40 0D 03 00.
    for (int i = 0; i < 4; ++i) pad[4 + i] = static_cast<char>((kPad >> (8 * i)) & 0xff);
    // Offset 12 is just past "RIFF", the size and "WAVE", so the padding becomes the first chunk
    // and pushes the format and data headers 200008 bytes further in.
    bytes.insert(12, pad);
    {
        std::ofstream out(late, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    const auto clip = AudioClip::Load("Sounds/LateFormat");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->frames(), kFrames);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_NEAR(clip->samples()[kFrames / 2], 0.5f, 1e-3f);
}

TEST_F(AudioClipTest, ClipsAreCachedByPath) {
    const auto path = WriteClip("Tone", 0.1f);
    const auto first = AudioClip::Load(path);
    ASSERT_NE(first, nullptr);
    // With the file gone, the next Load can succeed only from the cache, and the one after
    // ClearCache must fail.
    std::filesystem::remove(assetDir / "Sounds/Tone.wav");
    EXPECT_EQ(AudioClip::Load(path), first);
    AudioClip::ClearCache();
    EXPECT_EQ(AudioClip::Load(path), nullptr);
}

TEST_F(AudioClipTest, MissingClipIsNullWithAnErrorLine) {
    EXPECT_EQ(AudioClip::Load("Sounds/NoSuchSound"), nullptr);
    EXPECT_TRUE(engine::Log::Contains("audio: no clip Sounds/NoSuchSound"));
}

TEST_F(AudioClipTest, UnplayableFilesAreErrorsNotCrashes) {
    struct Case {
        const char* name;
        WavFormat wav;
        const char* why;
    };
    // Each row departs from a playable format in a single property, so the logged reason can be
    // tied to that property.
    const Case cases[] = {
        {"EightBit", {1, 1, 44100, 8}, "only 16-bit PCM or 32-bit float"},
        {"Surround", {1, 6, 44100, 16}, "only mono or stereo"},
        {"NoData", {1, 1, 44100, 16, false}, "has no sound data"},
        {"NoRate", {1, 1, 0, 16}, "has no sample rate"},
    };
    for (const Case& c : cases) {
        WriteWav(assetDir / "Sounds" / (std::string(c.name) + ".wav"), c.wav, 100);
        engine::Log::ClearCapture();
        EXPECT_EQ(AudioClip::Load(std::string("Sounds/") + c.name), nullptr) << c.name;
        EXPECT_TRUE(engine::Log::Contains(c.why)) << c.name;
    }
    std::filesystem::create_directories(assetDir / "Sounds");
    using namespace std::string_literals;
    // The s suffix keeps the zero bytes inside the third text; a plain C string would end at the
    // first one. That text also claims a format chunk of 0xffffffff bytes, far more than the file
    // holds.
    for (const std::string& text : {""s, "RIFF"s, "RIFF\x10\0\0\0WAVEfmt \xff\xff\xff\xff"s, "not a wav file at all"s}) {
        {
            std::ofstream out(assetDir / "Sounds/Junk.wav", std::ios::binary);
            out << text;
        }
        AudioClip::ClearCache();
        // Every text is written to the same path, so an error line left from the previous one
        // would satisfy the check.
        engine::Log::ClearCapture();
        EXPECT_EQ(AudioClip::Load("Sounds/Junk"), nullptr) << text;
        EXPECT_TRUE(engine::Log::Contains("audio: clip Sounds/Junk:")) << text;
    }
}

TEST_F(AudioClipTest, TheGameSoundsDecode) {
    // These names are found in the usual asset roots, which the fixture keeps behind its temporary
    // folder.
    for (const char* name : {"MainSound", "ButtonSound", "JumpSound", "DJumpSound", "DeathSound", "CoinCollect",
                             "FootstepSound", "hoverSound"}) {
        const auto clip = AudioClip::Load(std::string("Sounds/") + name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(clip->name(), name);
        EXPECT_GT(clip->length(), 0.0f) << name;
    }
    EXPECT_EQ(AudioClip::Load("Sounds/MainSound")->channels(), 2);
}

}  // namespace
}  // namespace audiotest
