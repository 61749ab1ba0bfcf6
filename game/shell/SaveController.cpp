#include "game/shell/SaveController.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/store/SettingsStore.h"
#include "game/shell/PackedIntArray.h"

namespace game {

using engine::Log;
using engine::SettingsStore;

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
    for (size_t i = stored.size(); i < field.size(); ++i) stored.push_back(field[i]);
    field = std::move(stored);
}

void SaveController::LoadData() {
    SettingsStore* store = SettingsStore::Current();
    if (!store) {
        Log::Error("{}: no settings store", ToString());
        return;
    }
    auto loadInt = [&](const char* key, int32_t& field) {
        if (store->HasKey(key)) field = store->GetInt(key, field);
    };
    loadInt("currentPlayer", currentPlayer);
    loadInt("currentLevel", currentLevel);
    loadInt("nonpersonalizedads", nonpersonalizedads);
    loadInt("money", money);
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
    loadInt("jumpPowerUpgrade", jumpPowerUpgrade);
    loadInt("doubleJumpPowerUpgrade", doubleJumpPowerUpgrade);
    loadInt("specialPowerUpgrade", specialPowerUpgrade);
    loadInt("currentSkin", currentSkin);
    CheckRanges();
}

void SaveController::CheckRanges() {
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
}

void SaveController::SaveData() {
    SettingsStore* store = SettingsStore::Current();
    if (!store) {
        Log::Error("{}: no settings store", ToString());
        return;
    }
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

void SaveController::DeleteData() {
    if (SettingsStore* store = SettingsStore::Current()) store->DeleteAll();
}

void SaveController::ShowValues() {
    for (size_t i = 1; i < speedUpgrades.size(); ++i) Log::Info("CHARACTER {} = {}", i, speedUpgrades[i]);
}

}  // namespace game
