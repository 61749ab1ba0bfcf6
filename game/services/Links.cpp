/*
 * Opens the game's pages by passing configured addresses to the device. The calls share Open,
 * which turns an empty address into an error line and false; the social page tries its app link
 * first.
 */
#include "game/services/Links.h"

#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "game/services/ServicesConfig.h"

#include <string>

namespace game {

namespace {

// `what` serves just the error message.
bool Open(const std::string& address, const char* what) {
    if (address.empty()) {
        engine::Log::Error("no {} address in config/game.json", what);
        return false;
    }
    return engine::Device::Current().OpenURL(address);
}

}  // namespace

bool Links::OpenStorePage() { return Open(ServicesConfig::Current().storePage, "store page"); }

bool Links::OpenSocialPage() {
    const ServicesConfig& config = ServicesConfig::Current();
    // The device refuses an app link whose scheme it has no handler for.
    if (!config.socialAppLink.empty() && engine::Device::Current().OpenURL(config.socialAppLink)) return true;
    // Reached when the app link is empty or was refused; the web address then decides the result.
    return Open(config.socialPage, "social page");
}

bool Links::OpenSocialWebPage() { return Open(ServicesConfig::Current().socialPage, "social page"); }

bool Links::OpenPrivacyPolicy() { return Open(ServicesConfig::Current().privacyPolicy, "privacy policy"); }

}  // namespace game
