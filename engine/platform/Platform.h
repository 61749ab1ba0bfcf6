#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Pixels kept clear of a screen edge (a notch, rounded corners).
struct Insets {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const Insets&) const = default;
};

// The size of the drawing surface in pixels (headless: the reference 1920 x 1080) and the
// insets of its safe area, where controls can be reached and nothing hides them.
class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    static void Set(int w, int h) {
        width_ = w;
        height_ = h;
    }
    static const Insets& safeInsets() { return insets_; }
    static void SetSafeInsets(const Insets& insets) { insets_ = insets; }

private:
    static inline int width_ = 1920;
    static inline int height_ = 1080;
    static inline Insets insets_{};
};

// What the app loop needs of the machine: events, a drawing surface and a clock.
class Platform {
public:
    virtual ~Platform() = default;
    virtual bool windowed() const = 0;
    // Turns window and input events into Input injections; false once the window closes.
    virtual bool PollEvents() = 0;
    // Minimised or hidden (on a phone: in the background): nothing should be drawn.
    virtual bool hidden() const { return false; }
    // Blocks until an event arrives or the time is up (background frames).
    virtual void WaitForEvents(double seconds) { (void)seconds; }
    // Starts a frame's drawing (clears it).
    virtual void BeginDraw() {}
    virtual void Present() {}
    // Seconds since start, for measuring frames.
    virtual double Now() const = 0;
    virtual void SleepUntilNextFrame(double frameStart, int targetFps) { (void)frameStart, (void)targetFps; }
    // GL entry points (windowed only).
    virtual void* GetProcAddress(const char* name) const {
        (void)name;
        return nullptr;
    }
    // Reads the back buffer as RGBA rows, bottom row first. False when there is none.
    virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& w, int& h) {
        (void)rgba, (void)w, (void)h;
        return false;
    }

    static Platform* Current();
    static void SetCurrent(Platform* p);
};

class HeadlessPlatform : public Platform {
public:
    bool windowed() const override { return false; }
    bool PollEvents() override { return true; }
    double Now() const override;
};

struct WindowSettings {
    std::string title;
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    // OpenGL ES 3.0 instead of OpenGL 3.3 core.
    bool gles = false;
    // The window's focus and visibility reach the game as AppFocus changes; scripted and
    // screenshot runs script them instead, so their frames repeat whatever the desktop does.
    bool reportsFocus = true;
};

// A window with an OpenGL 3.3 core (or ES 3.0) context through SDL2.
std::unique_ptr<Platform> CreateSdlPlatform(const WindowSettings& settings, std::string& error);
inline std::unique_ptr<Platform> CreateSdlPlatform(const std::string& title, int width, int height, std::string& error) {
    return CreateSdlPlatform(WindowSettings{title, width, height}, error);
}

}  // namespace engine
