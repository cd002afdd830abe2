/*
 * Builds a two-column report from a Design in the constructor, then points it at a new set of rows
 * whenever bind is called. The constructor names its controls from the Design and bind looks them
 * up by those names, so both rely on the same design_ copy.
 */
#include "Server/KxReport/LineSubReport.h"

#include "Platform/report/DataControl.h"
#include "Server/KxReport/ReportUtil.h"

namespace kx::reports {

LineSubReport::LineSubReport(const Design& design) : ReportLayout(design.name), design_(design) {
    report::Section& header = addSection(report::SectionType::ReportHeader, "ReportHeader", 620);
    addRule(header, "Label1", 0);
    addLabel(header, design.heading, {0, 60, 4000, 0}, "").font.bold = true;
    addLabel(header, design.firstColumn, {0, 340, 3000, 0}, "").font.bold = true;
    addLabel(header, design.secondColumn, {3000, 340, 5000, 0}, "").font.bold = true;
    report::Section& detail = addSection(report::SectionType::Detail, "Detail", 260);
    detail.add<report::DataControl>(design.dataControl);
    addField(detail, "txtElementName", design.nameColumn, {0, 0, 3000, 0});
    addField(detail, "txtElementValue", design.valueColumn, {3000, 0, 5000, 0});
    addSection(report::SectionType::ReportFooter, "ReportFooter", 0);
    onNoData = [this] { Cancel(); };
}

void LineSubReport::bind(const std::shared_ptr<ado::Recordset>& rows, const std::string& font, ReportLayout& parent,
                         const Caption (&captions)[3]) {
    report::DataControl& data = dataControl(design_.dataControl);
    // The rows come in as a recordset, so the control's own connection settings are emptied before
    // it is assigned.
    data.connectionString.clear();
    data.source.clear();
    data.userName.clear();
    data.databaseName.clear();
    data.recordset = rows;
    ReportUtil::SetReportFont(*this, font);
    // Same order as captions: index 0 is the heading, 1 the first column and 2 the second, so a
    // caller must pass its captions in that order.
    const std::string* names[] = {&design_.heading, &design_.firstColumn, &design_.secondColumn};
    for (int i = 0; i < 3; ++i) label(*names[i]).caption = parent.message(captions[i].message, captions[i].text);
}

}  // namespace kx::reports
