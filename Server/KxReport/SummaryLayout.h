// The base of the summary reports' layouts with totals (orders by organization, by commodity): the
// values the report class hands over for the totals, and the group footer's work. A footer's caption
// is SubTotalFor, a blank, the group's name and ColonSymbol; its total is the hidden sum of the
// converted amounts (already in the report currency) formatted in that currency.
#pragma once
#include <cstdint>
#include <string>

#include "Server/KxReport/ReportLayout.h"
#include "Server/KxReport/ReportUtil.h"

namespace kx::reports {

class SummaryLayout : public ReportLayout {
public:
    using ReportLayout::ReportLayout;

    std::string ReportCurrency;
    std::int32_t LocaleID = 0;
    std::string SubTotalFor;
    std::string ColonSymbol;

protected:
    // The caption label's text for the group whose name the given text box shows (`name` as shown:
    // trimmed, or cut to its first characters, as the footer needs).
    void captionTotal(const std::string& captionLabel, const std::string& name);
    // The shown box's text: the hidden summary's sum as an amount of the report currency.
    void showAmount(const std::string& sumBox, const std::string& shownBox);
    // The shown box's text: the hidden summary's sum as a number.
    void showQuantity(const std::string& sumBox, const std::string& shownBox);
    // A hidden summing box over the rows of a group ("" for the whole report).
    report::TextBox& addSum(report::Section& section, const std::string& name, const std::string& column,
                            const std::string& group);

private:
    double sumOf(const std::string& sumBox);

    ReportUtil util_;
};

}  // namespace kx::reports
