#pragma once

namespace engine {

// Scenario commands for the UI (all with pointer 0, screen pixels from the bottom-left):
//   click NAME             a tap at the centre of the first active NAME: lands and lifts in
//                          the next frame (both in that one frame)
//   press NAME / release NAME   land there and stay / slide to NAME's centre and lift
//   touch down X Y / touch move X Y / touch up
//   expect text NAME "TEXT"
//   expect interactable NAME / expect not-interactable NAME   (its Button, if any, and every
//                          enclosing canvas group)
void RegisterUiScenarioCommands();

}  // namespace engine
