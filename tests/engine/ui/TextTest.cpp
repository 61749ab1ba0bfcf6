/*
 * Checks line breaking, glyph placement and UTF-8 decoding by measuring with the loaded font
 * itself, so few numbers depend on which font that is. Some tests ask Font directly and compare
 * the lines it breaks with its own width measurements. Others put a Text component on a canvas and
 * read its glyphs and line count; these have to follow changes to the text, alignment and wrap
 * settings at once, because no frame is run in between.
 */
#include "UiFixture.h"

#include "engine/ui/Font.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <sstream>

using engine::Font;
using engine::GameObject;
using engine::TextAnchor;

namespace {

class TextTest : public testsupport::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        font = Font::Get(false);
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests can use
        // font without checking it.
        ASSERT_NE(font, nullptr);
    }
    // BreakLines gives begin and end offsets into the text. An empty range becomes an empty
    // string, which is how a blank line shows up in the results.
    std::vector<std::string> Lines(std::string_view text, float size, float width) const {
        std::vector<std::string> out;
        for (const auto& l : font->BreakLines(text, size, width)) out.emplace_back(text.substr(l.begin, l.end - l.begin));
        return out;
    }
    const Font* font = nullptr;
};

// Stream extraction skips runs of whitespace, so the word list does not depend on where the lines
// were broken.
std::vector<std::string> Words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

TEST_F(TextTest, WrappingBreaksBetweenWordsInsideTheWidth) {
    const std::string text = "the quick brown fox jumps over the lazy dog and runs far away";
    const float size = 40.0f;
    for (float width : {150.0f, 260.0f, 420.0f, 700.0f}) {
        const auto lines = Lines(text, size, width);
        EXPECT_GT(lines.size(), 1u) << width;
        std::vector<std::string> words;
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_LE(font->MeasureWidth(lines[i], size), width) << "'" << lines[i] << "' at " << width;
            EXPECT_FALSE(lines[i].starts_with(' ') || lines[i].ends_with(' ')) << "'" << lines[i] << "'";
            const auto lw = Words(lines[i]);
            words.insert(words.end(), lw.begin(), lw.end());
            // Greedy: the next line's first word would not have fitted.
            if (i + 1 < lines.size()) {
                EXPECT_GT(font->MeasureWidth(lines[i] + " " + Words(lines[i + 1]).front(), size), width) << lines[i];
            }
        }
        // Comparing the word lists catches a word that was dropped, repeated or split, which the
        // width checks alone would miss.
        EXPECT_EQ(words, Words(text)) << "every word once, in order, at " << width;
    }
    EXPECT_EQ(Lines(text, size, 5000.0f).size(), 1u);
    EXPECT_EQ(Lines(text, size, 0.0f).size(), 1u) << "no width: no wrapping";
}

TEST_F(TextTest, LinesBreakAtNewlinesAndSplitOverlongWords) {
    // With width 0 only newlines break, and two in a row leave an empty line between them.
    EXPECT_EQ(Lines("one\n\ntwo", 30.0f, 0.0f), (std::vector<std::string>{"one", "", "two"}));
    EXPECT_EQ(Lines("", 30.0f, 100.0f), (std::vector<std::string>{""}));
    const auto parts = Lines("Supercalifragilistic", 40.0f, 120.0f);
    ASSERT_GT(parts.size(), 1u);
    std::string joined;
    for (const auto& p : parts) {
        EXPECT_LE(font->MeasureWidth(p, 40.0f), 120.0f) << p;
        joined += p;
    }
    // The parts are joined without a separator, so a split that added a hyphen or lost a letter
    // would show.
    EXPECT_EQ(joined, "Supercalifragilistic");
    // Narrower than one letter: still one letter a line, never an empty line.
    EXPECT_EQ(Lines("WW", 40.0f, 5.0f), (std::vector<std::string>{"W", "W"}));
}

TEST_F(TextTest, GlyphsStayInsideTheRectAndFollowTheAlignment) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* g = MakeBox(canvas, "Label", {0, 0}, {300, 200}, false);
    auto* text = g->AddComponent<engine::Text>();
    text->text = "Collect coins to unlock new suits";
    text->fontSize = 40.0f;
    text->alignment = TextAnchor::UpperLeft;
    // Local space with y growing upwards: the top edge is r.y + r.height, not r.y.
    const engine::Rect r = RectOf(g).rect();
    EXPECT_GT(text->LineCount(), 1);
    ASSERT_FALSE(text->Glyphs().empty());
    const float slack = 4.0f;  // side bearings
    float top = -1e9f;
    for (const auto& q : text->Glyphs()) {
        EXPECT_GE(q.min.x, r.x - slack);
        EXPECT_LE(q.max.x, r.x + r.width + slack);
        EXPECT_LE(q.max.y, r.y + r.height + 1.0f);
        EXPECT_LT(q.uvMin.x, q.uvMax.x);
        top = std::max(top, q.max.y);
    }
    EXPECT_GT(top, r.y + r.height - 20.0f) << "upper alignment starts at the top";

    // The 300 x 200 box reaches from -150 to 150 and from -100 to 100 around its centre. The
    // corner cases expect the centre of "HHH" 30 in from the side and 20 in from the top or
    // bottom, so LowerRight gives (120, -80).
    struct Case {
        TextAnchor anchor;
        float centreX, centreY;  // expected centre of the glyphs, rect local
    };
    const Case cases[] = {
        {TextAnchor::MiddleCenter, 0.0f, 0.0f},
        {TextAnchor::LowerRight, 150.0f - 30.0f, -100.0f + 20.0f},
        {TextAnchor::UpperLeft, -150.0f + 30.0f, 100.0f - 20.0f},
    };
    text->text = "HHH";
    for (const Case& c : cases) {
        text->alignment = c.anchor;
        // An inside-out box, so the first glyph replaces both corners.
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (const auto& q : text->Glyphs()) {
            lo = glm::min(lo, q.min);
            hi = glm::max(hi, q.max);
        }
        EXPECT_NEAR((lo.x + hi.x) / 2, c.centreX, 12.0f) << static_cast<int>(c.anchor);
        EXPECT_NEAR((lo.y + hi.y) / 2, c.centreY, 12.0f) << static_cast<int>(c.anchor);
    }

    text->wrap = false;
    text->text = "Collect coins to unlock new suits";
    EXPECT_EQ(text->LineCount(), 1);
    text->text = "two\nlines";
    EXPECT_EQ(text->LineCount(), 2);
}

TEST_F(TextTest, Utf8TextGetsItsGlyphs) {
    GameObject* canvas = MakeCanvas("Canvas");
    auto* text = MakeBox(canvas, "Price", {0, 0}, {400, 100}, false)->AddComponent<engine::Text>();
    // The literal is split because a hex escape swallows every hex digit after it, and the 5 would
    // join \xAC. The text has seven characters, but the space yields no glyph, which leaves six.
    text->text = "\xE2\x82\xAC" "5 caf\xC3\xA9";  // euro sign, accented e
    EXPECT_EQ(text->Glyphs().size(), 6u);
    EXPECT_GT(font->Advance(U'\u00E9', 40.0f), 0.0f);
    EXPECT_NEAR(font->Advance(U'\u00E9', 40.0f), font->Advance(U'e', 40.0f), 0.5f);
    size_t i = 0;
    // 0xC3 opens a two-byte sequence, but the second byte is absent. The index still moves on by
    // one, so a loop over such text makes progress.
    EXPECT_EQ(Font::DecodeUtf8("\xC3", i), U'\uFFFD') << "a cut sequence";
    EXPECT_EQ(i, 1u);
}

}  // namespace
