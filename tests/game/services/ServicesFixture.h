/*
 * Gives service tests providers that can be dropped and made again, along with helpers to write
 * and read the files behind them. SetUp and TearDown both reset the shared settings and providers,
 * so no test inherits another's. The usual order is to write files or settings, call
 * ResetProviders and then use the front ends; SignedInLocal instead installs a signed-in provider
 * with a predictable clock.
 */
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "game/services/Advertising.h"
#include "game/services/Analytics.h"
#include "game/services/GameServices.h"
#include "game/services/HouseAds.h"
#include "game/services/LocalGameServices.h"
#include "game/services/ServicesConfig.h"
#include "game/shell/GameOptions.h"
#include "game/shell/ShellFixture.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace servicestest {

// The real game's systems with the desktop providers on the test's own data directory.
class ServicesFixture : public shelltest::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        game::GameOptions::Current().interstitialEvery = -1;
        ResetProviders();
    }
    void TearDown() override {
        // The providers go before the base fixture is taken down, as they work on its data
        // directory.
        ResetProviders();
        game::GameOptions::Current().interstitialEvery = -1;
        ShellFixture::TearDown();
    }

    // Forgets the providers and the settings, as a new launch on the same data directory would.
    static void ResetProviders() {
        game::ServicesConfig::Reload();
        game::Advertising::SetProvider(nullptr);
        game::GameServices::SetProvider(nullptr);
        game::Analytics::SetProvider(nullptr);
    }

    // A cast to a reference throws std::bad_cast if some other kind of provider is installed, so a
    // wrong set-up fails here and not in a later check.
    static game::HouseAds& House() { return dynamic_cast<game::HouseAds&>(game::Advertising::Provider()); }
    static game::LocalGameServices& Local() {
        return dynamic_cast<game::LocalGameServices&>(game::GameServices::Provider());
    }

    // Game settings of a made-up game.json over the real assets.
    void UseConfig(const std::string& json) { UseAssets({{"config/game.json", json}}, true); }

    void WriteFile(const std::string& name, const std::string& text) { std::ofstream(dataDir / name) << text; }
    // A file that can't be opened gives an empty text, which ReadJson then turns into a parse
    // exception.
    std::string ReadFile(const std::string& name) const {
        std::ifstream in(dataDir / name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    nlohmann::json ReadJson(const std::string& name) const { return nlohmann::json::parse(ReadFile(name)); }

    static bool ErrorLogged(const std::string& text) {
        for (const auto& line : engine::Log::Captured())
            if (line.level == engine::LogLevel::Error && line.text.find(text) != std::string::npos) return true;
        return false;
    }

    // A clock that moves one day on at each reading.
    static std::function<std::string()> DayClock() {
        // The counter is shared because the returned function outlives this call and may be
        // copied; all copies go on counting the same days. The first reading is
        // 2026-01-01T10:00:00Z.
        auto day = std::make_shared<int>(0);
        return [day] {
            ++*day;
            return fmt::format("2026-01-{:02}T10:00:00Z", *day);
        };
    }

    // The provider takes the settings in force at this moment, so a made-up game.json has to be in
    // place first. A later ResetProviders drops this clock along with the provider.
    void SignedInLocal() {
        auto svc = std::make_unique<game::LocalGameServices>(dataDir, game::ServicesConfig::Current(), DayClock());
        svc->SignIn({});
        game::GameServices::SetProvider(std::move(svc));
    }

    engine::GameObject* MakeObject(const std::string& name) {
        return engine::SceneManager::Instance().CreateObject(name);
    }
};

}  // namespace servicestest
