// Requisition lines: adding a line (opening the requisition when it has none yet; a line added without
// bill-to or ship-to point takes the new line's defaults), the line list with its bill-to and ship-to
// addresses and the names of its codes, a new line's defaults, and deletion.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Database/procedures/DeletedLines.h"
#include "Database/procedures/DocumentStatus.h"
#include "Database/procedures/EditableRequisition.h"
#include "Database/procedures/LineFigures.h"
#include "Database/procedures/QuantityColumn.h"
#include "Database/procedures/TaxColumn.h"
#include "Platform/ado/IdList.h"
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/ComError.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbErrors.h"
#include "Platform/com/VbMath.h"
#include "Platform/com/VbString.h"
#include "Platform/com/ZeroDate.h"
#include "Platform/win/Guid.h"

namespace kx::db {
namespace {

// A line's stored columns and the parameter position each comes from.
struct Source {
    const char* column;
    std::size_t position;
};

// A line's value as its column stores it: the zero date is no date. The line record reads a Null date
// as the zero date, so a line read and written back (`UpdateItem`, the line page) would otherwise store
// 1899-12-30 as its delivery date. A quantity its column cannot hold as stored (QuantityColumn.h) is
// refused before the line is written: a line of price 0 passes the line total's check (11297) whatever
// its quantity. So is a quantity, price or tax below zero (LineFigures.h), which every writer of a line's
// values reads through here.
Variant storedValue(ado::ProcedureCall& call, const Source& s) {
    const Variant& value = call.arg(s.position);
    const std::string_view column(s.column);
    if (column == "OrderQty" && !fitsQuantityColumn(value))
        call.raiseMessage(kReqQuantityTooLarge, kReqQuantityTooLargeText);
    requireFigure(call, kReqLineFigures, column, value);
    return vb::NullIfZeroDate(value);
}

// "ReqItem_Ins_AddItem": @BorgID, @UserID, @ReqID, @ReqName, @LineNum, then the line from
// @ReqStatusID (5) to @UserDefined2 (48), @CostCenterID (49); in-out @TaxOverride (50), @ReqID (51),
// @LineNum (52).
const std::vector<Source> kAddItemColumns = {
    {"AdHocFlag", 7},
    {"PartID", 8},
    {"PartDesc", 9},
    {"BuyerPartNum", 10},
    {"SupplierID", 11},
    {"SupplierPartNum", 12},
    {"SupplierPartNumExt", 13},
    {"MfrID", 14},
    {"MfrName", 15},
    {"UOMID", 16},
    {"CommodityID", 17},
    {"CommodityAlias", 18},
    {"OrderQty", 19},
    {"UnitPrice", 20},
    {"Taxable", 21},
    {"SalesTaxPct", 22},
    {"SalesTaxAmt", 23},
    {"ActualPrice", 24},
    {"CurrencyCode", 25},
    {"PaymentMethodID", 26},
    {"DeliverByDate", 27},
    {"BillToID", 28},
    {"BillToContactName", 29},
    {"BillToContactLocation", 30},
    {"BillToTelephone", 31},
    {"BillToFax", 32},
    {"BillToEmail", 33},
    {"ShipToID", 34},
    {"ShipToContactName", 35},
    {"ShipToContactLocation", 36},
    {"ShipToTelephone", 37},
    {"ShipToFax", 38},
    {"ShipToEmail", 39},
    {"ShipMethodID", 40},
    {"ShipFOB", 41},
    {"ShipInstructions", 42},
    {"SpecialInstructions", 43},
    {"AssetMgtID", 44},
    {"AssetProfileID", 45},
    {"CapFlag", 46},
    {"UserDefined1", 47},
    {"UserDefined2", 48},
    {"CostCenterID", 49},
};

// "ReqItem_Ins_SpecialRequest": @BorgID, @UserID, @ReqID, @ReqName, @LineNum, then the line's part,
// quantity and price (5 to 21); in-out @TaxOverride (22), @ReqID (23), @LineNum (24).
const std::vector<Source> kSpecialRequestColumns = {
    {"BuyerPartNum", 5},        {"PartID", 6},          {"PartDesc", 7},   {"SupplierID", 8},    {"SupplierPartNum", 9},
    {"SupplierPartNumExt", 10}, {"MfrID", 11},          {"MfrName", 12},   {"OrderQty", 13},     {"UOMID", 14},
    {"CommodityID", 15},        {"CommodityAlias", 16}, {"UnitPrice", 17}, {"CurrencyCode", 18}, {"AdHocFlag", 19},
    {"SalesTaxPct", 20},        {"SalesTaxAmt", 21},
};

// The requisition the line goes to: the one given, or a new one for the caller when the id is 0.
Variant requisitionFor(ado::ProcedureCall& call) {
    if (vb::CLng(call.arg(2)) > 0) return call.arg(2);
    const Date now = call.now();
    const Variant id = call.session().scalar(
        "INSERT INTO Req (BorgID, ReqName, ReqStatusID, ReqStatusDate, RequisitionerID, SubmitterID, CreateDate, "
        "ReqGUID) VALUES (?, ?, ?, ?, ?, ?, ?, ?) RETURNING ReqID",
        {call.arg(0), call.arg(3), Variant(kReqIncomplete), Variant(now), call.arg(1), call.arg(1), Variant(now),
         Variant(win::Guid::create())});
    call.executeUnwaited("UPDATE Req SET ReqNum = ? WHERE ReqID = ?", {Variant(vb::CStr(id)), id});
    return id;
}

// Where a new line's defaults come from: the organization (@BorgID) and the supplier, which must exist.
constexpr const char* kDefaultsFrom =
    "FROM Supplier sup JOIN Borg b ON b.BorgID = ? LEFT JOIN ShipTo st ON st.ShipToID = b.ShipToID "
    "WHERE sup.SupplierID = ?";

bool isPoint(std::string_view column) { return column == "BillToID" || column == "ShipToID"; }

// A bill-to or ship-to point of a new line: the one the caller gave, or, when it gave none (0, Null, or
// no such column in the insert), the one a new line's defaults ("ReqItem_Sel_Defaults_Rs") give for the
// line's supplier, so an order made of the line has an address to bill and ship to.
std::string pointValue(const char* column, bool given) {
    const std::string byDefault = std::string("(SELECT b.") + column + " " + kDefaultsFrom + ")";
    return given ? "COALESCE(NULLIF(CAST(? AS INTEGER), 0), " + byDefault + ")" : byDefault;
}

// A kind of line: its stored columns, and the insert of a line with them after its key, status and
// status date, written once. A kind without point columns gets both points from the defaults.
struct LineInsert {
    explicit LineInsert(const std::vector<Source>& lineColumns) : columns(lineColumns) {
        std::string names = "ReqID, LineNum, ReqStatusID, ReqStatusDate";
        std::string markers = "?, ?, ?, ?";
        for (const Source& s : columns) {
            names += std::string(", ") + s.column;
            markers += ", " + (isPoint(s.column) ? pointValue(s.column, true) : std::string("?"));
            if (std::string_view(s.column) == "SupplierID") supplierAt = s.position;
            if (isPoint(s.column)) pointsGiven = true;
        }
        if (!pointsGiven) {
            names += ", BillToID, ShipToID";
            markers += ", " + pointValue("BillToID", false) + ", " + pointValue("ShipToID", false);
        }
        text = "INSERT INTO ReqItem (" + names + ") VALUES (" + markers + ")";
    }
    // The values of the insert's markers, in their order.
    VariantList values(ado::ProcedureCall& call, const Variant& reqId, const Variant& lineNum,
                       const Variant& status) const {
        VariantList list{reqId, lineNum, status, Variant(call.now())};
        list.reserve(8 + columns.size());
        const auto defaultsFor = [&] {
            list.push_back(call.arg(0));
            list.push_back(call.arg(supplierAt));
        };
        for (const Source& s : columns) {
            list.push_back(storedValue(call, s));
            if (isPoint(s.column)) defaultsFor();
        }
        if (!pointsGiven) {
            defaultsFor();
            defaultsFor();
        }
        return list;
    }
    const std::vector<Source>& columns;
    std::size_t supplierAt = 0;
    bool pointsGiven = false;
    std::string text;
};

// Adds the line under the requisition's next line number, with the requisition's status, and
// answers the requisition and line in the last two parameters. The number is read and written under
// the requisition's key, so two lines added at once get two numbers.
void insertLine(ado::ProcedureCall& call, const LineInsert& line, std::size_t outputs, const Variant& taxOverride) {
    const Variant reqId = requisitionFor(call);
    call.lockKey("Requisition", vb::CLng(reqId));
    const ado::ResultSet header = call.session().query(
        "SELECT r.ReqStatusID, (SELECT COALESCE(MAX(i.LineNum), 0) FROM ReqItem i WHERE i.ReqID = r.ReqID) "
        "FROM Req r WHERE r.ReqID = ?",
        {reqId});
    if (!header.isRowSet() || header.rowSet->rows.empty()) call.raise("No requisition " + vb::CStr(reqId));
    requireEditableStatus(call, header.rowSet->rows[0][0], reqId);
    countLinesWrite(call, reqId);
    const Variant lineNum(vb::CLng(header.rowSet->rows[0][1]) + 1);
    call.execute(line.text, line.values(call, reqId, lineNum, header.rowSet->rows[0][0]));
    call.setOutput(outputs, taxOverride);
    call.setOutput(outputs + 1, reqId);
    call.setOutput(outputs + 2, lineNum);
}

// A taxable line with a rate asks the service to compute its tax.
void addItem(ado::ProcedureCall& call) {
    const bool taxed = vb::CBool(call.arg(21)) && vb::CDbl(call.arg(22)) != 0;
    static const LineInsert line(kAddItemColumns);
    insertLine(call, line, 50, Variant(taxed));
}

void addSpecialRequest(ado::ProcedureCall& call) {
    static const LineInsert line(kSpecialRequestColumns);
    insertLine(call, line, 22, Variant(false));
}

// The line row: the stored line, its ship-to and bill-to addresses, the names of its supplier,
// ship method, unit and payment method, and its requisition's organization and requisitioner.
constexpr const char* kLineRow =
    "SELECT i.ReqID, i.LineNum, i.ReqStatusID, i.ReqStatusDate, i.AdHocFlag, i.PartID, i.PartDesc, i.BuyerPartNum, "
    "i.SupplierID, i.SupplierPartNum, i.SupplierPartNumExt, i.MfrID, i.MfrName, i.UOMID, i.CommodityID, "
    "i.CommodityAlias, i.OrderQty, i.UnitPrice, i.Taxable, i.SalesTaxPct, i.SalesTaxAmt, i.ActualPrice, "
    "i.CurrencyCode, i.PaymentMethodID, i.DeliverByDate, i.BillToID, i.BillToContactName, i.BillToContactLocation, "
    "i.BillToTelephone, i.BillToFax, i.BillToEmail, i.ShipToID, i.ShipToContactName, i.ShipToContactLocation, "
    "i.ShipToTelephone, i.ShipToFax, i.ShipToEmail, i.ShipMethodID, i.ShipFOB, i.ShipInstructions, "
    "i.SpecialInstructions, i.UserDefined1, i.UserDefined2, "
    "sa.CompanyName1 AS ShipToCompanyName1, sa.CompanyName2 AS ShipToCompanyName2, "
    "sa.CompanyName3 AS ShipToCompanyName3, sa.Address1 AS ShipToAddress1, sa.Address2 AS ShipToAddress2, "
    "sa.Address3 AS ShipToAddress3, sa.Address4 AS ShipToAddress4, sa.Address5 AS ShipToAddress5, "
    "sa.City AS ShipToCity, sa.StateOrProvince AS ShipToStateOrProvince, sa.PostalCode AS ShipToPostalCode, "
    "sa.CountryCode AS ShipToCountryCode, sa.LocaleID AS ShipToLocaleID, "
    "ba.CompanyName1 AS BillToCompanyName1, ba.CompanyName2 AS BillToCompanyName2, "
    "ba.CompanyName3 AS BillToCompanyName3, ba.Address1 AS BillToAddress1, ba.Address2 AS BillToAddress2, "
    "ba.Address3 AS BillToAddress3, ba.Address4 AS BillToAddress4, ba.Address5 AS BillToAddress5, "
    "ba.City AS BillToCity, ba.StateOrProvince AS BillToStateorProvince, ba.PostalCode AS BillToPostalCode, "
    "ba.CountryCode AS BillToCountryCode, ba.LocaleID AS BillToLocaleID, "
    "sup.Name AS SupplierName, sm.BuyerDesc AS ShipMethodDesc, uom.BuyerCode AS UOMCode, uom.BuyerDesc AS UOMName, "
    "pm.BuyerDesc AS PaymentMethodDesc, i.SmartFormID, r.BorgID, r.RequisitionerID, i.AssetMgtID, "
    "i.AssetProfileID, i.CapFlag "
    "FROM ReqItem i JOIN Req r ON r.ReqID = i.ReqID "
    "LEFT JOIN ShipTo st ON st.ShipToID = i.ShipToID LEFT JOIN Address sa ON sa.AddressID = st.AddressID "
    "LEFT JOIN BillTo bt ON bt.BillToID = i.BillToID LEFT JOIN Address ba ON ba.AddressID = bt.AddressID "
    "LEFT JOIN Supplier sup ON sup.SupplierID = i.SupplierID "
    "LEFT JOIN ShipMethod sm ON sm.ShipMethodID = i.ShipMethodID LEFT JOIN UOM uom ON uom.UOMID = i.UOMID "
    "LEFT JOIN PaymentMethod pm ON pm.PaymentMethodID = i.PaymentMethodID ";

// "ReqItem_Lst": @ReqID, @LineNum (0: every line). The line rows, by line number.
void itemLst(ado::ProcedureCall& call) {
    call.returnRows(
        std::string(kLineRow) + "WHERE i.ReqID = ? AND (CAST(? AS INTEGER) = 0 OR i.LineNum = ?) ORDER BY i.LineNum",
        {call.arg(0), call.arg(1), call.arg(1)});
}

// "ReqItem_Sel_Defaults_Rs": @BorgID, @UserID, @SupplierID, @ReqID. A new line's values for the
// supplier: the organization's bill-to and ship-to points and currency, the ship-to point's tax, the
// supplier's ship method and the user's first payment method; no row for an unknown supplier.
void itemDefaults(ado::ProcedureCall& call) {
    call.returnRows(
        "SELECT CAST(? AS INTEGER) AS ReqID, sup.SupplierID, sup.Name AS SupplierName, b.BillToID, b.ShipToID, "
        "b.CurrencyCode, CASE WHEN st.AllTaxable = 1 THEN TRUE ELSE FALSE END AS Taxable, st.SalesTaxPct, "
        "st.FOB AS ShipFOB, sup.ShipMethodID, (SELECT upm.PaymentMethodID FROM UserPaymentMethod upm "
        "WHERE upm.SysUserID = ? ORDER BY upm.Priority, upm.PaymentMethodID LIMIT 1) AS PaymentMethodID " +
            std::string(kDefaultsFrom),
        {call.arg(3), call.arg(1), call.arg(0), call.arg(2)},
        {{"Taxable", ado::adBoolean}, {"PaymentMethodID", ado::adInteger}});
}

// "ReqItem_Del": @ReqID, @LineNum. The line with its cost rows and attachments.
void itemDel(ado::ProcedureCall& call) {
    requireEditable(call, call.arg(0));
    deleteLines(call, call.arg(0), "ReqID = ? AND LineNum = ?", {call.arg(0), Variant(vb::CLng(call.arg(1)))});
}

// "ReqItem_Del_LineNums": @ReqID, @LineNums ("3,5"). The lines with their cost rows and attachments.
// Line numbers that are not whole numbers are refused, never written into the statement.
void itemDelLineNums(ado::ProcedureCall& call) {
    const auto lines = call.idList(1);
    requireEditable(call, call.arg(0));
    VariantList values{call.arg(0)};
    for (const Variant& v : ado::IdList::values(lines)) values.push_back(v);
    deleteLines(call, call.arg(0), "ReqID = ? AND LineNum IN " + ado::IdList::markers(lines.size()), values);
}

// "ReqItem_Upd"'s line columns: the insert's, in the same order, three places earlier (after
// @ReqID, @LineNum, @ReqStatusID, @ReqStatusDate), without the cost centre.
const std::vector<Source>& updateColumns() {
    static const std::vector<Source> columns = [] {
        std::vector<Source> shifted;
        for (const Source& s : kAddItemColumns)
            if (std::string_view(s.column) != "CostCenterID") shifted.push_back({s.column, s.position - 3});
        return shifted;
    }();
    return columns;
}

// "ReqItem_Upd_SpecialRequest": @ReqID, @LineNum, the line's part, quantity, price and tax (2 to 18);
// in-out @TaxOverride (19).
const std::vector<Source> kSpecialRequestUpdateColumns = {
    {"AdHocFlag", 2},    {"PartID", 3},          {"PartDesc", 4},           {"BuyerPartNum", 5},
    {"SupplierID", 6},   {"SupplierPartNum", 7}, {"SupplierPartNumExt", 8}, {"MfrID", 9},
    {"MfrName", 10},     {"UOMID", 11},          {"CommodityID", 12},       {"CommodityAlias", 13},
    {"OrderQty", 14},    {"UnitPrice", 15},      {"CurrencyCode", 16},      {"SalesTaxAmt", 17},
    {"SalesTaxPct", 18},
};

// The groups a line update carries to the requisition's other lines, by the position of their flag.
struct Cascade {
    std::size_t flag;
    std::vector<const char*> columns;
};
const std::vector<Cascade> kCascades = {
    {46, {"BillToID", "BillToContactName", "BillToTelephone", "BillToEmail", "BillToFax", "BillToContactLocation"}},
    {47, {"ShipToID", "ShipToContactName", "ShipToTelephone", "ShipToEmail", "ShipToFax", "ShipToContactLocation"}},
    {48, {"DeliverByDate"}},
    {49, {"ShipMethodID"}},
    {50, {"Taxable"}},
    {51, {"PaymentMethodID"}},
    {52, {"SpecialInstructions"}},
    {53, {"ShipInstructions"}},
    {54, {"AssetMgtID", "AssetProfileID", "CapFlag"}},
};

// What a line's tax depends on, as the line stores it ("" for no line).
std::string taxInputs(ado::ProcedureCall& call, const Variant& reqId, const Variant& lineNum) {
    const ado::ResultSet found = call.session().query(
        "SELECT OrderQty, UnitPrice, Taxable, SalesTaxPct, SupplierID, ShipToID, BillToID FROM ReqItem "
        "WHERE ReqID = ? AND LineNum = ?",
        {reqId, lineNum});
    std::string text;
    for (const auto& row : found.rowSet->rows)
        for (const Variant& v : row) text += (v.isNull() ? std::string("-") : vb::CStr(v)) + "|";
    return text;
}

// Writes the line's columns from the call's values, then whatever `more` writes (answering whether it
// changed what another line's tax depends on), under the requisition's key so two writes to its lines run
// one after the other. The tax flag (the last parameter) comes back True when a value a tax depends on
// changed on any of the requisition's lines, and stays True when it came in True: the lines of one
// transaction add up. Decided from the written line alone, read before and after, and from what `more`
// carried to the others: a call that writes N lines reads N lines, not N times all of them. A line that
// does not exist is refused, never reported as written.
void updateLine(ado::ProcedureCall& call, const std::vector<Source>& columns,
                const std::function<bool(const Variant& reqId, const Variant& lineNum)>& more = {}) {
    const std::size_t taxAt = call.argCount() - 1;
    const Variant reqId(vb::CLng(call.arg(0)));
    const Variant lineNum(vb::CLng(call.arg(1)));
    requireEditable(call, reqId);
    const std::string before = taxInputs(call, reqId, lineNum);
    std::string sets;
    VariantList values;
    for (const Source& s : columns) {
        sets += std::string(sets.empty() ? "" : ", ") + s.column + " = ?";
        values.push_back(storedValue(call, s));
    }
    values.push_back(reqId);
    values.push_back(lineNum);
    if (call.execute("UPDATE ReqItem SET " + sets + " WHERE ReqID = ? AND LineNum = ?", values) == 0)
        call.raise("No line " + vb::CStr(lineNum) + " on requisition " + vb::CStr(reqId));
    const bool othersChanged = more && more(reqId, lineNum);
    call.setOutput(taxAt,
                   Variant(vb::CBool(call.arg(taxAt)) || othersChanged || taxInputs(call, reqId, lineNum) != before));
}

// Whether another line of the requisition holds other values than the written line in the columns a tax
// depends on among `columns` (a cascade's group): carrying the group changes those lines' taxes.
bool othersTaxDiffers(ado::ProcedureCall& call, const Variant& reqId, const Variant& lineNum,
                      const std::vector<const char*>& columns) {
    std::string differs;
    for (const std::string_view column : columns) {
        if (column != "BillToID" && column != "ShipToID" && column != "Taxable") continue;
        const std::string c(column);
        differs += std::string(differs.empty() ? "" : " OR ") + "o." + c + " <> w." + c + " OR (o." + c +
                   " IS NULL) <> (w." + c + " IS NULL)";
    }
    if (differs.empty()) return false;
    return !call.session()
                .scalar(
                    "SELECT 1 FROM ReqItem o JOIN ReqItem w ON w.ReqID = o.ReqID AND w.LineNum = ? "
                    "WHERE o.ReqID = ? AND o.LineNum <> ? AND (" +
                        differs + ") LIMIT 1",
                    {lineNum, reqId, lineNum})
                .isNull();
}

// "ReqItem_Upd": the line (@ReqID to @UserDefined2), the cascade flags and in-out @TaxOverride last. Called with
// the nine flags (56 values), or with eight always False and no asset flag (55 values). The line's
// status stays what the status operations made it.
void itemUpd(ado::ProcedureCall& call) {
    const std::size_t taxAt = call.argCount() - 1;
    updateLine(call, updateColumns(), [&](const Variant& reqId, const Variant& lineNum) {
        bool taxesChanged = false;
        for (const Cascade& c : kCascades) {
            if (c.flag >= taxAt || !vb::CBool(call.arg(c.flag))) continue;
            taxesChanged = taxesChanged || othersTaxDiffers(call, reqId, lineNum, c.columns);
            std::string sets;
            VariantList values;
            for (const char* column : c.columns) {
                sets += std::string(sets.empty() ? "" : ", ") + column + " = (SELECT " + column +
                        " FROM ReqItem w WHERE w.ReqID = ? AND w.LineNum = ?)";
                values.push_back(reqId);
                values.push_back(lineNum);
            }
            values.push_back(reqId);
            values.push_back(lineNum);
            call.execute("UPDATE ReqItem SET " + sets + " WHERE ReqID = ? AND LineNum <> ?", values);
        }
        return taxesChanged;
    });
}

void itemUpdSpecialRequest(ado::ProcedureCall& call) { updateLine(call, kSpecialRequestUpdateColumns); }

// A line's stored unit price, order quantity and tax rate, read under the requisition's key lock, which the write
// takes again and holds to its end; no row for a line that does not exist (the write reports it).
ado::ResultSet storedAmounts(ado::ProcedureCall& call) {
    call.lockKey("Requisition", vb::CLng(call.arg(0)));
    return call.session().query("SELECT UnitPrice, OrderQty, SalesTaxPct FROM ReqItem WHERE ReqID = ? AND LineNum = ?",
                                {call.arg(0), call.arg(1)});
}

// Refuses a quantity or price whose line total (unit price times quantity) Currency cannot carry, or the
// requisition could no longer be totalled (11297), and one whose tax at the line's rate could not be worked out,
// or the tax pass after the write would fail with the line stored (11350). Before anything is written.
void requireLineAmounts(ado::ProcedureCall& call, const Variant& price, const Variant& quantity, const Variant& rate) {
    if (!price.isNull() && !quantity.isNull() && !withoutOverflow([&] { vb::CCur(vb::Multiply(price, quantity)); }))
        call.raiseMessage(11297, "The item total exceeds the maximum amount allowed.");
    if (!isComputableTax(rate, quantity, price)) call.raiseMessage(kReqTaxBeyondRange, kTaxBeyondRangeText);
}

// "ReqItem_Upd_OrderQty": @ReqID, @LineNum, @OrderQty, in-out @TaxOverride. Refused as above against the line's
// stored price and rate.
void itemUpdOrderQty(ado::ProcedureCall& call) {
    const ado::ResultSet line = storedAmounts(call);
    if (!line.rowSet->rows.empty())
        requireLineAmounts(call, line.rowSet->rows[0][0], call.arg(2), line.rowSet->rows[0][2]);
    updateLine(call, {{"OrderQty", 2}});
}

// "ReqItem_Upd_Prices": @ReqID, @LineNum, @UnitPrice, @ActualPrice, in-out @TaxOverride. The two prices alone,
// so whatever else another session saved on the line stays; refused as the quantity is, against the line's stored
// quantity and rate.
void itemUpdPrices(ado::ProcedureCall& call) {
    const ado::ResultSet line = storedAmounts(call);
    if (!line.rowSet->rows.empty())
        requireLineAmounts(call, call.arg(2), line.rowSet->rows[0][1], line.rowSet->rows[0][2]);
    updateLine(call, {{"UnitPrice", 2}, {"ActualPrice", 3}});
}

// "ReqItem_Upd_ApprovedTax": @ReqID, @LineNum, @SalesTaxAmt, @SalesTaxPct. Submission's own tax step for
// an approved requisition, whose lines no user edits any more: it writes a line's tax amount and rate and
// nothing else, and only while the requisition is approved, neither of them negative (a tax component
// named for a supplier computes them). The users' line writes keep refusing it.
void itemUpdApprovedTax(ado::ProcedureCall& call) {
    const Variant reqId(vb::CLng(call.arg(0)));
    const Variant lineNum(vb::CLng(call.arg(1)));
    requireApproved(call, reqId);
    const Variant amount = storedValue(call, {"SalesTaxAmt", 2});
    const Variant rate = storedValue(call, {"SalesTaxPct", 3});
    if (call.execute("UPDATE ReqItem SET SalesTaxAmt = ?, SalesTaxPct = ? WHERE ReqID = ? AND LineNum = ?",
                     {amount, rate, reqId, lineNum}) == 0)
        call.raise("No line " + vb::CStr(lineNum) + " on requisition " + vb::CStr(reqId));
}

const ado::ProcedureParameter kReqID{"@ReqID", ado::adInteger};

ado::ProcedureParameter input(const char* name, std::int32_t type, std::int32_t size = 0) {
    return {name, type, ado::adParamInput, size};
}
ado::ProcedureParameter output(const char* name, std::int32_t type) { return {name, type, ado::adParamInputOutput}; }
// A line value, named after the column it is stored in (the columns' lists are in position order).
ado::ProcedureParameter columnInput(const Source& s) { return {std::string("@") + s.column, ado::adVariant}; }

// The parameters of a line insert: the caller, the requisition, then the line's columns in order.
std::vector<ado::ProcedureParameter> insertParameters(const std::vector<Source>& columns) {
    std::vector<ado::ProcedureParameter> list{input("@BorgID", ado::adInteger), input("@UserID", ado::adInteger),
                                              input("@ReqID", ado::adInteger), input("@ReqName", ado::adVarWChar, 100),
                                              input("@LineNum", ado::adInteger)};
    if (columns.front().position == 7) {
        list.push_back(input("@ReqStatusID", ado::adInteger));
        list.push_back(input("@StatusDate", ado::adDBTimeStamp));
    }
    for (const Source& s : columns) list.push_back(columnInput(s));
    list.push_back(output("@TaxOverride", ado::adBoolean));
    list.push_back(output("@NewReqID", ado::adInteger));
    list.push_back(output("@NewLineNum", ado::adInteger));
    return list;
}

// "ReqItem_Upd"'s 56 parameters: the line, the nine cascade flags, the tax flag.
std::vector<ado::ProcedureParameter> updateParameters() {
    std::vector<ado::ProcedureParameter> list{kReqID, input("@LineNum", ado::adInteger),
                                              input("@ReqStatusID", ado::adInteger),
                                              input("@StatusDate", ado::adDBTimeStamp)};
    for (const Source& s : updateColumns()) list.push_back(columnInput(s));
    for (const char* flag : {"@BillToCasc", "@ShipToCasc", "@DateCasc", "@ShipMthCasc", "@TaxableCasc", "@PayMthCasc",
                             "@SpecInsCasc", "@ShipInsCasc", "@AssetCasc"})
        list.push_back(input(flag, ado::adBoolean));
    list.push_back(output("@TaxOverride", ado::adBoolean));
    return list;
}

std::vector<ado::ProcedureParameter> specialRequestUpdateParameters() {
    std::vector<ado::ProcedureParameter> list{kReqID, input("@LineNum", ado::adInteger)};
    for (const Source& s : kSpecialRequestUpdateColumns) list.push_back(columnInput(s));
    list.push_back(output("@TaxOverride", ado::adBoolean));
    return list;
}

}  // namespace

KX_REGISTER_PROCEDURES({
    {"ReqItem_Ins_AddItem", addItem, insertParameters(kAddItemColumns), "Adds a line to a requisition",
     ado::ProcedureAccess::WritesDeferred},
    {"ReqItem_Ins_SpecialRequest", addSpecialRequest, insertParameters(kSpecialRequestColumns),
     "Adds a special-request line to a requisition", ado::ProcedureAccess::WritesDeferred},
    {"ReqItem_Lst",
     itemLst,
     {kReqID, input("@LineNum", ado::adInteger)},
     "A requisition's lines, or one of them",
     ado::ProcedureAccess::Reads},
    {"ReqItem_Sel_Defaults_Rs",
     itemDefaults,
     {input("@BorgID", ado::adInteger), input("@UserID", ado::adInteger), input("@SupplierID", ado::adInteger), kReqID},
     "A new line's values for a supplier",
     ado::ProcedureAccess::Reads},
    {"ReqItem_Del",
     itemDel,
     {kReqID, input("@LineNum", ado::adInteger)},
     "Deletes one line",
     ado::ProcedureAccess::WritesDeferred},
    {"ReqItem_Del_LineNums",
     itemDelLineNums,
     {kReqID, input("@LineNums", ado::adVarWChar, 4000)},
     "Deletes the listed lines",
     ado::ProcedureAccess::WritesDeferred},
    {"ReqItem_Upd", itemUpd, updateParameters(), "Writes a line and carries the flagged values to the others",
     ado::ProcedureAccess::WritesDeferred},
    {"ReqItem_Upd_SpecialRequest", itemUpdSpecialRequest, specialRequestUpdateParameters(),
     "Writes a special-request line", ado::ProcedureAccess::WritesDeferred},
    {"ReqItem_Upd_OrderQty",
     itemUpdOrderQty,
     {kReqID, input("@LineNum", ado::adInteger), input("@OrderQty", ado::adDecimal),
      output("@TaxOverride", ado::adBoolean)},
     "Writes a line's order quantity",
     ado::ProcedureAccess::WritesDeferred},
    {"ReqItem_Upd_ApprovedTax",
     itemUpdApprovedTax,
     {kReqID, input("@LineNum", ado::adInteger), input("@SalesTaxAmt", ado::adCurrency),
      input("@SalesTaxPct", ado::adSingle)},
     "Writes the tax of an approved requisition's line"},
    {"ReqItem_Upd_Prices",
     itemUpdPrices,
     {kReqID, input("@LineNum", ado::adInteger), input("@UnitPrice", ado::adCurrency),
      input("@ActualPrice", ado::adCurrency), output("@TaxOverride", ado::adBoolean)},
     "Writes a line's unit and actual price",
     ado::ProcedureAccess::WritesDeferred},
});

}  // namespace kx::db
