#pragma once

#include "engine/core/Object.h"
#include "game/services/AdsProvider.h"
#include "game/services/DebugWriter.h"
#include "game/services/ServicesOverlay.h"

#include <filesystem>

namespace game {

// The desktop advertising package: the consent answer in ads.json of the data directory and
// a house interstitial (a card about the game) at every Nth game over of the launch, once
// initialised.
class HouseAds : public AdsProvider {
public:
    static constexpr const char* kTemplate = "Services/HouseInterstitial";
    static constexpr const char* kAdvertiser = "house";

    // An empty folder keeps the consent in memory only.
    HouseAds(std::filesystem::path dataDir, int interstitialEvery, bool debug);

    bool IsConsentRecorded() override;
    void SetConsent(bool personalised) override;
    void Initialize() override;
    bool IsInterstitialAvailable() override;
    void ShowInterstitial(ClosedCallback closed) override;
    bool debug() const override { return debug_; }
    void DebugWrite(const std::string& line) override { writer_.Write(line); }
    void GameOver() override;

    bool initialized() const { return initialized_; }
    bool personalised() const { return personalised_; }
    int gameOvers() const { return gameOvers_; }
    bool showing() const { return overlay_.Get() != nullptr; }
    const DebugWriter& writer() const { return writer_; }

private:
    void Load();

    std::filesystem::path file_;
    int every_;
    bool debug_;
    bool consentRecorded_ = false;
    bool personalised_ = false;
    bool initialized_ = false;
    int gameOvers_ = 0;
    // The game over whose advert has been shown.
    int shownFor_ = 0;
    engine::Ref<ServicesOverlay> overlay_;
    DebugWriter writer_;
};

}  // namespace game
