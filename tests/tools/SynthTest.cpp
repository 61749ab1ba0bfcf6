/*
 * Tests the synthesiser from single parts up to whole sounds. The encoder, envelope, limiter,
 * oscillator and sequencer are driven directly, while the renderer tests build a JSON recipe and
 * render it to an AudioBuffer. That buffer is either measured as floats, with MeasureSeam for
 * clicks at a loop's joint and Energy for where sound falls, or encoded to WAV and read back by
 * PeakPcm. The last test puts every JSON recipe in the sound directory through the same checks.
 */
#include "synth/AudioBuffer.h"
#include "synth/Envelope.h"
#include "synth/Limiter.h"
#include "synth/Oscillator.h"
#include "synth/Renderer.h"
#include "synth/Sequencer.h"
#include "synth/WavWriter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using synth::AudioBuffer;

constexpr int kSr = synth::Renderer::kSampleRate;
// Largest 16-bit sample at or below -1 dBFS (full scale 32768).
const int kMinusOneDbfs = static_cast<int>(std::floor(32768.0 * std::pow(10.0, -1.0 / 20.0)));

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    // Bytes are little-endian. The top byte is cast first because a uint8_t promotes to signed
    // int, where shifting 0x80 or more by 24 reaches the sign bit. Nothing checks bounds: at + 3
    // must be inside the vector.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }
std::string Tag(const std::vector<uint8_t>& b, size_t at) { return std::string(b.begin() + at, b.begin() + at + 4); }

int PeakPcm(const std::vector<uint8_t>& wav) {
    int peak = 0;
    // Samples start after the 44-byte header, and all channels count together. The cast restores
    // the sign; abs then works on int, so -32768 gives 32768 without overflow.
    for (size_t i = 44; i + 1 < wav.size(); i += 2) peak = std::max(peak, std::abs(static_cast<int16_t>(U16(wav, i))));
    return peak;
}

float Step(const AudioBuffer& b, int c, size_t i, size_t j) { return std::fabs(b.At(c, j) - b.At(c, i)); }

// The jump from the last sample to the first, against the largest jump within `window`
// samples on either side of that seam.
struct Seam {
    float wrap = 0.0f;
    float nearby = 0.0f;
};
// Judging the wrap against nearby steps allows for a signal that is steep anyway. A window of 64
// compares the 63 neighbouring pairs at each end. The buffer needs at least `window` frames, or n
// - 2 - i wraps below zero.
Seam MeasureSeam(const AudioBuffer& b, int c, size_t window) {
    const size_t n = b.Frames();
    Seam s{Step(b, c, n - 1, 0), 0.0f};
    for (size_t i = 0; i + 1 < window; ++i) {
        s.nearby = std::max(s.nearby, Step(b, c, i, i + 1));
        s.nearby = std::max(s.nearby, Step(b, c, n - 2 - i, n - 1 - i));
    }
    return s;
}

size_t Frame(double seconds) { return static_cast<size_t>(seconds * kSr); }

double Energy(const AudioBuffer& b, size_t from, size_t to) {
    double e = 0.0;
    // A plain sum over channel 0 in [from, to), not an average, so two results compare directly
    // only for ranges of equal length.
    for (size_t i = from; i < to; ++i) e += double(b.At(0, i)) * b.At(0, i);
    return e;
}

json Sine(double attack, double decay, double sustain, double release) {
    return {{"wave", "sine"}, {"env", {{"attack", attack}, {"decay", decay}, {"sustain", sustain}, {"release", release}}}};
}

TEST(WavWriter, HeaderSizesAndInterleavedLittleEndianSamples) {
    AudioBuffer b(2, 5);
    for (size_t i = 0; i < 5; ++i) {
        b.At(0, i) = 0.5f;
        b.At(1, i) = -1.0f;
    }
    const auto wav = synth::WavWriter::Encode(b, kSr);

    // Five frames of two 16-bit channels are 20 bytes, 64 with the header; the RIFF size is then
    // 56 and the data size 20.
    ASSERT_EQ(wav.size(), 44u + 5 * 2 * 2);
    EXPECT_EQ(Tag(wav, 0), "RIFF");
    EXPECT_EQ(U32(wav, 4), wav.size() - 8);
    EXPECT_EQ(Tag(wav, 8), "WAVE");
    EXPECT_EQ(Tag(wav, 12), "fmt ");
    EXPECT_EQ(U32(wav, 16), 16u);
    EXPECT_EQ(U16(wav, 20), 1u);
    EXPECT_EQ(U16(wav, 22), 2u);
    EXPECT_EQ(U32(wav, 24), static_cast<uint32_t>(kSr));
    EXPECT_EQ(U32(wav, 28), static_cast<uint32_t>(kSr) * 4);
    EXPECT_EQ(U16(wav, 32), 4u);
    EXPECT_EQ(U16(wav, 34), 16u);
    EXPECT_EQ(Tag(wav, 36), "data");
    EXPECT_EQ(U32(wav, 40), wav.size() - 44);
    // The offsets 44, 46 and 48 hold left, right, left, which proves the interleaving. The values
    // fit a scale of 32767 with rounding: 0.5 gives 16383.5, then 16384.
    EXPECT_EQ(static_cast<int16_t>(U16(wav, 44)), 16384);
    EXPECT_EQ(static_cast<int16_t>(U16(wav, 46)), -32767);
    EXPECT_EQ(static_cast<int16_t>(U16(wav, 48)), 16384);
}

TEST(Envelope, ReleaseStartsFromTheCurrentLevelAndEndsAtZero) {
    const synth::Adsr adsr{0.01, 0.05, 0.3, 0.1};
    // The gates end the note in the attack (before 0.01 s), in the decay (before 0.06 s) and in
    // the sustain.
    for (double gate : {0.005, 0.03, 0.2}) {
        const synth::Envelope env(adsr, gate);
        const double dt = 1.0 / kSr;
        EXPECT_NEAR(env.Level(gate - dt), env.Level(gate + dt), 0.01) << "gate " << gate;
        EXPECT_EQ(env.Level(env.Length()), 0.0);
        EXPECT_GT(env.Level(env.Length() - 0.02), 0.0);
    }
}

TEST(Limiter, HoldsThresholdAndRecoversAwayFromThePeak) {
    AudioBuffer b(2, kSr);
    for (size_t i = 0; i < b.Frames(); ++i) b.At(0, i) = b.At(1, i) = 0.1f * std::sin(0.05f * static_cast<float>(i));
    // One spike in one channel. The -6 dB threshold is about 0.501, so the gain must fall to 0.501
    // / 4, about 0.125, which is why the quiet channel is expected below 0.2 of its old level.
    b.At(1, 20000) = 4.0f;
    const AudioBuffer before = b;

    synth::Limiter(-6.0, 0.003, 0.05, kSr).Process(b, false);

    EXPECT_LE(b.Peak(), std::pow(10.0, -6.0 / 20.0) + 1e-6);
    // The gain glides into the peak: the quiet channel moves no faster than its own sine plus
    // the look-ahead ramp, so the limiting itself makes no click.
    float maxStep = 0.0f;
    for (size_t i = 1; i < b.Frames(); ++i) maxStep = std::max(maxStep, Step(b, 0, i - 1, i));
    // The sine moves at most 0.1 * 0.05 per sample; the ramp adds at most 0.1 spread over the
    // 0.003 s look-ahead. The last factor leaves 10 % of room.
    EXPECT_LT(maxStep, 0.1f * (0.05f + 1.0f / (0.003f * kSr)) * 1.1f);
    // The other channel dips with it; far from the peak nothing is touched.
    EXPECT_LT(std::fabs(b.At(0, 20000)), std::fabs(before.At(0, 20000)) * 0.2f + 1e-6f);
    for (size_t i : {1000u, 10000u, 40000u}) EXPECT_NEAR(b.At(0, i), before.At(0, i), 1e-4);
}

TEST(Renderer, LoudMixEndsAtOrBelowMinusOneDbfs) {
    const json recipe = {
        {"channels", 2},
        {"length", 0.5},
        {"events",
         {{{"at", 0.0}, {"dur", 0.4}, {"freq", 110}, {"pan", -1.0}, {"voice", {{"wave", "saw"}}}},
          {{"at", 0.1}, {"dur", 0.3}, {"freq", 55}, {"voice", {{"wave", "square"}}}}}},
        {"master", {{"gain_db", 30}, {"limiter", {{"threshold_db", -6}}}, {"normalize", false}}}};
    const auto wav = synth::WavWriter::Encode(synth::Renderer(recipe).Render(), kSr);
    EXPECT_LE(PeakPcm(wav), kMinusOneDbfs);
}

TEST(Renderer, NoteRingingPastTheLoopEndContinuesAtTheStart) {
    // The note is held to 0.55 s and released until 0.60 s, so its last 0.1 s belongs at the start
    // of the 0.5 s loop.
    const json recipe = {
        {"length", 0.5},
        {"loop", true},
        {"events", {{{"at", 0.45}, {"dur", 0.1}, {"freq", 233}, {"voice", Sine(0.005, 0.0, 1.0, 0.05)}}}}};
    const AudioBuffer out = synth::Renderer(recipe).Render();

    ASSERT_EQ(out.Frames(), static_cast<size_t>(kSr / 2));
    const Seam seam = MeasureSeam(out, 0, 64);
    // Rules out silence, where both steps would be 0 and the next check would pass without proving
    // anything.
    EXPECT_GT(seam.nearby, 0.01f);
    EXPECT_LE(seam.wrap, seam.nearby * 1.05f);
}

TEST(Renderer, EchoesOfTheLoopEndSoundAtItsStart) {
    const json recipe = {
        {"length", 0.5},
        {"loop", true},
        {"events", {{{"at", 0.4}, {"dur", 0.02}, {"freq", 800}, {"delay", 1.0}, {"voice", Sine(0.002, 0.02, 0.0, 0.01)}}}},
        {"master", {{"delay", {{"time", 0.3}, {"feedback", 0.0}}}}}};
    const AudioBuffer out = synth::Renderer(recipe).Render();

    // The blip at 0.4 s repeats at 0.7 s, which in the loop is 0.2 s.
    const double echo = Energy(out, Frame(0.19), Frame(0.24));
    // Same 0.05 s length as the echo's range, so the two sums compare directly.
    const double blip = Energy(out, Frame(0.39), Frame(0.44));
    EXPECT_GT(echo, blip * 0.5);
    EXPECT_LT(Energy(out, Frame(0.05), Frame(0.15)), echo * 1e-3);
}

TEST(Renderer, DroneClosesOnItself) {
    // 217.3 Hz makes 108.65 cycles in 0.5 s, so simply cutting it would leave a step at the seam.
    // 100 Hz fits exactly 50 cycles; there the filter's state has to match at both ends.
    const json recipe = {
        {"length", 0.5},
        {"loop", true},
        {"events",
         {{{"drone", true}, {"voice", {{"wave", "sine"}, {"freq", 217.3}}}},
          {{"drone", true},
           {"voice", {{"wave", "sine"}, {"freq", 100}, {"filters", {{{"type", "lowpass"}, {"freq", 100}}}}}}}}}};
    const AudioBuffer out = synth::Renderer(recipe).Render();
    const Seam seam = MeasureSeam(out, 0, 64);
    EXPECT_LE(seam.wrap, seam.nearby * 1.5f);
}

TEST(Renderer, LimiterGainWrapsAroundALoop) {
    // A loud hit right at the loop start: the limiter must already be pulling the steady tone
    // down at the end of the loop, or the gain jumps at the seam.
    const json hit = {{"wave", "square"}, {"env", {{"attack", 0.0005}, {"decay", 0.1}, {"sustain", 0.0}, {"release", 0.01}}}};
    // The hit at 0.0015 s lies inside the 0.003 s look-ahead, so the gain must start falling
    // 0.0015 s before the seam, at 0.4985 s.
    const json recipe = {
        {"length", 0.5},
        {"loop", true},
        {"events",
         {{{"drone", true}, {"voice", {{"wave", "triangle"}, {"freq", 220}}}, {"gain_db", -20}},
          {{"at", 0.0015}, {"dur", 0.1}, {"freq", 100}, {"voice", hit}, {"gain_db", 20}}}},
        {"master", {{"limiter", {{"threshold_db", -10}, {"lookahead", 0.003}, {"release", 0.05}}}}}};
    const AudioBuffer out = synth::Renderer(recipe).Render();
    const Seam seam = MeasureSeam(out, 0, 64);
    EXPECT_LE(seam.wrap, seam.nearby * 1.5f);
}

TEST(Oscillator, PulseSawAndTriangleAreCentred) {
    for (synth::Wave wave : {synth::Wave::Square, synth::Wave::Saw, synth::Wave::Triangle}) {
        // An uncorrected pulse of +1 and -1 at duty 0.2 would average 0.2 - 0.8 = -0.6, so the
        // uneven duty is the telling case.
        for (double duty : {0.5, 0.2}) {
            synth::Oscillator osc(wave, kSr, 1, duty);
            double sum = 0.0;
            const int n = kSr;  // a whole number of cycles at 441 Hz
            for (int i = 0; i < n; ++i) sum += osc.Next(441.0);
            EXPECT_NEAR(sum / n, 0.0, 0.01) << static_cast<int>(wave) << " duty " << duty;
        }
    }
}

TEST(Renderer, MisspeltRecipeFieldIsRejected) {
    const json recipe = {
        {"length", 0.1},
        {"events", {{{"at", 0.0}, {"dur", 0.05}, {"voice", {{"wave", "sine"}, {"env", {{"atack", 0.01}}}}}}}}};
    EXPECT_THROW(synth::Renderer{recipe}, std::runtime_error);
}

TEST(Sequencer, TiesChordsAndStepTimes) {
    const synth::Sequencer seq(120.0, 4, 2);
    const json track = {{"grid", 4},
                        {"gate", 1.0},
                        {"patterns", {{"a", "A4 _ . C5+E5"}, {"b", "_ x . ."}}},
                        {"arrangement", "a b"}};
    const auto notes = seq.Notes(track);

    // Each step lasts 0.5 s. A4 fills steps 0 and 1, the chord steps 3 and 4, and the unpitched
    // "x" falls on step 5, at 2.5 s.
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_DOUBLE_EQ(notes[0].at, 0.0);
    EXPECT_DOUBLE_EQ(notes[0].gate, 1.0);
    ASSERT_EQ(notes[0].freqs.size(), 1u);
    EXPECT_NEAR(notes[0].freqs[0], 440.0, 1e-9);
    // The chord is held over the bar line by the next bar's "_".
    EXPECT_DOUBLE_EQ(notes[1].at, 1.5);
    EXPECT_DOUBLE_EQ(notes[1].gate, 1.0);
    ASSERT_EQ(notes[1].freqs.size(), 2u);
    EXPECT_NEAR(notes[1].freqs[1], 659.2551, 1e-3);
    EXPECT_DOUBLE_EQ(notes[2].at, 2.5);
    EXPECT_TRUE(notes[2].freqs.empty());
}

TEST(ShippedSounds, StayUnderTheCeilingAndLoopOrEndCleanly) {
    std::vector<std::filesystem::path> recipes;
    for (const auto& e : std::filesystem::directory_iterator(JETSTRIDE_SOUND_RECIPE_DIR))
        if (e.path().extension() == ".json") recipes.push_back(e.path());
    // Without this an empty directory would pass with nothing checked.
    ASSERT_FALSE(recipes.empty());

    for (const auto& path : recipes) {
        SCOPED_TRACE(path.filename().string());
        std::ifstream in(path);
        const synth::Renderer renderer(json::parse(in));
        const AudioBuffer out = renderer.Render();
        const auto wav = synth::WavWriter::Encode(out, kSr);

        const int peak = PeakPcm(wav);
        EXPECT_LE(peak, kMinusOneDbfs);
        EXPECT_GT(peak, 32768 / 10);
        for (int c = 0; c < out.Channels(); ++c) {
            if (renderer.Loops()) {
                const Seam seam = MeasureSeam(out, c, 256);
                EXPECT_LE(seam.wrap, seam.nearby * 1.5f) << "channel " << c;
            } else {
                // A one-shot sound must start near zero and end on exactly zero, or playback
                // clicks at its edges.
                EXPECT_LT(std::fabs(out.At(c, 0)), 0.01f);
                EXPECT_EQ(out.At(c, out.Frames() - 1), 0.0f);
            }
        }
    }
}

}  // namespace
