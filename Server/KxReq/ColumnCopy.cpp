/*
 * Moves the current row of a result set into a record's properties, driven by a table of property,
 * column and conversion. copyColumns walks such a table, fetches each column by name, passes the
 * value through convertColumn and sets the property, so adding a field means adding a table row
 * and no code. lineColumns supplies the table for requisition lines. Nothing here moves the
 * recordset's cursor: the caller positions it on a row first and repeats the call for each further
 * row.
 */
#include "Server/KxReq/ColumnCopy.h"

#include "Platform/ado/Recordset.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"
#include "Server/KxUtility/Util.h"

namespace kx::req {

namespace Util = utility::Util;

namespace {

// NullToString comes first so that a Null column reaches LTrim as text. Trailing blanks survive: "
// AB " becomes "AB ".
std::string columnText(const Variant& value) { return vb::LTrim(vb::NullToString(value)); }

}  // namespace

// Gives the returned Variant the type named by the conversion, whatever type the column arrived
// in. The NullTo helpers absorb a Null, while a value that cannot be converted still raises from
// the helper or from CLng. For example, "  42" under TextToLong is first cut to "42" and then read
// as the number 42.
Variant convertColumn(Conversion conversion, const Variant& value) {
    switch (conversion) {
        case Conversion::Long: return Variant(Util::NullToLong(value));
        case Conversion::Date: return Variant(Util::NullToDate(value));
        case Conversion::Boolean: return Variant(Util::NullToBoolean(value));
        case Conversion::Double: return Variant(Util::NullToDouble(value));
        case Conversion::Currency: return Variant(Util::NullToCurrency(value));
        case Conversion::Single: return Variant(Util::NullToSingle(value));
        case Conversion::Text: return Variant(columnText(value));
        // Read as text first, so an empty or Null column fails the conversion rather than reading 0.
        case Conversion::TextToLong: return Variant(vb::CLng(Variant(columnText(value))));
    }
    // Each named conversion returns inside the switch, so this is reached just for a value outside
    // the enumeration, which passes through unconverted.
    return value;
}

// The row must be positioned on a record, since Collect reads the current one. Values are written
// as they are read, with no staging, so a caller that needs all or nothing must discard the record
// when this raises.
void copyColumns(IRecord& record, ado::Recordset& row, const std::vector<ColumnCopy>& table) {
    for (const ColumnCopy& c : table)
        record.LetProperty(c.property, convertColumn(c.conversion, row.Collect(Variant(c.column))));
}

// The list is built on the first call and shared by later callers through a const reference. Its
// names are string literals, so the pointers held in each entry stay valid for the life of the
// program.
const std::vector<ColumnCopy>& lineColumns() {
    using C = Conversion;
    // Each entry is property, column, conversion, in that order. UOMID, AssetMgtID and
    // AssetProfileID are read as text, unlike the other ID columns, so do not switch them to Long
    // by analogy. The two state or province entries differ in letter case between property and
    // column, which the lookup of the column tolerates. Entry order is also the order in which the
    // properties are set, and so decides which ones are already filled when a later one fails.
    static const std::vector<ColumnCopy> columns = {
        {"ReqID", "ReqID", C::Long},
        {"LineNum", "LineNum", C::Long},
        {"ReqStatusID", "ReqStatusID", C::Long},
        {"ReqStatusDate", "ReqStatusDate", C::Date},
        {"AdHocFlag", "AdHocFlag", C::Boolean},
        {"PartID", "PartID", C::Long},
        {"PartDesc", "PartDesc", C::Text},
        {"BuyerPartNum", "BuyerPartNum", C::Text},
        {"SupplierID", "SupplierID", C::Long},
        {"SupplierPartNum", "SupplierPartNum", C::Text},
        {"SupplierPartNumExt", "SupplierPartNumExt", C::Text},
        {"MfrID", "MfrID", C::Long},
        {"MfrName", "MfrName", C::Text},
        {"UOMID", "UOMID", C::Text},
        {"CommodityID", "CommodityID", C::Long},
        {"CommodityAlias", "CommodityAlias", C::Text},
        {"OrderQty", "OrderQty", C::Double},
        {"UnitPrice", "UnitPrice", C::Currency},
        {"Taxable", "Taxable", C::Boolean},
        {"SalesTaxPct", "SalesTaxPct", C::Single},
        {"SalesTaxAmt", "SalesTaxAmt", C::Currency},
        {"ActualPrice", "ActualPrice", C::Currency},
        {"CurrencyCode", "CurrencyCode", C::Text},
        {"PaymentMethodID", "PaymentMethodID", C::Long},
        {"DeliverByDate", "DeliverByDate", C::Date},
        {"BillToID", "BillToID", C::Long},
        {"BillToContactName", "BillToContactName", C::Text},
        {"BillToContactLocation", "BillToContactLocation", C::Text},
        {"BillToTelephone", "BillToTelephone", C::Text},
        {"BillToFax", "BillToFax", C::Text},
        {"BillToEmail", "BillToEmail", C::Text},
        {"ShipToID", "ShipToID", C::Long},
        {"ShipToContactName", "ShipToContactName", C::Text},
        {"ShipToContactLocation", "ShipToContactLocation", C::Text},
        {"ShipToTelephone", "ShipToTelephone", C::Text},
        {"ShipToFax", "ShipToFax", C::Text},
        {"ShipToEmail", "ShipToEmail", C::Text},
        {"ShipMethodID", "ShipMethodID", C::Long},
        {"ShipFOB", "ShipFOB", C::Text},
        {"ShipInstructions", "ShipInstructions", C::Text},
        {"SpecialInstructions", "SpecialInstructions", C::Text},
        {"UserDefined1", "UserDefined1", C::Text},
        {"UserDefined2", "UserDefined2", C::Text},
        {"ShipToCompanyName1", "ShipToCompanyName1", C::Text},
        {"ShipToCompanyName2", "ShipToCompanyName2", C::Text},
        {"ShipToCompanyName3", "ShipToCompanyName3", C::Text},
        {"ShipToAddress1", "ShipToAddress1", C::Text},
        {"ShipToAddress2", "ShipToAddress2", C::Text},
        {"ShipToAddress3", "ShipToAddress3", C::Text},
        {"ShipToAddress4", "ShipToAddress4", C::Text},
        {"ShipToAddress5", "ShipToAddress5", C::Text},
        {"ShipToCity", "ShipToCity", C::Text},
        {"ShipToStateorProvince", "ShipToStateOrProvince", C::Text},
        {"ShipToPostalCode", "ShipToPostalCode", C::Text},
        {"ShipToCountryCode", "ShipToCountryCode", C::Text},
        {"ShipToLocaleID", "ShipToLocaleID", C::Long},
        {"BillToCompanyName1", "BillToCompanyName1", C::Text},
        {"BillToCompanyName2", "BillToCompanyName2", C::Text},
        {"BillToCompanyName3", "BillToCompanyName3", C::Text},
        {"BillToAddress1", "BillToAddress1", C::Text},
        {"BillToAddress2", "BillToAddress2", C::Text},
        {"BillToAddress3", "BillToAddress3", C::Text},
        {"BillToAddress4", "BillToAddress4", C::Text},
        {"BillToAddress5", "BillToAddress5", C::Text},
        {"BillToCity", "BillToCity", C::Text},
        {"BillToStateOrProvince", "BillToStateorProvince", C::Text},
        {"BillToPostalCode", "BillToPostalCode", C::Text},
        {"BillToCountryCode", "BillToCountryCode", C::Text},
        {"BillToLocaleID", "BillToLocaleID", C::Long},
        {"SupplierName", "SupplierName", C::Text},
        {"ShipMethodDesc", "ShipMethodDesc", C::Text},
        {"UOMCode", "UOMCode", C::Text},
        {"UOMName", "UOMName", C::Text},
        {"PaymentMethodDesc", "PaymentMethodDesc", C::Text},
        {"SmartFormID", "SmartFormID", C::Long},
        {"BorgID", "BorgID", C::Long},
        {"RequisitionerID", "RequisitionerID", C::Long},
        {"AssetMgtID", "AssetMgtID", C::Text},
        {"AssetProfileID", "AssetProfileID", C::Text},
        {"CapFlag", "CapFlag", C::Text},
    };
    return columns;
}

}  // namespace kx::req
