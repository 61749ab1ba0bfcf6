/*
 * Counts game overs and derives from them when a house advert may appear. Initialize has to come
 * first, GameOver moves the count on, and ShowInterstitial checks availability itself and notes
 * which game over it served. The consent answer is loaded at construction and written back by
 * SetConsent.
 */
#include "game/services/HouseAds.h"

#include "engine/core/Log.h"
#include "game/services/ServiceFiles.h"
#include "game/services/ServicesOverlay.h"

#include <nlohmann/json.hpp>

namespace game {

HouseAds::HouseAds(std::filesystem::path dataDir, int interstitialEvery, bool debug)
    : file_(dataDir.empty() ? std::filesystem::path{} : dataDir / ServiceFiles::kAds),
      every_(interstitialEvery),
      debug_(debug),
      writer_("AdsDebugWriter", 16.0f, debug) {
    Load();
}

void HouseAds::Load() {
    const nlohmann::json j = ServiceFiles::ReadObject(file_);
    const auto recorded = j.find("consentRecorded");
    const auto personalised = j.find("personalised");
    // A missing or non-boolean entry leaves the default, so a damaged file counts as consent not
    // yet asked.
    if (recorded != j.end() && recorded->is_boolean()) consentRecorded_ = recorded->get<bool>();
    if (personalised != j.end() && personalised->is_boolean()) personalised_ = personalised->get<bool>();
}

bool HouseAds::IsConsentRecorded() { return consentRecorded_; }

void HouseAds::SetConsent(bool personalised) {
    consentRecorded_ = true;
    personalised_ = personalised;
    ServiceFiles::WriteObject(file_, {{"consentRecorded", true}, {"personalised", personalised}});
    engine::Log::Info("ads: consent recorded, personalised adverts {}", personalised ? "accepted" : "refused");
}

void HouseAds::Initialize() {
    if (!initialized_) engine::Log::Info("ads: initialised (house adverts, {})", personalised_ ? "personalised" : "non-personalised");
    initialized_ = true;
}

void HouseAds::GameOver() { ++gameOvers_; }

bool HouseAds::IsInterstitialAvailable() {
    // Leaving early for a period of zero or less also keeps the modulo below from dividing by
    // zero.
    if (!initialized_ || every_ <= 0 || gameOvers_ == 0 || showing()) return false;
    // With a period of 3, game overs 3 and 6 qualify. Once the advert for 3 has been shown,
    // shownFor_ is 3 and a second request at that count is turned down.
    return gameOvers_ % every_ == 0 && shownFor_ != gameOvers_;
}

void HouseAds::ShowInterstitial(ClosedCallback closed) {
    if (showing()) {
        engine::Log::Warning("ads: an interstitial is already shown");
        return;
    }
    if (!IsInterstitialAvailable()) {
        // Nothing to show: the caller goes on as if it had been closed.
        engine::Log::Warning("ads: no interstitial available");
        if (closed) closed(kAdvertiser);
        return;
    }
    // The lambda holds its own copy of the callback, since the overlay closes long after this call
    // has returned.
    ServicesOverlay* overlay = ServicesOverlay::Open(kTemplate, [closed] {
        if (closed) closed(kAdvertiser);
    });
    if (!overlay) {
        if (closed) closed(kAdvertiser);
        return;
    }
    // Set after the overlay has opened: a failed opening leaves this game over still entitled to
    // its advert.
    shownFor_ = gameOvers_;
    overlay_ = overlay;
    engine::Log::Info("ads: interstitial shown");
}

}  // namespace game
