/*
 * Draws numbers from two separate 64-bit Mersenne Twisters with fixed starting seeds, so an
 * unseeded run repeats itself. Integer and float ranges share Engine(); EffectRange() advances
 * Effects() alone.
 */
#include "engine/core/Random.h"

namespace engine {

std::mt19937_64& Random::Engine() {
    static std::mt19937_64 engine{12345};
    return engine;
}

std::mt19937_64& Random::Effects() {
    static std::mt19937_64 engine{12345 ^ kEffectsSalt};
    return engine;
}

namespace {

float Scale(std::mt19937_64& engine, float minInclusive, float maxInclusive) {
    // The top 53 bits fit a double exactly; dividing by 2^53 - 1 makes the largest draw 1, so the
    // upper bound can come out.
    const double unit = static_cast<double>(engine() >> 11) * (1.0 / 9007199254740991.0);
    return static_cast<float>(minInclusive + (maxInclusive - minInclusive) * unit);
}

}  // namespace

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Own reduction instead of std::uniform_int_distribution, so seeds replay the same
    // on every standard library.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Draws at or above the largest usable multiple of span are redrawn, or low remainders would
    // come up more often.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do {
        r = Engine()();
    } while (r >= limit);
    return static_cast<int>(minInclusive + static_cast<int64_t>(r % span));
}

float Random::Range(float minInclusive, float maxInclusive) { return Scale(Engine(), minInclusive, maxInclusive); }

float Random::EffectRange(float minInclusive, float maxInclusive) {
    return Scale(Effects(), minInclusive, maxInclusive);
}

}  // namespace engine
