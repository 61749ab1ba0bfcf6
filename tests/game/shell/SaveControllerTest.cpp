/*
 * Checks how the player's record travels between a SaveController and the preference store, and
 * how its arrays are packed into text. Loading starts from the defaults in the fields and replaces
 * only what the store holds in a usable form; anything else is logged and gets a sound value.
 * Saving writes the fields as they are, so the checks on bad values sit in LoadData. Most tests
 * put values into the store, directly or through one controller, and load them with a fresh one.
 */
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "game/shell/PackedIntArray.h"
#include "game/shell/SaveController.h"
#include "support/EngineFixture.h"

#include <sqlite3.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

using game::PackedIntArray;
using game::SaveController;

namespace {

class SaveControllerTest : public testsupport::EngineFixture {
protected:
    // The new controller holds defaults only, since nothing is read until a test calls LoadData.
    // Several may live side by side on one store.
    SaveController* Fresh() {
        return engine::SceneManager::Instance().CreateObject("Root")->AddComponent<SaveController>();
    }
    // Writes a row as a hand-edited or foreign file could hold it: "integer" kind, any value.
    void RawInt(const std::string& key, const char* sqlValue) {
        // A second connection to the store's own file gets past the typed setters, which could not
        // write NULL, 7.5 or a number beyond 32 bits. The value goes into the statement as it
        // stands, so it has to be a valid SQL literal.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(store->file().c_str(), &db), SQLITE_OK);
        const std::string sql = "INSERT OR REPLACE INTO prefs(key, kind, ival) VALUES('" + key + "', 1, " + sqlValue + ")";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
};

// The exact texts are pinned because stored files depend on them: a change of format would make
// existing records unreadable. The extreme values in the round trip show that all 32 bits and the
// sign survive.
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

// Three failures are told apart: text that is no Base64, bytes of an impossible length, and a
// first byte that is not the expected tag. The five bytes of badTag have a good length, so only
// the tag can be at fault there.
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
        // A failure gives an empty vector, just as a good empty array does, so callers have to
        // look at the error to tell the two apart.
        EXPECT_TRUE(PackedIntArray::Decode(c.text, e).empty()) << c.text;
        EXPECT_EQ(e, c.error) << c.text;
    }
}

// Loading from an empty store must not write the defaults into it. In skinOwned a 0 marks an owned
// skin, so at first only skin 1 is owned.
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

// Two controllers share the store, so whatever the second shows has come through it. The 99 of
// collectedMoney is not part of the saved record, and the second controller still has 0.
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

// Text that can't be decoded and a wrong tag get different log lines, but both leave the field as
// it was before loading. The 5 put in beforehand shows that the array isn't partly overwritten or
// made anew.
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
    // Three stored values replace the first three places and the other eight keep their default
    // prices, so a record with shorter arrays still loads at full length.
    store->SetString("jumpUpgradePrice", PackedIntArray::Encode({0, 1, 2}));
    auto* s = Fresh();
    s->LoadData();
    EXPECT_FALSE(engine::Log::Contains("skinPrice"));
    EXPECT_EQ(s->skinPrice[3], 1000);
    EXPECT_EQ(s->jumpUpgradePrice, (std::vector<int32_t>{0, 1, 2, 900, 1200, 1500, 2000, 2500, 3000, 3500, 4000}));
}

// A value outside its range is replaced by the default, not moved to the nearest limit: level 7
// becomes 1. The two upgrades show the border, as 10 is accepted and 11 is not.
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

// Money is treated more kindly than the other numbers: a whole number too large becomes the upper
// limit, and one below zero becomes 0. A value that is no whole number counts as 0, even a text
// such as 1234 that could be read as one.
TEST_F(SaveControllerTest, MoneyOfAWrongTypeOrOutOfRangeIsLoggedAndGetsItsSoundValue) {
    struct Case {
        const char* name;
        std::function<void()> write;
        int32_t money;
        const char* logged;
    };
    const Case cases[] = {
        {"text", [&] { store->SetString("money", "1234"); }, 0, "Stored money is not a whole number; using 0"},
        {"float", [&] { store->SetFloat("money", 2.5f); }, 0, "Stored money is not a whole number; using 0"},
        {"nan", [&] { store->SetFloat("money", std::numeric_limits<float>::quiet_NaN()); }, 0,
         "Stored money is not a whole number"},
        {"null", [&] { RawInt("money", "NULL"); }, 0, "Stored money is not a whole number"},
        {"real in an integer row", [&] { RawInt("money", "7.5"); }, 0, "Stored money is not a whole number"},
        {"beyond 32 bits", [&] { RawInt("money", "99999999999"); }, 2147483647,
         "Stored money = 99999999999 is outside 0 to 2147483647; using 2147483647"},
        {"below zero", [&] { store->SetInt("money", -5); }, 0, "Stored money = -5 is outside 0 to 2147483647; using 0"},
        {"far below", [&] { RawInt("money", "-99999999999"); }, 0, "Stored money = -99999999999 is outside"},
    };
    for (const Case& c : cases) {
        store->DeleteAll();
        engine::Log::ClearCapture();
        c.write();
        auto* s = Fresh();
        s->LoadData();
        EXPECT_EQ(s->money, c.money) << c.name;
        EXPECT_TRUE(engine::Log::Contains(c.logged)) << c.name;
        s->SaveData();
        // Saving must replace the bad row by a proper integer. The fallback -1 is not an expected
        // amount, so a row that is missing can't pass for a good one.
        EXPECT_EQ(store->GetInt("money", -1), c.money) << c.name;
    }
}

// Unlike money, these fields are not moved to a limit when the stored number is too large. The
// range is checked before narrowing, otherwise 4294967299 would turn into 3, a believable upgrade
// level.
TEST_F(SaveControllerTest, OtherWholeNumbersOfAWrongTypeOrBeyond32BitsKeepTheirDefaults) {
    store->SetString("currentLevel", "3");
    RawInt("jumpPowerUpgrade", "4294967299");  // 2^32 + 3 would wrap to 3
    store->SetFloat("nonpersonalizedads", 1.0f);
    auto* s = Fresh();
    s->LoadData();
    EXPECT_EQ(s->currentLevel, 1);
    EXPECT_EQ(s->jumpPowerUpgrade, 0);
    EXPECT_EQ(s->nonpersonalizedads, -1);
    EXPECT_TRUE(engine::Log::Contains("Stored currentLevel is not a whole number; using 1"));
    EXPECT_TRUE(engine::Log::Contains("Stored jumpPowerUpgrade = 4294967299 is outside 32 bits; using 0"));
    EXPECT_TRUE(engine::Log::Contains("Stored nonpersonalizedads is not a whole number; using -1"));
}

// SaveData stores the negative prices unchecked, and LoadData mends them one by one. Index 3 of
// skinPrice gets its own default, 1000; index 12 of levelsUnlockPrice has none, as the default
// table ends at 11, and gets the table's highest price, 10000. Arrays without a bad price stay
// untouched.
TEST_F(SaveControllerTest, NegativeStoredPricesTakeTheDefaultPrice) {
    auto* a = Fresh();
    a->skinPrice[3] = -1000;
    a->jumpUpgradePrice[1] = -1;
    a->levelsUnlockPrice.push_back(-7);  // beyond the default table: its highest price
    a->SaveData();
    auto* b = Fresh();
    b->LoadData();
    EXPECT_EQ(b->skinPrice[3], 1000);
    EXPECT_EQ(b->jumpUpgradePrice[1], 300);
    EXPECT_EQ(b->levelsUnlockPrice.back(), 10000);
    EXPECT_TRUE(engine::Log::Contains("Stored skinPrice[3] = -1000 is a negative price; using 1000"));
    EXPECT_TRUE(engine::Log::Contains("Stored jumpUpgradePrice[1] = -1 is a negative price; using 300"));
    EXPECT_TRUE(engine::Log::Contains("Stored levelsUnlockPrice[12] = -7 is a negative price; using 10000"));
    EXPECT_EQ(b->doubleJumpUpgradePrice, SaveController().doubleJumpUpgradePrice);
}

// A 0 at the skin's index means owned, and the search for a substitute starts at 1. In the second
// case skin 7 is marked 1, and the first 0 after index 0 is at 4, so 4 is equipped. Skin 6 is
// owned in the same table and stays. When no skin is owned the result is still 1.
TEST_F(SaveControllerTest, AnEquippedSkinThatIsNotOwnedFallsBackToAnOwnedOne) {
    struct Case {
        std::vector<int32_t> owned;
        int32_t stored, equipped;
    };
    const Case cases[] = {
        {{0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 5, 1},
        {{0, 1, 1, 1, 0, 1, 0, 1, 1, 1, 1}, 7, 4},
        {{0, 1, 1, 1, 0, 1, 0, 1, 1, 1, 1}, 6, 6},
        {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 3, 1},
    };
    for (const Case& c : cases) {
        engine::Log::ClearCapture();
        game::SaveController::SetIntArray(*store, "skinOwned", c.owned);
        store->SetInt("currentSkin", c.stored);
        auto* s = Fresh();
        s->LoadData();
        EXPECT_EQ(s->currentSkin, c.equipped) << c.stored;
        // The log line must appear exactly when the skin was changed; an owned skin such as 6
        // loads without one.
        EXPECT_EQ(engine::Log::Contains("Stored currentSkin = " + std::to_string(c.stored) + " is not an owned skin"),
                  c.stored != c.equipped)
            << c.stored;
    }
}

// The wipe covers the whole store, including flags that SaveController didn't write here. The
// fields keep their values, so a SaveData afterwards would put the 10 back.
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

// Characters are numbered from 1, so the 9 at index 0 is a filler that must not be printed.
TEST_F(SaveControllerTest, ShowValuesSkipsIndexZero) {
    auto* s = Fresh();
    s->speedUpgrades = {9, 1, 2, 3};
    s->ShowValues();
    EXPECT_TRUE(engine::Log::Contains("CHARACTER 1 = 1"));
    EXPECT_TRUE(engine::Log::Contains("CHARACTER 3 = 3"));
    EXPECT_FALSE(engine::Log::Contains("CHARACTER 0"));
}

}  // namespace
