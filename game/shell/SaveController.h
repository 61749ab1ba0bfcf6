#pragma once

#include "engine/core/Component.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
template <class T> class TypeBuilder;
class SettingsStore;
}  // namespace engine

namespace game {

// The progress record in memory and its copy in the settings store.
class SaveController : public engine::Component {
public:
    int32_t currentPlayer = 1;
    int32_t currentLevel = 1;
    int32_t money = 0;
    int32_t collectedMoney = 0;
    std::vector<int32_t> speedUpgrades{0, 0, 0, 0};
    std::vector<int32_t> primaryWeaponUpgrades{1, 1, 1, 1};
    std::vector<int32_t> secondaryWeaponUpgrades{1, 1, 1, 1};
    std::vector<int32_t> levelsUnlock{0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    std::vector<int32_t> highScoreXP = std::vector<int32_t>(11, 0);
    std::vector<int32_t> highScoreDistance = std::vector<int32_t>(11, 0);
    std::vector<int32_t> skinOwned{0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    std::vector<int32_t> levelsUnlockPrice{0, 0, 5000, 10000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000};
    std::vector<int32_t> jumpUpgradePrice{0, 300, 600, 900, 1200, 1500, 2000, 2500, 3000, 3500, 4000};
    std::vector<int32_t> doubleJumpUpgradePrice{0, 300, 600, 900, 1200, 1500, 2000, 2500, 3000, 3500, 4000};
    std::vector<int32_t> specialPowerUpgradePrice{0, 600, 1200, 1800, 2400, 3000, 3600, 4200, 5000, 6000, 7000};
    std::vector<int32_t> skinPrice{0, 0, 0, 1000, 2000, 5000, 6000, 7000, 8000, 9000, 10000};
    int32_t jumpPowerUpgrade = 0;
    int32_t doubleJumpPowerUpgrade = 0;
    int32_t specialPowerUpgrade = 0;
    int32_t currentSkin = 1;
    int32_t nonpersonalizedads = -1;

    static void Reflect(engine::TypeBuilder<SaveController>& t);

    void LoadData();
    void SaveData();
    void DeleteData();
    void ShowValues();

    // Writes an array under a key in its packed form; false when the store refuses it.
    static bool SetIntArray(engine::SettingsStore& store, const std::string& key, const std::vector<int32_t>& values);
    // Reads a packed array; empty (with an error line) when the stored text is corrupt.
    // `ok` tells a good read from a failed one.
    static std::vector<int32_t> GetIntArray(const engine::SettingsStore& store, const std::string& key, bool* ok = nullptr);

    // Money as the record holds it: within 0 to 2^31-1. With a key, a value outside is logged.
    static int32_t ClampMoney(int64_t value, const char* key = nullptr);

private:
    // True (and the stored value) when the key holds a whole number; a value of another type
    // is logged and leaves `out` alone.
    static bool LoadWhole(const engine::SettingsStore& store, const char* key, int64_t& out);
    static void LoadInt(const engine::SettingsStore& store, const char* key, int32_t& field);
    void LoadArray(const engine::SettingsStore& store, const std::string& key, std::vector<int32_t>& field);
    void CheckRanges();
};

}  // namespace game
