#pragma once

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "game/gameplay/LevelController.h"
#include "game/gameplay/PlayerChaser.h"
#include "game/gameplay/PlayerController.h"
#include "game/gameplay/PlayerInputController.h"
#include "game/shell/GameController.h"
#include "game/shell/GameOptions.h"
#include "game/shell/SaveController.h"
#include "support/EngineFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace gameplaytest {

constexpr int kGroundLayer = 8;

// Counts what the hero announces, and takes itself off the lists when it goes.
class RunListener : public engine::Component {
public:
    int deaths = 0;
    int coins = 0;
    int jumps = 0;
    int doubleJumps = 0;
    std::vector<float> fuel;

    void Listen(game::PlayerController& hero) {
        hero_ = &hero;
        game::PlayerController::onPlayerDeath.Add(this, &RunListener::Death);
        game::PlayerController::onCoinCollect.Add(this, &RunListener::Coin);
        game::PlayerController::onUseSpecialPower.Add(this, &RunListener::Fuel);
        hero.OnJump.Add(this, &RunListener::Jumped);
        hero.OnDJump.Add(this, &RunListener::DoubleJumped);
    }
    void OnDestroy() override {
        game::PlayerController::onPlayerDeath.Remove(this, &RunListener::Death);
        game::PlayerController::onCoinCollect.Remove(this, &RunListener::Coin);
        game::PlayerController::onUseSpecialPower.Remove(this, &RunListener::Fuel);
        if (game::PlayerController* hero = hero_.Get()) {
            hero->OnJump.Remove(this, &RunListener::Jumped);
            hero->OnDJump.Remove(this, &RunListener::DoubleJumped);
        }
    }

private:
    void Death() { ++deaths; }
    void Coin() { ++coins; }
    void Fuel(float left) { fuel.push_back(left); }
    void Jumped() { ++jumps; }
    void DoubleJumped() { ++doubleJumps; }

    engine::Ref<game::PlayerController> hero_;
};

// A clean engine with physics, the game's root controller and helpers that build a small
// stage in code: a hero with body, capsule and test origins, floors, trigger volumes.
class RunFixture : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        physics = std::make_unique<engine::PhysicsSystem>();
        engine::Engine::Get().AddSystem(physics.get());
        game::GameOptions::Current() = {};
        game::LevelController::coinsPerLevel = 0.0f;
        game::LevelController::instance.Reset();
        game::PlayerController::score = 0;
        game::PlayerChaser::maxSpeedForChaser = 0.0f;
    }
    void TearDown() override {
        EngineFixture::TearDown();
        engine::Engine::Get().RemoveSystem(physics.get());
        physics.reset();
        game::GameOptions::Current() = {};
    }

    // One physics step per frame.
    void Steps(int n) { Frames(n, engine::Time::fixedDeltaTime); }

    // The root controller with its sound holder; the title announcement is cancelled so the
    // input mapping waits for the test's own.
    game::GameController* StartGame(int level = 1) {
        auto& scenes = engine::SceneManager::Instance();
        engine::GameObject* root = scenes.CreateObject("GameController");
        scenes.CreateObject("SoundHolder", &root->transform());
        auto* gc = root->AddComponent<game::GameController>();
        gc->CancelInvoke("StartFromAnotherScene");
        gc->GetSaveController()->currentLevel = level;
        return gc;
    }
    game::SaveController& Save() { return *game::GameController::current->GetSaveController(); }

    // The hero standing with his feet at `position` (capsule of height 2, radius 0.5).
    game::PlayerController* MakeHero(const glm::vec3& position, bool gravity = true) {
        auto& scenes = engine::SceneManager::Instance();
        engine::GameObject* player = scenes.CreateObject("Player");
        player->tag = "Player";
        player->transform().SetPosition(position + glm::vec3(0.0f, 1.0f, 0.0f));
        player->AddComponent<engine::CapsuleCollider>();
        auto* body = player->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(gravity);
        body->SetConstraints(engine::Rigidbody::FreezeRotation | engine::Rigidbody::FreezePositionZ);
        // The ground cast (1 unit down) reaches 0.1 below the feet.
        engine::GameObject* feet = scenes.CreateObject("GroundCheck", &player->transform());
        feet->transform().SetLocalPosition({0.0f, -0.1f, 0.0f});
        engine::GameObject* front = scenes.CreateObject("BlockCheck", &player->transform());
        front->transform().SetLocalPosition({0.55f, 0.0f, 0.0f});
        engine::GameObject* model = scenes.CreateObject("Model", &player->transform());
        auto* renderer = model->AddComponent<engine::MeshRenderer>();
        engine::GameObject* jet = scenes.CreateObject("Jet", &player->transform());
        engine::GameObject* specialJet = scenes.CreateObject("SpecialJet", &player->transform());

        auto* hero = player->AddComponent<game::PlayerController>();
        hero->playerRigidbody = body;
        hero->groundCheckPosition = &feet->transform();
        hero->blockCheckPosition = &front->transform();
        hero->whatIsGround = 1u << kGroundLayer;
        hero->playerMaterial = renderer;
        hero->jetsHolder = {jet};
        hero->specialJetsHolder = {specialJet};
        // Jumps a few units high with a body of mass 1.
        hero->jumpForce = 300.0f;
        hero->secondJumpForce = 300.0f;
        listener = scenes.CreateObject("Listener")->AddComponent<RunListener>();
        listener->Listen(*hero);
        return hero;
    }

    // A floor from x0 to x1 whose top is at y = 0.
    engine::BoxCollider* Floor(float x0, float x1) {
        auto* g = engine::SceneManager::Instance().CreateObject("Floor");
        g->layer = kGroundLayer;
        g->transform().SetPosition({(x0 + x1) / 2.0f, -0.5f, 0.0f});
        auto* box = g->AddComponent<engine::BoxCollider>();
        box->SetSize({x1 - x0, 1.0f, 4.0f});
        return box;
    }

    // A trigger volume with a tag, centred at the hero's height when he stands at y = 0.
    engine::GameObject* Volume(const std::string& tag, float x) {
        auto* g = engine::SceneManager::Instance().CreateObject(tag + " volume");
        g->tag = tag;
        g->transform().SetPosition({x, 1.0f, 0.0f});
        auto* box = g->AddComponent<engine::BoxCollider>();
        box->SetSize({0.5f, 0.5f, 0.5f});
        box->SetTrigger(true);
        return g;
    }

    // The banner with its label, as the stage has it.
    engine::Text* SpeedAlert() {
        auto& scenes = engine::SceneManager::Instance();
        engine::GameObject* banner = scenes.CreateObject("SpeedAlert", nullptr, true);
        return scenes.CreateObject("Label", &banner->transform(), true)->AddComponent<engine::Text>();
    }

    static float X(const game::PlayerController* hero) { return hero->transform()->position().x; }
    static void Teleport(game::PlayerController* hero, float x) {
        glm::vec3 p = hero->transform()->position();
        p.x = x;
        hero->transform()->SetPosition(p);
    }
    static game::UserInput& InputOf(game::PlayerController* hero) { return hero->playerInputController->GetInput(); }

    std::unique_ptr<engine::PhysicsSystem> physics;
    RunListener* listener = nullptr;
};

}  // namespace gameplaytest
