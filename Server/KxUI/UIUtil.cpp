/*
 * Offers two stateless helpers to display code: one makes an empty recordset shaped like another,
 * and the other has a localisation component lay out an address and joins the result into one
 * text. The address travels through nine setters, one formatting call and a trimming loop. A
 * failure anywhere on that path leaves as one raised error under this module's own source name.
 */
#include "Server/KxUI/UIUtil.h"

#include "Outside/KxLocale/KxLocale03.h"
#include "Platform/ado/EmptyRecordset.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/SafeArray.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"
#include "Server/KxUtility/ClassFrame.h"

namespace kx::ui::UIUtil {
namespace {

// The number of slots handed to the formatter. The loop that reads them back goes by the array's
// own bounds, not by this number.
constexpr std::int32_t kAddressLines = 13;

// A line as Trim gives it (spaces only), read where it stands.
std::string_view spacesTrimmed(std::string_view line) {
    // Only the space character counts, so a line holding just a tab is not blank. The view points
    // into the caller's text, which must outlive it.
    const auto first = line.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::shared_ptr<ado::Recordset> CloneRecordsetStructure(ado::Recordset& rsSource) {
    return ado::emptyRecordsetLike(rsSource, {{.attributes = true, .precisionAndScale = true}});
}

std::string FormatAddress(std::int32_t LocaleID, const std::string& Address1, const std::string& Address2,
                          const std::string& Address3, const std::string& Address4, const std::string& Address5,
                          const std::string& City, const std::string& StateOrProvince, const std::string& PostalCode,
                          const std::string& CountryCode) {
    try {
        const auto formatter = queryInterface<IAddressFormatter>(createObject("KxLocale03.AddressFormatter"));
        formatter->setAddress1(Address1);
        formatter->setAddress2(Address2);
        formatter->setAddress3(Address3);
        formatter->setAddress4(Address4);
        formatter->setAddress5(Address5);
        formatter->setCity(City);
        formatter->setStateOrProvince(StateOrProvince);
        formatter->setPostalCode(PostalCode);
        formatter->setCountryCode(CountryCode);
        // Every slot starts as an empty text, so one the formatter leaves alone reads back as
        // blank and is skipped.
        Variant lines(SafeArray::ofVariants(VariantList(kAddressLines, Variant(std::string()))));
        std::int32_t count = 0;
        formatter->FormatAddress(LocaleID, lines, count);
        std::string text;
        const SafeArray& laid = lines.array();
        // Declared outside the loop body's expressions because the trimmed view may point into it;
        // a temporary would be gone before the line is appended.
        std::string converted;
        for (std::int32_t i = laid.lbound(); i <= laid.ubound(); ++i) {
            const Variant& value = laid.at(i);
            if (!value.isString()) converted = vb::CStr(value);
            const std::string_view line = spacesTrimmed(value.isString() ? value.rawString() : converted);
            if (line.empty()) continue;
            text += line;
            text += "\r\n";
        }
        return text;
    } catch (...) {
        // Number and description pass through unchanged and only the source is replaced, so a
        // caller can still tell failures apart by number.
        const ComError e = utility::currentError();
        raiseError(e.number(), "UIUtil::FormatAddress", e.description());
    }
}

}  // namespace kx::ui::UIUtil
