// A banded report layout and its run: the report kit's report object. A layout is data written in
// C++: sections in design order (report header, page header, group headers outer to inner, detail,
// group footers inner to outer, page footer, report footer), each with its controls. Layouts with
// event code derive from it and set the event callbacks in their constructors.
//
// Run lays the report out into pages (Document); Export hands those pages to a PDF or RTF filter.
// An error inside the run (event code included) raises the layout's Error event, ends the run with
// no pages and is raised to Run's caller with its number, source and description unchanged.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/report/Canvas.h"
#include "Platform/report/Document.h"
#include "Platform/report/ErrorEvent.h"
#include "Platform/report/PageSettings.h"
#include "Platform/report/Section.h"

namespace kx::report {

class DataControl;
class ExportFilter;
class Label;
class Line;
class SubReport;
class TextBox;

class Layout {
public:
    explicit Layout(std::string name = "ActiveReport");
    virtual ~Layout();
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    const std::string& Name() const { return name_; }

    Section& addSection(SectionType type, const std::string& name, int height);
    // A group header on a key column with its footer; the footer is placed inner to outer among the
    // footers already added, so groups are added outer first.
    Section& addGroup(const std::string& headerName, const std::string& footerName, const std::string& dataField,
                      int headerHeight, int footerHeight = 0);

    std::size_t sectionCount() const { return sections_.size(); }
    Section& sectionAt(std::size_t index) const;
    Section& section(const std::string& name) const;  // rptErrItemNotFound when absent
    Control& control(const std::string& name) const;  // any section; rptErrItemNotFound when absent
    Label& label(const std::string& name) const;      // and when the control is of another kind
    TextBox& textBox(const std::string& name) const;
    SubReport& subReport(const std::string& name) const;
    DataControl& dataControl(const std::string& name) const;
    DataControl* dataSource() const;  // the layout's data control; nullptr when it has none

    PageSettings pageSettings;
    // A cover page (a report header that ends its page) has no page header; it has the page footer
    // only when this is set, so that its page number and date read as on the other pages.
    bool footerOnCover = false;
    // The page being laid out; only while the layout runs.
    Canvas& canvas();

    std::function<void()> onReportStart;
    std::function<void()> onReportEnd;
    std::function<void()> onNoData;
    std::function<void(ErrorEvent&)> onError;

    // Lays the report out. The argument is the kit's "run in the background" choice; runs are always
    // synchronous here, so it changes nothing.
    void Run(bool async = false);
    // Ends the run at the next section; from NoData, before anything prints (a cancelled sub-report
    // prints nothing for its row, a cancelled report has no pages).
    void Cancel() { cancelled_ = true; }
    bool cancelled() const { return cancelled_; }
    void Export(ExportFilter& filter) const;  // rptErrNothingToExport without pages
    // Drops the pages and the data control's rows.
    void Unload();

    const Document& document() const { return document_; }
    std::size_t pageCount() const { return document_.pages.size(); }

private:
    friend class LayoutRun;
    template <class C>
    C& typed(const std::string& name, const char* kind) const;

    std::string name_;
    std::vector<std::unique_ptr<Section>> sections_;
    Document document_;
    Canvas canvas_;
    bool cancelled_ = false;
};

}  // namespace kx::report
