#pragma once

#include "game/services/AnalyticsProvider.h"
#include "game/services/AppendLog.h"

#include <cstdint>
#include <filesystem>
#include <functional>

namespace game {

// The desktop analytics: each event a JSON line appended to analytics.log of the data
// directory; the opt-out in analytics.json beside it (apart from the settings store, so
// deleting the progress keeps the choice).
class LocalAnalytics : public AnalyticsProvider {
public:
    // An empty folder records nothing to disk.
    explicit LocalAnalytics(std::filesystem::path dataDir, std::function<std::string()> clock = {});

    void CustomEvent(const std::string& name, const AnalyticsValues& values) override;
    bool enabled() const override { return enabled_; }
    void SetEnabled(bool on) override;
    void Prepare() override;

    const std::filesystem::path& logFile() const { return log_.file(); }
    // analytics.log past this size becomes analytics.log.1 and a new one starts.
    static constexpr uintmax_t kLogRotateAt = 1024 * 1024;

private:
    std::filesystem::path settings_;
    AppendLog log_;
    std::function<std::string()> clock_;
    bool enabled_ = true;
};

}  // namespace game
