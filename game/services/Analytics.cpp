/*
 * Keeps the analytics provider in one slot, with LocalAnalytics as the default, and sends events
 * to the game's log and then to the provider.
 */
#include "game/services/Analytics.h"

#include "engine/core/Log.h"
#include "game/services/LocalAnalytics.h"
#include "game/services/ProviderSlot.h"

namespace game {

namespace {

ProviderSlot<AnalyticsProvider>& Slot() {
    static ProviderSlot<AnalyticsProvider> slot;
    return slot;
}

}  // namespace

AnalyticsProvider& Analytics::Provider() {
    return Slot().Get([](const std::filesystem::path& dir) -> std::unique_ptr<AnalyticsProvider> {
        return std::make_unique<LocalAnalytics>(dir);
    });
}

void Analytics::SetProvider(std::unique_ptr<AnalyticsProvider> provider) { Slot().Set(std::move(provider)); }

bool Analytics::IsEnabled() { return Provider().enabled(); }

void Analytics::SetEnabled(bool on) { Provider().SetEnabled(on); }

void Analytics::Prepare() { Provider().Prepare(); }

void Analytics::CustomEvent(const std::string& name, const AnalyticsValues& values) {
    AnalyticsProvider& provider = Provider();
    // Checked before anything is built, so an opted-out player's event values are neither logged
    // nor passed on; only the name reaches the debug log.
    if (!provider.enabled()) {
        engine::Log::Debug("analytics off, {} not recorded", name);
        return;
    }
    // An event level_end with the value 3 under level becomes "analytics event: level_end
    // level=3".
    std::string line = "analytics event: " + name;
    for (const auto& [key, value] : values)
        line += " " + key + "=" + std::visit([](auto v) { return fmt::format("{}", v); }, value);
    engine::Log::Info("{}", line);
    provider.CustomEvent(name, values);
}

}  // namespace game
