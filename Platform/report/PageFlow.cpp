#include "Platform/report/PageFlow.h"

#include <algorithm>
#include <limits>

#include "Platform/com/ComError.h"
#include "Platform/report/LayoutRun.h"
#include "Platform/report/ReportErrors.h"

namespace kx::report {
namespace {

int topOf(const Item& item) {
    if (const auto* text = std::get_if<TextItem>(&item)) return text->place.top;
    const auto& line = std::get<LineItem>(item);
    return std::min(line.y1, line.y2);
}

void moveDown(Item& item, int dy) {
    if (auto* text = std::get_if<TextItem>(&item)) {
        text->place.top += dy;
        return;
    }
    auto& line = std::get<LineItem>(item);
    line.y1 += dy;
    line.y2 += dy;
}

}  // namespace

PageFlow::PageFlow(Document& document, LayoutRun& top, int footerReserve, bool coverPage, bool footerOnCover)
    : document_(document),
      top_(top),
      footerReserve_(footerReserve),
      coverPage_(coverPage),
      footerOnCover_(footerOnCover) {}

void PageFlow::begin() { startPage(); }

void PageFlow::startPage() {
    document_.pages.emplace_back();
    cursor_ = document_.topMargin;
    bodyTop_ = cursor_;
    if (coverPage_ && document_.pages.size() == 1) return;
    if (auto header = top_.formatPageSection(SectionType::PageHeader)) {
        const int height = header->height;
        put(std::move(*header), cursor_);
        cursor_ += height;
    }
    bodyTop_ = cursor_;
    const int bodyBottom = document_.paperHeight - document_.bottomMargin - footerReserve_;
    if (bodyBottom <= bodyTop_)
        raiseError(rptErrPaperSize, "PageFlow",
                   "The page has no room for the report's body between its header and its footer");
}

void PageFlow::endPage() {
    if (coverPage_ && !footerOnCover_ && document_.pages.size() == 1) return;
    if (auto footer = top_.formatPageSection(SectionType::PageFooter)) {
        const int top = document_.paperHeight - document_.bottomMargin - footer->height;
        put(std::move(*footer), top);
    }
}

void PageFlow::newPage() {
    endPage();
    startPage();
}

void PageFlow::put(Band band, int top) {
    band.top = top;
    for (Item& item : band.items) moveDown(item, top);
    document_.pages.back().bands.push_back(std::move(band));
}

void PageFlow::place(Band band) {
    if (pendingBreak_) {
        pendingBreak_ = false;
        newPage();
    }
    const int bodyBottom = document_.paperHeight - document_.bottomMargin - footerReserve_;
    if (cursor_ + band.height > bodyBottom && cursor_ > bodyTop_) newPage();
    if (cursor_ + band.height <= bodyBottom) {
        const int height = band.height;
        put(std::move(band), cursor_);
        cursor_ += height;
        return;
    }
    // Taller than a whole body: each item goes to the page its top falls on.
    std::vector<Item> rest = std::move(band.items);
    int consumed = 0;
    for (;;) {
        const int room = bodyBottom - cursor_;
        Band part{band.section, 0, std::min(room, band.height - consumed), {}};
        std::vector<Item> later;
        for (Item& item : rest) {
            if (topOf(item) - consumed < room) {
                moveDown(item, -consumed);
                part.items.push_back(std::move(item));
            } else {
                later.push_back(std::move(item));
            }
        }
        const int partHeight = part.height;
        put(std::move(part), cursor_);
        cursor_ += partHeight;
        if (later.empty()) return;
        int next = std::numeric_limits<int>::max();
        for (const Item& item : later) next = std::min(next, topOf(item));
        consumed = next;
        rest = std::move(later);
        newPage();
    }
}

void PageFlow::breakBefore() {
    if (pendingBreak_) return;  // the break that is due already starts a fresh page
    if (cursor_ > bodyTop_) newPage();
}

void PageFlow::breakAfter() { pendingBreak_ = true; }

void PageFlow::finish() { endPage(); }

}  // namespace kx::report
