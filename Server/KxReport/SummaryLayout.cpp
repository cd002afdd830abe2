/*
 * Totals pass through two boxes: addSum places an invisible one that the report engine sums, and
 * the show methods read it through sumOf and write formatted text into a visible one. The sums are
 * therefore read when a footer is formatted, not during design.
 */
#include "Server/KxReport/SummaryLayout.h"

#include "Platform/com/Vb.h"

namespace kx::reports {

void SummaryLayout::captionTotal(const std::string& captionLabel, const std::string& name) {
    label(captionLabel).caption = SubTotalFor + " " + name + ColonSymbol;
}

double SummaryLayout::sumOf(const std::string& sumBox) {
    const Variant& value = textBox(sumBox).Value();
    // A sum without a value counts as 0, so the footer shows a formatted zero; CDbl would fail on
    // Null.
    return value.isEmpty() || value.isNull() ? 0 : vb::CDbl(value);
}

void SummaryLayout::showAmount(const std::string& sumBox, const std::string& shownBox) {
    textBox(shownBox).text = util_.FormatCurrency(sumOf(sumBox), LocaleID, ReportCurrency);
}

void SummaryLayout::showQuantity(const std::string& sumBox, const std::string& shownBox) {
    textBox(shownBox).text = util_.FormatNumber(sumOf(sumBox), LocaleID);
}

report::TextBox& SummaryLayout::addSum(report::Section& section, const std::string& name, const std::string& column,
                                       const std::string& group) {
    report::TextBox& sum = addField(section, name, column, {9000, 0, 300, 0});
    sum.visible = false;
    sum.summaryFunc = report::SummaryFunc::Sum;
    // Without a group the sum runs over the whole report and needs no summaryGroup.
    if (group.empty()) {
        sum.summaryType = report::SummaryType::GrandTotal;
        sum.summaryRunning = report::SummaryRunning::All;
        return sum;
    }
    sum.summaryType = report::SummaryType::SubTotal;
    sum.summaryRunning = report::SummaryRunning::Group;
    sum.summaryGroup = group;
    return sum;
}

}  // namespace kx::reports
