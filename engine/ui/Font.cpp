/*
 * Turns TrueType files into glyph atlases and text into quads that point into them. Baking fills a
 * font once with metrics, atlas and glyph table at kBaseSize, and the measuring and layout methods
 * then read those and scale by size / kBaseSize. BreakLines measures with the same advances and
 * kerning that Layout moves its pen by, so alignment matches the drawn width. The two shared faces
 * sit in static slots that remember failed attempts. Text is walked as UTF-8, with '?' standing in
 * for characters that have no glyph.
 */
#include "engine/ui/Font.h"

#include "engine/core/Log.h"
#include "engine/platform/AssetFiles.h"

#include <stb_truetype.h>

#include <algorithm>
#include <future>
#include <iterator>

namespace engine {

namespace {

// Assets, copied from the system's DejaVu fonts at build time.
constexpr const char* kRegularAsset = "fonts/DejaVuSans.ttf";
constexpr const char* kBoldAsset = "fonts/DejaVuSans-Bold.ttf";
// Empty pixels between glyphs in the atlas, so filtered sampling at a glyph's edge does not pick
// up its neighbour.
constexpr int kPadding = 2;

// A run of consecutive codepoints: {0x20, 95} covers 0x20 up to and including 0x7E.
struct CodeRange {
    char32_t first;
    int count;
};

// Latin text, typographic punctuation and the symbols the menus use.
constexpr CodeRange kRanges[] = {
    {0x20, 95},   {0xA0, 96},  {0x2013, 2}, {0x2018, 7}, {0x2022, 1}, {0x2026, 1}, {0x20AC, 1},
    {0x2122, 1},  {0x2190, 4}, {0x221E, 1}, {0x25B6, 1}, {0x25C0, 1}, {0x2605, 1}, {0x2665, 1},
    {0x2713, 3},
};

// Layout moves the pen over these without emitting a quad. A tab is not in kRanges, so without
// this test it would be drawn as the fallback '?'.
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0xA0; }

}  // namespace

// Defined here because the header only forward-declares stbtt_fontinfo, and destroying info_ needs
// the complete type.
Font::Font() = default;
Font::~Font() = default;

namespace {

// One shared face and the outcome of its last attempt. Once font is set, Due stays false, so the
// slot does not replace it and pointers handed out by Get stay valid while the program runs.
struct Slot {
    bool tried = false;
    uint64_t assetGeneration = 0;
    std::unique_ptr<Font> font;
};

Slot& SlotOf(bool bold) {
    static Slot slots[2];
    return slots[bold ? 1 : 0];
}

// A face that failed is tried again once the asset folders change.
bool Due(const Slot& s) { return !s.tried || (!s.font && s.assetGeneration != AssetFiles::generation()); }

// Records the asset generation with the attempt, so a failed face is not read again on each Get
// but waits until the generation differs.
void Tried(Slot& s) {
    s.tried = true;
    s.assetGeneration = AssetFiles::generation();
}

}  // namespace

// Loads on first use. The slot keeps ownership, and callers must handle nullptr.
Font* Font::Get(bool bold) {
    Slot& s = SlotOf(bold);
    if (Due(s)) {
        Tried(s);
        s.font = Load(bold ? kBoldAsset : kRegularAsset);
    }
    return s.font.get();
}

void Font::Prepare() {
    Slot& regular = SlotOf(false);
    Slot& bold = SlotOf(true);
    std::string bytes[2], error;
    // The parallel path needs both faces due and both files read. Otherwise Get handles each face
    // by itself and logs its own failure, which is why the read error is dropped here.
    if (!Due(regular) || !Due(bold) || !AssetFiles::Read(kRegularAsset, bytes[0], error) ||
        !AssetFiles::Read(kBoldAsset, bytes[1], error)) {
        Get(false);
        Get(true);
        return;
    }
    // The bold face bakes on a thread of its own meanwhile.
    std::string boldError;
    // The task borrows bytes[1] and boldError, which are declared before the future and so outlive
    // it: its destructor waits for the task even if the regular bake throws. Each bake has its own
    // error string, and the slots are touched by the calling thread alone.
    auto baking = std::async(std::launch::async, [&] { return Bake(std::move(bytes[1]), kBoldAsset, boldError); });
    Tried(regular);
    regular.font = Bake(std::move(bytes[0]), kRegularAsset, error);
    Tried(bold);
    bold.font = baking.get();
    for (const std::string* e : {&error, &boldError})
        if (!e->empty()) Log::Error("font: {}", *e);
}

std::unique_ptr<Font> Font::Load(const std::string& path) {
    std::string bytes, error;
    if (!AssetFiles::Read(path, bytes, error)) {
        Log::Error("font: {}", error);
        return nullptr;
    }
    auto f = Bake(std::move(bytes), path, error);
    if (!f) Log::Error("font: {}", error);
    return f;
}

// Builds a whole font from the file's bytes or returns null with the reason in `error`. It does
// not log, so that Prepare can run it on another thread and report afterwards.
std::unique_ptr<Font> Font::Bake(std::string bytes, const std::string& path, std::string& error) {
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<Font> f(new Font());
    // The font keeps the bytes because stbtt_fontinfo points into them and Kerning still reads
    // them later. ttf_ must not be changed after this.
    f->ttf_.assign(bytes.begin(), bytes.end());
    f->info_ = std::make_unique<stbtt_fontinfo>();
    const unsigned char* data = f->ttf_.data();
    // The empty check comes first, since the stb calls read the header straight from the pointer.
    if (f->ttf_.empty() || !stbtt_InitFont(f->info_.get(), data, stbtt_GetFontOffsetForIndex(data, 0))) {
        error = path + " is not a TrueType font";
        return nullptr;
    }

    // Maps ascent minus descent to kBaseSize pixels. With ascent 1900 and descent -500 font units
    // the scale is 64 / 2400, giving an ascent of about 50.7 and a descent of about -13.3.
    f->scale_ = stbtt_ScaleForPixelHeight(f->info_.get(), kBaseSize);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(f->info_.get(), &ascent, &descent, &gap);
    f->ascent_ = static_cast<float>(ascent) * f->scale_;
    f->descent_ = static_cast<float>(descent) * f->scale_;
    f->lineGap_ = static_cast<float>(ascent - descent + gap) * f->scale_;

    std::vector<std::vector<stbtt_packedchar>> packed;
    std::vector<stbtt_pack_range> ranges;
    // Sized in full before the pack ranges take pointers into these arrays; stb writes the glyph
    // boxes through them.
    for (const CodeRange& r : kRanges) packed.emplace_back(static_cast<size_t>(r.count));
    for (size_t i = 0; i < std::size(kRanges); ++i) {
        stbtt_pack_range pr{};
        pr.font_size = kBaseSize;
        pr.first_unicode_codepoint_in_range = static_cast<int>(kRanges[i].first);
        pr.num_chars = kRanges[i].count;
        pr.chardata_for_range = packed[i].data();
        ranges.push_back(pr);
    }
    bool ok = false;
    // Tries 512, 1024, 2048 and 4096 pixels a side and stops at the first square that holds every
    // range. Each try starts over with a cleared bitmap; a failed PackBegin ends the search.
    for (int side = 512; side <= 4096 && !ok; side *= 2) {
        f->atlasWidth_ = f->atlasHeight_ = side;
        f->atlas_.assign(static_cast<size_t>(side) * static_cast<size_t>(side), 0);
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, f->atlas_.data(), side, side, 0, kPadding, nullptr)) break;
        stbtt_PackSetOversampling(&pc, 1, 1);
        ok = stbtt_PackFontRanges(&pc, data, 0, ranges.data(), static_cast<int>(ranges.size())) != 0;
        stbtt_PackEnd(&pc);
    }
    if (!ok) {
        error = "cannot bake an atlas for " + path;
        return nullptr;
    }

    const float w = static_cast<float>(f->atlasWidth_), h = static_cast<float>(f->atlasHeight_);
    for (size_t r = 0; r < std::size(kRanges); ++r) {
        for (int i = 0; i < kRanges[r].count; ++i) {
            const char32_t cp = kRanges[r].first + static_cast<char32_t>(i);
            const int index = stbtt_FindGlyphIndex(f->info_.get(), static_cast<int>(cp));
            // Index 0 is the face's "missing" glyph. Leaving it out of the table lets Find fall
            // back to '?', while the space is kept so that it has an entry even then.
            if (index == 0 && cp != U' ') continue;  // not in the face
            const stbtt_packedchar& pc = packed[r][static_cast<size_t>(i)];
            Glyph g;
            g.advance = pc.xadvance;
            // stb measures y downwards from the baseline, so the signs flip and top and bottom
            // swap. A glyph from 45 above to 2 below has yoff -45 and yoff2 2, which become
            // offsetMax.y 45 and offsetMin.y -2. The uv pair below swaps y0 and y1 to match.
            g.offsetMin = {pc.xoff, -pc.yoff2};
            g.offsetMax = {pc.xoff2, -pc.yoff};
            g.uvMin = {pc.x0 / w, pc.y1 / h};
            g.uvMax = {pc.x1 / w, pc.y0 / h};
            g.index = index;
            f->glyphs_[cp] = g;
        }
    }
    return f;
}

// Decodes the character at byte i and moves i past it. i must be less than s.size(). Every path
// advances i by at least one byte, which the callers' loops rely on to end. E2 82 AC gives 0x2,
// then 0x82, then 0x20AC.
char32_t Font::DecodeUtf8(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    int extra = 0;
    char32_t cp = 0;
    if (c < 0x80) {
        ++i;
        return c;
    }
    if ((c & 0xE0) == 0xC0) extra = 1, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0) extra = 2, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0) extra = 3, cp = c & 0x07;
    else {
        // A stray continuation byte or an invalid lead byte costs one byte and yields the
        // replacement character.
        ++i;
        return 0xFFFD;
    }
    // A sequence cut off by the end of the text becomes one replacement character and consumes the
    // rest.
    if (i + static_cast<size_t>(extra) >= s.size()) {
        i = s.size();
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char b = byte(i + static_cast<size_t>(k));
        if ((b & 0xC0) != 0x80) {
            // Stops at the byte that broke the sequence, so it is decoded afresh: E2 41 42 gives
            // the replacement character, then 'A', then 'B'.
            i += static_cast<size_t>(k);
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

// The table is filled while baking and not changed afterwards, so the returned pointer lives as
// long as the font. Null means that the face lacks '?' too.
const Font::Glyph* Font::Find(char32_t cp) const {
    if (auto it = glyphs_.find(cp); it != glyphs_.end()) return &it->second;
    if (auto it = glyphs_.find(U'?'); it != glyphs_.end()) return &it->second;
    return nullptr;
}

float Font::Advance(char32_t cp, float size) const {
    const Glyph* g = Find(cp);
    return g ? g->advance * size / kBaseSize : 0.0f;
}

// The kerning table is in font units: scale_ brings it to base pixels, then size / kBaseSize to
// the wanted size. Characters without a glyph kern as '?'.
float Font::Kerning(char32_t a, char32_t b, float size) const {
    const Glyph* ga = Find(a);
    const Glyph* gb = Find(b);
    if (!ga || !gb) return 0.0f;
    return static_cast<float>(stbtt_GetGlyphKernAdvance(info_.get(), ga->index, gb->index)) * scale_ * size / kBaseSize;
}

float Font::MeasureWidth(std::string_view utf8, float size) const {
    float w = 0.0f;
    // Zero means no previous character, so the first one gets no kerning.
    char32_t prev = 0;
    for (size_t i = 0; i < utf8.size();) {
        const char32_t cp = DecodeUtf8(utf8, i);
        if (prev) w += Kerning(prev, cp, size);
        w += Advance(cp, size);
        prev = cp;
    }
    return w;
}

// Returns byte ranges into `text`, at least one even for an empty string. If "aa bb" fits but "aa
// bb cc" does not, the result is [0,5) and [6,8): the space at byte 5 belongs to neither line.
// Leading spaces of a paragraph stay in its first line, and trailing ones are dropped.
std::vector<Font::Line> Font::BreakLines(std::string_view text, float size, float maxWidth) const {
    const auto width = [&](size_t b, size_t e) { return MeasureWidth(text.substr(b, e - b), size); };
    std::vector<Line> lines;
    const auto finish = [&](Line line) {
        line.width = width(line.begin, line.end);
        lines.push_back(line);
    };
    size_t paragraph = 0;
    while (true) {
        const size_t nl = text.find('\n', paragraph);
        const size_t end = nl == std::string_view::npos ? text.size() : nl;
        // Greedy, word by word: a line keeps its inner spaces, not those it breaks at.
        Line line{paragraph, paragraph, 0.0f};
        bool hasWord = false;
        const size_t before = lines.size();
        size_t i = paragraph;
        while (true) {
            size_t wordBegin = i;
            while (wordBegin < end && text[wordBegin] == ' ') ++wordBegin;
            if (wordBegin >= end) break;
            size_t wordEnd = wordBegin;
            while (wordEnd < end && text[wordEnd] != ' ') ++wordEnd;
            // Measures from the line's start each time, so inner spaces and kerning across words
            // count.
            if (maxWidth <= 0.0f || width(line.begin, wordEnd) <= maxWidth) {
                line.end = wordEnd;
                hasWord = true;
                i = wordEnd;
                continue;
            }
            // The word does not fit behind the others: close the line before it and try the same
            // word again at the start of a new one.
            if (hasWord) {
                finish(line);
                line = {wordBegin, wordBegin, 0.0f};
                hasWord = false;
                i = wordBegin;
                continue;
            }
            // Alone and still too wide: as many characters as fit (at least one).
            size_t cut = wordBegin;
            while (cut < wordEnd) {
                size_t next = cut;
                DecodeUtf8(text, next);
                // The first character is taken whatever its width; otherwise a very narrow box
                // would leave cut in place and loop forever.
                if (cut > wordBegin && width(line.begin, next) > maxWidth) break;
                cut = next;
            }
            line.end = cut;
            finish(line);
            line = {cut, cut, 0.0f};
            i = cut;
        }
        // A paragraph without words still yields an empty line, so "a\n\nb" gives three. After a
        // split that used up the text, no blank line is added.
        if (hasWord || lines.size() == before) finish(line);
        if (nl == std::string_view::npos) break;
        paragraph = nl + 1;
    }
    return lines;
}

int Font::Layout(std::string_view text, const TextStyle& style, const Rect& area, std::vector<GlyphQuad>& out) const {
    out.clear();
    const float size = style.size;
    const auto lines = BreakLines(text, size, style.wrap ? area.width : 0.0f);
    const int n = static_cast<int>(lines.size());
    const float ascent = Ascent(size), descent = Descent(size);
    const float step = LineHeight(size) * style.lineSpacing;
    // The first line takes ascent minus descent, and each further one adds a step. n is at least
    // 1.
    const float blockHeight = ascent - descent + step * static_cast<float>(n - 1);
    // The anchor's value is read as a 3 by 3 grid, row by row from the top left: 4 gives column 1
    // and row 1, the middle.
    const int column = static_cast<int>(style.alignment) % 3;
    const int row = static_cast<int>(style.alignment) / 3;
    // Upper edge of the text block, with y up. Centred in an area from 0 to 100, a block 40 high
    // starts at 70 and ends at 30. A block taller than the area sticks out equally on both sides.
    const float top = row == 0   ? area.y + area.height
                      : row == 1 ? area.y + (area.height + blockHeight) * 0.5f
                                 : area.y + blockHeight;
    float baseline = top - ascent;
    const float k = size / kBaseSize;
    for (const Line& line : lines) {
        float pen = column == 0   ? area.x
                    : column == 1 ? area.x + (area.width - line.width) * 0.5f
                                  : area.x + area.width - line.width;
        char32_t prev = 0;
        const std::string_view s = text.substr(line.begin, line.end - line.begin);
        for (size_t i = 0; i < s.size();) {
            const char32_t cp = DecodeUtf8(s, i);
            if (prev) pen += Kerning(prev, cp, size);
            prev = cp;
            const Glyph* g = Find(cp);
            if (!g) continue;
            // Blank glyphs add no quad, so `out` can hold fewer quads than the text has
            // characters.
            if (!IsSpace(cp) && g->offsetMax.x > g->offsetMin.x) {
                GlyphQuad q;
                q.min = {pen + g->offsetMin.x * k, baseline + g->offsetMin.y * k};
                q.max = {pen + g->offsetMax.x * k, baseline + g->offsetMax.y * k};
                q.uvMin = g->uvMin;
                q.uvMax = g->uvMax;
                out.push_back(q);
            }
            pen += g->advance * k;
        }
        baseline -= step;
    }
    return n;
}

}  // namespace engine
