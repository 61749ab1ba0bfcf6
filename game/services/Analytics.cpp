#include "game/services/Analytics.h"

#include "engine/core/Log.h"

namespace game {

void Analytics::CustomEvent(const std::string& name, const AnalyticsValues& values) {
    std::string line = "analytics event: " + name;
    for (const auto& [key, value] : values)
        line += " " + key + "=" + std::visit([](auto v) { return fmt::format("{}", v); }, value);
    engine::Log::Info("{}", line);
}

}  // namespace game
