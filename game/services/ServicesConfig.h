#pragma once

#include <map>
#include <string>
#include <vector>

namespace game {

// The game's settings for its outside facilities, from assets/config/game.json.
struct ServicesConfig {
    std::string storePage;
    std::string socialAppLink;
    std::string socialPage;
    std::string privacyPolicy;
    // Schemes of app links the device may open besides http and https.
    std::vector<std::string> appLinkSchemes;

    // Game-services side: sign-in fails when offline.
    bool servicesOffline = false;
    bool servicesDebug = false;
    // AchievementNames / LeaderboardNames value name -> identifier on the services side.
    std::map<std::string, std::string> achievementIds;
    std::map<std::string, std::string> leaderboardIds;

    // Every Nth game over of a launch has an interstitial; 0 never.
    int interstitialEvery = 3;
    bool adsDebug = false;
    std::vector<std::string> adNetworks;

    // The identifier for a value name; the name itself when the file gives none.
    std::string AchievementId(const std::string& name) const;
    std::string LeaderboardId(const std::string& name) const;

    static constexpr const char* kAsset = "config/game.json";

    // A missing asset gives the defaults; a broken one logs an error and gives them too.
    static ServicesConfig Load(const std::string& asset);
    static ServicesConfig FromText(const std::string& text, const std::string& source);
    // game.json of the asset roots, with the command-line override applied; read again when the
    // asset roots or the data directory change.
    static const ServicesConfig& Current();
    static void Reload();
};

}  // namespace game
