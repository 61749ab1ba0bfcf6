#pragma once

namespace game {

// The game's pages (addresses from assets/config/game.json), opened through the device.
// Each returns false, with an error line, when the address is missing or refused.
class Links {
public:
    static bool OpenStorePage();
    // The social page's app link; its web address when the app link cannot be opened.
    static bool OpenSocialPage();
    static bool OpenSocialWebPage();
    static bool OpenPrivacyPolicy();
};

}  // namespace game
