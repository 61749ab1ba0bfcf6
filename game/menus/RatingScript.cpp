/*
 * Opens the social page and has the shop grant its selected skin, then hides the control.
 */
#include "game/menus/RatingScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "game/menus/UpgradeController.h"
#include "game/services/Links.h"

namespace game {

void RatingScript::Reflect(engine::TypeBuilder<RatingScript>& t) {
    t.Field("UpgradeController", &RatingScript::UpgradeController);
    t.Method("RateUs", &RatingScript::RateUs);
}

void RatingScript::RateUs() {
    game::UpgradeController* shop = UpgradeController.Get();
    // BuySkin takes whichever skin is selected, so the offer is checked before the page opens.
    if (shop && !shop->LikeRewardOffered()) return;
    Links::OpenSocialWebPage();
    if (shop) shop->BuySkin();
    else engine::Log::Error("{}: no shop to grant the skin", ToString());
    gameObject()->SetActive(false);
}

}  // namespace game
