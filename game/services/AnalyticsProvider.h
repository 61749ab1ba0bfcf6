#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace game {

using AnalyticsValue = std::variant<int32_t, float>;
using AnalyticsValues = std::vector<std::pair<std::string, AnalyticsValue>>;

// What the game needs of an analytics facility. A phone build puts the platform's package
// behind it; the desktop has LocalAnalytics.
class AnalyticsProvider {
public:
    virtual ~AnalyticsProvider() = default;

    virtual void CustomEvent(const std::string& name, const AnalyticsValues& values) = 0;
    // The player's choice; while off, nothing is recorded.
    virtual bool enabled() const = 0;
    virtual void SetEnabled(bool on) = 0;
    // Called while a stage loads, so that its first events cost no set-up.
    virtual void Prepare() {}
};

}  // namespace game
