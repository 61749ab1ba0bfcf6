#pragma once

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

class PlayerController;

// What the tutorial stops share: the hint panel's first child, position freezes on a
// body, and the hero's animation.
namespace tutorial {

// Shows or hides the panel's first child; logs when the panel is missing or empty.
void ShowHint(engine::GameObject* panel, bool shown, const char* who);

// Adds (hold) or removes (release) exactly these position-freeze bits on the object's body.
void Hold(engine::GameObject* obj, unsigned freezeBits, bool hold);

// Stops the Animator on the hero's second child where it is, or lets it go on.
void FreezeHeroAnimation(PlayerController* hero, bool frozen);

// A touch is on the screen and reaches the run (not while the pause popup holds the input).
bool TouchReachesRun(const PlayerController* hero);

}  // namespace tutorial
}  // namespace game
