/*
 * Turns command-line text into screen sizes and insets. Both parsers run the same integer-list
 * reader, then copy its numbers out only after every check has passed, so failing input leaves the
 * caller's values alone.
 */
#include "engine/app/ScreenShape.h"

#include <array>
#include <charconv>

namespace engine {

namespace {
constexpr int kMaxPixels = 16384;

// Reads integers from 0 to kMaxPixels separated by `sep`; all of the text must be used.
template <size_t N>
bool ParseList(std::string_view text, char sep, std::array<int, N>& out) {
    // Filled first and copied to `out` only once the whole text has matched.
    std::array<int, N> values{};
    const char* p = text.data();
    const char* end = text.data() + text.size();
    for (size_t i = 0; i < N; ++i) {
        if (i > 0) {
            if (p == end || *p != sep) return false;
            ++p;
        }
        // from_chars takes no leading space or plus sign, and reports overflow through `ec`.
        auto [next, ec] = std::from_chars(p, end, values[i]);
        if (ec != std::errc{} || next == p || values[i] < 0 || values[i] > kMaxPixels) return false;
        p = next;
    }
    if (p != end) return false;
    out = values;
    return true;
}
}  // namespace

bool ScreenShape::ParseSize(std::string_view text, int& width, int& height) {
    std::array<int, 2> v{};
    // The list reader admits 0, which insets need, so "0x600" is turned down here.
    if (!ParseList(text, 'x', v) || v[0] < 1 || v[1] < 1) return false;
    width = v[0];
    height = v[1];
    return true;
}

bool ScreenShape::ParseInsets(std::string_view text, Insets& out) {
    std::array<int, 4> v{};
    if (!ParseList(text, ',', v)) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

}  // namespace engine
