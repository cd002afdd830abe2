#include "Platform/report/TextShaper.h"

#include <pango/pangocairo.h>

#include "Platform/com/VbString.h"

namespace kx::report {
namespace {

// Heights remembered at most; then the memory starts afresh.
constexpr std::size_t kHeightsKept = 1 << 16;

// Windows character sets that name an East Asian script, and the installed family that covers it
// when the layout's font is not there.
const char* fallbackFamily(std::int32_t charset) {
    switch (charset) {
        case kCharsetShiftJis: return "Noto Sans CJK JP";
        case kCharsetHangul: return "Noto Sans CJK KR";
        case kCharsetGb2312: return "Noto Sans CJK SC";
        case kCharsetBig5: return "Noto Sans CJK TC";
        default: return nullptr;
    }
}

// Metrics unhinted and glyph positions unrounded, so that the layout pass and the PDF (which is
// never hinted) break lines at the same places.
void setOutlineOptions(PangoContext* context) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
}

void configure(PangoLayout* layout, const std::string& text, const Font& font, int width, Alignment alignment) {
    std::string families = font.name;
    if (const char* fallback = fallbackFamily(font.charset)) families += std::string(",") + fallback;
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, families.c_str());
    // Absolute size: the size in points is the size in the surface's units whatever its resolution.
    pango_font_description_set_absolute_size(description, font.size * PANGO_SCALE);
    pango_font_description_set_weight(description, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(description, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);

    pango_layout_set_width(layout, width > 0 ? width * PANGO_SCALE / kTwipsPerPoint : -1);
    // Lines break at spaces and hyphens, and inside a word only where nothing else fits; pango would then
    // draw a hyphen of its own, which turns a part number into one that is not the supplier's.
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_insert_hyphens_new(FALSE));
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
    pango_layout_set_alignment(layout, alignment == Alignment::Right    ? PANGO_ALIGN_RIGHT
                                       : alignment == Alignment::Center ? PANGO_ALIGN_CENTER
                                                                        : PANGO_ALIGN_LEFT);
    // Windows line ends print as one break; text that is not UTF-8 prints as far as it is.
    const std::string lines = vb::Replace(text, "\r\n", "\n");
    pango_layout_set_text(layout, lines.c_str(), static_cast<int>(lines.size()));
}

}  // namespace

TextShaper::TextShaper() : context_(pango_font_map_create_context(pango_cairo_font_map_get_default())) {
    setOutlineOptions(context_);
}

TextShaper::~TextShaper() { g_object_unref(context_); }

std::string TextShaper::keyOf(const std::string& text, const Font& font, int width, Alignment alignment) {
    std::string key = text;
    key += '\0';
    key += font.name;
    key += '\0';
    key += std::to_string(font.size) + '/' + std::to_string(font.bold) + std::to_string(font.italic) + '/' +
           std::to_string(font.charset) + '/' + std::to_string(width) + '/' +
           std::to_string(static_cast<int>(alignment));
    return key;
}

int TextShaper::heightOf(const std::string& text, const Font& font, int width) const {
    if (text.empty()) return 0;
    std::string key = keyOf(text, font, width, Alignment::Left);
    if (const auto known = heights_.find(key); known != heights_.end()) return known->second;
    if (heights_.size() >= kHeightsKept) heights_.clear();
    const int height = measured(text, font, width);
    heights_.emplace(std::move(key), height);
    return height;
}

int TextShaper::measured(const std::string& text, const Font& font, int width) const {
    PangoLayout* layout = pango_layout_new(context_);
    configure(layout, text, font, width, Alignment::Left);
    int w = 0, h = 0;
    pango_layout_get_size(layout, &w, &h);
    g_object_unref(layout);
    return (h * kTwipsPerPoint + PANGO_SCALE - 1) / PANGO_SCALE;
}

PangoLayout* TextShaper::layoutFor(cairo_t* cairo, const std::string& text, const Font& font, int width,
                                   Alignment alignment) {
    PangoLayout* layout = pango_cairo_create_layout(cairo);
    setOutlineOptions(pango_layout_get_context(layout));
    pango_layout_context_changed(layout);
    configure(layout, text, font, width, alignment);
    return layout;
}

}  // namespace kx::report
