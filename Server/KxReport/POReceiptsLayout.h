// The receipts report's layout: the order summary on a first page of its own (a sub-report in the report
// header; the page has the page footer but no page header), then each receipt from a new page: its
// header fields and its lines.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Server/KxReport/ReportLayout.h"
#include "Server/KxReport/ReportUtil.h"

namespace kx::reports {

class POReceiptsSummaryLayout;

class POReceiptsLayout : public ReportLayout {
public:
    POReceiptsLayout();

    std::string LanguageCode;   // kept, not read
    std::int32_t LocaleID = 0;  // of the summary's quantities
    std::string ConnString;     // of the summary's read
    std::string CountryCode;    // the summary's paper
    std::int32_t POID = 0;      // the order whose lines the summary shows

    // The summary rows with their Formatted... quantities filled for LocaleID.
    std::shared_ptr<ado::Recordset> LocalizePOReceiptsSummaryRS(const std::shared_ptr<ado::Recordset>& rsInput);

private:
    void design();
    void formatReportHeader();
    std::shared_ptr<ado::Recordset> summaryRows();

    std::shared_ptr<POReceiptsSummaryLayout> summary_;
    ReportUtil util_;
};

}  // namespace kx::reports
