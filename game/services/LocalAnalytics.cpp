/*
 * Turns game events into JSON lines in a local log. The opt-out is read at construction and
 * checked before an event is built, so while off neither the clock nor the file is touched.
 */
#include "game/services/LocalAnalytics.h"

#include "engine/core/Log.h"
#include "game/services/ServiceFiles.h"

#include <nlohmann/json.hpp>

namespace game {

LocalAnalytics::LocalAnalytics(std::filesystem::path dataDir, std::function<std::string()> clock)
    : settings_(dataDir.empty() ? std::filesystem::path{} : dataDir / ServiceFiles::kAnalytics),
      log_(dataDir.empty() ? std::filesystem::path{} : dataDir / ServiceFiles::kAnalyticsLog, kLogRotateAt),
      clock_(clock ? std::move(clock) : std::function<std::string()>(&ServiceFiles::UtcNow)) {
    const nlohmann::json j = ServiceFiles::ReadObject(settings_);
    // A missing or non-boolean entry leaves analytics on, the member's default.
    if (auto it = j.find("enabled"); it != j.end() && it->is_boolean()) enabled_ = it->get<bool>();
}

void LocalAnalytics::SetEnabled(bool on) {
    enabled_ = on;
    ServiceFiles::WriteObject(settings_, {{"enabled", on}});
    engine::Log::Info("analytics {}", on ? "on" : "off");
}

void LocalAnalytics::Prepare() {
    if (!enabled_) return;
    // The C library reads the time zone at its first time conversion.
    ServiceFiles::UtcNow();
    // The result can be ignored: Append opens the file itself if this failed.
    log_.Open();
}

void LocalAnalytics::CustomEvent(const std::string& name, const AnalyticsValues& values) {
    if (!enabled_) return;
    nlohmann::json values_json = nlohmann::json::object();
    // The visitor stores integers and floats as their own JSON number types. A name given twice
    // keeps its last value.
    for (const auto& entry : values) std::visit([&](auto v) { values_json[entry.first] = v; }, entry.second);
    // Filled in place: a braced list would copy every value once more.
    nlohmann::json line = nlohmann::json::object();
    line["time"] = clock_();
    line["event"] = name;
    line["values"] = std::move(values_json);
    // An indent of -1 writes no line breaks, which keeps one event to one line. The replace
    // handler substitutes invalid UTF-8, where the default would throw.
    log_.Append(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace game
