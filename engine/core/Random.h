#pragma once

#include <cstdint>
#include <random>

namespace engine {

// Seeded uniform random numbers; headless runs seed it from --seed.
class Random {
public:
    static void Seed(uint64_t seed) { Engine().seed(seed); }
    // Uniform in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    static float Value() { return Range(0.0f, 1.0f); }

private:
    static std::mt19937_64& Engine();
};

}  // namespace engine
