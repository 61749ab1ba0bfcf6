#pragma once

#include "engine/core/Value.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

// Runs a scenario script beside the game: one command a line, `#` starts a comment.
// Commands run between frames; `wait` and `frames` let the game run.
class ScenarioRunner {
public:
    struct Line {
        int number = 0;
        std::string command;            // the registered command, e.g. "expect field"
        std::vector<std::string> args;  // the rest, quotes removed
        long frames = 0;                // `wait` and `frames`: how many frames to run
    };

    // Returns false and sets `failure` to fail the run (the runner adds the line number).
    using Handler = std::function<bool(const Line&, std::string& failure)>;

    // Registers a command of one or two words with its argument count range.
    static void Register(const std::string& command, int minArgs, int maxArgs, Handler handler);
    static void RegisterBuiltins();

    // Parses the script; false (with a message naming the line) on an unknown command, a
    // malformed value, or a script without commands.
    bool Load(const std::string& path, std::string& error);
    bool Parse(const std::string& text, std::string& error);

    // `pref` lines, to write before the first scene loads; numbers already checked and read.
    struct Pref {
        std::string kind, key, value;
        int32_t intValue = 0;
        float floatValue = 0.0f;
    };
    const std::vector<Pref>& prefs() const { return prefs_; }

    // Runs commands up to the next wait. False when an expect failed (message in failure()).
    bool BeforeFrame();
    bool finished() const { return pc_ >= lines_.size() && waitFrames_ == 0; }
    bool quitRequested() const { return quit_; }
    bool failed() const { return failed_; }
    const std::string& failure() const { return failure_; }

    // Splits a line into words; text in double quotes is one word (no escapes).
    static std::vector<std::string> Tokenize(const std::string& line);
    // Compares found against the expected text with an operator; numbers within 1e-4.
    static bool Compare(const Value& found, const std::string& op, const std::string& expected);

private:
    struct Command {
        int minArgs, maxArgs;
        Handler handler;
    };
    static std::map<std::string, Command>& Commands();

    std::vector<Line> lines_;
    std::vector<Pref> prefs_;
    size_t pc_ = 0;
    long waitFrames_ = 0;
    bool quit_ = false;
    bool drained_ = false;  // the frame after the last command has run
    bool failed_ = false;
    std::string failure_;
};

}  // namespace engine
