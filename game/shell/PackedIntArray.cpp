/*
 * Turns integer arrays into text and back through two layers: a tag byte followed by four bytes
 * per element, and Base64 over those bytes. Encode lays out the bytes and hands them to
 * Base64Encode. Decode goes the other way and checks the text, then the length, then the tag,
 * stopping at the first that fails. The only shared data is the constant alphabet, which has to
 * agree with Sextet.
 */
#include "game/shell/PackedIntArray.h"

namespace game {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of kAlphabet: 'a' gives 26, '/' gives 63. '=' gives -1 like any foreign character,
// so Base64Decode handles padding before calling this.
int Sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}
}  // namespace

std::string PackedIntArray::Base64Encode(const std::vector<uint8_t>& bytes) {
    std::string out;
    // Rounds up to whole groups of three bytes: 5 bytes need (5 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const uint32_t b0 = bytes[i];
        const uint32_t b1 = i + 1 < bytes.size() ? bytes[i + 1] : 0;
        const uint32_t b2 = i + 2 < bytes.size() ? bytes[i + 2] : 0;
        const uint32_t n = (b0 << 16) | (b1 << 8) | b2;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
    }
    return out;
}

std::optional<std::vector<uint8_t>> PackedIntArray::Base64Decode(const std::string& text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        int s[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + static_cast<size_t>(k)];
            if (c == '=') {
                // Padding only at the very end, in the last two places.
                if (i + 4 != text.size() || k < 2) return std::nullopt;
                ++pad;
                s[k] = 0;
            } else {
                // A character after padding is refused, as in "AQ=A".
                if (pad) return std::nullopt;
                s[k] = Sextet(c);
                if (s[k] < 0) return std::nullopt;
            }
        }
        const uint32_t n = (static_cast<uint32_t>(s[0]) << 18) | (static_cast<uint32_t>(s[1]) << 12) |
                           (static_cast<uint32_t>(s[2]) << 6) | static_cast<uint32_t>(s[3]);
        // Each padding mark drops one byte: "AQ==" has pad 2 and yields the single byte 1.
        out.push_back(static_cast<uint8_t>(n >> 16));
        if (pad < 2) out.push_back(static_cast<uint8_t>((n >> 8) & 0xFF));
        if (pad < 1) out.push_back(static_cast<uint8_t>(n & 0xFF));
    }
    return out;
}

std::string PackedIntArray::Encode(const std::vector<int32_t>& values) {
    std::vector<uint8_t> bytes;
    bytes.reserve(1 + 4 * values.size());
    bytes.push_back(1);
    for (int32_t v : values) {
        // Unsigned, so the shifts carry no sign: -2 becomes 0xFFFFFFFE and is stored as FE FF FF
        // FF.
        const auto u = static_cast<uint32_t>(v);
        for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<uint8_t>((u >> (8 * k)) & 0xFF));
    }
    return Base64Encode(bytes);
}

std::vector<int32_t> PackedIntArray::Decode(const std::string& text, Error& error) {
    error = Error::None;
    auto bytes = Base64Decode(text);
    if (!bytes) {
        error = Error::NotBase64;
        return {};
    }
    // An empty text decodes to nothing: length - 1 is -1, not a multiple of 4.
    if (bytes->empty() || (bytes->size() - 1) % 4 != 0) {
        error = Error::BadLength;
        return {};
    }
    // The check above leaves at least one byte here, so the tag can be read.
    if ((*bytes)[0] != 1) {
        error = Error::BadTag;
        return {};
    }
    std::vector<int32_t> out;
    out.reserve((bytes->size() - 1) / 4);
    for (size_t i = 1; i + 3 < bytes->size(); i += 4) {
        const uint32_t u = static_cast<uint32_t>((*bytes)[i]) | (static_cast<uint32_t>((*bytes)[i + 1]) << 8) |
                           (static_cast<uint32_t>((*bytes)[i + 2]) << 16) | (static_cast<uint32_t>((*bytes)[i + 3]) << 24);
        out.push_back(static_cast<int32_t>(u));
    }
    return out;
}

}  // namespace game
