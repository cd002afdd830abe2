/*
 * Builds report designs in code and applies what each run needs: user-sized paper, silenced error
 * display and message texts. A derived layout first adds its sections, then fills them through the
 * builders here, which place labels, fields and rules in twips and return references for further
 * styling. Builders that look a control up by name work only once that control has been added. The
 * paper size and session are public members read late, at the run's start or on the first message,
 * so they are set between construction and the run. A separate function reads the rows for a
 * line's sub-report.
 */
#include "Server/KxReport/ReportLayout.h"

#include "Platform/ado/Recordset.h"
#include "Platform/com/ComError.h"
#include "Platform/report/Line.h"
#include "Server/KxUtility/ClassFrame.h"
#include "Server/References/KxClassFactory03.h"

namespace kx::reports {
namespace {

constexpr int kRuleWidth = 9700;
constexpr int kLineHeight = 260;
// The room a line's field leaves free towards the next column (about a space and a half at 8 points):
// columns abut, and a field as wide as its column printed a long name or number flush against the next
// column's text.
constexpr int kColumnGap = 120;

// A line field's place: its column less the gap on the side its text runs towards (the right of a
// left-aligned field, the left of a right-aligned one, half each of a centred one), so the edge the
// text is aligned to stays under its heading and the totals, and a longer text wraps short of the next
// column.
report::Rect fieldPlace(int left, int width, report::Alignment alignment) {
    // For a column at 1000 that is 950 wide, the field runs from 1120 to 1950 when right-aligned,
    // 1060 to 1890 when centred and 1000 to 1830 when left-aligned. The height of 0 is deliberate:
    // addField replaces it with one line's height.
    switch (alignment) {
        case report::Alignment::Right: return {left + kColumnGap, 0, width - kColumnGap, 0};
        case report::Alignment::Center: return {left + kColumnGap / 2, 0, width - kColumnGap, 0};
        default: return {left, 0, width - kColumnGap, 0};
    }
}

}  // namespace

ReportLayout::ReportLayout(std::string name) : report::Layout(std::move(name)) {
    // The paper is applied at the start of the run because CustomWidth and CustomHeight are still
    // 0 during construction. The handler captures this, so the layout has to stay at the same
    // address while it can run.
    onReportStart = [this] { applyPaper(); };
    onError = [](report::ErrorEvent& event) { event.cancelDisplay = true; };
}

void ReportLayout::applyPaper() {
    // The printer name is cleared and the paper marked as user-defined, so that the page takes the
    // two custom sizes rather than a named format.
    pageSettings.printerName.clear();
    pageSettings.paperSize = report::kPaperUser;
    pageSettings.paperHeight = static_cast<float>(CustomHeight);
    pageSettings.paperWidth = static_cast<float>(CustomWidth);
}

report::Label& ReportLayout::addLabel(report::Section& section, const std::string& name, report::Rect place,
                                      const std::string& caption, report::Alignment alignment) {
    // A height of 0 means one text line, 260 twips; callers that need a taller label, such as
    // addBandTitle with its 400, pass the height themselves.
    if (place.height == 0) place.height = kLineHeight;
    report::Label& label = section.add<report::Label>(name, place, caption);
    label.alignment = alignment;
    return label;
}

report::TextBox& ReportLayout::addField(report::Section& section, const std::string& name, const std::string& column,
                                        report::Rect place, report::Alignment alignment) {
    if (place.height == 0) place.height = kLineHeight;
    report::TextBox& box = section.add<report::TextBox>(name, place, column);
    box.alignment = alignment;
    return box;
}

void ReportLayout::addRule(report::Section& section, const std::string& name, int top) {
    section.add<report::Line>(name, report::Rect{0, top, kRuleWidth, 0});
}

void ReportLayout::addRule(report::Section& section, const std::string& name, int top, int left, int width) {
    section.add<report::Line>(name, report::Rect{left, top, width, 0});
}

report::Label& ReportLayout::addBandTitle(report::Section& section, const std::string& name,
                                          const std::string& caption) {
    report::Label& title = addLabel(section, name, {0, 0, kRuleWidth, 400}, caption, report::Alignment::Center);
    title.font.size = 14;
    title.font.bold = true;
    title.foreColor = report::kWhite;
    title.backColor = report::kNavy;
    return title;
}

void ReportLayout::setFont(std::initializer_list<const char*> controls, double size, bool bold) {
    for (const char* name : controls) {
        // Controls are found by name, so setFont must come after the calls that add them.
        report::Control& c = control(name);
        c.font.size = size;
        c.font.bold = bold;
    }
}

void ReportLayout::addPrintDateFooter() {
    report::Section& footer = addSection(report::SectionType::PageFooter, "PageFooter", 500);
    addRule(footer, "Label31", 0);
    addLabel(footer, "lblPrint_Date", {0, 100, 1100, 0}, "Print Date:");
    addLabel(footer, "lblPrintDate", {1100, 100, 2600, 0}, "PrintDate");
    addPageNumbers(footer, 6800, 100);
    // Set last, since four of these names exist only after addPageNumbers has run.
    setFont({"lblPrint_Date", "lblPrintDate", "lblPage", "txtPage", "lblOf", "txtTotalPages"}, 8, false);
}

void ReportLayout::addPageNumbers(report::Section& footer, int left, int top) {
    // The four controls abut from left: 700 for the caption, 500 for the page, 400 for "of" and
    // 500 for the total, 2100 twips in all. The print-date footer starts them at 6800, so they end
    // at 8900, inside the 9700 rule.
    addLabel(footer, "lblPage", {left, top, 700, 0}, "Page:");
    report::TextBox& page = addField(footer, "txtPage", "", {left + 700, top, 500, 0}, report::Alignment::Center);
    page.summaryType = report::SummaryType::PageCount;
    // Both boxes use the page count and are bound to no column. The running summary makes this one
    // show the current page, while txtTotalPages, left without it, shows the total.
    page.summaryRunning = report::SummaryRunning::All;
    addLabel(footer, "lblOf", {left + 1200, top, 400, 0}, "of", report::Alignment::Center);
    report::TextBox& pages =
        addField(footer, "txtTotalPages", "", {left + 1600, top, 500, 0}, report::Alignment::Center);
    pages.summaryType = report::SummaryType::PageCount;
}

void ReportLayout::addLineColumns(report::Section& header, int headingTop, report::Section& detail,
                                  std::initializer_list<LineColumn> columns) {
    for (const LineColumn& c : columns) {
        // The heading keeps the full column width; only the field below it is narrowed, so both
        // share the edge their text is aligned to.
        addLabel(header, c.heading, {c.left, headingTop, c.width, 0}, c.caption, c.alignment).font.bold = true;
        addField(detail, c.field, c.column, fieldPlace(c.left, c.width, c.alignment), c.alignment);
    }
}

void ReportLayout::addPairs(report::Section& section, std::initializer_list<Pair> pairs, int labelWidth,
                            int fieldWidth) {
    for (const Pair& p : pairs) {
        addLabel(section, p.label, {p.left, p.top, labelWidth, 0}, p.caption);
        // The field starts where its label ends: a pair at left 5000 with a labelWidth of 1200 has
        // its field at 6200.
        addField(section, p.field, p.column, {p.left + labelWidth, p.top, fieldWidth, 0});
    }
}

void ReportLayout::addContactRows(report::Section& section, const std::string& side, const std::string& prefix,
                                  int left, int top) {
    // The three arrays are parallel and must keep the same order. Labels and fields are named from
    // different words, so the telephone row is "lbl" + side + "Phone" beside "txt" + prefix +
    // "Telephone". Rows lie 260 twips apart, the last 780 below top.
    const char* kinds[] = {"Phone", "Fax", "Email", "Location"};
    const char* captions[] = {"Phone:", "Fax:", "Email:", "Location:"};
    const char* columns[] = {"Telephone", "Fax", "Email", "ContactLocation"};
    for (int i = 0; i < 4; ++i) {
        addLabel(section, "lbl" + side + kinds[i], {left, top + kLineHeight * i, 900, 0}, captions[i]);
        addField(section, "txt" + prefix + columns[i], prefix + columns[i],
                 {left + 900, top + kLineHeight * i, 2200, 0});
    }
}

std::string ReportLayout::message(std::int16_t id, const std::string& defaultText) {
    // Created on the first request, so a layout that shows no message makes no error object.
    // Session is read at each call and must be set by then.
    if (!messages_) messages_ = createThroughFactory<IKxError>("KxUtility03.KxError");
    return messages_->GetErrorMsg(Session, id, defaultText, ParamArray{});
}

std::shared_ptr<ado::Recordset> lineRows(const std::string& connString, const std::string& procedure,
                                         std::int32_t documentId, std::int32_t lineNum) {
    const auto data = createThroughFactory<ICDataAccess>("KxUtility03.CDataAccess");
    data->setConnString(connString);
    auto rows = data->SqlExecSpRs(procedure, {{Variant(documentId), Variant(lineNum)}});
    // Success is tested before the rows, so a failed read is raised instead of passing for a line
    // without rows. A null result then becomes an empty recordset, and callers need no null test.
    if (!data->Success()) utility::raiseFailureOf(*data);
    return rows ? rows : std::make_shared<ado::Recordset>();
}

}  // namespace kx::reports
