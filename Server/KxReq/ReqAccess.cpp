/*
 * Runs the stored procedures behind requisitions: headers, lines, logs, locks, status changes,
 * totals and the step to purchase orders. Most methods open a data component from the session's
 * connection string, bind values by position, and turn a reported failure into an error through
 * refuse or raiseFailureOf. Output values come back in the tail of the same parameter list, so the
 * index read afterwards depends on how many values were bound before it. Methods that write
 * several lines, and SubmitToPO, keep one connection and work in a transaction; the line writes
 * hand a tax override flag from one call to the next.
 */
#include "Server/KxReq/ReqAccess.h"

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <vector>

#include "Database/procedures/DocumentStatus.h"
#include "Database/procedures/LineFigures.h"
#include "Database/procedures/TaxColumn.h"
#include "Outside/KxLocale/KxLocale03.h"
#include "Platform/ado/IdList.h"
#include "Platform/ado/Recordset.h"
#include "Platform/ado/SqlText.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Decimal.h"
#include "Platform/com/SafeArray.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbMath.h"
#include "Platform/com/VbString.h"
#include "Server/KxReq/ReqTitle.h"
#include "Server/KxUtility/Util.h"

namespace kx::req {
namespace {

// These numbers serve twice: refuse adds vbObjectError to form the error number callers see, and
// looks the message text up by the bare number. Changing one therefore changes both what callers
// can test for and which text is shown.
constexpr std::int16_t kNoItemToAdd = 11203;
constexpr std::int16_t kNoSpecialRequestToAdd = 11204;
constexpr std::int16_t kNoCopyRow = 11205;
constexpr std::int16_t kNoItemToDelete = 11206;
constexpr std::int16_t kNoHeaderRow = 11207;
constexpr std::int16_t kNoDefaultLineRow = 11208;
constexpr std::int16_t kNoListRow = 11210;
constexpr std::int16_t kNoLogRow = 11211;
constexpr std::int16_t kNoOrderRow = 11212;
constexpr std::int16_t kNothingToUpdate = 11215;
constexpr std::int16_t kNoItemsToUpdate = 11216;
constexpr std::int16_t kNoLinesToUpdate = 11217;
constexpr std::int16_t kWrongListType = 11218;
constexpr std::int16_t kInvalidQuantity = 11310;
constexpr std::int16_t kPriceTooLarge = 11351;
constexpr std::int16_t kItemTotalTooLarge = 11297;
constexpr std::int16_t kNoHeaderDefaults = 11300;
constexpr std::int16_t kNoLineRow = 11301;

// The values a line insert's record gives, by property name.
ParamArray lineValues(IReqItem& item, const std::vector<const char*>& names) {
    ParamArray values;
    for (const char* name : names) values.items.push_back(item.Property(name));
    return values;
}

// "ReqItem_Upd"'s line values, @P0 to @P45.
const std::vector<const char*> kUpdateColumns = {
    "ReqID",
    "LineNum",
    "ReqStatusID",
    "ReqStatusDate",
    "AdHocFlag",
    "PartID",
    "PartDesc",
    "BuyerPartNum",
    "SupplierID",
    "SupplierPartNum",
    "SupplierPartNumExt",
    "MfrID",
    "MfrName",
    "UOMID",
    "CommodityID",
    "CommodityAlias",
    "OrderQty",
    "UnitPrice",
    "Taxable",
    "SalesTaxPct",
    "SalesTaxAmt",
    "ActualPrice",
    "CurrencyCode",
    "PaymentMethodID",
    "DeliverByDate",
    "BillToID",
    "BillToContactName",
    "BillToContactLocation",
    "BillToTelephone",
    "BillToFax",
    "BillToEmail",
    "ShipToID",
    "ShipToContactName",
    "ShipToContactLocation",
    "ShipToTelephone",
    "ShipToFax",
    "ShipToEmail",
    "ShipMethodID",
    "ShipFOB",
    "ShipInstructions",
    "SpecialInstructions",
    "AssetMgtID",
    "AssetProfileID",
    "CapFlag",
    "UserDefined1",
    "UserDefined2",
};

// "ReqItem_Ins_AddItem"'s line values: the update's without the line's key, which the insert makes.
const std::vector<const char*> kInsertColumns(kUpdateColumns.begin() + 2, kUpdateColumns.end());

// "ReqItem_Upd_SpecialRequest"'s line values, @P0 to @P18: the tax amount before the rate.
const std::vector<const char*> kSpecialRequestUpdateColumns = {
    "ReqID",       "LineNum",         "AdHocFlag",          "PartID",    "PartDesc",     "BuyerPartNum",
    "SupplierID",  "SupplierPartNum", "SupplierPartNumExt", "MfrID",     "MfrName",      "UOMID",
    "CommodityID", "CommodityAlias",  "OrderQty",           "UnitPrice", "CurrencyCode", "SalesTaxAmt",
    "SalesTaxPct",
};

// The two lists of a quantity update, read at the same index.
struct QuantityLists {
    // The default bounds, 0 and -1, describe an empty range, so a loop from lower to upper makes
    // no pass. Both functions take the same index, and the bounds come from the line numbers
    // alone: surplus quantities are not looked at.
    std::int32_t lower = 0, upper = -1;
    std::function<Variant(std::int32_t)> line, quantity;
};

// Accepts arrays by their element type, before any element is read. A Variant array passes
// whatever it holds, so its entries are still checked one at a time later.
bool isQuantityListArray(const Variant& value) {
    if (!value.isArray()) return false;
    const VarType element = value.array().elementType();
    return element == vtI2 || element == vtI4 || element == vtR4 || element == vtR8 || element == vtVariant ||
           element == vtDecimal;
}

// An entry of a list; past the end raises 9, as an array index does.
Variant entryAt(const VariantList& entries, std::int32_t i) {
    if (i < 0 || i >= static_cast<std::int32_t>(entries.size())) raiseVbError(vbErrSubscriptOutOfRange);
    return entries[static_cast<std::size_t>(i)];
}

// Entries stay text here. A line number is converted by CLng when it is used, a quantity by the
// user's locale.
VariantList cut(const std::string& text, const std::string& delimiter) {
    VariantList entries;
    for (const std::string& entry : vb::Split(text, delimiter)) entries.push_back(Variant(entry));
    return entries;
}

// Tells values that are already numeric from those that need parsing. Text is not numeric here
// even when it holds digits, and neither are dates or Booleans, which the quantity update then
// refuses.
bool isNumber(const Variant& value) {
    switch (value.valueType()) {
        case vtI2:
        case vtI4:
        case vtUI1:
        case vtR4:
        case vtR8:
        case vtCurrency:
        case vtDecimal: return true;
        default: return false;
    }
}

// Writes the ids the database answered into the record; 0 or below leaves the property as it was.
void storeNewIds(IReqItem& item, const Variant& reqId, const Variant& lineNum) {
    // The two ids are judged separately: adding a line to an existing requisition may answer just
    // one of them.
    if (vb::CLng(reqId) > 0) item.LetProperty("ReqID", reqId);
    if (vb::CLng(lineNum) > 0) item.LetProperty("LineNum", lineNum);
}

// A line number: a whole number of 32 bits, held as a number or as a text of one number ("3,5" is
// two line numbers here, though the run-time's IsNumeric reads it as 35). 3.5, a date or a Boolean is
// none: rounding it would delete a line nobody named.
std::optional<std::int32_t> lineNumber(const Variant& value) {
    // A Variant passed by reference is followed to its value first, so the type examined is that
    // of the value itself.
    const Variant& v = value.deref();
    switch (v.vt()) {
        case vtUI1:
        case vtI2:
        case vtI4: return vb::CLng(v);
        case vtR4:
        case vtR8:
        case vtCurrency:
        case vtDecimal: {
            const double d = vb::CDbl(v);
            // The range is tested before the cast, because converting a double outside the range
            // to a 32-bit integer is undefined in C++. 7.0 gives 7, 3.5 fails the comparison with
            // its floor, and 3000000000 fails the upper limit. A NaN is refused too, as it is
            // unequal to itself.
            if (d != std::floor(d) || d < std::numeric_limits<std::int32_t>::min() ||
                d > std::numeric_limits<std::int32_t>::max())
                return std::nullopt;
            return static_cast<std::int32_t>(d);
        }
        case vtString: {
            // The list parser doubles as the check for a single number: "12" yields one id and is
            // accepted, "3,5" yields two and is not.
            const auto ids = ado::IdList::parse(v.rawString());
            if (ids && ids->size() == 1) return ids->front();
            return std::nullopt;
        }
        default: return std::nullopt;
    }
}

}  // namespace

ReqAccess::ReqAccess() : ClassFrame({"ReqAccess", std::string(kReqTitle)}) {}

// Creates a new data component for each call, so no state such as Success or NoRows carries over
// between methods. The connection string must be set before a procedure is run on it.
std::shared_ptr<ICDataAccess> ReqAccess::executor(IKxSession& session, bool ownTransaction) {
    const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
    data->setConnString(session.ConnectionString());
    // Asked for by the three unconditional updates of name and status; other callers leave the
    // component's setting alone.
    if (ownTransaction) data->setEnableTransAction(true);
    return data;
}

// For procedures that answer nothing but success or failure. Values are bound by position, so
// their order must match the procedure's parameters.
void ReqAccess::exec(IKxSession& session, const std::string& procedure, const ParamArray& values, bool ownTransaction) {
    const auto data = executor(session, ownTransaction);
    if (!data->SqlExecSp(procedure, values)) utility::raiseFailureOf(*data);
}

// Tells failure from emptiness: a failed call raises, while an empty result is returned to the
// caller as it is. GetTotals even allows for a null pointer here. Use someRows where no rows
// should be an error.
std::shared_ptr<ado::Recordset> ReqAccess::rows(IKxSession& session, const std::string& procedure,
                                                const ParamArray& values) {
    const auto data = executor(session);
    auto result = data->SqlExecSpRs(procedure, values);
    if (!data->Success()) utility::raiseFailureOf(*data);
    return result;
}

// Like rows, but an empty result is refused with the given message, under the calling member's
// name as the source. Success is tested before NoRows, so that a failed call is reported with its
// own error and not as missing data.
std::shared_ptr<ado::Recordset> ReqAccess::someRows(const std::shared_ptr<IKxSession>& session, std::string_view member,
                                                    const std::string& procedure, const ParamArray& values,
                                                    std::int16_t message, const std::string& text) {
    const auto data = executor(utility::required(session));
    auto result = data->SqlExecSpRs(procedure, values);
    if (!data->Success()) utility::raiseFailureOf(*data);
    if (data->NoRows()) refuse(session, message, text, location(member));
    return result;
}

// Always raises and never returns normally. Callers rely on that: the code after a refusal goes on
// to dereference pointers or use values that the refusal has ruled out.
void ReqAccess::refuse(const std::shared_ptr<IKxSession>& session, std::int16_t message, const std::string& text,
                       const std::string& source) {
    raiseError(vbObjectError + message, source, messageText(session, message, text));
}

// Writes a new header and puts the id the database assigned back into the caller's object, so the
// same object can be used for later calls. On failure ReqID keeps its old value, because it is set
// after the check.
bool ReqAccess::AddHeader(const std::shared_ptr<IKxSession>& p_Session,
                          const std::shared_ptr<IReqHeader>& p_ReqHeader) {
    return run("AddHeader", [&] {
        auto& header = utility::required(p_ReqHeader);
        const auto data = executor(utility::required(p_Session));
        ParamArray values;
        for (const char* name : {"BorgID", "ReqNum", "ReqName", "RequisitionerID", "SubmitterID", "Justification",
                                 "UserDefined1", "UserDefined2", "UserDefined3", "UserDefined4", "UserDefined5"})
            values.items.push_back(header.Property(name));
        // A placeholder for the output parameter, which must be the last value bound. The
        // procedure's answer replaces it and is read back with back().
        values.items.push_back(Variant(0));
        if (!data->SqlExecSpOut("Req_Ins", values)) utility::raiseFailureOf(*data);
        header.LetProperty("ReqID", values.items.back());
        return true;
    });
}

// The organization and user come from the session, so the copy is made on behalf of whoever is
// signed in. The three results are read from the returned row by column name. They are assigned
// one after another, so a later column that does not convert leaves the earlier results already
// changed.
bool ReqAccess::Copy(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, const std::string& p_ReqName,
                     bool bSpecialRequestPrivilege, std::int32_t& p_NewReqID, std::int32_t& p_NumberOfItems,
                     std::int32_t& p_NumberofItemsCopied) {
    return run("Copy", [&] {
        auto& session = utility::required(p_Session);
        const auto row =
            someRows(p_Session, "Copy", "Req_Cpy",
                     {{Variant(p_ReqID), Variant(p_ReqName), Variant(session.BorgID()), Variant(session.UserID()),
                       Variant(bSpecialRequestPrivilege), Variant(std::int16_t{1}), Variant(0)}},
                     kNoCopyRow, "No data retrieved.");
        p_NewReqID = vb::CLng(row->Collect(Variant("NewReqId")));
        p_NumberOfItems = vb::CLng(row->Collect(Variant("NumberofItems")));
        p_NumberofItemsCopied = vb::CLng(row->Collect(Variant("NumberofItemsCopied")));
        return true;
    });
}

// Sends the session's GUID along with the user, as Delete does, so the procedure knows which
// session is asking and not only which user.
bool ReqAccess::Cancel(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID) {
    return run("Cancel", [&] {
        auto& session = utility::required(p_Session);
        exec(session, "Req_Cancel", {{Variant(p_ReqID), Variant(session.UserID()), Variant(session.SessionGUID())}});
        return true;
    });
}

bool ReqAccess::Delete(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID) {
    return run("Delete", [&] {
        auto& session = utility::required(p_Session);
        exec(session, "Req_Del", {{Variant(p_ReqID), Variant(session.UserID()), Variant(session.SessionGUID())}});
        return true;
    });
}

// Refuses when the requisition yields no row, unlike GetHeaderRs, which runs the same procedure
// and returns whatever it gives. The last argument of run drops the caller's recordset when the
// call fails, so a header from an earlier call cannot be mistaken for this one.
bool ReqAccess::GetHeader(const std::shared_ptr<IKxSession>& p_Session, std::shared_ptr<ado::Recordset>& p_ReqHeader,
                          std::int32_t p_ReqID, bool p_LockReq) {
    return run(
        "GetHeader",
        [&] {
            p_ReqHeader = someRows(p_Session, "GetHeader", "ReqView_Sel",
                                   {headerValues(utility::required(p_Session), p_ReqID, p_LockReq)}, kNoHeaderRow,
                                   "No data retrieved.");
            return true;
        },
        false, [&] { p_ReqHeader.reset(); });
}

// For callers that want to handle an empty result themselves: no rows is not an error here.
std::shared_ptr<ado::Recordset> ReqAccess::GetHeaderRs(const std::shared_ptr<IKxSession>& p_Session,
                                                       std::int32_t p_ReqID, bool p_LockReq) {
    return run("GetHeaderRs", [&] {
        auto& session = utility::required(p_Session);
        return rows(session, "ReqView_Sel", {headerValues(session, p_ReqID, p_LockReq)});
    });
}

// The one place where the parameters of ReqView_Sel are put in order, shared by both header reads.
// The session's GUID is sent just when the caller wants the requisition locked, so reading with
// p_LockReq set is more than a plain read.
VariantList ReqAccess::headerValues(IKxSession& session, std::int32_t reqId, bool lock) {
    return {Variant(reqId), Variant(session.UserID()), Variant(lock ? session.SessionGUID() : std::string())};
}

std::shared_ptr<ado::Recordset> ReqAccess::GetHeaderDefaults(const std::shared_ptr<IKxSession>& p_Session) {
    return run("GetHeaderDefaults", [&] {
        auto& session = utility::required(p_Session);
        return someRows(p_Session, "GetHeaderDefaults", "Req_Sel_Defaults_Rs",
                        {{Variant(session.BorgID()), Variant(session.UserID())}}, kNoHeaderDefaults,
                        "No data retrieved.");
    });
}

// Uses the cursor data component instead of the executor, so the check for failure and then for no
// rows is written out here in the same order as in someRows. An empty list is refused, not
// returned. The user and organization names have their quotes doubled before they are bound; the
// sort order, status list and id list are passed as given.
std::shared_ptr<ado::Recordset> ReqAccess::GetList(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_UserID,
                                                   const std::string& p_UserName, const std::string& p_BorgName,
                                                   const std::string& p_SortBy, const std::string& p_StatusList,
                                                   const std::string& p_BorgIDList) {
    return run("GetList", [&] {
        const auto data = create<ICursorDataAccess>("KxUtility03.CursorDataAccess");
        data->setConnString(utility::required(p_Session).ConnectionString());
        auto result =
            data->SqlExecSpRs("ReqListView_Lst", {{Variant(p_UserID), Variant(ado::SqlText::doubledQuotes(p_UserName)),
                                                   Variant(ado::SqlText::doubledQuotes(p_BorgName)), Variant(p_SortBy),
                                                   Variant(p_StatusList), Variant(p_BorgIDList)}});
        if (!data->Success()) utility::raiseFailureOf(*data);
        if (data->NoRows()) refuse(p_Session, kNoListRow, "Unable to generate requisition list.", location("GetList"));
        return result;
    });
}

std::shared_ptr<ado::Recordset> ReqAccess::GetReqLog(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                                                     const std::string& p_Category) {
    return run("GetReqLog", [&] {
        return someRows(p_Session, "GetReqLog", "ReqLog_Sel", {{Variant(p_ReqID), Variant(p_Category)}}, kNoLogRow,
                        "Unable to generate Requisition log.");
    });
}

// The four numbers are bound with the caller's current values and overwritten with the answers.
// The count of 4 marks the last four of the five values as outputs, which is why reading starts at
// index 1. The caller's variables keep their values if the procedure fails.
bool ReqAccess::GetReqStatus(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                             std::int32_t& p_ReqStatusID, std::int32_t& p_NumberOfItems,
                             std::int32_t& p_RequisitionerID, std::int32_t& p_BorgID) {
    return run("GetReqStatus", [&] {
        const auto data = executor(utility::required(p_Session));
        ParamArray values{{Variant(p_ReqID), Variant(p_ReqStatusID), Variant(p_NumberOfItems),
                           Variant(p_RequisitionerID), Variant(p_BorgID)}};
        if (!data->SqlExecSpOuts("Req_Sel_StatusCode", 4, values)) utility::raiseFailureOf(*data);
        p_ReqStatusID = vb::CLng(values.items[1]);
        p_NumberOfItems = vb::CLng(values.items[2]);
        p_RequisitionerID = vb::CLng(values.items[3]);
        p_BorgID = vb::CLng(values.items[4]);
        return true;
    });
}

std::shared_ptr<ado::Recordset> ReqAccess::GetReqPOs(const std::shared_ptr<IKxSession>& p_Session,
                                                     std::int32_t p_ReqID) {
    return run("GetReqPOs", [&] {
        return someRows(p_Session, "GetReqPOs", "ReqPO_Sel_ReqID", {{Variant(p_ReqID)}}, kNoOrderRow, "No rows found.");
    });
}

// Reads the name through an output parameter padded with blanks, so the answer is trimmed before
// it is returned. A Null answer becomes an empty string and is not an error.
bool ReqAccess::GetTaxProgID(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_SupplierID,
                             std::string& p_TaxProgID) {
    return run("GetTaxProgID", [&] {
        const auto data = executor(utility::required(p_Session));
        // The output parameter is as long as the text sent: 35 characters.
        ParamArray values{{Variant(p_SupplierID), Variant(std::string(35, ' '))}};
        if (!data->SqlExecSpOut("AppIni_Lst_TaxProgID", values)) utility::raiseFailureOf(*data);
        p_TaxProgID = vb::Trim(vb::NullToString(values.items[1]));
        return true;
    });
}

// Adds a line and, where the database makes them, learns the new requisition and line numbers from
// it. The amount is checked before anything is written. The item passed in is changed on success:
// storeNewIds fills in its keys, so a following call with the same object refers to the stored
// line.
bool ReqAccess::AddItem(const std::shared_ptr<IKxSession>& p_Session, const std::shared_ptr<IReqItem>& p_ReqItem,
                        const std::string& p_ReqName, std::int32_t p_CostCenterID, bool& p_TaxOverride) {
    return run("AddItem", [&] {
        if (!p_ReqItem) refuse(p_Session, kNoItemToAdd, "No Requisition item to be added.", "");
        auto& session = utility::required(p_Session);
        IReqItem& item = *p_ReqItem;
        checkLineAmount(p_Session, item);
        const auto data = executor(session);
        // Five leading values, then the 44 of kInsertColumns, occupy indexes 0 to 48. The cost
        // centre follows at 49, so the three outputs fall at 50, 51 and 52. Adding or removing a
        // column shifts these, and the fixed indexes below must move with it.
        ParamArray values{{Variant(session.BorgID()), Variant(session.UserID()), item.Property("ReqID"),
                           Variant(p_ReqName), item.Property("LineNum")}};
        const ParamArray line = lineValues(item, kInsertColumns);
        values.items.insert(values.items.end(), line.items.begin(), line.items.end());
        for (const Variant& v : {Variant(p_CostCenterID), Variant(p_TaxOverride), Variant(0), Variant(0)})
            values.items.push_back(v);
        if (!data->SqlExecSpOuts("ReqItem_Ins_AddItem", 3, values)) utility::raiseFailureOf(*data);
        p_TaxOverride = vb::CBool(values.items[50]);
        storeNewIds(item, values.items[51], values.items[52]);
        return true;
    });
}

// The counterpart of AddItem for a special request, with a shorter column list of its own and no
// cost centre. The tax rate comes before the tax amount here, the reverse of the order in the
// special request update, so the two lists cannot be shared.
bool ReqAccess::AddItemSpecialRequest(const std::shared_ptr<IKxSession>& p_Session,
                                      const std::shared_ptr<IReqItem>& p_ReqItem, const std::string& p_ReqName,
                                      bool& p_TaxOverride) {
    return run("AddItemSpecialRequest", [&] {
        if (!p_ReqItem) refuse(p_Session, kNoSpecialRequestToAdd, "No Requisition item to be added.", "");
        auto& session = utility::required(p_Session);
        IReqItem& item = *p_ReqItem;
        const auto data = executor(session);
        // Passing true refuses the line on any failure to multiply price by quantity, not just on
        // an overflow.
        checkLineAmount(p_Session, item, true);
        ParamArray values{{Variant(session.BorgID()), Variant(session.UserID()), item.Property("ReqID"),
                           Variant(p_ReqName), item.Property("LineNum")}};
        // These 17 values follow the five leading ones and fill indexes 5 to 21, which puts the
        // three outputs at 22, 23 and 24.
        const ParamArray line = lineValues(
            item, {"BuyerPartNum", "PartID", "PartDesc", "SupplierID", "SupplierPartNum", "SupplierPartNumExt", "MfrID",
                   "MfrName", "OrderQty", "UOMID", "CommodityID", "CommodityAlias", "UnitPrice", "CurrencyCode",
                   "AdHocFlag", "SalesTaxPct", "SalesTaxAmt"});
        values.items.insert(values.items.end(), line.items.begin(), line.items.end());
        for (const Variant& v : {Variant(p_TaxOverride), Variant(0), Variant(0)}) values.items.push_back(v);
        if (!data->SqlExecSpOuts("ReqItem_Ins_SpecialRequest", 3, values)) utility::raiseFailureOf(*data);
        p_TaxOverride = vb::CBool(values.items[22]);
        storeNewIds(item, values.items[23], values.items[24]);
        return true;
    });
}

// Takes one line number, a text of several, or an array. A single number goes to ReqItem_Del;
// anything longer is joined into one text for ReqItem_Del_LineNums, so the whole list is handed
// over in one call. All entries are examined before either procedure runs.
bool ReqAccess::DeleteItems(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                            const Variant& p_LineNumbers) {
    return run("DeleteItems", [&] {
        const auto nothingToDelete = [&] {
            refuse(p_Session, kNoItemToDelete, "No item to delete.", location("DeleteItems"));
        };
        const bool isArray = p_LineNumbers.isArray();
        // An array is kept away from the text conversion, which is meant for single values. A
        // requisition id of zero or below is refused with the same message as an empty list.
        if (p_ReqID <= 0 || (!isArray && vb::NullToString(p_LineNumbers).empty())) nothingToDelete();
        auto& session = utility::required(p_Session);
        // The value is sent as the caller gave it, since lineNumber has shown that it stands for
        // exactly one whole number.
        if (!isArray && lineNumber(p_LineNumbers)) {
            exec(session, "ReqItem_Del", {{Variant(p_ReqID), p_LineNumbers}});
            return true;
        }
        // Every entry must be a line number; one that is not refuses the whole list, nothing deleted.
        std::string list;
        // Array entries are rebuilt as text from the numbers read: entries 3 and 5.0 give "3,5".
        // An array with a single entry also takes this path, not the one above.
        if (isArray) {
            for (const Variant& element : p_LineNumbers.array().elements()) {
                const auto line = lineNumber(element);
                if (!line) nothingToDelete();
                list += (list.empty() ? "" : ",") + std::to_string(*line);
            }
        } else {
            if (!p_LineNumbers.isString()) nothingToDelete();
            // A text is passed on unchanged once it has parsed as a list of at least one id. Any
            // other type that is not an array is refused before this point.
            list = p_LineNumbers.deref().rawString();
            const auto lines = ado::IdList::parse(list);
            if (!lines || lines->empty()) nothingToDelete();
        }
        // Catches an array with no elements, for which the loop above made no pass.
        if (list.empty()) nothingToDelete();
        exec(session, "ReqItem_Del_LineNums", {{Variant(p_ReqID), Variant(list)}});
        return true;
    });
}

// The defaults depend on the supplier and the requisition as well as on the signed-in user and
// organization, so they should be fetched again when either changes.
std::shared_ptr<ado::Recordset> ReqAccess::GetItemDefaults(const std::shared_ptr<IKxSession>& p_Session,
                                                           std::int32_t p_SupplierID, std::int32_t p_ReqID) {
    return run("GetItemDefaults", [&] {
        auto& session = utility::required(p_Session);
        return someRows(
            p_Session, "GetItemDefaults", "ReqItem_Sel_Defaults_Rs",
            {{Variant(session.BorgID()), Variant(session.UserID()), Variant(p_SupplierID), Variant(p_ReqID)}},
            kNoDefaultLineRow, "No rows found.");
    });
}

// Hands the lines back through p_ReqItems and refuses when there are none. GetItemsRs reads with
// the same procedure but leaves an empty result to its caller.
bool ReqAccess::GetItems(const std::shared_ptr<IKxSession>& p_Session, std::shared_ptr<ado::Recordset>& p_ReqItems,
                         std::int32_t p_ReqID, std::int32_t p_LineNumber) {
    // Dropped before the call as well as on failure, so the caller's old rows are released before
    // new ones are fetched.
    p_ReqItems.reset();
    return run(
        "GetItems",
        [&] {
            p_ReqItems = someRows(p_Session, "GetItems", "ReqItem_Lst", {{Variant(p_ReqID), Variant(p_LineNumber)}},
                                  kNoLineRow, "No rows found.");
            return true;
        },
        false, [&] { p_ReqItems.reset(); });
}

std::shared_ptr<ado::Recordset> ReqAccess::GetItemsRs(const std::shared_ptr<IKxSession>& p_Session,
                                                      std::int32_t p_ReqID, std::int32_t p_LineNumber) {
    return run("GetItemsRs", [&] {
        return rows(utility::required(p_Session), "ReqItem_Lst", {{Variant(p_ReqID), Variant(p_LineNumber)}});
    });
}

// Shared by taking a lock and asking about one, as both procedures have the same four parameters.
// The false in last place is the output, read back from index 3. A lock belongs to a user and a
// session together, so the same user in another session sends a different GUID.
bool ReqAccess::lockAnswer(IKxSession& session, const std::string& procedure, std::int32_t reqId) {
    const auto data = executor(session);
    ParamArray values{{Variant(reqId), Variant(session.UserID()), Variant(session.SessionGUID()), Variant(false)}};
    if (!data->SqlExecSpOut(procedure, values)) utility::raiseFailureOf(*data);
    return vb::CBool(values.items[3]);
}

// A false answer is the database declining the lock, not an error; a failed call raises instead.
// Callers must look at the result before they edit.
bool ReqAccess::ReqLock(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID) {
    return run("ReqLock", [&] { return lockAnswer(utility::required(p_Session), "Req_Upd_InUse_On", p_ReqID); });
}

// Asks through the same parameters as ReqLock but with a procedure of its own, so it can be called
// to confirm a lock before writing.
bool ReqAccess::IsValidLock(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID) {
    return run("IsValidLock", [&] { return lockAnswer(utility::required(p_Session), "Req_Sel_IsLocked", p_ReqID); });
}

// Takes no requisition id: the procedure is told only the user and session, so the caller cannot
// release one requisition and keep another.
bool ReqAccess::Reset(const std::shared_ptr<IKxSession>& p_Session) {
    return run("Reset", [&] {
        auto& session = utility::required(p_Session);
        exec(session, "Req_Upd_InUse_Off", {{Variant(session.UserID()), Variant(session.SessionGUID())}});
        return true;
    });
}

// The organization and user written to the log come from the session, so an entry's own properties
// supply just its source, category and comment.
bool ReqAccess::AddReqLog(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                          const std::shared_ptr<IReqLog>& p_ReqLog) {
    return run("AddReqLog", [&] {
        auto& session = utility::required(p_Session);
        auto& entry = utility::required(p_ReqLog);
        exec(session, "ReqLog_Ins",
             {{Variant(p_ReqID), Variant(session.BorgID()), Variant(session.UserID()), entry.Property("Source"),
               entry.Property("Category"), entry.Property("Comment")}});
        return true;
    });
}

// Runs with the data component's transaction switched on, as do UpdateStatus and
// UpdateHandOverStatus.
bool ReqAccess::UpdateReqName(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                              const std::string& p_ReqName) {
    return run("UpdateReqName", [&] {
        exec(utility::required(p_Session), "Req_Upd_ReqName", {{Variant(p_ReqID), Variant(p_ReqName)}}, true);
        return true;
    });
}

// Sets the status whatever it was before. Where another user may have moved it meanwhile,
// UpdateStatusFrom makes the change depend on the status that was read.
bool ReqAccess::UpdateStatus(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                             std::int32_t p_ReqStatusID) {
    return run("UpdateStatus", [&] {
        exec(utility::required(p_Session), "Req_Upd_ReqStatus", {{Variant(p_ReqID), Variant(p_ReqStatusID)}}, true);
        return true;
    });
}

bool ReqAccess::UpdateHandOverStatus(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                                     std::int32_t p_ReqStatusID, bool p_Submitting) {
    return run("UpdateHandOverStatus", [&] {
        exec(utility::required(p_Session), "Req_Upd_ReqStatus_HandOver",
             {{Variant(p_ReqID), Variant(p_ReqStatusID), Variant(p_Submitting)}}, true);
        return true;
    });
}

// Sends a smaller set of properties than AddHeader: the organization, requisition number and
// requisitioner are not among them, so changes to those in the object are not stored by this call.
bool ReqAccess::UpdateHeader(const std::shared_ptr<IKxSession>& p_Session,
                             const std::shared_ptr<IReqHeader>& p_ReqHeader) {
    return run("UpdateHeader", [&] {
        if (!p_ReqHeader) refuse(p_Session, kNothingToUpdate, "No data to update.", location("UpdateHeader"));
        ParamArray values;
        for (const char* name : {"ReqID", "ReqName", "SubmitterID", "Justification", "UserDefined1", "UserDefined2",
                                 "UserDefined3", "UserDefined4", "UserDefined5"})
            values.items.push_back(p_ReqHeader->Property(name));
        exec(utility::required(p_Session), "Req_Upd", values);
        return true;
    });
}

// For work that spans several procedure calls. A transaction belongs to its connection, so the
// calls must share this one object; going through executor would give each call a component of its
// own.
std::shared_ptr<IMDataAccess> ReqAccess::keptConnection(const std::shared_ptr<IKxSession>& session) {
    const auto data = create<IMDataAccess>("KxUtility03.MDataAccess");
    utility::openConnection(*data, utility::required(session).ConnectionString());
    return data;
}

// Writes one line together with nine flags that say which of its settings are to be carried
// further. The 46 line values take indexes 0 to 45, the flags 46 to 54, and the tax override comes
// last at 55, where it is both sent and read back.
bool ReqAccess::UpdateItem(const std::shared_ptr<IKxSession>& p_Session, const std::shared_ptr<IReqItem>& p_ReqItem,
                           const Cascades& p_Cascades, bool& p_TaxOverride) {
    return run("UpdateItem", [&] {
        auto& session = utility::required(p_Session);
        checkLineAmount(p_Session, utility::required(p_ReqItem));
        ParamArray values = lineValues(*p_ReqItem, kUpdateColumns);
        const Cascades& c = p_Cascades;
        // The flags are bound by position, so this order is part of the procedure's contract and
        // need not match the order in which Cascades declares them.
        for (const bool flag : {c.billTo, c.shipTo, c.deliverByDate, c.shipMethod, c.taxable, c.paymentMethod,
                                c.specialInstructions, c.shipInstructions, c.asset})
            values.items.push_back(Variant(flag));
        values.items.push_back(Variant(p_TaxOverride));
        const auto data = executor(session);
        if (!data->SqlExecSpOut("ReqItem_Upd", values)) utility::raiseFailureOf(*data);
        p_TaxOverride = vb::CBool(values.items.back());
        return true;
    });
}

// Stores a collection of lines in one transaction on one connection. Each line is checked just
// before its own write, so a bad third line is found after two have been sent, and the transaction
// is what ties them together.
bool ReqAccess::UpdateItems(const std::shared_ptr<IKxSession>& p_Session, const std::shared_ptr<IReqItems>& p_ReqItems,
                            bool& p_TaxOverride) {
    return run("UpdateItems", [&] {
        if (!p_ReqItems) refuse(p_Session, kNoItemsToUpdate, "No items to be updated.", location("UpdateItems"));
        const auto data = keptConnection(p_Session);
        p_TaxOverride = utility::inTransaction(*data, [&] {
            // Each line's call gets the flag as the one before left it; the caller's variable changes
            // only once every line is written.
            bool taxOverride = p_TaxOverride;
            // The collection counts from 1, as COM collections do, so the first line is Item(1)
            // and the last is Item(Count).
            for (std::int32_t i = 1; i <= p_ReqItems->Count(); ++i) {
                IReqItem& line = utility::required(p_ReqItems->Item(Variant(i)));
                checkLineAmount(p_Session, line);
                ParamArray values = lineValues(line, kUpdateColumns);
                // Eight cascade flags, all False, and the tax flag where the asset flag would be.
                for (int flag = 0; flag < 8; ++flag) values.items.push_back(Variant(false));
                values.items.push_back(Variant(taxOverride));
                if (!data->SqlExecSpOut("ReqItem_Upd", values)) utility::raiseFailureOf(*data);
                taxOverride = vb::CBool(values.items.back());
            }
            return taxOverride;
        });
        return true;
    });
}

// Uses the special request's own column list, which carries no status, address or delivery values.
// The tax override follows the 19 line values at index 19 and returns in the same place.
bool ReqAccess::UpdateItemSpecialRequest(const std::shared_ptr<IKxSession>& p_Session,
                                         const std::shared_ptr<IReqItem>& p_ReqItem, bool& p_TaxOverride) {
    return run("UpdateItemSpecialRequest", [&] {
        auto& session = utility::required(p_Session);
        checkLineAmount(p_Session, utility::required(p_ReqItem));
        ParamArray values = lineValues(*p_ReqItem, kSpecialRequestUpdateColumns);
        values.items.push_back(Variant(p_TaxOverride));
        const auto data = executor(session);
        if (!data->SqlExecSpOut("ReqItem_Upd_SpecialRequest", values)) utility::raiseFailureOf(*data);
        p_TaxOverride = vb::CBool(values.items.back());
        return true;
    });
}

// Brings three ways of passing lines and quantities to one form: a pair of functions read at the
// same index. The loop below then need not know whether it was given single values, delimited
// texts or arrays. Types are settled before the connection is opened, while each quantity is
// converted and checked as its line comes up.
bool ReqAccess::UpdateItemsQtys(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                                const Variant& p_LineNumbers, const Variant& p_OrderQtys,
                                const std::string& p_Delimiter, bool& p_TaxOverride) {
    return run("UpdateItemsQtys", [&] {
        auto& session = utility::required(p_Session);
        QuantityLists lists;
        // Declared out here because the functions stored in lists refer to them; inside the branch
        // that fills them they would be gone before the loop runs.
        VariantList lines, quantities;
        const std::uint16_t type = p_LineNumbers.valueType();
        if (type == vtEmpty || type == vtNull) {
            refuse(p_Session, kNoLinesToUpdate, "No items to be updated.", location("UpdateItemsQtys"));
        } else if (type == vtI2 || type == vtI4) {
            // A single line number makes a range of one, from 0 to 0, and the index is ignored.
            lists = {0, 0, [&](std::int32_t) { return p_LineNumbers; }, [&](std::int32_t) { return p_OrderQtys; }};
        } else if (type == vtString) {
            lines = cut(p_LineNumbers.rawString(), p_Delimiter);
            // A number stays a number: its text in this server's locale is not the user's.
            quantities = p_OrderQtys.isString() ? cut(p_OrderQtys.rawString(), p_Delimiter) : VariantList{p_OrderQtys};
            // For "3,5" with a comma as delimiter the range is 0 to 1. If just one quantity was
            // given, index 1 raises subscript out of range inside the transaction; a surplus
            // quantity is ignored.
            lists = {0, static_cast<std::int32_t>(lines.size()) - 1, [&](std::int32_t i) { return entryAt(lines, i); },
                     [&](std::int32_t i) { return entryAt(quantities, i); }};
        } else if (isQuantityListArray(p_LineNumbers)) {
            // The range follows the array's own bounds, which in COM need not start at 0. The
            // quantities are read at the same index, so both arrays should have the same lower
            // bound.
            const SafeArray& ids = p_LineNumbers.array();
            lists = {ids.lbound(), ids.ubound(), [&](std::int32_t i) { return ids.at(i); },
                     [&](std::int32_t i) { return p_OrderQtys.array().at(i); }};
        } else {
            refuse(p_Session, kWrongListType, "No Items to save as the wrong datatype was passed.",
                   location("UpdateItemsQtys"));
        }
        // A number beyond a Decimal is beyond every quantity column: refused as the line's procedure refuses one
        // its column cannot hold, not with the conversion's overflow.
        const auto quantityOf = [&](const Variant& number) {
            Decimal quantity;
            if (!withoutOverflow([&] { quantity = vb::CDec(number); }))
                refuse(p_Session, db::kReqQuantityTooLarge, db::kReqQuantityTooLargeText, "");
            return quantity;
        };
        const auto data = keptConnection(p_Session);
        p_TaxOverride = utility::inTransaction(*data, [&] {
            // Works on a local copy, so the caller's flag is assigned only when the whole
            // transaction has returned.
            bool taxOverride = p_TaxOverride;
            std::shared_ptr<INumberFormatter> reader;
            for (std::int32_t i = lists.lower; i <= lists.upper; ++i) {
                Variant entry = lists.quantity(i);
                if (!isNumber(entry)) {
                    // The reader is the localisation component's own class, made once for the call.
                    if (!reader)
                        reader = queryInterface<INumberFormatter>(
                            ClassRegistry::instance().create("KxLocale03.NumberFormatter"));
                    double parsed = 0;
                    // Text is read by the rules of the session's locale, where a comma may be the
                    // decimal sign. Whatever is neither a number nor text, such as a date, is
                    // refused here without being parsed.
                    if (!entry.isString() || reader->ParseNumber(session.LocaleID(), entry.rawString(), parsed) != 0)
                        refuse(p_Session, kInvalidQuantity, "Order quantity is an invalid number.", "");
                    entry = Variant(parsed);
                }
                // Rounded before the sign is tested and before it is sent, so the value checked is
                // the value stored: 2.34567 goes out as 2.3457.
                const Decimal quantity = quantityOf(entry).roundedTo(4);
                if (quantity.negative())
                    refuse(p_Session, db::kReqQuantityBelowZero, db::kReqQuantityBelowZeroText, "");
                ParamArray values{
                    {Variant(p_ReqID), Variant(vb::CLng(lists.line(i))), Variant(quantity), Variant(taxOverride)}};
                if (!data->SqlExecSpOut("ReqItem_Upd_OrderQty", values)) utility::raiseFailureOf(*data);
                // The answer becomes the next line's input, so the lines must be written in order
                // and not independently of each other.
                taxOverride = vb::CBool(values.items.back());
            }
            return taxOverride;
        });
        return true;
    });
}

// Writes just the tax figures of each line, with the amount before the rate. No amount check is
// made and no override flag is exchanged, in contrast to the other updates of several lines.
bool ReqAccess::UpdateApprovedTaxes(const std::shared_ptr<IKxSession>& p_Session,
                                    const std::shared_ptr<IReqItems>& p_ReqItems) {
    return run("UpdateApprovedTaxes", [&] {
        if (!p_ReqItems)
            refuse(p_Session, kNoItemsToUpdate, "No items to be updated.", location("UpdateApprovedTaxes"));
        const auto data = keptConnection(p_Session);
        utility::inTransaction(*data, [&] {
            for (std::int32_t i = 1; i <= p_ReqItems->Count(); ++i) {
                IReqItem& line = utility::required(p_ReqItems->Item(Variant(i)));
                ParamArray values{{line.Property("ReqID"), line.Property("LineNum"), line.Property("SalesTaxAmt"),
                                   line.Property("SalesTaxPct")}};
                if (!data->SqlExecSp("ReqItem_Upd_ApprovedTax", values)) utility::raiseFailureOf(*data);
            }
        });
        return true;
    });
}

// Updates prices from two arrays read at the same index, over the bounds of the line numbers. A
// price array with other bounds fails when an index falls outside it.
bool ReqAccess::UpdateItemsPrices(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                                  const SafeArray& p_LineNumbers, const SafeArray& p_Prices, bool& p_TaxOverride) {
    return run("UpdateItemsPrices", [&] {
        // A price Currency cannot hold is refused with a message of its own, not the conversion's overflow.
        const auto linePrice = [&](const Variant& given) {
            Variant price;
            if (!withoutOverflow([&] { price = Variant(vb::CCur(given)); }))
                refuse(p_Session, kPriceTooLarge, "The unit price is too large.", "");
            return price;
        };
        const auto data = keptConnection(p_Session);
        p_TaxOverride = utility::inTransaction(*data, [&] {
            bool taxOverride = p_TaxOverride;
            for (std::int32_t i = p_LineNumbers.lbound(); i <= p_LineNumbers.ubound(); ++i) {
                const Variant price = linePrice(p_Prices.at(i));
                // Tested after the conversion to Currency, which keeps four decimals: -0.00001 has
                // become 0 by now and passes, while -0.01 is refused.
                if (vb::CCur(price).scaled < 0)
                    refuse(p_Session, db::kReqPriceBelowZero, db::kReqPriceBelowZeroText, "");
                // The price fills two parameters of the procedure, so the override flag is the
                // fifth value and not the fourth.
                ParamArray values{
                    {Variant(p_ReqID), Variant(vb::CLng(p_LineNumbers.at(i))), price, price, Variant(taxOverride)}};
                if (!data->SqlExecSpOut("ReqItem_Upd_Prices", values)) utility::raiseFailureOf(*data);
                taxOverride = vb::CBool(values.items.back());
            }
            return taxOverride;
        });
        return true;
    });
}

namespace {

constexpr std::int16_t kNoPrices = 11213;
constexpr std::int16_t kNoConversion = 11214;
constexpr std::int16_t kTotalTooLarge = 11298;

const std::string kNoPricesText = "Unable to retrieve the Requisition prices to perform the currency conversion.";

// Adds through the run-time's own arithmetic so that a sum beyond Currency raises an overflow,
// which GetTotals turns into its message. Adding the scaled integers directly would not raise.
Currency sum(Currency a, Currency b) { return vb::CCur(vb::Add(Variant(a), Variant(b))); }

// A Currency amount as the converter takes it, and its answer back.
double asDouble(Currency amount) { return static_cast<double>(amount.scaled) / 10000.0; }

}  // namespace

// Totals a requisition in one currency. Each line is price times quantity plus tax, converted if
// its currency differs from the target, then added up. For a price of 2.50, a quantity of 4 and a
// tax of 1.00 the amount due grows by 11.00 and the tax by 1.00, leaving a subtotal of 10.00.
bool ReqAccess::GetTotals(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, Currency& p_TotalAmtDue,
                          Currency& p_SubTotal, Currency& p_TotalSalesTaxAmt, std::int32_t& p_ReqItemCount,
                          const std::string& p_DisplayCurrencyCode) {
    return run("GetTotals", [&] {
        auto& session = utility::required(p_Session);
        try {
            const auto lines = rows(session, "Req_Sel_PriceQty", {{Variant(p_ReqID)}});
            if (!lines) refuse(p_Session, kNoPrices, kNoPricesText, "");
            // The date, the item count and the display currency are read once, from the row the
            // recordset opens on, before the loop moves away from it. Without a date no exchange
            // rate can be chosen, so a Null one is refused.
            const Variant reqDate = lines->Collect(Variant("ReqDate"));
            if (reqDate.isNull()) refuse(p_Session, kNoPrices, kNoPricesText, location("GetTotals"));
            const Date rateDate = utility::Util::NullToDate(reqDate);
            const std::int32_t count = utility::Util::NullToLong(lines->Collect(Variant("ReqItemCount")));
            // A currency named by the caller wins; a blank one falls back to the currency given by
            // the row.
            std::string target = vb::Trim(p_DisplayCurrencyCode);
            if (target.empty()) target = vb::Trim(vb::NullToString(lines->Collect(Variant("DisplayCurrencyCode"))));
            std::shared_ptr<ICurrencyConverter> converter;
            // Lines often repeat a currency and an amount; each conversion is asked of the converter once.
            std::map<std::pair<std::string, std::int64_t>, Currency> conversions;
            const auto converted = [&](const std::string& currency, Currency amount) {
                // The amount is keyed by its scaled integer, not by a double, so equal amounts
                // match exactly. Target currency and date are fixed for the whole call and need no
                // place in the key.
                const auto key = std::pair(currency, amount.scaled);
                if (const auto it = conversions.find(key); it != conversions.end()) return it->second;
                // Created at the first conversion needed, so a requisition entirely in the target
                // currency never makes a converter.
                if (!converter)
                    converter = queryInterface<ICurrencyConverter>(createObject("KxLocale03.CurrencyConverter"));
                return conversions[key] = convert(p_Session, *converter, currency, target, rateDate, amount);
            };
            Currency due{}, tax{};
            for (; !lines->Eof(); lines->MoveNext()) {
                const std::string currency = vb::Trim(vb::NullToString(lines->Collect(Variant("CurrencyCode"))));
                const Currency lineTax = utility::Util::NullToCurrency(lines->Collect(Variant("SalesTaxAmt")));
                const Variant qty = utility::Util::NullToDecimal(lines->Collect(Variant("OrderQty")));
                const Variant price(utility::Util::NullToCurrency(lines->Collect(Variant("UnitPrice"))));
                // Tax is added before the conversion to Currency, so the line is rounded to four
                // decimals once, not separately for product and sum.
                Currency lineTotal = vb::CCur(vb::Add(vb::Multiply(price, qty), Variant(lineTax)));
                Currency convertedTax = lineTax;
                if (currency != target) {
                    lineTotal = converted(currency, lineTotal);
                    // The line's total converted, so the rate exists: no tax converts to no tax.
                    convertedTax = lineTax.scaled == 0 ? Currency{} : converted(currency, lineTax);
                }
                due = sum(due, lineTotal);
                tax = sum(tax, convertedTax);
            }
            // Derived from the two sums instead of being added up on its own. Converted amounts
            // are rounded one by one, and a separate sum could miss the amount due by a fraction;
            // this way subtotal plus tax always equals it.
            const Currency subTotal = vb::CCur(vb::Subtract(Variant(due), Variant(tax)));
            // Assigned after all arithmetic has succeeded, so a refused or failed total leaves the
            // caller's four variables as they were.
            p_TotalAmtDue = due;
            p_TotalSalesTaxAmt = tax;
            p_SubTotal = subTotal;
            p_ReqItemCount = count;
            return true;
        } catch (const ComError& e) {
            // An overflow may come from a line's product, a sum or a conversion, as convert raises
            // the same error for an amount out of range. All of them mean that the total does not
            // fit; any other error passes through unchanged.
            if (e.number() != vbErrOverflow) throw;
            refuse(p_Session, kTotalTooLarge, "The Requisition total exceeds the maximum amount allowed.", "");
        }
    });
}

// Called before a line is written, to stop figures that would cause trouble after it is stored. It
// raises or returns and changes nothing in the item. A price of 900,000,000 and a quantity of
// 2,000,000 multiply to 1.8 quadrillion, beyond the 922 trillion or so a Currency can hold, and
// are refused.
void ReqAccess::checkLineAmount(const std::shared_ptr<IKxSession>& session, IReqItem& item, bool anyFailure) {
    const Variant price = item.Property("UnitPrice");
    if (vb::CCur(price).scaled < 0) refuse(session, db::kReqPriceBelowZero, db::kReqPriceBelowZeroText, "");
    // The amount must fit a Currency, or the requisition could no longer be totalled; the product
    // itself is not sent. Other failures of the product are left to the write, but where anyFailure.
    std::int32_t failure = 0;
    // Failures are noted here and judged below, because refusing inside the try block would be
    // caught by its own handler.
    try {
        vb::CCur(vb::Multiply(price, item.Property("OrderQty")));
    } catch (...) {
        failure = utility::currentError().number();
    }
    if (failure == vbErrOverflow || (failure != 0 && anyFailure))
        refuse(session, kItemTotalTooLarge, "The item total exceeds the maximum amount allowed.", "");
    // The tax pass after the write works the line's tax out from its rate: a rate it cannot work out would
    // fail that pass once the line is stored.
    if (!db::isComputableTax(item.Property("SalesTaxPct"), item.Property("OrderQty"), price))
        refuse(session, db::kReqTaxBeyondRange, db::kTaxBeyondRangeText, "");
}

// Converts one amount by way of double, as the converter requires, and rounds the answer back to
// Currency. The currency 12.3456 is held as 123456 and passed on as 12.3456. The answer is used
// only after the status has been checked.
Currency ReqAccess::convert(const std::shared_ptr<IKxSession>& session, ICurrencyConverter& converter,
                            const std::string& from, const std::string& to, Date rateDate, Currency amount) {
    auto& s = utility::required(session);
    double converted = asDouble(amount);
    const std::int32_t status =
        converter.ConvertToCurrency(s.ConnectionString(), s.BorgID(), from, to, rateDate, asDouble(amount), converted);
    // Raised as an ordinary overflow, so that GetTotals reports it as a total too large and not as
    // a failed conversion.
    if (status == kAmountOutOfRange) raiseVbError(vbErrOverflow);
    if (status != kConverted) refuse(session, kNoConversion, "Unable to perform currency conversion.", "");
    return vb::CCur(Variant(converted));
}

// Validity is reported by the absence of an error: the method returns true or raises with the
// procedure's own reason, so callers should not expect a plain false from the check itself.
bool ReqAccess::IsValidReqToPO(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID) {
    return run("IsValidReqToPO", [&] {
        auto& session = utility::required(p_Session);
        exec(session, "PO_Ins_ReqToPO_IsValid",
             {{Variant(p_ReqID), Variant(session.UserID()), Variant(session.BorgID())}});
        return true;
    });
}

// Checks the lines in the same manner as IsValidReqToPO, but sends no user or organization, so the
// result cannot depend on who asks.
bool ReqAccess::IsValidLines(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID) {
    return run("IsValidLines", [&] {
        exec(utility::required(p_Session), "ReqItem_IsValid", {{Variant(p_ReqID)}});
        return true;
    });
}

// Creates the orders in a single call and leaves the status to the caller. SubmitToPO runs the
// same procedure together with the status change.
bool ReqAccess::ReqToPO(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                        std::int32_t& p_NumberofPOs) {
    return run("ReqToPO", [&] {
        auto& session = utility::required(p_Session);
        const auto data = executor(session);
        ParamArray values{
            {Variant(p_ReqID), Variant(session.UserID()), Variant(session.BorgID()), Variant(p_NumberofPOs)}};
        if (!data->SqlExecSpOut("PO_Ins_ReqToPo", values)) utility::raiseFailureOf(*data);
        p_NumberofPOs = vb::CLng(values.items[3]);
        return true;
    });
}

// Reads the count of line writes. A caller keeps it and later passes it to SubmitToPO or
// UpdateStatusFrom, which send it on with the status change so that lines altered in between can
// be noticed.
bool ReqAccess::LinesVersion(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                             std::int32_t& p_Version) {
    return run("LinesVersion", [&] {
        const auto data = executor(utility::required(p_Session));
        ParamArray values{{Variant(p_ReqID), Variant(p_Version)}};
        if (!data->SqlExecSpOut("Req_Sel_LinesVersion", values)) utility::raiseFailureOf(*data);
        p_Version = vb::CLng(values.items[1]);
        return true;
    });
}

// Moves the status to submitted and creates the orders in one transaction. The outcome has two
// parts: the method may return true while p_Changed is false, meaning that nothing failed but the
// requisition was no longer as the caller had read it, and no orders were made. Callers must test
// both.
bool ReqAccess::SubmitToPO(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                           std::int32_t p_StatusRead, std::int32_t p_LinesVersion, std::int32_t& p_NumberofPOs,
                           bool& p_Changed) {
    // Declared outside the body so that the failure handler at the end can reach the same
    // connection and roll it back.
    std::shared_ptr<IMDataAccess> data;
    return run(
        "SubmitToPO",
        [&] {
            auto& session = utility::required(p_Session);
            data = keptConnection(p_Session);
            // Its own bracket: a requisition whose status moved under the caller ends by rolling back.
            data->BeginTrans();
            p_Changed = true;
            // A requisition already read as approved keeps its status and goes straight to the
            // orders, with p_Changed still true from above. In that case p_LinesVersion is not
            // sent.
            if (p_StatusRead != db::kReqApproved) {
                // The count of line writes follows the in-out flag, so both are bound as the last two.
                ParamArray status{{Variant(p_ReqID), Variant(p_StatusRead), Variant(db::kReqSubmitted), Variant(false),
                                   Variant(p_LinesVersion)}};
                if (!data->SqlExecSpOuts("Req_Upd_ReqStatus_From", 2, status)) utility::raiseFailureOf(*data);
                p_Changed = vb::CBool(status.items[3]);
                // The rollback closes the transaction before this early return, because the
                // failure handler does not run for it. p_NumberofPOs keeps the caller's value.
                if (!p_Changed) {
                    data->RollbackTrans();
                    return true;
                }
            }
            ParamArray values{
                {Variant(p_ReqID), Variant(session.UserID()), Variant(session.BorgID()), Variant(p_NumberofPOs)}};
            if (!data->SqlExecSpOut("PO_Ins_ReqToPo", values)) utility::raiseFailureOf(*data);
            // The commit comes before the number of orders is handed out, so the caller never sees
            // a count for orders that were not kept.
            utility::commitOrRaise(*data);
            p_NumberofPOs = vb::CLng(values.items[3]);
            return true;
        },
        false,
        [&] {
            // The pointer is still null if the session was missing or the connection could not be
            // opened, and then there is nothing to roll back.
            if (data) data->RollbackTrans();
        });
}

// Changes the status on condition that it is still the one the caller read. With a lines version
// the count of line writes is sent as well; without one the procedure gets four values. A
// requisition that has moved on is reported through p_Changed, not as an error.
bool ReqAccess::UpdateStatusFrom(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                                 std::int32_t p_FromStatusID, std::int32_t p_ToStatusID, bool& p_Changed,
                                 std::optional<std::int32_t> p_LinesVersion) {
    return run("UpdateStatusFrom", [&] {
        const auto data = executor(utility::required(p_Session));
        ParamArray values{{Variant(p_ReqID), Variant(p_FromStatusID), Variant(p_ToStatusID), Variant(false)}};
        // A count of line writes follows the in-out flag, so both are then bound as the last two.
        if (p_LinesVersion) values.items.push_back(Variant(*p_LinesVersion));
        // The number of outputs grows with the list: one of four values or two of five. The flag
        // stays at index 3 either way, so the read below serves both.
        if (!data->SqlExecSpOuts("Req_Upd_ReqStatus_From", p_LinesVersion ? 2 : 1, values))
            utility::raiseFailureOf(*data);
        p_Changed = vb::CBool(values.items[3]);
        return true;
    });
}

// Takes no status from the caller: the procedure decides, and p_Approved tells whether the
// requisition was approved. False is an answer to handle, not a failure.
bool ReqAccess::UpdateStatusApproved(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                                     bool& p_Approved) {
    return run("UpdateStatusApproved", [&] {
        const auto data = executor(utility::required(p_Session));
        ParamArray values{{Variant(p_ReqID), Variant(false)}};
        if (!data->SqlExecSpOut("Req_Upd_ReqStatus_Approved", values)) utility::raiseFailureOf(*data);
        p_Approved = vb::CBool(values.items[1]);
        return true;
    });
}

}  // namespace kx::req
