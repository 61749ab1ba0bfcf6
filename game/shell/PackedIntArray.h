#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game {

// The stored form of an integer array: Base64 of a tag byte (1) and little-endian 32-bit
// elements. [1, 1, 1, 1] is "AQEAAAABAAAAAQAAAAEAAAA="; an empty array is "AQ==".
class PackedIntArray {
public:
    enum class Error { None, NotBase64, BadLength, BadTag };

    static std::string Encode(const std::vector<int32_t>& values);
    // On failure `values` is left empty and `error` says why.
    static std::vector<int32_t> Decode(const std::string& text, Error& error);

    static std::string Base64Encode(const std::vector<uint8_t>& bytes);
    // nullopt when the text is not standard padded Base64.
    static std::optional<std::vector<uint8_t>> Base64Decode(const std::string& text);
};

}  // namespace game
