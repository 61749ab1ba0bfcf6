#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace game {

using AnalyticsValue = std::variant<int32_t, float>;
using AnalyticsValues = std::vector<std::pair<std::string, AnalyticsValue>>;

// Named events for the analytics facility. Until one is wired in, events go to the log.
class Analytics {
public:
    static void CustomEvent(const std::string& name, const AnalyticsValues& values = {});
};

}  // namespace game
