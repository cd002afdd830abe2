// The facade's shared recordset and address routines: the empty copy of a business recordset's
// fields that every display recordset starts from, and an address laid out for the user's locale.
// Both raise every failure to the calling facade member, whose failure path records it.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace kx::ado {
class Recordset;
}

namespace kx::ui::UIUtil {

// A new, unopened recordset without connection or rows, holding each field of rsSource in order with
// its name, type, defined size, attributes, precision and numeric scale. The size is carried whole,
// so a long text column is cloned too. Two fields of one name fail, as appending them does.
std::shared_ptr<ado::Recordset> CloneRecordsetStructure(ado::Recordset& rsSource);

// The address laid out by the localisation component for the locale: every line that is not blank,
// trimmed and followed by CR LF; the empty text when all are blank. A failure is raised with the
// source "UIUtil::FormatAddress".
std::string FormatAddress(std::int32_t LocaleID, const std::string& Address1, const std::string& Address2,
                          const std::string& Address3, const std::string& Address4, const std::string& Address5,
                          const std::string& City, const std::string& StateOrProvince, const std::string& PostalCode,
                          const std::string& CountryCode);

}  // namespace kx::ui::UIUtil
