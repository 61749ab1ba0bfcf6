/*
 * Runs the launch-time steps of sign-in and advert start from a component. Install hooks the
 * scene-loaded event; the first load then makes sure that a component exists, and its Start does
 * the work.
 */
#include "game/services/Initializer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneManager.h"
#include "game/services/Advertising.h"
#include "game/services/GameServices.h"
#include "game/shell/GameController.h"

namespace game {

// Registers the method by name, so the string must follow a rename.
void Initializer::Reflect(engine::TypeBuilder<Initializer>& t) { t.Method("LoginResult", &Initializer::LoginResult); }

void Initializer::Start() {
    if (!GameServices::IsSignedIn()) {
        // The answer may come after this component is gone; the reference then yields null and the
        // result is dropped, where a captured `this` would dangle.
        engine::Ref<Initializer> self = this;
        GameServices::SignIn([self](bool success) {
            if (Initializer* init = self.Get()) init->LoginResult(success);
        });
    }
    // Without a recorded answer the adverts stay uninitialised here.
    if (Advertising::IsConsentRecorded()) Advertising::Initialize();
}

void Initializer::LoginResult(bool success) {
    const std::string line = std::string("Login success: ") + (success ? "True" : "False");
    engine::Log::Info("{}", line);
    GameServices::DebugWrite(line);
}

void Initializer::Install() {
    engine::SceneManager::Instance().sceneLoaded.Add(&Initializer::OnSceneLoaded);
}

void Initializer::OnSceneLoaded(const std::string&) {
    auto& scenes = engine::SceneManager::Instance();
    // Unhooked before anything else, so later scene loads do not repeat the search.
    scenes.sceneLoaded.Remove(&Initializer::OnSceneLoaded);
    bool found = false;
    scenes.VisitAll([&](engine::GameObject& g) { found = found || g.GetComponent<Initializer>() != nullptr; });
    if (found) return;
    if (GameController* gc = GameController::current.Get())
        gc->gameObject()->AddComponent<Initializer>();
    else
        engine::Log::Error("the first scene has neither an Initializer nor a game controller to carry one");
}

}  // namespace game
