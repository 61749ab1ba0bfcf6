#pragma once

#include "game/services/AnalyticsProvider.h"

#include <memory>
#include <string>

namespace game {

// Named events for the analytics facility. Each event is also written to the game's log.
class Analytics {
public:
    static void CustomEvent(const std::string& name, const AnalyticsValues& values = {});
    // Gets the provider ready while a stage loads (its log opened, say).
    static void Prepare();

    // The player's opt-out (the settings popup's toggle); kept across launches and DeleteData.
    static bool IsEnabled();
    static void SetEnabled(bool on);

    // The provider in use: LocalAnalytics on the desktop unless one was set.
    static AnalyticsProvider& Provider();
    // nullptr goes back to the desktop provider.
    static void SetProvider(std::unique_ptr<AnalyticsProvider> provider);
};

}  // namespace game
