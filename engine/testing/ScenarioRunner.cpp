/*
 * Turns a line-based test script into commands and runs them between frames. Parse checks each
 * line's command name, argument count and known values and appends it to lines_, while pref lines
 * go to prefs_ instead. BeforeFrame then walks lines_ from pc_, calling handlers until a wait, a
 * quit, a failure or the end. Handlers live in one shared table, filled by RegisterBuiltins and by
 * outside calls to Register, which must come before Parse because it refuses names it cannot find
 * there. A handler fails the script by returning false with a reason in its string.
 */
#include "engine/testing/ScenarioRunner.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/platform/AppFocus.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/SettingsStore.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace engine {

namespace {

constexpr double kTolerance = 1e-4;
// Waits are counted in frames at a fixed 60 a second, so `wait 0.5` is 30 frames however long the
// real ones take.
constexpr double kFrameTime = 1.0 / 60.0;

// The whole text must be a number: strtod stops at the x of 12x, so that is refused. It also takes
// inf and nan, and turns overflow into infinity, so a caller that needs a finite value has to test
// for it.
bool ParseNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == '\0';
}

// Longest wait or frame count a script may ask for: what the frame counter holds.
constexpr long kMaxFrames = std::numeric_limits<int32_t>::max();

// A whole number of T, written in full (no fraction, exponent or sign for unsigned types).
template <class T>
bool ParseWhole(const std::string& s, T& out) {
    // from_chars takes no leading plus, so +5 is read from the 5. It stops at the point of 5.0,
    // short of the end, which is refused; a value too big for T comes back as an error code.
    const char* begin = s.data();
    if (!s.empty() && s[0] == '+') ++begin;
    const auto [end, ec] = std::from_chars(begin, s.data() + s.size(), out);
    return !s.empty() && ec == std::errc{} && end == s.data() + s.size();
}

// A finite number that a float holds without turning into infinity or losing it to zero.
bool ParseFloat(const std::string& s, float& out) {
    double d = 0.0;
    if (!ParseNumber(s, d) || !std::isfinite(d)) return false;
    const double magnitude = std::fabs(d);
    // Both limits are tested as doubles, before the cast, because casting a double beyond a
    // float's range is undefined. 1e39 is refused, and so is 1e-40, which is below the smallest
    // normal float; zero passes.
    if (magnitude > std::numeric_limits<float>::max()) return false;
    if (magnitude != 0.0 && magnitude < std::numeric_limits<float>::min()) return false;
    out = static_cast<float>(d);
    return true;
}

// Checks of the built-in commands' values, so that a typo fails the script before it runs.
enum class Checked { Op, Number, Key, Axis };
// Arguments are indexed after the command's own words: in `expect position Ball y > 2`, index 1 is
// y, 2 is > and 3 is 2. Fields and statics list only the operator, because their expected value
// may be text. A command that is not listed gets only the check of its argument count.
const std::map<std::string, std::vector<std::pair<size_t, Checked>>>& ValueChecks() {
    static const std::map<std::string, std::vector<std::pair<size_t, Checked>>> checks = {
        {"key down", {{0, Checked::Key}}},
        {"key up", {{0, Checked::Key}}},
        {"expect log-count", {{1, Checked::Op}, {2, Checked::Number}}},
        {"expect timescale", {{0, Checked::Number}}},
        {"expect field", {{3, Checked::Op}}},
        {"expect static", {{2, Checked::Op}}},
        {"expect position", {{1, Checked::Axis}, {2, Checked::Op}, {3, Checked::Number}}},
        {"expect volume", {{1, Checked::Op}, {2, Checked::Number}}},
    };
    return checks;
}

// The last step, FindAny, is reached only when no active object has the name, so an inactive
// namesake cannot hide an active one there. Null means that all three searches found nothing.
GameObject* FindForExpect(const std::string& name) {
    GameObject* g = SceneManager::Instance().Find(name);
    if (!g) {
        SceneManager::Instance().VisitAll([&](GameObject& o) {
            // The visitor returns nothing and cannot end the walk, so the !g test is what keeps
            // the first match.
            if (!g && o.name == name && o.activeInHierarchy()) g = &o;
        });
    }
    return g ? g : SceneManager::Instance().FindAny(name);
}

// One active object is enough when several share the name. Objects being destroyed do not count,
// so `expect inactive` can pass before they are gone from the scene.
bool ActiveInHierarchyExists(const std::string& name) {
    bool found = false;
    SceneManager::Instance().VisitAll([&](GameObject& o) {
        if (!found && o.name == name && !o.isBeingDestroyed() && o.activeInHierarchy()) found = true;
    });
    return found;
}

bool ValidOp(const std::string& op) {
    return op == "==" || op == "!=" || op == "<" || op == "<=" || op == ">" || op == ">=";
}

// `what` only names the value in the failure text, as in "expected pref Score == 5, found 3".
bool CheckCompare(const Value& found, const std::string& op, const std::string& expected, const std::string& what,
                  std::string& failure) {
    if (!ValidOp(op)) {
        failure = "unknown operator " + op;
        return false;
    }
    if (ScenarioRunner::Compare(found, op, expected)) return true;
    failure = "expected " + what + " " + op + " " + expected + ", found " + found.ToString();
    return false;
}

}  // namespace

// Built on first use, so Register works even from another file's static initializer.
std::map<std::string, ScenarioRunner::Command>& ScenarioRunner::Commands() {
    static std::map<std::string, Command> commands;
    return commands;
}

// Registering a name again replaces the earlier command. Names have one or two words, as Parse
// looks up no more than that.
void ScenarioRunner::Register(const std::string& command, int minArgs, int maxArgs, Handler handler) {
    Commands()[command] = Command{minArgs, maxArgs, std::move(handler)};
}

// A word that starts with a quote runs to the next quote and may hold spaces or be empty, so
// `expect log "a b"` gives three words. A quote cannot be escaped. The carriage return of a
// Windows line end counts as white space and drops out.
std::vector<std::string> ScenarioRunner::Tokenize(const std::string& line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= line.size()) break;
        if (line[i] == '"') {
            const size_t end = line.find('"', i + 1);
            // Without a closing quote the word takes the rest of the line; i then ends up past the
            // end, which the loop's test allows for.
            const size_t stop = end == std::string::npos ? line.size() : end;
            out.push_back(line.substr(i + 1, stop - i - 1));
            i = stop + 1;
        } else {
            size_t j = i;
            while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j]))) ++j;
            out.push_back(line.substr(i, j - i));
            i = j;
        }
    }
    return out;
}

bool ScenarioRunner::Compare(const Value& found, const std::string& op, const std::string& expected) {
    double want = 0.0;
    if (found.kind == Value::Kind::Number && ParseNumber(expected, want)) {
        // The slack is shared out so that for finite values exactly one of <, == and > holds: for
        // 1.00005 against 1, d is 0.00005, so == and >= are true and > is false.
        const double d = found.number - want;
        if (op == "==") return std::fabs(d) <= kTolerance;
        if (op == "!=") return std::fabs(d) > kTolerance;
        if (op == "<") return d < -kTolerance;
        if (op == "<=") return d <= kTolerance;
        if (op == ">") return d > kTolerance;
        if (op == ">=") return d >= -kTolerance;
        return false;
    }
    std::string have = found.ToString();
    // Lets a script write a bool as 1 or 0 besides the form ToString gives. The match is still by
    // text, so 1 matches true and 1.0 does not.
    if (found.kind == Value::Kind::Bool && ParseNumber(expected, want)) have = found.boolean ? "1" : "0";
    if (op == "==") return have == expected;
    if (op == "!=") return have != expected;
    // Text is ordered character by character, so "10" comes before "9".
    if (op == "<") return have < expected;
    if (op == "<=") return have <= expected;
    if (op == ">") return have > expected;
    if (op == ">=") return have >= expected;
    return false;
}

bool ScenarioRunner::Load(const std::string& path, std::string& error) {
    std::error_code ec;
    // With an error_code a bad path gives false instead of an exception. Folders are refused here
    // because on some platforms they open as a stream.
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "script " + path + " is not a file";
        return false;
    }
    std::ifstream in(path);
    if (!in) {
        error = "cannot read script " + path;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str(), error);
}

// Appends to lines_ and prefs_ without clearing them, and stops at the first bad line.
bool ScenarioRunner::Parse(const std::string& text, std::string& error) {
    RegisterBuiltins();
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    bool timeStarted = false;
    while (std::getline(in, raw)) {
        // Counted before anything is skipped, so blank and comment lines keep the reported numbers
        // true to the script.
        ++number;
        // A # outside quotes starts a comment.
        bool quoted = false;
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '"') quoted = !quoted;
            else if (raw[i] == '#' && !quoted) {
                raw.resize(i);
                break;
            }
        }
        auto words = Tokenize(raw);
        if (words.empty()) continue;
        Line line;
        line.number = number;
        const std::string first = words[0];
        const std::string two = words.size() > 1 ? first + " " + words[1] : "";
        // raw has lost its comment by now, so the message quotes only the command. The false
        // result lets callers return the call directly.
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why + ": " + raw;
            return false;
        };
        if (first == "wait" || first == "frames" || first == "quit") {
            line.command = first;
            line.args.assign(words.begin() + 1, words.end());
            if (first == "quit") {
                if (!line.args.empty()) return fail("takes no arguments");
            } else {
                double seconds = 0;
                long count = 0;
                // The negated >= also refuses nan, which ParseNumber accepts and which a plain < 0
                // would let through.
                if (line.args.size() != 1 || !ParseNumber(line.args[0], seconds) || !(seconds >= 0))
                    return fail("expects one number that is not negative");
                if (first == "wait") {
                    // Tested before lround, whose result is unspecified when it does not fit a
                    // long; infinity ends here too.
                    if (!(seconds / kFrameTime <= kMaxFrames))
                        return fail("expects a wait of at most " + std::to_string(long(kMaxFrames * kFrameTime)) + " s");
                    // Rounds to the nearest frame: 0.01 s is 0.6 frames and becomes 1, 0.005 s is
                    // 0.3 and becomes 0.
                    count = std::lround(seconds / kFrameTime);
                } else if (!ParseWhole(line.args[0], count) || count > kMaxFrames) {
                    // `frames 2.5` passes the number test above and is refused here.
                    return fail("expects a whole number of frames from 0 to " + std::to_string(kMaxFrames));
                }
                line.frames = count;
                // Set even by `wait 0`, so a pref after that is refused as well.
                timeStarted = true;
            }
        } else if (first == "pref") {
            if (words.size() != 4 || (words[1] != "int" && words[1] != "float" && words[1] != "string"))
                return fail("pref int|float|string KEY VALUE");
            Pref pref{words[1], words[2], words[3]};
            double v = 0;
            if (words[1] != "string" && !ParseNumber(words[3], v)) return fail("not a number");
            if (words[1] == "int" && !ParseWhole(words[3], pref.intValue))
                return fail("not a whole number from -2147483648 to 2147483647");
            if (words[1] == "float" && !ParseFloat(words[3], pref.floatValue))
                return fail("not a finite number in the range of a float");
            if (timeStarted) return fail("pref only before the first wait or frames");
            prefs_.push_back(std::move(pref));
            // A pref never enters lines_, so BeforeFrame does not see it as a step.
            continue;
        } else if (!two.empty() && Commands().count(two)) {
            // The two-word name is tried first, so `key down` is one command even if another were
            // registered as plain `key`.
            line.command = two;
            line.args.assign(words.begin() + 2, words.end());
        } else if (Commands().count(first)) {
            line.command = first;
            line.args.assign(words.begin() + 1, words.end());
        } else {
            return fail("unknown command");
        }
        if (auto it = Commands().find(line.command); it != Commands().end()) {
            const int n = static_cast<int>(line.args.size());
            if (n < it->second.minArgs || n > it->second.maxArgs) return fail("wrong number of arguments");
        }
        if (auto checks = ValueChecks().find(line.command); checks != ValueChecks().end()) {
            for (const auto& [index, what] : checks->second) {
                // Skips an optional argument that was left out; a missing required one has already
                // failed above.
                if (index >= line.args.size()) continue;
                const std::string& arg = line.args[index];
                // Hides the line counter inside this loop only; fail captured the outer one, so
                // its messages still give the right line.
                double number = 0;
                Key key{};
                switch (what) {
                    case Checked::Op:
                        if (!ValidOp(arg)) return fail("unknown operator " + arg);
                        break;
                    case Checked::Number:
                        if (!ParseNumber(arg, number) || !std::isfinite(number)) return fail("not a finite number: " + arg);
                        break;
                    case Checked::Key:
                        if (!Input::KeyFromName(arg, key)) return fail("unknown key " + arg);
                        break;
                    case Checked::Axis:
                        if (arg != "x" && arg != "y" && arg != "z") return fail("axis must be x, y or z");
                        break;
                }
            }
        }
        lines_.push_back(std::move(line));
    }
    // A script of prefs alone is valid; one of blank lines and comments alone is not.
    if (lines_.empty() && prefs_.empty()) {
        error = "the script has no commands";
        return false;
    }
    return true;
}

// Runs all steps up to the next wait within one call. False means that a command failed, and stays
// the answer from then on; a script that has ended returns true.
bool ScenarioRunner::BeforeFrame() {
    if (failed_) return false;
    // After `frames 3` the next two calls count down to 2 and 1 and return, and the third reaches
    // 0 and goes on with the following line.
    if (waitFrames_ > 0) {
        --waitFrames_;
        if (waitFrames_ > 0) return true;
    }
    while (pc_ < lines_.size()) {
        // pc_ moves on before the command runs, so the next call starts at the following line.
        const Line& line = lines_[pc_++];
        if (line.command == "wait" || line.command == "frames") {
            waitFrames_ = line.frames;
            if (waitFrames_ > 0) return true;
            continue;
        }
        if (line.command == "quit") {
            if (!drained_) {
                // One more frame first, so that a screenshot asked for just before is drawn.
                drained_ = true;
                // Stepping back makes the next call read this quit again, now with drained_ set,
                // so quit_ turns true one frame later.
                --pc_;
                waitFrames_ = 1;
                return true;
            }
            quit_ = true;
            return true;
        }
        std::string failure;
        // Parse has refused unknown names, so [] finds an entry here and does not insert an empty
        // one.
        if (!Commands()[line.command].handler(line, failure)) {
            failed_ = true;
            failure_ = "line " + std::to_string(line.number) + ": " + line.command + ": " + failure;
            return false;
        }
    }
    // A script without a quit gets the same extra frame after its last line.
    if (!drained_) {
        drained_ = true;
        waitFrames_ = 1;
    }
    return true;
}

void ScenarioRunner::RegisterBuiltins() {
    // One built-in stands for the whole set. Filling the table again on a later Parse would
    // overwrite commands registered since under the same names.
    if (Commands().count("expect scene")) return;

    Register("key down", 1, 1, [](const Line& l, std::string& f) {
        Key k;
        // The comma operator sets the failure text first and then makes false the returned value.
        if (!Input::KeyFromName(l.args[0], k)) return f = "unknown key " + l.args[0], false;
        Input::InjectKey(k, true);
        return true;
    });
    Register("key up", 1, 1, [](const Line& l, std::string& f) {
        Key k;
        if (!Input::KeyFromName(l.args[0], k)) return f = "unknown key " + l.args[0], false;
        Input::InjectKey(k, false);
        return true;
    });
    // As a platform reports the app going to the background and back.
    Register("focus lost", 0, 0, [](const Line&, std::string&) {
        AppFocus::Report(false);
        return true;
    });
    Register("focus gained", 0, 0, [](const Line&, std::string&) {
        AppFocus::Report(true);
        return true;
    });
    Register("expect scene", 1, 1, [](const Line& l, std::string& f) {
        const auto& s = SceneManager::Instance().activeSceneName();
        if (s == l.args[0]) return true;
        f = "expected scene " + l.args[0] + ", found " + s;
        return false;
    });
    Register("expect active", 1, 1, [](const Line& l, std::string& f) {
        if (ActiveInHierarchyExists(l.args[0])) return true;
        // FindAny tells an object that exists but is inactive from a name that matches nothing.
        f = "expected " + l.args[0] + " active, found " + (SceneManager::Instance().FindAny(l.args[0]) ? "inactive" : "no such object");
        return false;
    });
    Register("expect inactive", 1, 1, [](const Line& l, std::string& f) {
        // Passes too when no object has the name at all.
        if (!ActiveInHierarchyExists(l.args[0])) return true;
        f = "expected " + l.args[0] + " inactive, found it active";
        return false;
    });
    Register("expect log", 1, 1, [](const Line& l, std::string& f) {
        if (Log::Contains(l.args[0])) return true;
        f = "expected a log line containing \"" + l.args[0] + "\", found none";
        return false;
    });
    Register("expect no-log", 1, 1, [](const Line& l, std::string& f) {
        if (!Log::Contains(l.args[0])) return true;
        f = "expected no log line containing \"" + l.args[0] + "\", found " + std::to_string(Log::Count(l.args[0]));
        return false;
    });
    Register("expect log-count", 3, 3, [](const Line& l, std::string& f) {
        return CheckCompare(Value::Number(static_cast<double>(Log::Count(l.args[0]))), l.args[1], l.args[2],
                            "the count of \"" + l.args[0] + "\"", f);
    });
    Register("expect pref", 2, 2, [](const Line& l, std::string& f) {
        SettingsStore* store = SettingsStore::Current();
        // An absent key reads as a fallback, so without this test `expect pref Score 0` would pass
        // for a score that was never stored.
        if (!store || !store->HasKey(l.args[0])) return f = "expected pref " + l.args[0] + ", found no such key", false;
        Value v;
        // The stored kind decides how to compare: an integer 5 equals 5.0 as a number, while the
        // text "5" does not.
        switch (store->KindOf(l.args[0])) {
            case SettingsStore::Kind::Int: v = Value::Number(store->GetInt(l.args[0])); break;
            case SettingsStore::Kind::Float: v = Value::Number(store->GetFloat(l.args[0])); break;
            default: v = Value::Text(store->GetString(l.args[0])); break;
        }
        return CheckCompare(v, "==", l.args[1], "pref " + l.args[0], f);
    });
    Register("expect timescale", 1, 1, [](const Line& l, std::string& f) {
        return CheckCompare(Value::Number(Time::timeScale()), "==", l.args[0], "time scale", f);
    });
    Register("expect field", 5, 5, [](const Line& l, std::string& f) {
        GameObject* g = FindForExpect(l.args[0]);
        if (!g) return f = "no scene object " + l.args[0], false;
        Component* c = FindComponentByTypeName(g, l.args[1]);
        if (!c) return f = "no component " + l.args[1] + " on " + l.args[0], false;
        // A component without type information is reported as lacking the field.
        const FieldInfo* fi = c->typeInfo() ? c->typeInfo()->FindField(l.args[2]) : nullptr;
        if (!fi) return f = l.args[1] + " has no field " + l.args[2], false;
        return CheckCompare(fi->get(*c), l.args[3], l.args[4], l.args[0] + "." + l.args[1] + "." + l.args[2], f);
    });
    Register("expect static", 4, 4, [](const Line& l, std::string& f) {
        const TypeInfo* t = TypeRegistry::Instance().Find(l.args[0]);
        if (!t) return f = "no type " + l.args[0], false;
        const StaticInfo* s = t->FindStatic(l.args[1]);
        if (!s) return f = l.args[0] + " has no static " + l.args[1], false;
        return CheckCompare(s->get(), l.args[2], l.args[3], l.args[0] + "." + l.args[1], f);
    });
    Register("expect position", 4, 4, [](const Line& l, std::string& f) {
        GameObject* g = FindForExpect(l.args[0]);
        if (!g) return f = "no scene object " + l.args[0], false;
        const auto p = g->transform().position();
        const std::string& axis = l.args[1];
        // Without this test any other axis would be read as z below.
        if (axis != "x" && axis != "y" && axis != "z") return f = "axis must be x, y or z", false;
        const float v = axis == "x" ? p.x : axis == "y" ? p.y : p.z;
        return CheckCompare(Value::Number(v), l.args[2], l.args[3], l.args[0] + " " + axis, f);
    });
}

}  // namespace engine
