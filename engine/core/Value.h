#pragma once

#include <string>

namespace engine {

// A reflected field's value as tests and scenarios see it: a number, a bool or text.
// References read as the referenced scene object's name, "none" when empty.
struct Value {
    enum class Kind { None, Number, Bool, Text };
    Kind kind = Kind::None;
    double number = 0.0;
    bool boolean = false;
    std::string text;

    static Value Number(double n) { return {Kind::Number, n, false, {}}; }
    static Value Bool(bool b) { return {Kind::Bool, 0.0, b, {}}; }
    static Value Text(std::string t) { return {Kind::Text, 0.0, false, std::move(t)}; }
    std::string ToString() const;
};

}  // namespace engine
