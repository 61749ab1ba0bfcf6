/*
 * Steps a SpawnPlatforms component over small made-up pieces and checks where it places them, when
 * it removes them, how the gap grows and how long templates and ready copies live. A typical test
 * starts the game on a level, makes a hero and a spawner with the fixture's helpers, advances with
 * Steps and then reads the spawner's own fields. Two later tests compare a static count of live
 * bricks with the bricks found in the scene, which reveals copies built but not yet placed. The
 * last test covers a DestroyersController and a camera object.
 */
#include "TrackFixture.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneLoader.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/StagedCopy.h"
#include "game/gameplay/DestroyersController.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace gameplaytest {
namespace {

using engine::Log;
using game::SpawnPlatforms;

// A part of a piece that counts the live ones.
class Brick : public engine::Component {
public:
    // Shared by all instances and not reset between tests. It also counts bricks in copies that
    // are in no scene, which BricksInScene doesn't see.
    static inline int live = 0;
    Brick() { ++live; }
    ~Brick() override { --live; }
};

class SpawnPlatformsTest : public TrackFixture {
protected:
    void SetUp() override {
        TrackFixture::SetUp();
        // The same lengths are repeated in LengthOf, and the two lists must agree or the expected
        // spacings are wrong.
        UseAssets({Piece("First", 10), Piece("Second", 20), Piece("P0", 5), Piece("P1", 7), Piece("P2", 9)});
    }
    static int LengthOf(const std::string& name) {
        static const std::map<std::string, int> lengths{{"First", 10}, {"Second", 20}, {"P0", 5}, {"P1", 7}, {"P2", 9}};
        return lengths.at(name);
    }
    static float LocalX(const engine::Ref<engine::GameObject>& piece) { return piece->transform().localPosition().x; }
};

TEST_F(SpawnPlatformsTest, FillsUpToTheLimitOnePieceAStepFirstAndSecondFirst) {
    StartGame(1);
    SpawnPlatforms* s = MakeSpawner(MakePlayer(), "First", "Second", {"P0", "P1", "P2"}, 5, 2.0f);
    s->nextPosition = {0.0f, -1.0f, 3.0f};

    for (int step = 1; step <= 5; ++step) {
        Steps(1);
        EXPECT_EQ(s->activePartCount, step);
        ASSERT_EQ(s->activeParts.size(), static_cast<size_t>(step));
        // The queue is back at two after each placement, so the piece to come is already known
        // when a spacing that includes its length is worked out.
        EXPECT_EQ(s->piecesQueue.size(), 2u);
    }
    Steps(10);
    EXPECT_EQ(s->activePartCount, 5);
    EXPECT_EQ(s->transform()->childCount(), 5);

    const std::vector<std::string> names = Names(*s);
    EXPECT_EQ(names[0], "First");
    EXPECT_EQ(names[1], "Second");
    // lastPrefab starts at 0, so the first drawn piece is never template 0.
    EXPECT_NE(names[2], "P0");
    EXPECT_TRUE(s->levelstarted);
    EXPECT_EQ(s->currentLevel, 1);

    // Each piece sits its own and the next one's length plus the gap after the previous one.
    EXPECT_EQ(s->activeParts[0]->transform().localPosition(), glm::vec3(0.0f, -1.0f, 3.0f));
    for (size_t k = 1; k < 5; ++k) {
        SCOPED_TRACE(k);
        // First to Second is 2 + 10 + 20 = 32; Second to a P2 is 2 + 20 + 9 = 31.
        const float spacing = 2.0f + static_cast<float>(LengthOf(names[k - 1]) + LengthOf(names[k]));
        EXPECT_FLOAT_EQ(LocalX(s->activeParts[k]) - LocalX(s->activeParts[k - 1]), spacing);
        EXPECT_EQ(s->activeParts[k]->transform().parent(), s->transform());
    }
    // nextPosition already points at the place of a sixth piece: distance holds the latest
    // spacing, with the queued piece's length in it.
    EXPECT_FLOAT_EQ(s->nextPosition.x, LocalX(s->activeParts[4]) + s->distance);
    EXPECT_FLOAT_EQ(s->distanceBetweenParts, 2.0f);  // band 0 adds nothing
}

// Removal takes two steps: one measures the hero's distance from the oldest piece and sets remove,
// the next destroys the piece. Refilling takes a third, so the count goes 5, 5, 4, 5. The limit is
// 200 for the track and 1000 for decor.
TEST_F(SpawnPlatformsTest, RemovesTheOldestOneStepAfterTheHeroIsFarEnoughPastIt) {
    struct Case {
        bool decor;
        float limit;
    };
    for (const Case& c : std::vector<Case>{{false, 200.0f}, {true, 1000.0f}}) {
        SCOPED_TRACE(c.decor ? "decor" : "track");
        engine::Engine::Reset();
        StartGame(1);
        engine::Transform* hero = MakePlayer();
        SpawnPlatforms* s = MakeSpawner(hero, "First", "Second", {"P0", "P1", "P2"}, 5, 2.0f);
        s->decorParts = c.decor;
        Steps(5);
        ASSERT_EQ(s->activePartCount, 5);
        engine::Ref<engine::GameObject> first = s->activeParts[0];
        // Read now, because the removal moves the second piece to index 0. Here it is 2 + 10 + 20
        // = 32.
        const float secondX = LocalX(s->activeParts[1]);

        // Exactly at the limit nothing is removed, however many steps pass.
        MoveTo(hero, c.limit);
        Steps(3);
        EXPECT_FALSE(s->remove);
        EXPECT_EQ(s->activePartCount, 5);
        EXPECT_FLOAT_EQ(s->distanceTraveled, c.limit);

        MoveTo(hero, c.limit + 0.5f);
        Steps(1);
        EXPECT_TRUE(s->remove);
        EXPECT_EQ(s->activePartCount, 5);
        Steps(1);  // removal; the place it frees is filled in the next step
        EXPECT_FALSE(s->remove);
        EXPECT_EQ(s->activePartCount, 4);
        EXPECT_FALSE(first) << "the oldest piece is destroyed";
        EXPECT_EQ(Names(*s)[0], "Second");
        ASSERT_TRUE(s->firstActive);
        EXPECT_EQ(s->firstActive->gameObject()->name, "Second");
        EXPECT_FLOAT_EQ(s->distanceTraveled, c.limit + 0.5f - secondX);
        Steps(1);
        EXPECT_EQ(s->activePartCount, 5);

        // The next removal measures against the new oldest piece.
        MoveTo(hero, secondX + c.limit + 0.5f);
        // For the track the hero is at 232.5, which is 200.5 past the piece at 32. Stopping after
        // two steps catches the count at 4, before the refill.
        Steps(2);
        EXPECT_EQ(s->activePartCount, 4);
        EXPECT_NE(Names(*s)[0], "Second");
    }
}

TEST_F(SpawnPlatformsTest, LevelTwoGapFollowsThePlacementsThroughTheBands) {
    StartGame(2);
    UseAssets({Piece("Z", 0)});
    // Zero lengths leave the gap as the whole spacing, and the limit of 1000 is far above the 17
    // placements, so each step places one.
    SpawnPlatforms* s = MakeSpawner(MakePlayer(), "Z", "Z", {"Z", "Z"}, 1000, 0.0f);
    struct Placement {
        float x;
        int band;
        float gap;
        bool stopped;
    };
    // Band starts on level 2: 0 150 300 600 900 1200 1500 1800 2100 2500 3000 3600;
    // added per placement: 0, 1.0, then 0.5.
    const std::vector<Placement> placements{
        {0.0f, 0, 0.0f, false},    {149.9f, 0, 0.0f, false}, {150.0f, 1, 1.0f, false}, {299.0f, 1, 2.0f, false},
        {1000.0f, 2, 2.5f, false},  // a jump past several bands moves one band only
        {1000.0f, 3, 3.0f, false}, {1000.0f, 4, 3.5f, false}, {1000.0f, 4, 4.0f, false}, {3600.0f, 5, 4.5f, false},
        {3600.0f, 6, 5.0f, false}, {3600.0f, 7, 5.5f, false}, {3600.0f, 8, 6.0f, false}, {3600.0f, 9, 6.5f, false},
        {3600.0f, 10, 7.0f, false}, {3600.0f, 11, 7.5f, true},  // the last column, once
        {9000.0f, 11, 7.5f, true},  {100.0f, 11, 7.5f, true},
    };
    Frames(1, 0.0f);  // set-up only
    for (size_t k = 0; k < placements.size(); ++k) {
        const Placement& p = placements[k];
        SCOPED_TRACE("placement " + std::to_string(k) + " at " + std::to_string(p.x));
        // Overwrites the place the spawner worked out itself, so each row is tested at its own x
        // whatever the spacing before it.
        s->nextPosition.x = p.x;
        Steps(1);
        ASSERT_EQ(s->activePartCount, static_cast<int>(k + 1));
        EXPECT_EQ(LocalX(s->activeParts.back()), p.x);
        EXPECT_EQ(s->indexForDistance, p.band);
        EXPECT_FLOAT_EQ(s->distanceBetweenParts, p.gap);
        EXPECT_EQ(s->stopChangeDistance, p.stopped);
        EXPECT_FLOAT_EQ(s->distance, p.gap);  // both lengths are 0
    }
}

TEST_F(SpawnPlatformsTest, NoDrawnTemplateFollowsItselfButFirstAndSecondMayRepeat) {
    StartGame(1);
    SpawnPlatforms* s = MakeSpawner(MakePlayer(), "P1", "P1", {"P0", "P1", "P2"}, 400, 1.0f);
    Steps(300);
    const std::vector<std::string> names = Names(*s);
    ASSERT_EQ(names.size(), 300u);
    EXPECT_EQ(names[0], "P1");
    EXPECT_EQ(names[1], "P1");
    std::set<std::string> drawn;
    for (size_t k = 2; k < names.size(); ++k) {
        drawn.insert(names[k]);
        // Index 2 is the first drawn piece. The one before it is the fixed second piece, P1, which
        // the draw may repeat, so the comparison starts at index 3.
        if (k > 2) {
            EXPECT_NE(names[k], names[k - 1]) << "pieces " << k - 1 << " and " << k;
        }
    }
    EXPECT_EQ(drawn, (std::set<std::string>{"P0", "P1", "P2"}));
}

// With one template the rule against repeats can't be met; a draw that retried until it got a
// different one would never end.
TEST_F(SpawnPlatformsTest, ASingleTemplateRepeatsInsteadOfDrawingForever) {
    StartGame(1);
    SpawnPlatforms* s = MakeSpawner(MakePlayer(), "First", "Second", {"P2"}, 6, 0.0f);
    Steps(6);
    EXPECT_EQ(Names(*s), (std::vector<std::string>{"First", "Second", "P2", "P2", "P2", "P2"}));
    EXPECT_EQ(s->lastPrefab, 0);
    EXPECT_FLOAT_EQ(LocalX(s->activeParts[5]) - LocalX(s->activeParts[4]), 18.0f);
}

TEST_F(SpawnPlatformsTest, NextLengthIsReadFromTheTemplateAlsoThroughATemplateOfATemplate) {
    StartGame(1);
    // Long replaces the length 5 it takes from P0 with 40, while Plain changes just the name and
    // so keeps P1's length 7.
    UseAssets({{"Pieces/Long.json", R"({"template": "Pieces/P0", "name": "Long",
                                        "overrides": {"": {"PrefabSize": {"length": 40}}}})"},
               {"Pieces/Plain.json", R"({"template": "Pieces/P1", "name": "Plain"})"}});
    SpawnPlatforms* s = MakeSpawner(MakePlayer(), "First", "Long", {"Plain", "P2"}, 3, 1.0f);
    Steps(3);
    ASSERT_EQ(s->activeParts.size(), 3u);
    // 1 + 10 + 40 = 51, counted from the first piece at 0; with P0's own length it would be 16.
    EXPECT_FLOAT_EQ(LocalX(s->activeParts[1]), 1.0f + 10.0f + 40.0f);
    const float third = LocalX(s->activeParts[2]);
    const float nextLength = Names(*s)[2] == "Plain" ? 7.0f : 9.0f;
    EXPECT_FLOAT_EQ(third - LocalX(s->activeParts[1]), 1.0f + 40.0f + nextLength);
}

TEST_F(SpawnPlatformsTest, BadPieceDataIsLoggedAndTheTrackGoesOn) {
    StartGame(1);
    UseAssets({{"Pieces/Unsized.json", R"({"name": "Unsized"})"}});
    struct Case {
        std::vector<std::string> pieces;
        std::string second;
        std::string line;
        int placed;
    };
    // With nothing to draw from, just first and second are placed, hence 2. A second piece with no
    // size or no template doesn't keep the count from reaching 4.
    const std::vector<Case> cases{
        {{}, "Second", "no level pieces to draw from", 2},
        {{"P0", "P1"}, "Unsized", "template Pieces/Unsized has no PrefabSize; its length counts as 0", 4},
        {{"P0", "P1"}, "Missing", "template not found: Pieces/Missing", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Log::ClearCapture();
        // The previous case's spawner must go at once, or it would keep stepping next to the new
        // one and could log lines of its own.
        for (auto* r : engine::SceneManager::Instance().roots())
            if (r->name == "TrackSpawner") engine::Engine::Get().DestroyImmediate(r);
        SpawnPlatforms* s = MakeSpawner(MakePlayer(), "First", c.second, c.pieces, 4, 0.0f);
        // More steps than the limit of 4, so a message repeated on each step would show as a count
        // above 1.
        Steps(6);
        EXPECT_EQ(s->activePartCount, c.placed);
        EXPECT_EQ(Log::Count(c.line), 1u);
    }
}

// The spawner holds its templates from set-up on, nested ones too, so pieces can still be built
// once the cache has been cleared and the files are gone.
TEST_F(SpawnPlatformsTest, ItsTemplatesStayParsedThroughAReleaseOfUnusedAssetsUntilItGoes) {
    UseAssets({{"Pieces/Holder.json", R"({"name": "Holder", "components": [{"type": "PrefabSize", "length": 3}],
                                          "children": [{"template": "Pieces/P2", "name": "Inner"}]})"}});
    StartGame(1);
    SpawnPlatforms* s = MakeSpawner(MakePlayer(), "First", "Second", {"P0", "Holder"}, 6, 1.0f);
    Steps(1);
    // The files go and unused templates are released, as after a loading cover.
    std::filesystem::remove_all(dataDir / "assets" / "Pieces");
    engine::SceneLoader::ClearCache();
    Steps(5);
    const std::vector<std::string> names = Names(*s);
    ASSERT_EQ(names.size(), 6u);
    for (const std::string& name : names) EXPECT_NE(name, "<gone>");
    EXPECT_EQ(names[2], "Holder");  // two templates alternate, the first drawn is the second one
    // Inner comes from P2, which only Holder names here, so the nested template was held too.
    EXPECT_TRUE(s->activeParts[2]->transform().Find("Inner"));

    engine::Engine::Get().Destroy(s->gameObject());
    Steps(1);
    engine::SceneLoader::ClearCache();
    for (const char* path : {"Pieces/First", "Pieces/P0", "Pieces/Holder", "Pieces/P2"}) {
        SCOPED_TRACE(path);
        // With the files removed a template can't be read again, so null shows that the cache had
        // dropped it.
        EXPECT_EQ(engine::SceneLoader::LoadTemplateJson(path), nullptr);
    }
}

// Templates Big0..Big2 of 60 bricks each; counts the bricks in the scene.
class BuiltAheadTest : public SpawnPlatformsTest {
protected:
    void SetUp() override {
        SpawnPlatformsTest::SetUp();
        engine::TypeRegistry::Instance().Register<Brick>("Brick");
        std::map<std::string, std::string> files;
        for (const char* name : {"Big0", "Big1", "Big2"}) {
            std::string bricks;
            for (int i = 0; i < 60; ++i) bricks += std::string(i ? ", " : "") + R"({"name": "Brick", "components": [{"type": "Brick"}]})";
            files["Pieces/" + std::string(name) + ".json"] = R"({"name": ")" + std::string(name) +
                                                             R"(", "components": [{"type": "PrefabSize", "length": 5}], "children": [)" +
                                                             bricks + "]}";
        }
        UseAssets(files);
    }
    static int BricksInScene() {
        int n = 0;
        engine::SceneManager::Instance().VisitAll([&n](engine::GameObject& g) { n += g.name == "Brick"; });
        return n;
    }
    // Copies built from a template since `prepared`, other than by placing one built ahead.
    static uint64_t BuiltInPlace(uint64_t prepared, uint64_t placed) {
        // Placing a copy built ahead raises both counters, 1 - 1 = 0. The values are unsigned, so
        // a placement that raised only placedCopies would wrap to a huge number and fail a check
        // against 0.
        return engine::SceneLoader::preparedCopies() - prepared - (engine::StagedCopy::placedCopies() - placed);
    }
};

TEST_F(BuiltAheadTest, ACopyOfEveryTemplateWaitsOutOfSightAndGoesWithTheSpawnerHalfBuilt) {
    StartGame(1);
    engine::Transform* hero = MakePlayer();
    SpawnPlatforms* s = MakeSpawner(hero, "Big0", "Big1", {"Big0", "Big1", "Big2"}, 3, 1.0f);
    Steps(40);
    ASSERT_EQ(s->activePartCount, 3);
    // The fourth piece, drawn when the third was placed, is ready, and so is a copy of each
    // other template, all in no scene.
    EXPECT_EQ(s->builtAhead(), 61u);
    EXPECT_EQ(BricksInScene(), 180);
    // 180 in the scene plus one waiting copy for each of the three templates, 3 * 60 = 180.
    EXPECT_EQ(Brick::live, 360);

    // Placing one costs no build, and it stands where a copy built then would.
    const uint64_t placed = engine::StagedCopy::placedCopies();
    const uint64_t prepared = engine::SceneLoader::preparedCopies();
    const float nextX = s->nextPosition.x;
    MoveTo(hero, 200.5f);
    Steps(3);  // measured, removed, placed
    ASSERT_EQ(s->activePartCount, 3);
    EXPECT_EQ(engine::StagedCopy::placedCopies(), placed + 1);
    EXPECT_EQ(BuiltInPlace(prepared, placed), 0u);
    EXPECT_FLOAT_EQ(LocalX(s->activeParts[2]), nextX);
    EXPECT_EQ(s->activeParts[2]->transform().parent(), s->transform());
    EXPECT_EQ(s->activeParts[2]->transform().childCount(), 60);
    // No template follows itself: the next piece's copy is ready. The one placed is built again
    // from the following step on, and is half built when the spawner goes, as with the scene,
    // and taken along.
    EXPECT_EQ(s->builtAhead(), 61u);
    EXPECT_EQ(Brick::live, 180 + 120);
    Steps(1);
    // One step builds just part of the third copy, between 0 and 60 bricks, so the build is spread
    // over steps.
    EXPECT_GT(Brick::live, 300);
    EXPECT_LT(Brick::live, 360);
    EXPECT_EQ(BricksInScene(), 180);
    engine::Engine::Get().Destroy(s->gameObject());
    Steps(1);
    EXPECT_EQ(BricksInScene(), 0);
    // Zero bricks alive, not just none in the scene, shows that waiting and half-built copies went
    // too.
    EXPECT_EQ(Brick::live, 0);
}

TEST_F(BuiltAheadTest, ASpawnerLoadedWithItsSceneFillsTheTrackWithCopiesBuiltWhileItLoaded) {
    StartGame(1);
    const uint64_t placed = engine::StagedCopy::placedCopies();
    const uint64_t prepared = engine::SceneLoader::preparedCopies();
    // No step runs between this call and the checks below, so the copies counted there were built
    // within it.
    const auto built = engine::SceneManager::Instance().BuildFromJson(
        R"({"name": "TrackSpawner", "components": [{"type": "SpawnPlatforms", "first": {"template": "Pieces/Big0"},
            "second": {"template": "Pieces/Big1"}, "activePartsNumber": 5,
            "levelPieces": [{"template": "Pieces/Big0"}, {"template": "Pieces/Big1"}, {"template": "Pieces/Big2"}]}]})",
        "spawner", nullptr);
    ASSERT_EQ(built.size(), 1u);
    auto* s = built.front()->GetComponent<SpawnPlatforms>();
    // First, second and one copy of each template, none in the scene.
    EXPECT_EQ(Brick::live, 5 * 60);
    EXPECT_EQ(BricksInScene(), 0);
    for (int step = 1; step <= 5; ++step) {
        SCOPED_TRACE(step);
        Steps(1);
        EXPECT_EQ(s->activePartCount, step);
        EXPECT_EQ(engine::StagedCopy::placedCopies(), placed + static_cast<uint64_t>(step));
        // One copy per drawable template was made at load, so a template drawn twice, such as
        // Big1, Big2, Big1, has to be built ahead again within these steps.
        EXPECT_EQ(BuiltInPlace(prepared, placed), 0u);
    }
    EXPECT_EQ(BricksInScene(), 5 * 60);
    const std::vector<std::string> names = Names(*s);
    EXPECT_EQ(names[0], "Big0");
    EXPECT_EQ(names[1], "Big1");
}

// With distanceForCamera at 40 the x follows the camera, 100 - 40 = 60 and then 130 - 40 = 90; y
// and z stay the object's own.
TEST_F(SpawnPlatformsTest, DestroyerTrailsTheCameraOnceItExists) {
    auto& scenes = engine::SceneManager::Instance();
    engine::GameObject* g = scenes.CreateObject("Destroyer");
    g->transform().SetPosition({5.0f, 2.0f, -3.0f});
    auto* d = g->AddComponent<game::DestroyersController>();
    d->distanceForCamera = 40;
    Steps(3);
    EXPECT_FALSE(d->cameraPos);
    EXPECT_EQ(g->transform().position(), glm::vec3(5.0f, 2.0f, -3.0f));

    // Created after steps that found no camera, so the lookup has to be tried again later.
    engine::GameObject* camera = scenes.CreateObject("Camera");
    camera->transform().SetPosition({100.0f, 7.0f, -20.0f});
    Steps(2);
    EXPECT_EQ(d->cameraPos.Get(), camera);
    EXPECT_EQ(g->transform().position(), glm::vec3(60.0f, 2.0f, -3.0f));
    camera->transform().SetPosition({130.0f, 7.0f, -20.0f});
    Steps(1);
    EXPECT_EQ(g->transform().position(), glm::vec3(90.0f, 2.0f, -3.0f));
}

}  // namespace
}  // namespace gameplaytest
