// The base of the report library's layouts: the paper size the report class hands over (applied when
// the run starts), the session the layout's event code reads, the kit's error display suppressed, and
// the small builders with which each layout writes its design.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "Platform/report/Label.h"
#include "Platform/report/Layout.h"
#include "Platform/report/TextBox.h"
#include "Server/References/KxUtility03.h"

namespace kx::ado {
class Recordset;
}

namespace kx::reports {

class ReportLayout : public report::Layout {
public:
    explicit ReportLayout(std::string name);

    std::int16_t CustomWidth = 0;  // twips
    std::int16_t CustomHeight = 0;
    std::shared_ptr<IKxSession> Session;

    // A message text of the session's language, through an error object made once per layout.
    std::string message(std::int16_t id, const std::string& defaultText);

protected:
    // The quantity and unit columns the two document reports open their lines with, in twips: wide enough,
    // less the field's gap, for a quantity of "1,000" and the longest unit ("Kilogram") whole in 10 points
    // (the order's unit column was 500 wide, and "Each" broke as "Ea" over "ch").
    static constexpr int kDocumentQtyWidth = 650;
    static constexpr int kDocumentUnitWidth = 950;
    // A user-defined paper of CustomWidth x CustomHeight.
    void applyPaper();
    report::Label& addLabel(report::Section& section, const std::string& name, report::Rect place,
                            const std::string& caption, report::Alignment alignment = report::Alignment::Left);
    report::TextBox& addField(report::Section& section, const std::string& name, const std::string& column,
                              report::Rect place, report::Alignment alignment = report::Alignment::Left);
    // A rule: a line across the page's width at the given height of the section.
    void addRule(report::Section& section, const std::string& name, int top);
    // A short rule over one column, from `left` for `width` twips.
    void addRule(report::Section& section, const std::string& name, int top, int left, int width);
    // A summary report's title: 14 pt bold, centred, white on a navy band across the page.
    report::Label& addBandTitle(report::Section& section, const std::string& name, const std::string& caption);
    // The size and weight of the named controls' font.
    void setFont(std::initializer_list<const char*> controls, double size, bool bold);
    // A page footer of 8 pt: rule "Label31", the print date on the left, "Page: N of M" on the right.
    void addPrintDateFooter();
    // "Page: N of M" in a page footer, with the four controls of every layout's footer.
    void addPageNumbers(report::Section& footer, int left, int top);

    // A column of a document's line table: its bold heading in the page header, as wide as the column, and its
    // field in the detail, which leaves a gap towards the next column (ReportLayout.cpp).
    struct LineColumn {
        const char* heading;
        const char* caption;
        const char* field;
        const char* column;
        int left, width;
        report::Alignment alignment;
    };
    void addLineColumns(report::Section& header, int headingTop, report::Section& detail,
                        std::initializer_list<LineColumn> columns);
    // A caption with its field beside it.
    struct Pair {
        const char* label;
        const char* caption;
        const char* field;
        const char* column;
        int left, top;
    };
    void addPairs(report::Section& section, std::initializer_list<Pair> pairs, int labelWidth, int fieldWidth);
    // A contact's telephone, fax, e-mail and location rows: labels "lbl" + side + "Phone" ..., fields
    // "txt" + prefix + "Telephone" ... bound to prefix + "Telephone" ...
    void addContactRows(report::Section& section, const std::string& side, const std::string& prefix, int left,
                        int top);

private:
    std::shared_ptr<IKxError> messages_;
};

// The rows of a line's sub-report ("rpt_ReqSmart" ...: document id and line number), read on the given
// connection; an empty, closed recordset when there are none. A failing read raises the executor's error.
std::shared_ptr<ado::Recordset> lineRows(const std::string& connString, const std::string& procedure,
                                         std::int32_t documentId, std::int32_t lineNum);

}  // namespace kx::reports
