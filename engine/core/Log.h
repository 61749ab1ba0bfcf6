#pragma once

#include <fmt/core.h>

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

// The game's log: console, an optional file, and an in-memory capture that tests and
// scenarios read back.
class Log {
public:
    static void Init(const std::string& filePath = {}, bool quietConsole = false);
    static void Shutdown();

    static void Write(LogLevel level, std::string_view text);

    template <class... A> static void Debug(fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Debug, fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A> static void Info(fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A> static void Warning(fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A> static void Error(fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...));
    }

    struct Line {
        LogLevel level;
        std::string text;
    };
    // Lines at info level or above since capture began (or the last ClearCapture), for tests
    // and scenarios. Off until asked for; past `maxLines` the oldest lines go.
    static void StartCapture(size_t maxLines = kDefaultCaptureLines);
    static void StopCapture();
    static const std::deque<Line>& Captured();
    static void ClearCapture();
    static constexpr size_t kDefaultCaptureLines = 200'000;
    static bool Contains(std::string_view text);
    static size_t Count(std::string_view text);
};

}  // namespace engine
