/*
 * Replaces the device, the advertising package and the analytics package with recorders, so that
 * menu tests can check what the screens asked for. Calls made by the menus go through the global
 * services into the recorders, which append to lists owned by the fixture. The providers hold
 * plain pointers to those lists, and the device is installed by address, so TearDown removes all
 * three while the fixture is still alive. Tests boot a screen with Title, act on it, and then read
 * device, adCalls and events.
 */
#pragma once

#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/services/AdsProvider.h"
#include "game/services/Advertising.h"
#include "game/services/Analytics.h"
#include "game/services/AnalyticsProvider.h"
#include "game/shell/SaveController.h"
#include "game/shell/ShellFixture.h"
#include "game/ui/ButtonsController.h"

#include <memory>
#include <string>
#include <vector>

namespace frontmenus {

// Links and quitting, recorded instead of done.
class RecordingDevice : public engine::Device {
public:
    bool OpenURL(const std::string& url) override {
        opened.push_back(url);
        // Reports success, so the caller carries on as if the link had opened.
        return true;
    }
    void Quit() override { quit = true; }
    bool quitRequested() const override { return quit; }
    void SetSleepTimeout(int value) override { sleep = value; }
    int sleepTimeout() const override { return sleep; }
    void SetActivityIndicator(bool shown) override { indicator = shown; }
    bool activityIndicator() const override { return indicator; }

    std::vector<std::string> opened;
    bool quit = false;
    int sleep = -2;
    bool indicator = false;
};

// An advertising package that writes what it is asked into a shared list.
class RecordingAds : public game::AdsProvider {
public:
    // The list is borrowed and must outlive the provider. consentRecorded decides whether the
    // consent question counts as already answered.
    explicit RecordingAds(std::vector<std::string>* calls, bool consentRecorded)
        : calls_(calls), recorded_(consentRecorded) {}
    bool IsConsentRecorded() override { return recorded_; }
    void SetConsent(bool personalised) override {
        // Either answer counts as recorded from here on; which one it was can be read from the
        // list.
        recorded_ = true;
        calls_->push_back(personalised ? "consent personalised" : "consent not personalised");
    }
    void Initialize() override { calls_->push_back("initialise"); }
    // No advert is ever ready here, and ShowInterstitial drops its callback without calling it. A
    // test that needs an advert to close has to use another provider.
    bool IsInterstitialAvailable() override { return false; }
    void ShowInterstitial(ClosedCallback) override {}
    bool debug() const override { return false; }
    void DebugWrite(const std::string&) override {}

private:
    std::vector<std::string>* calls_;
    bool recorded_;
};

class RecordingAnalytics : public game::AnalyticsProvider {
public:
    explicit RecordingAnalytics(std::vector<std::string>* events) : events_(events) {}
    void CustomEvent(const std::string& name, const game::AnalyticsValues&) override {
        // Events sent while analytics is off leave no trace, so the list shows whether the setting
        // was respected. The values that come with an event are not kept.
        if (on_) events_->push_back(name);
    }
    bool enabled() const override { return on_; }
    void SetEnabled(bool on) override { on_ = on; }

private:
    std::vector<std::string>* events_;
    bool on_ = true;
};

// The real title screen, level select and their popups on the shell, with the outside
// facilities recorded.
class FrontMenusFixture : public shelltest::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        engine::Device::SetCurrent(&device);
        // Consent starts out as answered. A test about the question itself can call
        // UseRecordingAds(false) before it boots a screen.
        UseRecordingAds(true);
        game::Analytics::SetProvider(std::make_unique<RecordingAnalytics>(&events));
    }
    void TearDown() override {
        // The shell goes down first, while the recorders are still installed, so whatever it calls
        // on its way out still finds them.
        ShellFixture::TearDown();
        game::Advertising::SetProvider(nullptr);
        game::Analytics::SetProvider(nullptr);
        engine::Device::SetCurrent(nullptr);
    }

    void UseRecordingAds(bool consentRecorded) {
        // A new provider writes to the same adCalls list, which is not cleared, so entries from
        // the previous one stay in front.
        game::Advertising::SetProvider(std::make_unique<RecordingAds>(&adCalls, consentRecorded));
    }

    // The title screen with the announcement passed and the consent question answered earlier.
    void Title() { BootAndSettle("TitleScreen"); }

    static engine::Button* ButtonOf(const std::string& name) {
        engine::GameObject* g = Obj(name);
        return g ? g->GetComponent<engine::Button>() : nullptr;
    }
    static bool Interactable(const std::string& name) {
        const engine::Button* b = ButtonOf(name);
        // False for a missing object or Button as well as for a disabled one, so a misspelt name
        // also reads as not interactable.
        return b && b->IsInteractable();
    }
    static std::string TextOf(const std::string& name) {
        engine::GameObject* g = Obj(name);
        const auto* t = g ? g->GetComponent<engine::Text>() : nullptr;
        // A failed lookup gives a marker with the name in it, so the comparison that fails tells
        // which object was missing.
        return t ? t->text : "<no text " + name + ">";
    }
    int Events(const std::string& name) const {
        int n = 0;
        for (const auto& e : events)
            if (e == name) ++n;
        return n;
    }
    static game::SaveController& Save() { return *Gc()->saveController; }
    std::vector<int32_t> StoredArray(const std::string& key) const {
        // Reads the array back from the store, which shows what was really saved and not just what
        // SaveController holds in memory.
        return game::SaveController::GetIntArray(*store, key);
    }

    RecordingDevice device;
    std::vector<std::string> adCalls;
    std::vector<std::string> events;
};

}  // namespace frontmenus
