// The sub-report printed under a document line: a heading with two column headings, then one row per
// entry (a smart-form attribute and its value, a cost centre and its percentage). One shape serves
// the requisition's smart-form and cost-distribution blocks and the order's smart-form block; a line
// without entries prints nothing at all, heading included.
#pragma once
#include <memory>
#include <string>

#include "Server/KxReport/ReportLayout.h"

namespace kx::reports {

class LineSubReport : public ReportLayout {
public:
    struct Design {
        std::string name;          // "arReqSmartForm"
        std::string dataControl;   // "dcReqSmartForm"
        std::string heading;       // "lblAdditional"
        std::string firstColumn;   // "lblAttribute"
        std::string secondColumn;  // "lblDescription"
        std::string nameColumn;    // the rows' column of txtElementName: "ElementName"
        std::string valueColumn;   // ... of txtElementValue: "ElementValue"
    };
    // Message id and English default of the heading and the two column headings.
    struct Caption {
        std::int16_t message;
        const char* text;
    };

    explicit LineSubReport(const Design& design);

    // The line's rows, the report font and the captions in the session's language.
    void bind(const std::shared_ptr<ado::Recordset>& rows, const std::string& font, ReportLayout& parent,
              const Caption (&captions)[3]);

private:
    Design design_;
};

}  // namespace kx::reports
