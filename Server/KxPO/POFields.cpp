/*
 * Builds the three field tables that tie the properties of an order's header, lines and cost
 * distributions to a type and, for a read, to a column of the row. Each table is a static inside
 * its function: the first call builds it and later calls hand out the same list by reference. The
 * header and line records take their properties from these lists, and PurchaseOrder copies rows by
 * the same lists, so record and read cannot drift apart. The header and line tables name their
 * fields through small helpers; the cost table is assembled step by step because its order counts.
 */
#include "Server/KxPO/POFields.h"

#include <string>

namespace kx::po {
namespace {

using utility::FieldSpec;
using utility::FieldType;
using utility::TextRule;

// A column copied as it stands: the order's texts keep their leading blanks.
FieldSpec read(const char* name, const char* column, FieldType type = FieldType::Text) {
    return FieldSpec(name, column, type, TextRule::KeepLeading);
}
// For a property named like its column. The second argument picks the overload: read("BillToID",
// T::Long) and read("AcctNum") land here, while read("BorgID", "BORGID", T::Long) goes to the one
// above.
FieldSpec read(const char* name, FieldType type = FieldType::Text) { return read(name, name, type); }
// A property that no read fills.
FieldSpec held(const char* name, FieldType type = FieldType::Text) {
    // The property is still part of the record, so a caller can set it and read it back; it just
    // has no column to be copied from.
    return FieldSpec(name, "", type, TextRule::KeepLeading);
}

}  // namespace

// A column is written out only where it differs from the property, as with BillToCountry from
// BillToCountryCode or POStatusDesc from StatusDesc. One new entry here reaches the constructor
// and dispatch table of POHeader and the row copy in GetHeader together; the row must then bring
// that column too, unless the entry uses held.
const std::vector<FieldSpec>& headerFields() {
    using T = FieldType;
    // Built on the first call, under the language's guard for local statics, so a record created
    // while other globals are still being set up finds a complete table.
    static const std::vector<FieldSpec> fields = {
        read("AcctNum"),
        read("BillToAddress1"),
        read("BillToAddress2"),
        read("BillToAddress3"),
        read("BillToAddress4"),
        read("BillToAddress5"),
        read("BillToCity"),
        read("BillToCompanyName1"),
        read("BillToCompanyName2"),
        read("BillToCompanyName3"),
        read("BillToContactLocation"),
        read("BillToContactName"),
        read("BillToCountry", "BillToCountryCode"),
        read("BillToEmail"),
        read("BillToFax"),
        read("BillToID", T::Long),
        read("BillToLocaleID", T::Long),
        read("BillToPostalCode"),
        read("BillToStateOrProvince"),
        read("BillToTelephone"),
        read("BorgID", "BORGID", T::Long),
        read("BorgName", "BORGNAME"),
        read("CreateDate", T::Date),
        read("CreditName"),
        read("CurrencyCode"),
        read("DispatchCode"),
        read("DispatchDesc"),
        read("DispatchID", T::Long),
        // Read with the row, so that saving what was read keeps it.
        read("InvoiceNum"),
        held("LockExpirationDate", T::Date),
        read("LockGUID", "LockGUId"),
        read("LockUserID", T::Long),
        read("OrderedOnDate", T::Date),
        read("PaymentMethodDesc"),
        read("PaymentMethodID", T::Long),
        read("PaymentTypeDesc"),
        held("PaymentTypeID", T::Long),
        held("POGUID"),
        read("POID", T::Long),
        read("POName"),
        read("PONum"),
        held("POStatusCode", T::Long),
        read("POStatusDate", T::Date),
        read("POStatusDesc", "StatusDesc"),
        read("POStatusID", T::Long),
        read("PurchaserContactLocation"),
        read("PurchaserContactName"),
        read("PurchaserEmail", "PurchaserEMail"),
        read("PurchaserFax"),
        read("PurchaserID", T::Long),
        read("PurchaserTelephone"),
        read("ReadOnly", T::Boolean),
        held("Receiveable", T::Boolean),
        read("ReceiveStatusDesc"),
        read("ReceiveStatusID", T::Long),
        // Read with the row, so that saving what was read keeps it.
        read("RefNum"),
        // Rounded to four places when read from the order; a caller's value keeps its precision.
        read("SalesTaxPct", T::SingleFromCurrency),
        read("ShipToAddress1"),
        read("ShipToAddress2"),
        read("ShipToAddress3"),
        read("ShipToAddress4"),
        read("ShipToAddress5"),
        read("ShipToCity"),
        read("ShipToCompanyName1"),
        read("ShipToCompanyName2"),
        read("ShipToCompanyName3"),
        read("ShipToContactLocation"),
        read("ShipToContactName"),
        read("ShipToCountry", "ShipToCountryCode"),
        read("ShipToEmail"),
        read("ShipToFax"),
        read("ShipToID", T::Long),
        read("ShipToLocaleID", T::Long),
        read("ShipToPostalCode"),
        read("ShipToStateOrProvince"),
        read("ShipToTelephone"),
        read("SubmitterID", T::Long),
        read("SubmitterName"),
        read("SubTotal", T::Currency),
        read("SupplierID", T::Long),
        read("SupplierName"),
        read("TotalAmtDue", T::Currency),
        read("TotalSalesTaxAmt", T::Currency),
        held("TransNum"),
        read("UserDefined1"),
        read("UserDefined2"),
        read("UserDefined3"),
        read("UserDefined4"),
        read("UserDefined5"),
    };
    return fields;
}

// POItem and the copy in GetItems both use this list. LineNum is an ordinary property here, but
// GetItems also reads that column by itself to make the line's key. AdHocFlag and Taxable are
// LongFlag, unlike the header's ReadOnly, which is Boolean.
const std::vector<FieldSpec>& itemFields() {
    using T = FieldType;
    static const std::vector<FieldSpec> fields = {
        read("ActualPrice", T::Currency),
        read("AdHocFlag", "AdhocFlag", T::LongFlag),
        read("BackOrderQty", T::Decimal),
        read("BuyerPartNum"),
        read("CommodityAlias"),
        held("CommodityID", T::Long),
        read("CurrencyCode"),
        read("DeliverByDate", T::Date),
        read("LineNum", T::Long),
        read("MfrName"),
        read("OrderQty", T::Decimal),
        read("PartDesc"),
        read("PartID", T::Long),
        read("POID", T::Long),
        read("POStatusDate", T::Date),
        read("POStatusID", T::Long),
        read("SalesTaxAmt", T::Currency),
        read("ShipFOB"),
        read("ShipInstructions"),
        read("ShipMethodDescription", "ShipMethodBuyerDesc"),
        read("ShipMethodID", T::Long),
        read("SmartFormID", T::Long),
        read("SpecialInstructions"),
        read("SupplierID", T::Long),
        read("SupplierName"),
        // Read with the row, so that saving what was read keeps it.
        read("SupplierPartNum"),
        read("SupplierPartNumExt"),
        read("Taxable", T::LongFlag),
        read("UnitPrice", T::Currency),
        read("UOMDesc", "UOMBuyerDesc"),
        read("UOMID"),
        read("UserDefined1"),
        read("UserDefined2"),
        read("UserDefined3"),
        read("UserDefined4"),
        read("UserDefined5"),
    };
    return fields;
}

// The place of an entry matters here: a field put in the middle moves all those behind it, and
// whatever passes the values by position has to move with them.
const std::vector<FieldSpec>& costDistribFields() {
    // A lambda fills the list because part of the names comes from loops; it runs once, when the
    // static is first reached.
    static const std::vector<FieldSpec> fields = [] {
        using T = FieldType;
        // Name and type alone are given, not the KeepLeading rule that the helpers above pass.
        // These eight take places 1 to 8.
        std::vector<FieldSpec> f = {{"POID", T::Long},           {"LineNum", T::Long},     {"DistribNum", T::Long},
                                    {"CostCenterID", T::Long},   {"DistribType", T::Long}, {"DistribQty", T::Double},
                                    {"DistribAmt", T::Currency}, {"DistribPct", T::Single}};
        // Nine texts, places 9 to 17, with the type left to the default of FieldSpec.
        for (const char* name : {"Location", "Account", "Product", "Project", "StatCode", "GLBusUnit", "AssetID",
                                 "ActivityID", "Affiliate"})
            f.emplace_back(name);
        // The numbers are not padded: i = 1 gives "CustChartField1" at place 18 and i = 20 gives
        // "CustChartField20" at place 37.
        for (int i = 1; i <= 20; ++i) f.emplace_back("CustChartField" + std::to_string(i));
        // The last two follow the numbered fields, at places 38 and 39.
        f.emplace_back("Comments");
        f.emplace_back("AccountAssignments");
        return f;
    }();
    return fields;
}

}  // namespace kx::po
