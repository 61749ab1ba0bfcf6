#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "game/shell/PackedIntArray.h"
#include "game/shell/SaveController.h"
#include "support/EngineFixture.h"

#include <string>

using game::PackedIntArray;
using game::SaveController;

namespace {

class SaveControllerTest : public testsupport::EngineFixture {
protected:
    SaveController* Fresh() {
        return engine::SceneManager::Instance().CreateObject("Root")->AddComponent<SaveController>();
    }
};

TEST(PackedIntArrayTest, KnownForms) {
    EXPECT_EQ(PackedIntArray::Encode({1, 1, 1, 1}), "AQEAAAABAAAAAQAAAAEAAAA=");
    EXPECT_EQ(PackedIntArray::Encode({}), "AQ==");
    EXPECT_EQ(PackedIntArray::Encode({-1}), "Af////8=");
    PackedIntArray::Error e;
    EXPECT_EQ(PackedIntArray::Decode("AQEAAAABAAAAAQAAAAEAAAA=", e), (std::vector<int32_t>{1, 1, 1, 1}));
    EXPECT_EQ(e, PackedIntArray::Error::None);
    EXPECT_TRUE(PackedIntArray::Decode("AQ==", e).empty());
    EXPECT_EQ(e, PackedIntArray::Error::None);
    const std::vector<int32_t> wide{INT32_MIN, INT32_MAX, 0, 10000};
    EXPECT_EQ(PackedIntArray::Decode(PackedIntArray::Encode(wide), e), wide);
}

TEST(PackedIntArrayTest, CorruptForms) {
    struct Case {
        const char* text;
        PackedIntArray::Error error;
    };
    // Kept here: a temporary in the loop's range would be gone before the loop body reads it.
    const std::string badTag = PackedIntArray::Base64Encode({0, 1, 0, 0, 0});
    for (const Case c : {Case{"", PackedIntArray::Error::BadLength},
                         Case{"AQEA", PackedIntArray::Error::BadLength},                 // 3 bytes
                         Case{badTag.c_str(), PackedIntArray::Error::BadTag},
                         Case{"not base64!", PackedIntArray::Error::NotBase64},
                         Case{"AQ=", PackedIntArray::Error::NotBase64},
                         Case{"A=Q=", PackedIntArray::Error::NotBase64}}) {
        PackedIntArray::Error e;
        EXPECT_TRUE(PackedIntArray::Decode(c.text, e).empty()) << c.text;
        EXPECT_EQ(e, c.error) << c.text;
    }
}

TEST_F(SaveControllerTest, FirstRunKeepsDefaultsAndWritesNothing) {
    auto* s = Fresh();
    s->LoadData();
    EXPECT_EQ(s->currentPlayer, 1);
    EXPECT_EQ(s->currentLevel, 1);
    EXPECT_EQ(s->currentSkin, 1);
    EXPECT_EQ(s->nonpersonalizedads, -1);
    EXPECT_EQ(s->money, 0);
    EXPECT_EQ(s->levelsUnlockPrice.size(), 12u);
    EXPECT_EQ(s->skinOwned, (std::vector<int32_t>{0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_FALSE(store->HasKey("money"));
}

TEST_F(SaveControllerTest, SaveThenLoadReproducesTheRecordButNotCollectedMoney) {
    auto* a = Fresh();
    a->money = 1234;
    a->currentLevel = 3;
    a->collectedMoney = 99;
    a->levelsUnlockPrice[2] = 0;
    a->highScoreXP[3] = 77;
    a->skinOwned.push_back(5);  // a longer array keeps its stored length
    a->SaveData();
    EXPECT_EQ(store->GetString("primaryWeaponUpgrades"), "AQEAAAABAAAAAQAAAAEAAAA=");
    auto* b = Fresh();
    b->LoadData();
    EXPECT_EQ(b->money, 1234);
    EXPECT_EQ(b->currentLevel, 3);
    EXPECT_EQ(b->collectedMoney, 0);
    EXPECT_EQ(b->levelsUnlockPrice[2], 0);
    EXPECT_EQ(b->highScoreXP[3], 77);
    EXPECT_EQ(b->skinOwned.size(), 12u);
}

TEST_F(SaveControllerTest, OnlyStoredKeysReplaceFields) {
    store->SetInt("money", 50);
    auto* s = Fresh();
    s->LoadData();
    EXPECT_EQ(s->money, 50);
    EXPECT_EQ(s->jumpUpgradePrice[1], 300);
}

TEST_F(SaveControllerTest, BadArraysLogAndKeepDefaultLengths) {
    struct Case {
        std::string stored;
        const char* line;
    };
    for (const Case& c : {Case{"", "Corrupt preference file for highScoreXP"},
                          Case{PackedIntArray::Base64Encode({0, 1, 0, 0, 0}), "highScoreXP is not a Int32 array"},
                          Case{"%%%%", "Corrupt preference file for highScoreXP"}}) {
        engine::Log::ClearCapture();
        store->SetString("highScoreXP", c.stored);
        auto* s = Fresh();
        s->highScoreXP[2] = 5;  // the defaults stay whole
        s->LoadData();
        EXPECT_TRUE(engine::Log::Contains(c.line)) << c.stored;
        EXPECT_EQ(s->highScoreXP.size(), 11u);
        EXPECT_EQ(s->highScoreXP[2], 5);
    }
    // "AQ==" is a good empty array: no error line, defaults past its end.
    engine::Log::ClearCapture();
    store->SetString("skinPrice", "AQ==");
    store->SetString("jumpUpgradePrice", PackedIntArray::Encode({0, 1, 2}));
    auto* s = Fresh();
    s->LoadData();
    EXPECT_FALSE(engine::Log::Contains("skinPrice"));
    EXPECT_EQ(s->skinPrice[3], 1000);
    EXPECT_EQ(s->jumpUpgradePrice, (std::vector<int32_t>{0, 1, 2, 900, 1200, 1500, 2000, 2500, 3000, 3500, 4000}));
}

TEST_F(SaveControllerTest, OutOfRangeValuesFallBackToDefaultsWithAnErrorLine) {
    store->SetInt("currentLevel", 7);
    store->SetInt("currentSkin", 0);
    store->SetInt("currentPlayer", 5);
    store->SetInt("jumpPowerUpgrade", 11);
    store->SetInt("specialPowerUpgrade", 10);
    auto* s = Fresh();
    s->LoadData();
    EXPECT_EQ(s->currentLevel, 1);
    EXPECT_EQ(s->currentSkin, 1);
    EXPECT_EQ(s->currentPlayer, 1);
    EXPECT_EQ(s->jumpPowerUpgrade, 0);
    EXPECT_EQ(s->specialPowerUpgrade, 10);
    for (const char* key : {"currentLevel", "currentSkin", "currentPlayer", "jumpPowerUpgrade"})
        EXPECT_TRUE(engine::Log::Contains(std::string("Stored ") + key)) << key;
    EXPECT_FALSE(engine::Log::Contains("Stored specialPowerUpgrade"));
}

TEST_F(SaveControllerTest, DeleteDataRemovesFlagsTooAndKeepsMemory) {
    auto* s = Fresh();
    s->money = 10;
    s->SaveData();
    store->SetInt("tutorial", 1);
    store->SetInt("achievement_l1_1", 1);
    s->DeleteData();
    EXPECT_FALSE(store->HasKey("money"));
    EXPECT_FALSE(store->HasKey("tutorial"));
    EXPECT_FALSE(store->HasKey("achievement_l1_1"));
    EXPECT_EQ(s->money, 10);
}

TEST_F(SaveControllerTest, ShowValuesSkipsIndexZero) {
    auto* s = Fresh();
    s->speedUpgrades = {9, 1, 2, 3};
    s->ShowValues();
    EXPECT_TRUE(engine::Log::Contains("CHARACTER 1 = 1"));
    EXPECT_TRUE(engine::Log::Contains("CHARACTER 3 = 3"));
    EXPECT_FALSE(engine::Log::Contains("CHARACTER 0"));
}

}  // namespace
