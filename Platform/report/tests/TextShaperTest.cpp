// Wrapping as the reports lay text out: a text too wide for its column breaks into lines that hold
// exactly its own characters, at a space or a hyphen it has where one fits, and inside a word only where
// nothing else fits, without a hyphen of the layout's own (a part number is the supplier's, character for
// character). The PDF's text layer never shows an inserted hyphen, so the lines are read from the layout.
#include <gtest/gtest.h>

#include <cairo.h>
#include <pango/pangocairo.h>

#include <string>
#include <vector>

#include "Platform/report/TextShaper.h"

namespace kx::report {
namespace {

struct LaidLine {
    std::string text;
    bool hyphenAdded = false;
};

// The lines pango lays the text out in, each with whether pango draws a hyphen after it.
std::vector<LaidLine> linesOf(const std::string& text, const Font& font, int width) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 10, 10);
    cairo_t* cairo = cairo_create(surface);
    PangoLayout* layout = TextShaper::layoutFor(cairo, text, font, width, Alignment::Left);
    std::vector<LaidLine> lines;
    for (GSList* l = pango_layout_get_lines_readonly(layout); l; l = l->next) {
        const auto* line = static_cast<PangoLayoutLine*>(l->data);
        LaidLine read{text.substr(line->start_index, line->length)};
        for (GSList* r = line->runs; r; r = r->next)
            if (static_cast<PangoGlyphItem*>(r->data)->item->analysis.flags & PANGO_ANALYSIS_FLAG_NEED_HYPHEN)
                read.hyphenAdded = true;
        lines.push_back(read);
    }
    g_object_unref(layout);
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
    return lines;
}

TEST(TextShaperTest, WrappedTextKeepsExactlyItsOwnCharacters) {
    // Widths in twips: the order's part-number and description columns.
    const struct {
        const char* text;
        int width;
        std::vector<std::string> lines;
    } cases[] = {
        {"VBO-NRW-2026-ERGOKOMFORTPLUS-XL", 2100, {}},
        {"Schreibtisch Höhenverstellbarer Sitz-Steh-Tisch", 1750, {}},
        {"Höhenverstellbarer", 1000, {}},
        // A space that fits is where the line breaks, not a place inside a word.
        {"Copy paper A4, 500 sheets", 1750, {"Copy paper A4, ", "500 sheets"}},
    };
    for (const auto& c : cases) {
        const auto lines = linesOf(c.text, Font{}, c.width);
        std::string joined;
        std::vector<std::string> texts;
        for (const auto& line : lines) {
            EXPECT_FALSE(line.hyphenAdded) << c.text << ": a hyphen added after '" << line.text << "'";
            joined += line.text;
            texts.push_back(line.text);
        }
        EXPECT_EQ(joined, c.text);
        EXPECT_GT(lines.size(), 1u) << c.text << " should not fit its column on one line";
        if (!c.lines.empty()) {
            EXPECT_EQ(texts, c.lines) << c.text;
        }
    }
}

}  // namespace
}  // namespace kx::report
