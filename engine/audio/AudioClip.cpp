/*
 * Reads WAV files into float samples at the mixer's rate and caches the resulting clips by path.
 * Loading takes the start of the file, checks its header, and then either decodes at once or,
 * above kStreamBytes, makes a clip that knows its length but holds a decode function instead of
 * samples. That function runs once, on whichever thread first calls samples(), often the worker
 * that TrySamples starts. The atomic decoded_ flag tells other threads when samples_ may be read
 * without waiting.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/Log.h"
#include "engine/platform/AssetFiles.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <cstring>
#include <map>
#include <span>

namespace engine {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// WAV numbers are little-endian; putting them together byte by byte works at any alignment and on
// any host byte order.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

struct WavFormat {
    uint16_t format = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t bits = 0;
};

// Whatever is not PCM is taken as 32-bit float, so the format must have passed ReadHeader first.
// Dividing by 32768 maps -32768 to exactly -1.0 and 32767 to just under 1.0. Bytes left over after
// the last whole sample are dropped.
std::vector<float> ToFloat(const WavFormat& fmt, const uint8_t* data, size_t bytes) {
    std::vector<float> out;
    if (fmt.format == kFormatPcm) {
        out.resize(bytes / 2);
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = static_cast<float>(static_cast<int16_t>(U16(data + 2 * i))) / 32768.0f;
    } else {
        out.resize(bytes / 4);
        for (size_t i = 0; i < out.size(); ++i) {
            const uint32_t bits = U32(data + 4 * i);
            // Copying the bits reinterprets them as a float without breaking the aliasing rules.
            std::memcpy(&out[i], &bits, sizeof(float));
        }
    }
    return out;
}

// Linear resampling to the mixer's rate; the game's sounds are already at that rate.
std::vector<float> Resample(std::vector<float> in, int channels, uint32_t rate) {
    if (rate == static_cast<uint32_t>(AudioClip::kSampleRate)) return in;
    const size_t inFrames = in.size() / static_cast<size_t>(channels);
    // Source frames per output frame: at 22050 Hz the step is 0.5, so 100 frames become 200.
    // WavInfo::Frames repeats this arithmetic and must change along with it.
    const double step = static_cast<double>(rate) / AudioClip::kSampleRate;
    const auto outFrames = static_cast<size_t>(std::floor(static_cast<double>(inFrames) / step));
    std::vector<float> out(outFrames * static_cast<size_t>(channels));
    for (size_t f = 0; f < outFrames; ++f) {
        const double pos = static_cast<double>(f) * step;
        const auto i0 = static_cast<size_t>(pos);
        // The last source frame has no successor, so it is blended with itself. With 100 frames
        // and a step of 0.5, output frame 199 falls at 99.5 and would otherwise read frame 100.
        const size_t i1 = std::min(i0 + 1, inFrames - 1);
        const auto t = static_cast<float>(pos - static_cast<double>(i0));
        for (int c = 0; c < channels; ++c) {
            const float a = in[i0 * static_cast<size_t>(channels) + static_cast<size_t>(c)];
            const float b = in[i1 * static_cast<size_t>(channels) + static_cast<size_t>(c)];
            out[f * static_cast<size_t>(channels) + static_cast<size_t>(c)] = a + (b - a) * t;
        }
    }
    return out;
}

// What a WAV file's header says, and where in it the sound data lies.
struct WavInfo {
    WavFormat fmt;
    size_t dataAt = 0;
    size_t dataBytes = 0;

    // The length in frames after resampling, worked out without decoding, so that a streamed clip
    // can report it from the start. It must agree with Resample, or Decode will cut the samples or
    // replace them with silence. Call it only after ReadHeader has succeeded: zero channels or
    // bits would make it divide by zero.
    int64_t Frames() const {
        const size_t bytesPerFrame = static_cast<size_t>(fmt.bits / 8) * fmt.channels;
        const auto inFrames = static_cast<int64_t>(dataBytes / bytesPerFrame);
        if (fmt.rate == static_cast<uint32_t>(AudioClip::kSampleRate)) return inFrames;
        const double step = static_cast<double>(fmt.rate) / AudioClip::kSampleRate;
        return static_cast<int64_t>(std::floor(static_cast<double>(inFrames) / step));
    }
};

// The chunk headers only; the sound data is left as it is. `text` may be only the start of a
// file of `total` bytes: the data chunk is measured against the whole file.
bool ReadHeader(const std::string& name, const std::string& text, size_t total, WavInfo& info, std::string& error) {
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    const std::filesystem::path file(name);
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = file.string() + " is not a WAV file";
        return false;
    }
    WavFormat& fmt = info.fmt;
    bool hasData = false;
    // Each chunk is a four-byte tag and a four-byte size, followed by that many bytes. Tags other
    // than these two are stepped over.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint8_t* chunk = bytes.data() + at;
        const size_t size = U32(chunk + 4);
        // The part of the chunk that is in hand; the format fields are read only if they lie
        // inside it.
        const size_t avail = std::min(size, bytes.size() - at - 8);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && avail >= 16) {
            fmt.format = U16(chunk + 8);
            fmt.channels = U16(chunk + 10);
            fmt.rate = U32(chunk + 12);
            fmt.bits = U16(chunk + 22);
            // The extensible format keeps the real format code in the first two bytes of its
            // sub-format field, 24 bytes into the chunk's body.
            if (fmt.format == kFormatExtensible && avail >= 26) fmt.format = U16(chunk + 8 + 24);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            info.dataAt = at + 8;
            // A size running past the end of the file is cut to what the file holds. The
            // subtraction can't wrap as long as `total` is at least the size of `text`.
            info.dataBytes = std::min(size, total - at - 8);
            hasData = true;
        }
        // Chunks are padded to an even length: a size of 5 takes up 6 bytes. A 16-byte format
        // chunk at 12 puts the next one at 36.
        at += 8 + size + (size & 1);
    }
    const bool pcm16 = fmt.format == kFormatPcm && fmt.bits == 16;
    const bool float32 = fmt.format == kFormatFloat && fmt.bits == 32;
    // A missing format chunk is caught here too, since the fields are then still zero.
    if (!pcm16 && !float32) {
        error = file.string() + ": only 16-bit PCM or 32-bit float WAV files are supported";
        return false;
    }
    if (fmt.channels != 1 && fmt.channels != 2) {
        error = file.string() + ": only mono or stereo is supported, not " + std::to_string(fmt.channels) + " channels";
        return false;
    }
    if (fmt.rate == 0) {
        error = file.string() + " has no sample rate";
        return false;
    }
    if (!hasData) {
        error = file.string() + " has no sound data";
        return false;
    }
    return true;
}

// The sound data at the mixer's rate.
std::vector<float> DecodeData(const std::string& text, const WavInfo& info) {
    const auto* data = reinterpret_cast<const uint8_t*>(text.data()) + info.dataAt;
    return Resample(ToFloat(info.fmt, data, info.dataBytes), info.fmt.channels, info.fmt.rate);
}

// A long clip's whole file, read and decoded when it is first needed.
std::vector<float> DecodeFile(const std::filesystem::path& file, const std::string& name) {
    // Runs long after Load, so the file is read again and its header parsed afresh. A failure
    // gives an empty vector, which Decode turns into silence of the promised length.
    std::string bytes, error;
    WavInfo info;
    if (!AssetFiles::ReadFile(file, bytes, error) || !ReadHeader(name, bytes, bytes.size(), info, error)) {
        Log::Error("audio: clip {}: {}", name, error);
        return {};
    }
    return DecodeData(bytes, info);
}

// Enough of a long clip's start for its chunk headers.
constexpr size_t kHeaderBytes = size_t{1} << 16;

// Holds a share of each clip, so a loaded clip lives at least until ClearCache. The map has no
// lock, so calls that use it must not overlap on different threads.
std::map<std::string, std::shared_ptr<const AudioClip>>& Cache() {
    static std::map<std::string, std::shared_ptr<const AudioClip>> cache;
    return cache;
}

}  // namespace

// The frame count is taken before `samples` is moved from, which relies on frames_ being declared
// ahead of samples_. A trailing partial frame is cut: 5 stereo samples make 2 frames and keep 4
// samples.
AudioClip::AudioClip(std::string name, int channels, std::vector<float> samples, std::string path)
    : name_(std::move(name)),
      path_(std::move(path)),
      channels_(channels),
      frames_(channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0),
      samples_(std::move(samples)) {
    samples_.resize(static_cast<size_t>(frames_ * channels_));
}

AudioClip::AudioClip(std::string name, int channels, int64_t frames, std::function<std::vector<float>()> decode,
                     std::string path)
    : name_(std::move(name)), path_(std::move(path)), channels_(channels), frames_(frames), decode_(std::move(decode)) {
    // The flag starts out true for clips built with their samples, so a streamed clip has to lower
    // it.
    decoded_.store(false, std::memory_order_release);
}

// The worker uses this object's members, so it must finish before they are destroyed; this can
// wait for a whole decode.
AudioClip::~AudioClip() {
    if (worker_.joinable()) worker_.join();
}

// Runs only inside samples()'s call_once, so a single thread writes samples_.
void AudioClip::Decode() const {
    if (decode_) {
        samples_ = decode_();
        // The mixer indexes by frames() and channels() with no look at the vector's size, so
        // samples_ must end up exactly this long.
        const auto wanted = static_cast<size_t>(frames_ * channels_);
        if (samples_.size() >= wanted) {
            samples_.resize(wanted);
        } else {
            Log::Error("audio: clip {} decoded short; it plays silence", path_);
            samples_.assign(wanted, 0.0f);
        }
    }
    // Stored last, with release order: a thread that sees true through decoded() also sees the
    // finished samples_.
    decoded_.store(true, std::memory_order_release);
}

const std::vector<float>& AudioClip::samples() const {
    // If the worker is already decoding, a second caller waits here for its result rather than
    // decoding again.
    std::call_once(once_, [this] { Decode(); });
    return samples_;
}

const float* AudioClip::TrySamples() const {
    if (decoded()) return samples_.data();
    // The exchange lets only the first caller start a thread; later callers get null until the
    // flag goes up.
    if (!workerStarted_.exchange(true)) worker_ = std::thread([this] { samples(); });
    return nullptr;
}

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string name, int channels, std::vector<float> samples) {
    if (channels != 1 && channels != 2) return nullptr;
    return std::make_shared<const AudioClip>(std::move(name), channels, std::move(samples));
}

// The cache key is the path as the caller gave it, before any extension is added. Failures are not
// cached, so a later call for the same path tries the file again.
std::shared_ptr<const AudioClip> AudioClip::Load(const std::string& assetPath) {
    if (auto it = Cache().find(assetPath); it != Cache().end()) return it->second;
    const bool hasExtension = assetPath.size() > 4 && assetPath.compare(assetPath.size() - 4, 4, ".wav") == 0;
    const std::string relative = hasExtension ? assetPath : assetPath + ".wav";
    const auto file = AssetFiles::Find(relative);
    std::string bytes, error;
    int64_t size = -1;
    if (file.empty()) error = relative + " is in no asset folder";
    if (file.empty() || !AssetFiles::ReadFileStart(file, kStreamBytes, kHeaderBytes, bytes, size, error)) {
        Log::Error("audio: no clip {} ({})", assetPath, error);
        return nullptr;
    }
    std::string name = std::filesystem::path(relative).stem().string();
    WavInfo info;
    // Fewer bytes than the file's size means that only its start was read.
    if (size >= 0 && bytes.size() < static_cast<uint64_t>(size)) {
        // A long file: its data stays on disk until a device first mixes the clip.
        if (ReadHeader(relative, bytes, static_cast<size_t>(size), info, error) && info.dataBytes > kStreamBytes) {
            auto clip = std::make_shared<const AudioClip>(std::move(name), info.fmt.channels, info.Frames(),
                                                          [file, relative] { return DecodeFile(file, relative); },
                                                          assetPath);
            Cache()[assetPath] = clip;
            return clip;
        }
        // Its headers lie past the start: read it all.
        if (!AssetFiles::ReadFile(file, bytes, error)) {
            Log::Error("audio: no clip {} ({})", assetPath, error);
            return nullptr;
        }
    }
    if (!ReadHeader(relative, bytes, bytes.size(), info, error)) {
        Log::Error("audio: clip {}: {}", assetPath, error);
        return nullptr;
    }
    std::shared_ptr<const AudioClip> clip;
    if (info.dataBytes > kStreamBytes) {
        // The file's bytes wait in memory; only a device's first mix turns them into samples.
        auto kept = std::make_shared<const std::string>(std::move(bytes));
        clip = std::make_shared<const AudioClip>(std::move(name), info.fmt.channels, info.Frames(),
                                                 [kept, info] { return DecodeData(*kept, info); }, assetPath);
    } else {
        clip = std::make_shared<const AudioClip>(std::move(name), info.fmt.channels, DecodeData(bytes, info), assetPath);
    }
    Cache()[assetPath] = clip;
    return clip;
}

// Clips still held elsewhere, by a playing voice for example, live on; the next Load of their path
// makes a new one.
void AudioClip::ClearCache() { Cache().clear(); }

}  // namespace engine
