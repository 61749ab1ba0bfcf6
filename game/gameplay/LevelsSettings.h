#pragma once

#include "engine/core/Component.h"

#include <array>
#include <cstdint>
#include <string>

namespace game {

// The per-level tuning tables of a run and the loading tips. Rows are level numbers;
// row 0 belongs to no level.
class LevelsSettings : public engine::Component {
public:
    static constexpr int kColumns = 12;
    using IntRow = std::array<int32_t, kColumns>;
    using FloatRow = std::array<float, kColumns>;

    static const std::array<int32_t, 6> speedPlayerStart;
    static const std::array<IntRow, 6> speedChangeDistances;
    static const std::array<FloatRow, 4> speedChangeValues;
    static const std::array<FloatRow, 4> distanceChangeBetweenPlatformsValues;
    static const std::array<FloatRow, 4> coinsMultiplicatorValues;
    static const std::array<IntRow, 4> coinsMultiplicatorChangeDistances;
    static const std::array<std::string, 23> tipsOnLoading;
};

}  // namespace game
