// The reference tables' procedures: "<Entity>_Sel" (one row by its key) and "<Entity>_Lst" (every
// row, in key order) for each table, from one table of entities, and the few lists of their own.
#include <string>
#include <vector>

#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"

namespace kx::db {
namespace {

using ado::ProcedureAccess;
using ado::ProcedureCall;
using ado::ProcedureInfo;
using ado::ProcedureParameter;

// Generates the reference tables' read procedures from data: entities() describes each table,
// referenceProcedures() turns each description into SQL text, and rows() wraps that text in a
// handler for the catalogue. The SQL is composed once, when the list is built; a call only binds
// its argument to the ? marker. Table and column names go into the text as they stand, so they
// must stay literals written here. The four columns below are shared, so a table whose select list
// uses them must have all four.
const char* const kCodes = "BuyerCode, BuyerDesc, VelmoraCode, VelmoraDesc";

// One reference table as the generator needs it. The procedure prefix and the table are separate
// because they can differ: "Currency" reads CurrencyCodes and "Dispatch" reads DispatchMethod.
// Rows are filled by position, so a new field belongs at the end with a default.
struct Entity {
    std::string procedure;  // the part before "_Sel" and "_Lst"
    std::string table;
    // Serves three uses: the column "_Sel" compares, the order of "_Lst", and, after an "@", the
    // parameter's name.
    std::string key;
    // True declares the key as text of up to 50 characters, false as an integer.
    bool textKey;
    std::string columns;  // the select list, key first
    // False leaves out "_Sel", so Locale and TimeZone get only their "_Lst".
    bool hasSelect = true;
};

std::vector<Entity> entities() {
    // A std::string, because + cannot join a literal to a plain character pointer in the rows
    // below.
    const std::string codes = kCodes;
    return {
        {"AccountAssignment", "AccountAssignment", "AccountAssignmentID", true, "AccountAssignmentID, Description"},
        {"InternalOrder", "InternalOrder", "InternalOrderID", true, "InternalOrderID, Description"},
        {"Plant", "Plant", "PlantID", true, "PlantID, Description"},
        {"Project", "Project", "ProjectID", true, "ProjectID, Description"},
        {"CostCenter", "CostCenter", "CostCenterID", false, "CostCenterID, Description, ERPCostCenterID, BorgID"},
        {"Currency", "CurrencyCodes", "CurrencyCode", true, "CurrencyCode, CurrencyName, CurrencyDescription"},
        {"Locale", "Locale", "LocaleID", false, "LocaleID, LocaleName, Description", false},
        {"TimeZone", "TimeZone", "TimeZoneID", false, "TimeZoneID, ZoneName, Description", false},
        {"UOM", "UOM", "UOMID", true, "UOMID, Active, " + codes},
        {"POStatus", "POStatus", "POStatusID", false,
         "POStatusID, " + codes + ", Receivable, CanCancel, CanCopy, CanEdit, CanPrint, CanShowHistory"},
        {"ReqStatus", "ReqStatus", "ReqStatusID", false, "ReqStatusID, " + codes},
        {"OrderStatus", "OrderStatus", "OrderStatusID", false, "OrderStatusID, " + codes},
        {"ReceiptItemStatus", "ReceiptItemStatus", "ReceiptItemStatusID", false,
         "ReceiptItemStatusID, ReceiptStatusDesc"},
        {"ReceiveStatus", "ReceiveStatus", "ReceiveStatusID", false, "ReceiveStatusID, " + codes},
        {"ReconcileStatus", "ReconcileStatus", "ReconcileStatusID", false, "ReconcileStatusID, " + codes},
        {"Tolerance", "Tolerance", "ToleranceID", false,
         "ToleranceID, ToleranceName, UnitPriceType, UnitPrice, UnitPriceMin, UnitPriceMax, OrderQtyType, OrderQty, "
         "OrderQtyMin, OrderQtyMax"},
        {"PaymentTerms", "PaymentTerms", "PaymentTermsID", false,
         "PaymentTermsID, " + codes +
             ", DiscountPercent, DiscountDaysDue, DiscountTimeRef, DiscountDueDate, NetDaysDue, NetTimeRef"},
        {"PaymentType", "PaymentType", "PaymentTypeID", false,
         "PaymentTypeID, " + codes + ", IsCreditCard, KxPaymentTypeID"},
        {"ShipMethod", "ShipMethod", "ShipMethodID", false, "ShipMethodID, " + codes},
        {"Dispatch", "DispatchMethod", "DispatchID", true, "DispatchID, " + codes},
    };
}

// The key's value, named after its column.
ProcedureParameter keyParameter(const Entity& e) {
    // Plant gives a text "@PlantID", CostCenter an integer "@CostCenterID".
    return e.textKey ? ProcedureParameter{"@" + e.key, ado::adVarWChar, ado::adParamInput, 50}
                     : ProcedureParameter{"@" + e.key, ado::adInteger, ado::adParamInput};
}

// A procedure that returns the rows of one statement over its one argument (or none).
ProcedureInfo rows(std::string name, std::string sql, std::vector<ProcedureParameter> parameters,
                   std::string description) {
    // Taken before the parameters are moved away below; the handler keeps this flag and its own
    // SQL string, as it outlives this call.
    const bool takesArgument = !parameters.empty();
    return ProcedureInfo(
        std::move(name),
        [sql = std::move(sql), takesArgument](ProcedureCall& call) {
            // Only argument 0 is ever bound, so a statement with a parameter must hold exactly one
            // ? and one without must hold none.
            call.returnRows(sql, takesArgument ? VariantList{call.arg(0)} : VariantList{});
        },
        std::move(parameters), std::move(description), ProcedureAccess::Reads);
}

std::vector<ProcedureInfo> referenceProcedures() {
    std::vector<ProcedureInfo> result;
    for (const auto& e : entities()) {
        // For ReqStatus with its "_Sel" this ends as "SELECT ReqStatusID, BuyerCode, BuyerDesc,
        // VelmoraCode, VelmoraDesc FROM ReqStatus WHERE ReqStatusID = ?".
        const std::string select = "SELECT " + e.columns + " FROM " + e.table;
        if (e.hasSelect)
            result.push_back(rows(e.procedure + "_Sel", select + " WHERE " + e.key + " = ?", {keyParameter(e)},
                                  "One row of " + e.table + " by its key"));
        result.push_back(rows(e.procedure + "_Lst", select + " ORDER BY " + e.key, {}, "Every row of " + e.table));
    }
    const std::string codes = kCodes;
    result.push_back(rows("CostCenter_Lst_BorgID",
                          "SELECT CostCenterID, Description, ERPCostCenterID, BorgID FROM CostCenter WHERE BorgID = ? "
                          "ORDER BY Description, CostCenterID",
                          {{"@BorgID", ado::adInteger, ado::adParamInput}}, "The cost centres of an organization"));
    // The inner join drops a code of the organization that has no row in CurrencyCodes.
    result.push_back(rows("Currency_Lst_BORG",
                          "SELECT c.CurrencyCode, c.CurrencyName, c.CurrencyDescription FROM CurrencyCodes c "
                          "JOIN BorgCurrency b ON b.CurrencyCode = c.CurrencyCode WHERE b.BorgID = ? "
                          "ORDER BY c.CurrencyCode",
                          {{"@BorgID", ado::adInteger, ado::adParamInput}}, "The currencies of an organization"));
    // Unlike UOM_Lst, the rows carry no Active column, since the filter already settles it.
    result.push_back(rows("UOM_Lst_Active", "SELECT UOMID, " + codes + " FROM UOM WHERE Active ORDER BY UOMID", {},
                          "The active units of measure"));
    result.push_back(rows(
        "POStatus_Sel_KxCode", "SELECT POStatusID, " + codes + ", Receivable FROM POStatus WHERE VelmoraCode = ?",
        {{"@VelmoraCode", ado::adVarWChar, ado::adParamInput, 20}}, "The purchase-order status of a standard code"));
    // The columns are spelled out because a prefix before kCodes would qualify only its first
    // name; a change to kCodes has to be repeated here.
    result.push_back(rows("ShipMethod_Lst_Supplier",
                          "SELECT s.ShipMethodID, s." +
                              std::string("BuyerCode, s.BuyerDesc, s.VelmoraCode, s.VelmoraDesc") +
                              " FROM ShipMethod s JOIN SupplierShipMethod m ON m.ShipMethodID = s.ShipMethodID "
                              "WHERE m.SupplierID = ? ORDER BY s.ShipMethodID",
                          {{"@SupplierID", ado::adInteger, ado::adParamInput}}, "The ship methods of a supplier"));
    return result;
}

}  // namespace

// The list comes from a call, so a new row in entities() is registered without an edit here.
KX_REGISTER_PROCEDURES((referenceProcedures()));

}  // namespace kx::db
