/*
 * Moves the player's progress between the fields of this component and the current settings store.
 * LoadData reads key by key, leaves a field as it is when its key is missing or unreadable, and
 * ends with CheckRanges, which repairs values that parse but make no sense. SaveData writes the
 * same keys back inside one batch. Whole numbers pass through LoadWhole, arrays through the packed
 * text of PackedIntArray. Both directions look the store up afresh and only log an error when
 * there is none.
 */
#include "game/shell/SaveController.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/store/SettingsStore.h"
#include "game/shell/PackedIntArray.h"

#include <algorithm>
#include <limits>

namespace game {

using engine::Log;
using engine::SettingsStore;

// These names serve the type registry; the store keys in LoadData and SaveData are separate
// strings that happen to be spelled alike. Renaming one side leaves the other unchanged, and a
// renamed store key no longer finds values saved earlier.
void SaveController::Reflect(engine::TypeBuilder<SaveController>& t) {
    t.Field("currentPlayer", &SaveController::currentPlayer);
    t.Field("currentLevel", &SaveController::currentLevel);
    t.Field("money", &SaveController::money);
    t.Field("collectedMoney", &SaveController::collectedMoney);
    t.Field("speedUpgrades", &SaveController::speedUpgrades);
    t.Field("primaryWeaponUpgrades", &SaveController::primaryWeaponUpgrades);
    t.Field("secondaryWeaponUpgrades", &SaveController::secondaryWeaponUpgrades);
    t.Field("levelsUnlock", &SaveController::levelsUnlock);
    t.Field("highScoreXP", &SaveController::highScoreXP);
    t.Field("highScoreDistance", &SaveController::highScoreDistance);
    t.Field("skinOwned", &SaveController::skinOwned);
    t.Field("levelsUnlockPrice", &SaveController::levelsUnlockPrice);
    t.Field("jumpUpgradePrice", &SaveController::jumpUpgradePrice);
    t.Field("doubleJumpUpgradePrice", &SaveController::doubleJumpUpgradePrice);
    t.Field("specialPowerUpgradePrice", &SaveController::specialPowerUpgradePrice);
    t.Field("skinPrice", &SaveController::skinPrice);
    t.Field("jumpPowerUpgrade", &SaveController::jumpPowerUpgrade);
    t.Field("doubleJumpPowerUpgrade", &SaveController::doubleJumpPowerUpgrade);
    t.Field("specialPowerUpgrade", &SaveController::specialPowerUpgrade);
    t.Field("currentSkin", &SaveController::currentSkin);
    t.Field("nonpersonalizedads", &SaveController::nonpersonalizedads);
    t.Method("LoadData", &SaveController::LoadData);
    t.Method("SaveData", &SaveController::SaveData);
    t.Method("DeleteData", &SaveController::DeleteData);
    t.Method("ShowValues", &SaveController::ShowValues);
}

bool SaveController::SetIntArray(SettingsStore& store, const std::string& key, const std::vector<int32_t>& values) {
    return store.SetString(key, PackedIntArray::Encode(values));
}

// A missing key counts as a good read of an empty array, so `ok` stays true. A caller that must
// tell "absent" from "stored empty" has to ask HasKey first, as LoadArray does.
std::vector<int32_t> SaveController::GetIntArray(const SettingsStore& store, const std::string& key, bool* ok) {
    if (ok) *ok = true;
    if (!store.HasKey(key)) return {};
    PackedIntArray::Error error;
    auto values = PackedIntArray::Decode(store.GetString(key), error);
    switch (error) {
        case PackedIntArray::Error::None: return values;
        case PackedIntArray::Error::NotBase64:
        case PackedIntArray::Error::BadLength: Log::Error("Corrupt preference file for {}", key); break;
        case PackedIntArray::Error::BadTag: Log::Error("{} is not a {} array", key, "Int32"); break;
    }
    if (ok) *ok = false;
    return {};
}

void SaveController::LoadArray(const SettingsStore& store, const std::string& key, std::vector<int32_t>& field) {
    if (!store.HasKey(key)) return;
    bool ok = false;
    std::vector<int32_t> stored = GetIntArray(store, key, &ok);
    // A failed read keeps the defaults; a short array keeps the defaults past its end.
    if (!ok) return;
    // Stored {5, 6} over a field {0, 0, 0, 0} gives {5, 6, 0, 0}. A stored array longer than the
    // field is taken whole, so the field can grow beyond its default size.
    for (size_t i = stored.size(); i < field.size(); ++i) stored.push_back(field[i]);
    field = std::move(stored);
}

// Not a reset: whatever the store doesn't supply keeps the value it had before the call, which is
// the default only on a fresh component. collectedMoney has no key and is never touched.
void SaveController::LoadData() {
    SettingsStore* store = SettingsStore::Current();
    if (!store) {
        Log::Error("{}: no settings store", ToString());
        return;
    }
    LoadInt(*store, "currentPlayer", currentPlayer);
    LoadInt(*store, "currentLevel", currentLevel);
    LoadInt(*store, "nonpersonalizedads", nonpersonalizedads);
    // Read in 64 bits and clamped, where LoadInt would discard the value: a stored 3000000000
    // becomes 2147483647 instead of leaving the old amount.
    int64_t storedMoney = money;
    if (LoadWhole(*store, "money", storedMoney)) money = ClampMoney(storedMoney, "money");
    LoadArray(*store, "speedUpgrades", speedUpgrades);
    LoadArray(*store, "primaryWeaponUpgrades", primaryWeaponUpgrades);
    LoadArray(*store, "secondaryWeaponUpgrades", secondaryWeaponUpgrades);
    LoadArray(*store, "levelsUnlock", levelsUnlock);
    LoadArray(*store, "highScoreXP", highScoreXP);
    LoadArray(*store, "highScoreDistance", highScoreDistance);
    LoadArray(*store, "levelsUnlockPrice", levelsUnlockPrice);
    LoadArray(*store, "jumpUpgradePrice", jumpUpgradePrice);
    LoadArray(*store, "doubleJumpUpgradePrice", doubleJumpUpgradePrice);
    LoadArray(*store, "specialPowerUpgradePrice", specialPowerUpgradePrice);
    LoadArray(*store, "skinPrice", skinPrice);
    LoadArray(*store, "skinOwned", skinOwned);
    LoadInt(*store, "jumpPowerUpgrade", jumpPowerUpgrade);
    LoadInt(*store, "doubleJumpPowerUpgrade", doubleJumpPowerUpgrade);
    LoadInt(*store, "specialPowerUpgrade", specialPowerUpgrade);
    LoadInt(*store, "currentSkin", currentSkin);
    // Has to come last, since the skin check compares currentSkin with skinOwned and needs both
    // loaded.
    CheckRanges();
}

// `out` must already hold the value in use, because the error line prints it as the fallback. A
// missing key is normal on a first run and is not logged.
bool SaveController::LoadWhole(const SettingsStore& store, const char* key, int64_t& out) {
    if (!store.HasKey(key)) return false;
    if (store.ReadInt(key, out)) return true;
    Log::Error("Stored {} is not a whole number; using {}", key, out);
    return false;
}

void SaveController::LoadInt(const SettingsStore& store, const char* key, int32_t& field) {
    // Held in 64 bits so the range test comes before the narrowing; 4294967297 cast straight to 32
    // bits would pass for 1.
    int64_t v = field;
    if (!LoadWhole(store, key, v)) return;
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
        Log::Error("Stored {} = {} is outside 32 bits; using {}", key, v, field);
        return;
    }
    field = static_cast<int32_t>(v);
}

// Goes to the nearest limit, so -5 becomes 0. The comparison with the unclamped value decides
// whether there is anything to log; without a key the clamping is silent.
int32_t SaveController::ClampMoney(int64_t value, const char* key) {
    const int64_t clamped = std::clamp<int64_t>(value, 0, std::numeric_limits<int32_t>::max());
    if (clamped != value && key)
        Log::Error("Stored {} = {} is outside {} to {}; using {}", key, value, 0, std::numeric_limits<int32_t>::max(),
                   clamped);
    return static_cast<int32_t>(clamped);
}

// Repairs the loaded fields in place and logs each repair. Arrays other than the prices are not
// checked here.
void SaveController::CheckRanges() {
    // A value outside the limits takes the fallback, not the nearest limit: a stored
    // jumpPowerUpgrade of 11 becomes 0, not 10.
    auto check = [](const char* key, int32_t& field, int32_t lo, int32_t hi, int32_t fallback) {
        if (field >= lo && field <= hi) return;
        Log::Error("Stored {} = {} is outside {} to {}; using {}", key, field, lo, hi, fallback);
        field = fallback;
    };
    check("currentPlayer", currentPlayer, 1, 4, 1);
    check("currentLevel", currentLevel, 1, 3, 1);
    check("jumpPowerUpgrade", jumpPowerUpgrade, 0, 10, 0);
    check("doubleJumpPowerUpgrade", doubleJumpPowerUpgrade, 0, 10, 0);
    check("specialPowerUpgrade", specialPowerUpgrade, 0, 10, 0);
    check("currentSkin", currentSkin, 1, 10, 1);

    // A price below zero would pay the player for buying.
    const SaveController defaults;
    auto checkPrices = [](const char* key, std::vector<int32_t>& prices, const std::vector<int32_t>& fallback) {
        for (size_t i = 0; i < prices.size(); ++i) {
            if (prices[i] >= 0) continue;
            // A longer stored array can have elements beyond the defaults; a negative one there
            // takes the highest default price. A skinPrice[12] of -1 becomes 10000, while a
            // skinPrice[3] of -1 becomes its own default, 1000.
            const int32_t use = i < fallback.size() ? fallback[i] : *std::max_element(fallback.begin(), fallback.end());
            Log::Error("Stored {}[{}] = {} is a negative price; using {}", key, i, prices[i], use);
            prices[i] = use;
        }
    };
    checkPrices("levelsUnlockPrice", levelsUnlockPrice, defaults.levelsUnlockPrice);
    checkPrices("jumpUpgradePrice", jumpUpgradePrice, defaults.jumpUpgradePrice);
    checkPrices("doubleJumpUpgradePrice", doubleJumpUpgradePrice, defaults.doubleJumpUpgradePrice);
    checkPrices("specialPowerUpgradePrice", specialPowerUpgradePrice, defaults.specialPowerUpgradePrice);
    checkPrices("skinPrice", skinPrice, defaults.skinPrice);

    // In skinOwned 0 means owned and 1 means not owned, the reverse of what the name suggests. An
    // index outside the array counts as not owned.
    auto owned = [&](int32_t skin) {
        return skin >= 0 && static_cast<size_t>(skin) < skinOwned.size() && skinOwned[static_cast<size_t>(skin)] == 0;
    };
    if (!owned(currentSkin)) {
        // Picks the lowest owned skin from 1 to 10, or 1 when none is owned. Slot 0 is skipped
        // because currentSkin starts at 1.
        int32_t use = 1;
        for (int32_t skin = 1; skin <= 10; ++skin)
            if (owned(skin)) {
                use = skin;
                break;
            }
        Log::Error("Stored currentSkin = {} is not an owned skin; using {}", currentSkin, use);
        currentSkin = use;
    }
}

void SaveController::SaveData() {
    SettingsStore* store = SettingsStore::Current();
    if (!store) {
        Log::Error("{}: no settings store", ToString());
        return;
    }
    // Lives until the function returns, so it spans all the writes below. A key added here needs
    // its counterpart in LoadData.
    SettingsStore::Batch batch(*store);
    store->SetInt("currentPlayer", currentPlayer);
    store->SetInt("currentLevel", currentLevel);
    store->SetInt("money", money);
    SetIntArray(*store, "speedUpgrades", speedUpgrades);
    SetIntArray(*store, "primaryWeaponUpgrades", primaryWeaponUpgrades);
    SetIntArray(*store, "secondaryWeaponUpgrades", secondaryWeaponUpgrades);
    SetIntArray(*store, "levelsUnlock", levelsUnlock);
    SetIntArray(*store, "highScoreXP", highScoreXP);
    SetIntArray(*store, "highScoreDistance", highScoreDistance);
    SetIntArray(*store, "levelsUnlockPrice", levelsUnlockPrice);
    SetIntArray(*store, "jumpUpgradePrice", jumpUpgradePrice);
    SetIntArray(*store, "doubleJumpUpgradePrice", doubleJumpUpgradePrice);
    SetIntArray(*store, "specialPowerUpgradePrice", specialPowerUpgradePrice);
    SetIntArray(*store, "skinPrice", skinPrice);
    SetIntArray(*store, "skinOwned", skinOwned);
    store->SetInt("jumpPowerUpgrade", jumpPowerUpgrade);
    store->SetInt("doubleJumpPowerUpgrade", doubleJumpPowerUpgrade);
    store->SetInt("specialPowerUpgrade", specialPowerUpgrade);
    store->SetInt("currentSkin", currentSkin);
    store->SetInt("nonpersonalizedads", nonpersonalizedads);
}

// Clears the store but not this record: the fields keep their values, and a later SaveData writes
// them back.
void SaveController::DeleteData() {
    if (SettingsStore* store = SettingsStore::Current()) store->DeleteAll();
}

void SaveController::ShowValues() {
    // Skips slot 0, so the default four elements log characters 1 to 3.
    for (size_t i = 1; i < speedUpgrades.size(); ++i) Log::Info("CHARACTER {} = {}", i, speedUpgrades[i]);
}

}  // namespace game
