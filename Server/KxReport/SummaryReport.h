// What the three summary reports (orders by organization, orders by commodity, privileges by
// organization) share over the report pipeline: the defaults Generate...File applies and writes back,
// the check of the organization list against the user's scope of the report's privilege, the date
// window moved into the stored zone, and the conversion of an amount into the report currency.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Server/KxReport/ReportFrame.h"

namespace kx::reports {

class SummaryReport : public ReportFrame {
protected:
    using ReportFrame::ReportFrame;

    // An empty organization list becomes the organizations the user's scope of the report's privilege
    // covers ("" without the privilege, which the data operation then refuses).
    void defaultBorgList(std::string& list);
    // An empty first day becomes "19980101", an empty last day today ("yyyymmdd", the server's date).
    static void defaultWindow(std::string& start, std::string& end);
    // An empty report currency becomes the organization's.
    void defaultCurrency(std::string& currency) const;

    // The organization list as the procedure takes it ("5, 8"), after the refusals: a list that is not a
    // list of ids, or one naming an organization outside the scope of the report's privilege.
    std::string readableBorgs(const std::string& list, const utility::ListFilter& scope);
    // The user filter: a user whose scope is their own documents reports on themselves only.
    std::int32_t readableUser(std::int32_t userId, const utility::ListFilter& scope);
    // A list of ids given as text ("" for none), refused when it is not one.
    std::string idList(const std::string& list);
    // The window's bounds in the stored zone: the first day's start and the day after the last day's
    // start, in the user's zone at those dates (so half-hour zones and summer time move it exactly).
    std::pair<Date, Date> storedWindow(const std::string& start, const std::string& end);

private:
    std::vector<std::int32_t> ids(const std::string& list);
};

// A report amount of the row's currency in the report currency at the day of the run; not converted
// when the codes are equal. A conversion the converter refuses fails the report.
double inReportCurrency(RowContext& r, const char* amountColumn);

}  // namespace kx::reports
