/*
 * Measures what the audio mixer costs in CPU time by filling device-sized blocks from several
 * looping sine tones, with no audio device involved.
 */
#include "engine/audio/AudioMixer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace {

using engine::AudioClip;
using engine::AudioMixer;

constexpr int kBlock = 1024;  // the device's buffer

std::shared_ptr<const AudioClip> Tone(int channels, float seconds, float hz) {
    const auto frames = static_cast<size_t>(seconds * AudioClip::kSampleRate);
    std::vector<float> s(frames * static_cast<size_t>(channels));
    // Samples are interleaved, so i / channels is the frame: in stereo, samples 6 and 7 both
    // belong to frame 3 and get the same value.
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = 0.2f * std::sin(6.2831853f * hz * static_cast<float>(i / static_cast<size_t>(channels)) / AudioClip::kSampleRate);
    return AudioClip::FromSamples("Tone", channels, std::move(s));
}

// Eight playing sources (two stereo, six mono; all looping so none drops out) mixed for one
// second of output; core_percent is the share of one core that second costs.
void BM_MixEightSourcesForOneSecond(benchmark::State& state) {
    AudioMixer mixer;
    for (int i = 0; i < 8; ++i) {
        const int channels = i < 2 ? 2 : 1;
        // Lengths run from 0.3 s to 3.1 s and pitches from 220 to 990 Hz, so the loops wrap at
        // different moments.
        mixer.Start(Tone(channels, 0.3f + 0.4f * static_cast<float>(i), 220.0f + 110.0f * static_cast<float>(i)),
                    {static_cast<uint64_t>(i + 1), 0.8f, 1.0f, true});
    }
    std::vector<float> out(kBlock * AudioMixer::kChannels);
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int done = 0; done < AudioClip::kSampleRate; done += kBlock) {
            // The last block is cut to what is left, so each pass mixes exactly one second.
            mixer.Mix(out.data(), std::min(kBlock, AudioClip::kSampleRate - done));
            benchmark::DoNotOptimize(out.data());
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // Average seconds spent per mixed second: 0.004 s a pass gives 0.4 percent.
    state.counters["core_percent"] = 100.0 * seconds / static_cast<double>(state.iterations());
    state.counters["voices"] = static_cast<double>(mixer.voiceCount());
}
BENCHMARK(BM_MixEightSourcesForOneSecond)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
