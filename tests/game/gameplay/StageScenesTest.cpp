// The three stage scenes and their pieces, loaded from the real assets: every name the run
// looks up is there, nothing fails to load, and the hero runs, lands and jumps on them.

#include "engine/platform/AssetFiles.h"
#include "engine/anim/Animator.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "game/gameplay/PlayerController.h"
#include "game/gameplay/PlayerInputController.h"
#include "game/gameplay/SpawnPlatforms.h"
#include "StageFixture.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

using engine::GameObject;

// The parameter is the level number, 1 to 3, so each TEST_P below runs once per stage and boots
// Level_1, Level_2 or Level_3.
class StageScenesTest : public gameplaytest::StageFixture, public ::testing::WithParamInterface<int> {
protected:
    static std::string Scene(int level) { return "Level_" + std::to_string(level); }

    // Returns the texts rather than a count, so a comparison with an empty list prints the
    // messages that broke it.
    static std::vector<std::string> Errors() {
        std::vector<std::string> out;
        for (const auto& line : engine::Log::Captured())
            if (line.level == engine::LogLevel::Error) out.push_back(line.text);
        return out;
    }

    // Any object of that name, active or not.
    static GameObject* Any(const std::string& name) { return engine::SceneManager::Instance().FindAny(name); }

    // Null when there is no Player or it lacks the component, so callers assert before they use
    // it.
    static game::PlayerController* Hero() {
        GameObject* player = Obj("Player");
        return player ? player->GetComponent<game::PlayerController>() : nullptr;
    }

    // Every object below `root`, itself included.
    static void Visit(GameObject& root, const std::function<void(GameObject&)>& f) {
        f(root);
        for (int i = 0; i < root.transform().childCount(); ++i) Visit(*root.transform().GetChild(i)->gameObject(), f);
    }

};

// The suffix turns the parameter into a readable test name ending in Level1, Level2 or Level3.
INSTANTIATE_TEST_SUITE_P(Stages, StageScenesTest, ::testing::Values(1, 2, 3),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

TEST_P(StageScenesTest, LoadsWithEveryNameTheRunLooksUpAndNoError) {
    Boot(Scene(GetParam()));
    // Lets the scene run for a while, so that errors from its first frames are in the log too.
    Seconds(1.0f);
    EXPECT_EQ(Errors(), std::vector<std::string>{});

    struct Need {
        const char* name;
        const char* component;  // a component type it must carry, or null
    };
    // Camera is listed twice because it must carry two components; a null component asks for the
    // object alone.
    const Need needs[] = {
        {"GameController", "GameController"}, {"LoadingCanvas", "Canvas"},
        {"Canvas", "CanvasGroup"},            {"InGame", nullptr},
        {"Player", "PlayerController"},       {"PlayerChaser", "PlayerChaser"},
        {"Camera", "CameraPerspectiveZom"},   {"Camera", "SmoothFollow"},
        {"SpeedAlert", nullptr},              {"SpecialButton_InGameInterface", "Button"},
        {"TrackSpawner", "SpawnPlatforms"},   {"DecorSpawner", "SpawnPlatforms"},
        {"Destroyer", "DestroyersController"}, {"LevelController", "LevelController"},
        {"JumpTutorialPanel", nullptr},       {"DJumpTutorialPanel", nullptr},
        {"HoldTutorialPanel", nullptr},
    };
    // Any also finds inactive objects, so a panel or banner that starts hidden still counts as
    // present.
    for (const Need& n : needs) {
        GameObject* g = Any(n.name);
        ASSERT_TRUE(g) << n.name;
        if (n.component) {
            EXPECT_TRUE(engine::FindComponentByTypeName(g, n.component)) << n.name << " has no " << n.component;
        }
    }
    EXPECT_EQ(Obj("Player")->tag, "Player");
    EXPECT_EQ(Obj("PlayerChaser")->tag, "PlayerChaser");
    EXPECT_EQ(engine::Camera::main(), Obj("Camera")->GetComponent<engine::Camera>());
    EXPECT_EQ(Obj("InGame")->transform().parent(), &Obj("Canvas")->transform());
    // The tutorials freeze the animator on the hero's second child.
    EXPECT_TRUE(Obj("Player")->transform().GetChild(1)->gameObject()->GetComponent<engine::Animator>());
}

TEST_P(StageScenesTest, TheHeroRunsOverThePiecesTheSpawnersLay) {
    // Stored before Boot, so the lessons are already out of the way when the run begins.
    store->SetInt("tutorial", 1);
    Boot(Scene(GetParam()));
    Seconds(0.5f);
    game::PlayerController* hero = Hero();
    ASSERT_TRUE(hero);
    EXPECT_TRUE(hero->grounded);
    // Taken once the hero is on the ground, so the distance below is running and not settling.
    const float startX = hero->transform()->position().x;

    Seconds(3.0f);
    auto* track = Obj("TrackSpawner")->GetComponent<game::SpawnPlatforms>();
    auto* decor = Obj("DecorSpawner")->GetComponent<game::SpawnPlatforms>();
    EXPECT_EQ(track->activePartCount, track->activePartsNumber);
    EXPECT_EQ(decor->activePartCount, decor->activePartsNumber);
    // 15 units in 3 s asks for more than 5 a second on average, which a hero stuck on a piece
    // would miss.
    EXPECT_GT(hero->transform()->position().x, startX + 15.0f);
    EXPECT_EQ(game::PlayerController::distancePlayerRun, 0.0f) << "the hero died in the first seconds";
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_P(StageScenesTest, AJumpFromTheRoadClearsACarRoof) {
    store->SetInt("tutorial", 1);
    Boot(Scene(GetParam()));
    Seconds(0.6f);
    game::PlayerController* hero = Hero();
    // Checked before the jump, which has to start from the ground, and because the input pointer
    // is used just below.
    ASSERT_TRUE(hero && hero->grounded && hero->playerInputController);
    const float ground = hero->transform()->position().y;
    // Sets the jump flag directly, in place of a key or touch.
    hero->playerInputController->GetInput().jump = true;
    float top = ground;
    // The highest y over 60 frames gives the top of the jump, whichever frame it falls in.
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        top = std::max(top, hero->transform()->position().y);
    }
    // A car is 1.4 high; the jump lifts the feet well above it.
    EXPECT_GT(top - ground, 2.4f);
    EXPECT_LT(top - ground, 4.0f);
}

// Each stage's templates, built one by one as the spawners do.
TEST_P(StageScenesTest, EveryPieceTemplateBuildsWithALengthAndCoinsThatCanBePickedUp) {
    Boot(Scene(GetParam()));
    auto* spawner = Obj("TrackSpawner")->GetComponent<game::SpawnPlatforms>();
    auto* decor = Obj("DecorSpawner")->GetComponent<game::SpawnPlatforms>();
    // A copy, so first, second and the decor pieces can be added without changing the spawner's
    // own list.
    std::vector<engine::TemplateRef> pieces = spawner->levelPieces;
    EXPECT_GE(pieces.size(), 6u);
    EXPECT_FALSE(spawner->first.empty());
    EXPECT_FALSE(spawner->second.empty());
    pieces.push_back(spawner->first);
    pieces.push_back(spawner->second);
    EXPECT_GE(decor->levelPieces.size(), 2u);
    // Taken before the decor pieces go in: indices below it are track pieces, which need coins and
    // a floor, and the rest are not held to that.
    const size_t trackCount = pieces.size();
    pieces.insert(pieces.end(), decor->levelPieces.begin(), decor->levelPieces.end());

    for (size_t i = 0; i < pieces.size(); ++i) {
        const auto& piece = pieces[i];
        // Ties an error to the piece being built now.
        engine::Log::ClearCapture();
        GameObject* copy = engine::SceneManager::Instance().Instantiate(piece);
        ASSERT_TRUE(copy) << piece.path;
        EXPECT_EQ(Errors(), std::vector<std::string>{}) << piece.path;
        // The component is found by its type name and its length read through the type's field
        // table, so the test needs no PrefabSize header.
        const auto* size = engine::FindComponentByTypeName(copy, "PrefabSize");
        ASSERT_TRUE(size) << piece.path;
        EXPECT_GT(size->typeInfo()->FindField("length")->get(*size).number, 0.0) << piece.path;
        int coins = 0, floors = 0;
        Visit(*copy, [&](GameObject& g) {
            auto* collider = g.GetComponent<engine::Collider>();
            if (g.tag == "Coin") {
                ++coins;
                EXPECT_TRUE(collider && collider->isTrigger()) << piece.path << ": " << g.name;
            }
            // A floor is a solid collider on the Ground layer; a trigger there would not carry the
            // hero.
            if (collider && !collider->isTrigger() && g.layer == engine::Layers::NameToLayer("Ground")) ++floors;
        });
        if (i < trackCount) {
            EXPECT_GT(coins, 0) << piece.path;
            EXPECT_GT(floors, 0) << piece.path;
        }
        engine::Engine::Get().DestroyImmediate(copy);
    }
}

// What the first two pieces of stage 1 must hold for the first run to teach the three moves.
class StageOneTutorialTest : public StageScenesTest {};

// Runs as a plain TEST_F without a parameter, so GetParam can't be used here, and the pieces are
// built directly with no stage booted.
TEST_F(StageOneTutorialTest, TheFirstPiecesHoldTheLessonsAndTheInputSwitches) {
    struct Want {
        const char* piece;
        std::vector<std::string> components;
        std::vector<std::string> tags;
    };
    const Want wants[] = {
        {"Pieces/Level1/TutorialStart", {"JumpTutorial", "DJumpTutorial", "Behavior11"}, {}},
        {"Pieces/Level1/TutorialHold", {"HoldTutorial", "Behavior11"}, {"ActivateInput"}},
    };
    const std::vector<std::string> lessons{"JumpTutorial", "DJumpTutorial", "HoldTutorial"};
    for (const Want& w : wants) {
        GameObject* copy = engine::SceneManager::Instance().Instantiate(w.piece);
        ASSERT_TRUE(copy) << w.piece;
        std::vector<std::string> types, tags;
        // The lessons and the input switches sit under a Behavior11's "Tutorial" child, so a
        // finished tutorial hides them.
        std::function<void(GameObject&, bool)> visit = [&](GameObject& g, bool inTutorial) {
            // An object counts as a lesson in two ways: by one of the input tags, or by a lesson
            // component found in the loop below.
            bool lesson = g.tag == "ActivateInput" || g.tag == "DeactivateInput";
            for (const auto& c : g.components()) {
                types.push_back(c->typeName());
                lesson = lesson || std::find(lessons.begin(), lessons.end(), c->typeName()) != lessons.end();
            }
            if (!g.tag.empty()) tags.push_back(g.tag);
            if (lesson) {
                EXPECT_TRUE(inTutorial) << w.piece << ": " << g.name;
                auto* volume = g.GetComponent<engine::Collider>();
                EXPECT_TRUE(volume && volume->isTrigger()) << w.piece << ": " << g.name;
            }
            for (int i = 0; i < g.transform().childCount(); ++i) {
                GameObject& child = *g.transform().GetChild(i)->gameObject();
                // A child named Tutorial directly under an object with Behavior11 opens the
                // tutorial part, and the flag then passes down to everything below that child.
                const bool tutorialChild = child.name == "Tutorial" && engine::FindComponentByTypeName(&g, "Behavior11");
                visit(child, inTutorial || tutorialChild);
            }
        };
        // visit calls itself through a captured reference, which needs the spelled-out
        // std::function type instead of auto. The root starts outside the tutorial part.
        visit(*copy, false);
        // Checks presence only; a piece may hold further components and tags.
        for (const auto& c : w.components)
            EXPECT_NE(std::find(types.begin(), types.end(), c), types.end()) << w.piece << " has no " << c;
        for (const auto& t : w.tags) EXPECT_NE(std::find(tags.begin(), tags.end(), t), tags.end()) << w.piece << " has no " << t;
        engine::Engine::Get().DestroyImmediate(copy);
    }
}

}  // namespace
