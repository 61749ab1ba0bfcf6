#include "engine/core/FieldTraits.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// The colour reader as it was, all through sscanf: the reader must give the same colours and
// refuse the same texts.
bool ReadColorBySscanf(glm::vec4& out, const std::string& s) {
    if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9)) return false;
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
        unsigned x = 0;
        if (std::sscanf(s.c_str() + 1 + 2 * i, "%2x", &x) != 1) return false;
        v[i] = x;
    }
    out = glm::vec4(v[0], v[1], v[2], v[3]) / 255.0f;
    return true;
}

void ExpectSameAsSscanf(const std::string& text) {
    glm::vec4 got{-1.0f}, want{-1.0f};
    const bool read = engine::ReadColor(got, nlohmann::json(text));
    ASSERT_EQ(read, ReadColorBySscanf(want, text)) << text;
    if (read) {
        EXPECT_EQ(got, want) << text;
    }
}

TEST(FieldTraitsTest, ColoursReadAsSscanfReadsThemForEveryPairOfCharacters) {
    // Every pair of bytes in each place of "#RRGGBB" and "#RRGGBBAA": hex digits of both cases,
    // and signs, spaces, "0x", letters past f and control bytes that only sscanf can judge.
    for (const std::string base : {"#000000", "#a1B2c3", "#00000000", "#1f2E3d4C"}) {
        for (size_t at = 1; at + 1 < base.size(); at += 2)
            for (int a = 0; a < 256; ++a)
                for (int b = 0; b < 256; ++b) {
                    std::string text = base;
                    text[at] = static_cast<char>(a);
                    text[at + 1] = static_cast<char>(b);
                    ExpectSameAsSscanf(text);
                }
    }
    for (const char* odd : {"", "#", "#12345", "#1234567", "123456", "#-1-2-3", "#+f+f+f", "# f f f", "#0x0x0x"})
        ExpectSameAsSscanf(odd);
}

}  // namespace
