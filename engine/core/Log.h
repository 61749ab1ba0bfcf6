#pragma once

#include <fmt/core.h>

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
    // Every line at info level or above since start (or the last ClearCapture).
    static const std::vector<Line>& Captured();
    static void ClearCapture();
    static bool Contains(std::string_view text);
    static size_t Count(std::string_view text);
};

}  // namespace engine
