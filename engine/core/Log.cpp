/*
 * Sends each message to an in-memory capture, when that is on, and then to a spdlog logger that
 * writes to stderr and perhaps a file. The logger, the captured lines and their limit are
 * function-local statics, made on first use. Init() replaces the logger; Write() calls it with the
 * defaults if none exists, so logging works before Init() and after Shutdown().
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <memory>

namespace engine {
namespace {

std::shared_ptr<spdlog::logger>& Logger() {
    static std::shared_ptr<spdlog::logger> logger;
    return logger;
}

std::deque<Log::Line>& Capture() {
    static std::deque<Log::Line> lines;
    return lines;
}

size_t& CaptureLimit() {
    static size_t limit = 0;
    return limit;
}

spdlog::level::level_enum ToSpd(LogLevel l) {
    switch (l) {
        case LogLevel::Debug: return spdlog::level::debug;
        case LogLevel::Info: return spdlog::level::info;
        case LogLevel::Warning: return spdlog::level::warn;
        case LogLevel::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

void Log::Init(const std::string& filePath, bool quietConsole) {
    std::vector<spdlog::sink_ptr> sinks;
    auto console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    console->set_level(quietConsole ? spdlog::level::warn : spdlog::level::info);
    sinks.push_back(console);
    if (!filePath.empty()) {
        try {
            // `true` truncates, so the file starts empty at each Init().
            auto file = std::make_shared<spdlog::sinks::basic_file_sink_mt>(filePath, true);
            file->set_level(spdlog::level::debug);
            sinks.push_back(file);
        } catch (const spdlog::spdlog_ex& e) {
            // The logger does not exist yet, so the message goes straight to the console sink;
            // logging then carries on without a file.
            console->log(spdlog::details::log_msg("log", spdlog::level::err,
                                                  fmt::format("cannot open log file {}: {}", filePath, e.what())));
        }
    }
    auto logger = std::make_shared<spdlog::logger>("log", sinks.begin(), sinks.end());
    logger->set_level(spdlog::level::debug);
    logger->set_pattern("[%l] %v");
    // Info and above are flushed at once; debug lines may wait in the buffer.
    logger->flush_on(spdlog::level::info);
    Logger() = logger;
}

void Log::Shutdown() {
    if (Logger()) Logger()->flush();
    Logger().reset();
}

void Log::Write(LogLevel level, std::string_view text) {
    if (level != LogLevel::Debug && CaptureLimit() > 0) {
        auto& cap = Capture();
        // The limit is above 0 here, so a full deque has a line to drop.
        if (cap.size() >= CaptureLimit()) cap.pop_front();
        cap.push_back({level, std::string(text)});
    }
    if (!Logger()) Init();
    // The text is passed as an argument because braces in it would otherwise be read as format
    // fields.
    Logger()->log(ToSpd(level), "{}", text);
}

void Log::StartCapture(size_t maxLines) {
    CaptureLimit() = maxLines;
    while (Capture().size() > maxLines) Capture().pop_front();
}

// A limit of 0 also drops the lines captured so far, so read them before stopping.
void Log::StopCapture() { StartCapture(0); }

const std::deque<Log::Line>& Log::Captured() { return Capture(); }
void Log::ClearCapture() { Capture().clear(); }

bool Log::Contains(std::string_view text) {
    for (const auto& l : Capture())
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

size_t Log::Count(std::string_view text) {
    size_t n = 0;
    for (const auto& l : Capture())
        if (l.text.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace engine
