#include "game/shell/PackedIntArray.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    game::PackedIntArray::Error error;
    auto values = game::PackedIntArray::Decode(text, error);
    if (error == game::PackedIntArray::Error::None) {
        // Whatever decodes must encode back to a form that decodes the same.
        game::PackedIntArray::Error again;
        if (game::PackedIntArray::Decode(game::PackedIntArray::Encode(values), again) != values) std::abort();
    }
    return 0;
}
