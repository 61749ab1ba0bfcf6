#pragma once

#include <functional>
#include <string>

namespace game {

// What the game needs of an advertising package. A phone build puts the platform's package
// behind it; the desktop has HouseAds.
class AdsProvider {
public:
    using ClosedCallback = std::function<void(const std::string& advertiser)>;

    virtual ~AdsProvider() = default;

    virtual bool IsConsentRecorded() = 0;
    // true: the player accepts personalised adverts. Kept across launches.
    virtual void SetConsent(bool personalised) = 0;
    virtual void Initialize() = 0;
    virtual bool IsInterstitialAvailable() = 0;
    // `closed` is called once, on the main thread, when the advert is closed.
    virtual void ShowInterstitial(ClosedCallback closed) = 0;
    virtual bool debug() const = 0;
    virtual void DebugWrite(const std::string& line) = 0;
    // A run has ended (packages that fill their slots on their own ignore it).
    virtual void GameOver() {}
};

}  // namespace game
