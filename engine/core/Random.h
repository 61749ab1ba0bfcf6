#pragma once

#include <cstdint>
#include <random>

namespace engine {

// Seeded uniform random numbers; headless runs seed it from --seed.
class Random {
public:
    static void Seed(uint64_t seed) {
        Engine().seed(seed);
        Effects().seed(seed ^ kEffectsSalt);
    }
    // Uniform in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    static float Value() { return Range(0.0f, 1.0f); }
    // From a stream of its own, for looks only (particles): however many an effect draws,
    // the numbers the game draws stay the same.
    static float EffectRange(float minInclusive, float maxInclusive);

private:
    static constexpr uint64_t kEffectsSalt = 0x9E3779B97F4A7C15ull;
    static std::mt19937_64& Engine();
    static std::mt19937_64& Effects();
};

}  // namespace engine
