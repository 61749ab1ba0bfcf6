#pragma once

#include <string>
#include <vector>

namespace engine {

// Services of the device the game runs on.
class Device {
public:
    virtual ~Device() = default;

    // Opens an address in the platform's handler. Only http and https addresses and the
    // allowed app-link schemes pass; anything else is refused with an error line.
    virtual bool OpenURL(const std::string& url) = 0;
    virtual void Quit() = 0;
    virtual bool quitRequested() const = 0;
    // -1 never sleeps, -2 is the system setting.
    virtual void SetSleepTimeout(int value) = 0;
    virtual int sleepTimeout() const = 0;
    virtual void SetActivityIndicator(bool shown) = 0;
    virtual bool activityIndicator() const = 0;

    static Device& Current();
    static void SetCurrent(Device* device);
};

// Checks an address against the allowed schemes: http, https and the app-link schemes.
bool IsAllowedUrl(const std::string& url, const std::vector<std::string>& appLinkSchemes);

// The desktop device: links open through xdg-open, spawned without a shell. With
// `spawnLinks` off (headless runs), links are logged and recorded but not opened.
class DesktopDevice : public Device {
public:
    DesktopDevice(std::vector<std::string> appLinkSchemes, bool spawnLinks);

    bool OpenURL(const std::string& url) override;
    void Quit() override { quit_ = true; }
    bool quitRequested() const override { return quit_; }
    void SetSleepTimeout(int value) override { sleepTimeout_ = value; }
    int sleepTimeout() const override { return sleepTimeout_; }
    void SetActivityIndicator(bool shown) override { indicator_ = shown; }
    bool activityIndicator() const override { return indicator_; }

    const std::vector<std::string>& openedUrls() const { return opened_; }

private:
    std::vector<std::string> schemes_;
    bool spawn_;
    bool quit_ = false;
    int sleepTimeout_ = -2;
    bool indicator_ = false;
    std::vector<std::string> opened_;
};

}  // namespace engine
