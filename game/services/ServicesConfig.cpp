/*
 * Turns the game's config asset into a ServicesConfig and keeps the result in one process-wide
 * cache. Current loads again when the cache is empty or its key no longer matches, and then lays
 * the interstitial option over the file's value. Load finds and reads the asset, and FromText
 * parses it key by key, so a single bad value leaves its own default in place without spoiling the
 * rest. The reference from Current points into the cache: Reload ends its validity, and a later
 * call with a new key changes what it shows.
 */
#include "game/services/ServicesConfig.h"

#include "engine/core/Log.h"
#include "engine/platform/AssetFiles.h"
#include "engine/scene/SceneManager.h"
#include "game/services/ServiceFiles.h"
#include "game/shell/GameOptions.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace game {

namespace {

using nlohmann::json;

// The key describes the config beside it. An empty optional means a load is due, whatever the key
// says.
struct Cache {
    std::optional<ServicesConfig> config;
    std::string key;
};

Cache& Cached() {
    static Cache cache;
    return cache;
}

// A test or a new launch with other assets or another data directory reads the file anew.
std::string CacheKey() {
    // The directory /data/g with asset generation 2 gives "/data/g|2", so a change in either part
    // makes a new key.
    std::string key = ServiceFiles::DataDir().string();
    key += "|" + std::to_string(engine::AssetFiles::generation());
    return key;
}

// Leaves `out` as it was when the key is absent or has the wrong type, which is how the struct's
// initial values act as defaults. ReadBool follows the same rule.
void ReadString(const json& obj, const char* key, std::string& out, const std::string& source) {
    if (!obj.contains(key)) return;
    if (obj[key].is_string())
        out = obj[key].get<std::string>();
    else
        engine::Log::Error("{}: {} is not a text", source, key);
}

void ReadBool(const json& obj, const char* key, bool& out, const std::string& source) {
    if (!obj.contains(key)) return;
    if (obj[key].is_boolean())
        out = obj[key].get<bool>();
    else
        engine::Log::Error("{}: {} is not true or false", source, key);
}

// Judges entries one by one: {"A": "x1", "B": 7, "C": ""} stores A and logs an error each for B
// and C. A name left out here is later used as its own identifier.
void ReadIds(const json& obj, const char* key, std::map<std::string, std::string>& out, const std::string& source) {
    if (!obj.contains(key)) return;
    if (!obj[key].is_object()) {
        engine::Log::Error("{}: {} is not an object", source, key);
        return;
    }
    for (const auto& [name, id] : obj[key].items()) {
        if (id.is_string() && !id.get<std::string>().empty())
            out[name] = id.get<std::string>();
        else
            engine::Log::Error("{}: {}.{} is not a text", source, key, name);
    }
}

// The result refers into `root` or to a static empty object, so it may be held as long as `root`
// lives. With the empty object the readers simply find no keys.
const json& Section(const json& root, const char* key, const std::string& source) {
    static const json empty = json::object();
    // On a const json, operator[] must not be given a missing key, so contains has to come first.
    if (!root.contains(key)) return empty;
    if (!root[key].is_object()) {
        engine::Log::Error("{}: {} is not an object", source, key);
        return empty;
    }
    return root[key];
}

}  // namespace

std::string ServicesConfig::AchievementId(const std::string& name) const {
    auto it = achievementIds.find(name);
    return it == achievementIds.end() ? name : it->second;
}

std::string ServicesConfig::LeaderboardId(const std::string& name) const {
    auto it = leaderboardIds.find(name);
    return it == leaderboardIds.end() ? name : it->second;
}

ServicesConfig ServicesConfig::FromText(const std::string& text, const std::string& source) {
    ServicesConfig c;
    // The last two arguments turn exceptions off and let the text contain comments.
    const json root = json::parse(text, nullptr, false, true);
    if (!root.is_object()) {
        engine::Log::Error("{}: not a JSON object, the services use their defaults", source);
        return c;
    }
    const json& links = Section(root, "links", source);
    ReadString(links, "storePage", c.storePage, source);
    ReadString(links, "socialAppLink", c.socialAppLink, source);
    ReadString(links, "socialPage", c.socialPage, source);
    ReadString(links, "privacyPolicy", c.privacyPolicy, source);
    if (root.contains("appLinkSchemes") && root["appLinkSchemes"].is_array())
        for (const auto& s : root["appLinkSchemes"])
            if (s.is_string()) c.appLinkSchemes.push_back(s.get<std::string>());

    const json& services = Section(root, "gameServices", source);
    ReadBool(services, "offline", c.servicesOffline, source);
    ReadBool(services, "debug", c.servicesDebug, source);
    ReadIds(services, "achievements", c.achievementIds, source);
    ReadIds(services, "leaderboards", c.leaderboardIds, source);

    const json& ads = Section(root, "ads", source);
    if (ads.contains("interstitialEvery")) {
        // Compared as long long before narrowing to int, so 4294967299 is refused and does not
        // wrap to 3. 0 and 1000000 pass, while -1 and 2.5 are logged and keep the default.
        if (ads["interstitialEvery"].is_number_integer() && ads["interstitialEvery"].get<long long>() >= 0 &&
            ads["interstitialEvery"].get<long long>() <= 1000000)
            c.interstitialEvery = ads["interstitialEvery"].get<int>();
        else
            engine::Log::Error("{}: ads.interstitialEvery is not a whole number from 0", source);
    }
    ReadBool(ads, "debug", c.adsDebug, source);
    if (ads.contains("networks") && ads["networks"].is_array())
        for (const auto& n : ads["networks"])
            if (n.is_string()) c.adNetworks.push_back(n.get<std::string>());
    return c;
}

ServicesConfig ServicesConfig::Load(const std::string& asset) {
    const auto file = engine::AssetFiles::Find(asset);
    if (file.empty()) return {};
    std::string text, error;
    if (!engine::AssetFiles::ReadFile(file, text, error)) {
        engine::Log::Error("{}, the services use their defaults", error);
        return {};
    }
    return FromText(text, file.string());
}

const ServicesConfig& ServicesConfig::Current() {
    auto& cache = Cached();
    const std::string key = CacheKey();
    if (!cache.config || cache.key != key) {
        // Stored even when Load falls back to defaults, so a missing or broken file is not tried
        // again on every call.
        cache.key = key;
        cache.config = Load(kAsset);
        // A negative option leaves the file's value alone; 0 counts as an override.
        if (const int every = GameOptions::Current().interstitialEvery; every >= 0)
            cache.config->interstitialEvery = every;
    }
    return *cache.config;
}

void ServicesConfig::Reload() { Cached().config.reset(); }

}  // namespace game
