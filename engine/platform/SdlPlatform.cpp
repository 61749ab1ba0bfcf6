/*
 * Runs the game in an SDL2 window with an OpenGL context. CreateSdlPlatform builds the platform
 * and calls Init, which opens the window, loads the few GL functions used here and sets the screen
 * size. After that PollEvents turns SDL events into Input pointers and keys, and into window
 * state. Sizes go to Screen, which the coordinate conversions and ReadPixels read back, so
 * UpdateSize has to run on every size change. Visibility and focus are merged into one state that
 * goes to AppFocus.
 */
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/AppFocus.h"
#include "engine/platform/FingerPointers.h"
#include "engine/platform/GlRenderer.h"
#include "engine/platform/Platform.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <string>
#include <thread>

namespace engine {

namespace {

// Returns false and leaves out untouched for a key the game does not use.
bool MapKey(SDL_Keycode code, Key& out) {
    switch (code) {
        case SDLK_SPACE: out = Key::Space; return true;
        case SDLK_LCTRL: out = Key::LeftControl; return true;
        case SDLK_UP: out = Key::Up; return true;
        case SDLK_DOWN: out = Key::Down; return true;
        case SDLK_LEFT: out = Key::Left; return true;
        case SDLK_RIGHT: out = Key::Right; return true;
        // A phone's back button is the desktop's Escape.
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: out = Key::Escape; return true;
        case SDLK_RETURN: out = Key::Return; return true;
        case SDLK_BACKSPACE: out = Key::Backspace; return true;
        case SDLK_TAB: out = Key::Tab; return true;
        case SDLK_LSHIFT: out = Key::LeftShift; return true;
        case SDLK_F1: out = Key::F1; return true;
        default: return false;
    }
}

constexpr int kMousePointer = 0;

class SdlPlatform : public Platform {
public:
    ~SdlPlatform() override {
        // The context and window need the GL library and the video subsystem, so they go first.
        // The library is unloaded only if Init loaded it, to keep SDL's load count balanced.
        CloseWindow();
        if (libraryLoaded_) SDL_GL_UnloadLibrary();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool Init(const WindowSettings& settings, std::string& error) {
        reportsFocus_ = settings.reportsFocus;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = SDL_GetError();
            return false;
        }
        // SDL reads these attributes when a window and its context are created, so they must be
        // set before OpenWindow.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, settings.gles ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                            settings.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        // SDL's X11 driver opens a throwaway context to read the GL extensions when it loads
        // the library; left multisampled (by this call's attributes or the last window's), that
        // costs a software driver about 60 ms more. The window's own context is asked for below.
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        libraryLoaded_ = SDL_GL_LoadLibrary(nullptr) == 0;
        // Stops SDL from making touch events out of the mouse and mouse events out of touches;
        // otherwise one finger would arrive both as the mouse pointer and under its own id.
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        // With high DPI allowed the drawable can have more pixels than the window has units;
        // UpdateSize works out the ratio.
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        // A window's multisampling is fixed when it is made, and only its context can name the
        // driver: a plain window, hidden, asks first. A software rasteriser keeps it (there 4x
        // costs tens of ms to open and in every swap); a GPU gets a new one with smoothed edges
        // where the driver offers them, else a plain one again.
        flags |= SDL_WINDOW_HIDDEN;
        SetSamples(0);
        if (!OpenWindow(settings, flags, error)) return false;
        const std::string renderer = RendererName();
        // An empty renderer name does not count as software, so such a driver takes the path that
        // tries multisampling.
        const bool software = GlRenderer::IsSoftware(renderer);
        if (!software) {
            // OpenWindow overwrites window_ and context_, so the first window must be closed here
            // or it would leak.
            CloseWindow();
            for (const int samples : {4, 0}) {
                SetSamples(samples);
                if (OpenWindow(settings, flags, error)) break;
            }
            // A failed OpenWindow leaves context_ null, so this is reached with null only when
            // both sample counts failed; error then holds the last reason.
            if (!context_) return false;
        }
        SDL_ShowWindow(window_);
        // The swap interval belongs to the current context, so it is set only once the final one
        // exists.
        SDL_GL_SetSwapInterval(1);
        clear_ = reinterpret_cast<void (*)(GLbitfield)>(SDL_GL_GetProcAddress("glClear"));
        clearColor_ = reinterpret_cast<void (*)(GLfloat, GLfloat, GLfloat, GLfloat)>(SDL_GL_GetProcAddress("glClearColor"));
        viewport_ = reinterpret_cast<void (*)(GLint, GLint, GLsizei, GLsizei)>(SDL_GL_GetProcAddress("glViewport"));
        readPixels_ = reinterpret_cast<void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*)>(
            SDL_GL_GetProcAddress("glReadPixels"));
        // Runs after viewport_ is loaded, so this first call sets the GL viewport as well as the
        // screen size.
        UpdateSize();
        Log::Info("window {}x{}{} with OpenGL{}", Screen::width(), Screen::height(),
                  settings.fullscreen ? " (fullscreen)" : "", settings.gles ? " ES" : "");
        // Asks what the context really got, since a driver may give a different count than
        // requested.
        int samples = 0;
        SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples);
        if (software)
            Log::Info("window: no multisampling on a software renderer ({})", renderer);
        else if (samples > 1)
            Log::Info("window: {}x multisampling on {}", samples, renderer);
        else
            Log::Info("window: no multisampling, the driver offers none ({})", renderer);
        return true;
    }

    // Affects only windows created afterwards; an open one keeps the samples it was made with.
    static void SetSamples(int samples) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    }

    // GL_RENDERER of the current context; empty if the driver will not say.
    static std::string RendererName() {
        using GetString = const GLubyte* (*)(GLenum);
        const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const GLubyte* name = getString ? getString(GL_RENDERER) : nullptr;
        return name ? std::string(reinterpret_cast<const char*>(name)) : std::string();
    }

    // Leaves either both a window and its context, which SDL makes current on creation, or
    // neither.
    bool OpenWindow(const WindowSettings& settings, Uint32 flags, std::string& error) {
        window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   settings.width, settings.height, flags);
        if (window_) context_ = SDL_GL_CreateContext(window_);
        if (context_) return true;
        // Read before CloseWindow, whose SDL calls could replace the message.
        error = SDL_GetError();
        CloseWindow();
        return false;
    }

    // Deletes the context before its window. Clearing both pointers makes a second call harmless,
    // and the destructor relies on that after a failed Init.
    void CloseWindow() {
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        context_ = nullptr;
        window_ = nullptr;
    }

    bool windowed() const override { return true; }

    bool PollEvents() override {
        SDL_Event e;
        // A quit event does not end the loop: the rest of the queue is still handled, and false is
        // returned at the end.
        bool open = true;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: open = false; break;
                case SDL_WINDOWEVENT: WindowEvent(e.window.event); break;
                case SDL_APP_WILLENTERBACKGROUND:
                    hidden_ = true;
                    ReportFocus();
                    break;
                // SDL may block the loop in its next pump; the change is raised (and the progress
                // saved) in the frame before that, and the rest of the queue waits for the next.
                case SDL_APP_DIDENTERBACKGROUND: return open;
                case SDL_APP_DIDENTERFOREGROUND:
                    hidden_ = false;
                    ReportFocus();
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP: {
                    Key k;
                    // Key repeats are dropped, so a held key injects a single press. k is read
                    // only when MapKey has set it.
                    if (!e.key.repeat && MapKey(e.key.keysym.sym, k)) Input::InjectKey(k, e.type == SDL_KEYDOWN);
                    break;
                }
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.button == SDL_BUTTON_LEFT) Input::InjectPointerDown(kMousePointer, ToScreen(e.button.x, e.button.y));
                    break;
                case SDL_MOUSEMOTION:
                    Input::InjectPointerMove(kMousePointer, ToScreen(e.motion.x, e.motion.y));
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.button == SDL_BUTTON_LEFT) Input::InjectPointerUp(kMousePointer);
                    break;
                case SDL_FINGERDOWN:
                    Input::InjectPointerDown(fingers_.Down(e.tfinger.touchId, e.tfinger.fingerId),
                                             FromFinger(e.tfinger.x, e.tfinger.y));
                    break;
                case SDL_FINGERMOTION:
                    // Motion of a finger that is not registered as down is ignored.
                    if (const int id = fingers_.Find(e.tfinger.touchId, e.tfinger.fingerId); id >= 0)
                        Input::InjectPointerMove(id, FromFinger(e.tfinger.x, e.tfinger.y));
                    break;
                case SDL_FINGERUP:
                    // Up frees the id and still returns it, so the release goes to the pointer
                    // that was pressed.
                    if (const int id = fingers_.Up(e.tfinger.touchId, e.tfinger.fingerId); id >= 0)
                        Input::InjectPointerUp(id);
                    break;
                default: break;
            }
        }
        return open;
    }

    bool hidden() const override { return hidden_; }

    // With a null event SDL leaves what arrived in the queue, so the next PollEvents still sees
    // it. The time is cut to whole milliseconds: 0.25 becomes 250, and anything under 0.001 does
    // not wait.
    void WaitForEvents(double seconds) override { SDL_WaitEventTimeout(nullptr, static_cast<int>(seconds * 1000.0)); }

    void Present() override { SDL_GL_SwapWindow(window_); }

    double Now() const override {
        return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
    }

    void SleepUntilNextFrame(double frameStart, int targetFps) override {
        if (targetFps <= 0) return;
        // frameStart must come from Now. At 60 fps a frame lasts 16.67 ms; if 10 ms are used, wait
        // is 6.67 ms and the thread sleeps 6.47 ms. The 0.2 ms held back allows for a late
        // wake-up, and waits of 0.5 ms or less are skipped.
        const double wait = frameStart + 1.0 / targetFps - Now();
        if (wait > 0.0005) std::this_thread::sleep_for(std::chrono::duration<double>(wait - 0.0002));
    }

    void* GetProcAddress(const char* name) const override { return SDL_GL_GetProcAddress(name); }

    // Call it before Present, because the back buffer's content is undefined after a swap.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& w, int& h) override {
        if (!readPixels_) return false;
        w = Screen::width();
        h = Screen::height();
        // The factors are widened before multiplying, so the size is not computed in int. Four
        // bytes per pixel also fit GL's default row alignment of 4, so rows have no padding.
        rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        readPixels_(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return true;
    }

private:
    void WindowEvent(Uint8 event) {
        switch (event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED: UpdateSize(); break;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN: hidden_ = true; break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_SHOWN: hidden_ = false; break;
            case SDL_WINDOWEVENT_FOCUS_LOST: hasFocus_ = false; break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: hasFocus_ = true; break;
            default: break;
        }
        // Called after every window event, which is cheap because ReportFocus drops states that
        // have not changed.
        ReportFocus();
    }
    // The app has the player while its window has the focus and can be seen; every change
    // is reported as it comes, so a background and a return in one poll both reach the game.
    void ReportFocus() {
        if (!reportsFocus_) return;
        const bool focused = hasFocus_ && !hidden_;
        if (focused == reportedFocus_) return;
        reportedFocus_ = focused;
        AppFocus::Report(focused);
    }
    void UpdateSize() {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        // Pixels per window unit: a 1280-wide window with a 2560-wide drawable gives 2. A window
        // of size zero falls back to 1 and avoids the division.
        scaleX_ = ww > 0 ? static_cast<float>(w) / static_cast<float>(ww) : 1.0f;
        scaleY_ = wh > 0 ? static_cast<float>(h) / static_cast<float>(wh) : 1.0f;
        Screen::Set(w, h);
        if (viewport_) viewport_(0, 0, w, h);
    }
    // SDL counts y down from the top in window units, while the game counts up from the bottom in
    // pixels. With scale 2 and height 1440, y = 100 becomes 1440 - 200 = 1240.
    glm::vec2 ToScreen(int x, int y) const {
        return {static_cast<float>(x) * scaleX_, static_cast<float>(Screen::height()) - static_cast<float>(y) * scaleY_};
    }
    // SDL gives touch positions as fractions from the top left: (0.25, 0.25) on 1920 x 1080
    // becomes (480, 810).
    glm::vec2 FromFinger(float x, float y) const {
        return {x * static_cast<float>(Screen::width()), (1.0f - y) * static_cast<float>(Screen::height())};
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    FingerPointers fingers_;
    bool libraryLoaded_ = false;
    bool hidden_ = false;
    // The app is taken as focused from the start, so the first report is a loss of focus.
    bool reportsFocus_ = true, hasFocus_ = true, reportedFocus_ = true;
    float scaleX_ = 1.0f, scaleY_ = 1.0f;
    void (*clear_)(GLbitfield) = nullptr;
    void (*clearColor_)(GLfloat, GLfloat, GLfloat, GLfloat) = nullptr;
    void (*viewport_)(GLint, GLint, GLsizei, GLsizei) = nullptr;
    void (*readPixels_)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*) = nullptr;

public:
    void BeginDraw() override {
        if (!clear_) return;
        // The clear colour is context state that other drawing may change, so it is set again for
        // each clear.
        clearColor_(0.05f, 0.06f, 0.09f, 1.0f);
        clear_(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
};

}  // namespace

// Returns null with error filled on failure; the half-built platform is destroyed on the way out.
// The caller owns the result and has to register it with SetCurrent itself.
std::unique_ptr<Platform> CreateSdlPlatform(const WindowSettings& settings, std::string& error) {
    auto p = std::make_unique<SdlPlatform>();
    if (!p->Init(settings, error)) return nullptr;
    return p;
}

}  // namespace engine
