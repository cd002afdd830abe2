// The page flow of one run: which page is being laid out, where the next band goes, and the page
// header and footer of the top-level layout on every page. Bands of the top-level layout and of its
// sub-reports go through one flow, so a sub-report longer than a page breaks like any other band.
#pragma once
#include <cstddef>

#include "Platform/report/Document.h"

namespace kx::report {

class LayoutRun;

class PageFlow {
public:
    // `top` formats the page header and footer; `footerReserve` is the room kept for the footer at
    // the bottom of each page; a cover page (the report header ends its page) has no page header, and
    // no page footer unless `footerOnCover`.
    PageFlow(Document& document, LayoutRun& top, int footerReserve, bool coverPage, bool footerOnCover);

    void begin();
    // Places a band (item positions relative to its top) at the next place of the page, on a new page
    // when it does not fit; a band taller than a page's body continues on the following pages.
    void place(Band band);
    void breakBefore();  // a new page unless nothing has been placed on this one yet
    void breakAfter();   // a new page before the next band, if another band comes
    void finish();

    std::size_t pageNumber() const { return document_.pages.size(); }
    Document& document() { return document_; }

private:
    void startPage();
    void endPage();
    void newPage();
    void put(Band band, int dy);

    Document& document_;
    LayoutRun& top_;
    int footerReserve_;
    bool coverPage_;
    bool footerOnCover_;
    int bodyTop_ = 0;
    int cursor_ = 0;
    bool pendingBreak_ = false;
};

}  // namespace kx::report
