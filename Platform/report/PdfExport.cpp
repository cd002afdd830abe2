#include "Platform/report/PdfExport.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "Platform/com/ComError.h"
#include "Platform/report/ReportErrors.h"
#include "Platform/report/TextShaper.h"

namespace kx::report {
namespace {

constexpr double kPoint = kTwipsPerPoint;

cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void setColor(cairo_t* cr, Rgb color) {
    cairo_set_source_rgb(cr, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0);
}

// A shaped text and the box its ink covers, in pango units from where it is drawn.
struct Shaped {
    PangoLayout* layout;
    PangoRectangle ink;
};

// The shaped layouts of the texts drawn so far, by TextShaper::keyOf, reused wherever the same text
// is drawn again in the same font, width and alignment (dates, amounts, names, captions): shaping is
// most of the cost of drawing. Drawn on one cairo context whose transformation never changes, a
// layout draws alike wherever it is moved to. At most kLayoutsKept; then the memory starts afresh.
class Layouts {
public:
    explicit Layouts(cairo_t* cr) : cr_(cr) {}
    ~Layouts() { clear(); }
    Layouts(const Layouts&) = delete;
    Layouts& operator=(const Layouts&) = delete;

    const Shaped& of(const std::string& text, const TextItem& item) {
        std::string key = TextShaper::keyOf(text, item.font, item.place.width, item.alignment);
        if (const auto known = kept_.find(key); known != kept_.end()) return known->second;
        if (kept_.size() >= kLayoutsKept) clear();
        Shaped shaped{TextShaper::layoutFor(cr_, text, item.font, item.place.width, item.alignment), {}};
        pango_layout_get_extents(shaped.layout, &shaped.ink, nullptr);
        return kept_.emplace(std::move(key), shaped).first->second;
    }

private:
    static constexpr std::size_t kLayoutsKept = 4096;

    void clear() {
        for (const auto& [key, shaped] : kept_) g_object_unref(shaped.layout);
        kept_.clear();
    }

    cairo_t* cr_;
    std::unordered_map<std::string, Shaped> kept_;
};

// Whether the text's ink leaves its rectangle, so that clipping it changes what prints. A clip costs
// the PDF a saved state and a clipping path for the text and breaks the run of texts drawn without
// one, so it is set only where it cuts something off: most texts fit their boxes.
bool overflows(const PangoRectangle& ink, const Rect& r) {
    const double width = r.width / kPoint * PANGO_SCALE, height = r.height / kPoint * PANGO_SCALE;
    return ink.x < 0 || ink.y < 0 || ink.x + ink.width > width || ink.y + ink.height > height;
}

void drawText(cairo_t* cr, Layouts& layouts, const TextItem& item, std::size_t pageCount) {
    const std::string text = printedText(item, pageCount);
    const Rect& r = item.place;
    if (item.backColor) {
        setColor(cr, *item.backColor);
        cairo_rectangle(cr, r.left / kPoint, r.top / kPoint, r.width / kPoint, r.height / kPoint);
        cairo_fill(cr);
    }
    if (text.empty()) return;
    const Shaped& shaped = layouts.of(text, item);
    const bool clip = item.clip && r.width > 0 && r.height > 0 && overflows(shaped.ink, r);
    if (clip) {
        cairo_save(cr);
        cairo_rectangle(cr, r.left / kPoint, r.top / kPoint, r.width / kPoint, r.height / kPoint);
        cairo_clip(cr);
    }
    setColor(cr, item.foreColor);
    cairo_move_to(cr, r.left / kPoint, r.top / kPoint);
    pango_cairo_show_layout(cr, shaped.layout);
    if (clip) cairo_restore(cr);
}

void drawLine(cairo_t* cr, const LineItem& line) {
    setColor(cr, kBlack);
    cairo_set_line_width(cr, line.weight / kPoint);
    cairo_move_to(cr, line.x1 / kPoint, line.y1 / kPoint);
    cairo_line_to(cr, line.x2 / kPoint, line.y2 / kPoint);
    cairo_stroke(cr);
}

void check(cairo_status_t status) {
    if (status != CAIRO_STATUS_SUCCESS)
        raiseError(rptErrRender, "PdfExport",
                   std::string("The PDF could not be drawn: ") + cairo_status_to_string(status));
}

}  // namespace

std::string PdfExport::render(const Document& document) {
    std::string bytes;
    const double width = document.paperWidth / kPoint;
    const double height = document.paperHeight / kPoint;
    const std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_pdf_surface_create_for_stream(append, &bytes, width, height), cairo_surface_destroy);
    check(cairo_surface_status(surface.get()));
    if (!creationDate.empty())
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATE_DATE, creationDate.c_str());
    if (!title.empty()) cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, title.c_str());
    {
        const std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), cairo_destroy);
        const std::size_t pageCount = document.pages.size();
        Layouts layouts(cr.get());
        for (const Page& page : document.pages) {
            for (const Band& band : page.bands)
                for (const Item& item : band.items) {
                    if (const auto* text = std::get_if<TextItem>(&item)) drawText(cr.get(), layouts, *text, pageCount);
                    else drawLine(cr.get(), std::get<LineItem>(item));
                }
            for (const TextItem& text : page.drawn) drawText(cr.get(), layouts, text, pageCount);
            cairo_show_page(cr.get());
        }
        check(cairo_status(cr.get()));
    }
    cairo_surface_finish(surface.get());
    check(cairo_surface_status(surface.get()));
    return bytes;
}

}  // namespace kx::report
