// Text shaping and wrapping through pango, shared by the layout pass (how tall a wrapped text is)
// and the PDF filter (drawing it), so both break lines alike. Font names resolve through fontconfig:
// "Arial" to a metric-compatible font, and East Asian character sets fall back to a CJK family.
#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include "Platform/report/Control.h"

typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;
typedef struct _cairo cairo_t;

namespace kx::report {

class TextShaper {
public:
    TextShaper();
    ~TextShaper();
    TextShaper(const TextShaper&) = delete;
    TextShaper& operator=(const TextShaper&) = delete;

    // The height in twips of the text wrapped to `width` twips. Heights are remembered by text, font
    // and width: a report measures the same dates, amounts and names over and over.
    int heightOf(const std::string& text, const Font& font, int width) const;

    // What tells one shaping of a text from another: the text, the font, the width and the alignment.
    static std::string keyOf(const std::string& text, const Font& font, int width, Alignment alignment);

    // A pango layout of the text for drawing on `cairo` (whose units are points), wrapped to `width`
    // twips with the alignment. The caller owns the result (g_object_unref).
    static PangoLayout* layoutFor(cairo_t* cairo, const std::string& text, const Font& font, int width,
                                  Alignment alignment);

private:
    int measured(const std::string& text, const Font& font, int width) const;

    PangoContext* context_;
    mutable std::unordered_map<std::string, int> heights_;
};

}  // namespace kx::report
