/*
 * Adjusts a purchase order in reconciliation: adds an alternate part, marks lines deleted, changes
 * quantities, shows header and lines as text and finally accepts the order. Apart from the
 * currency formatter, each member creates its own reconciling service object, so nothing loaded by
 * one call is there for the next. Within a call that object does hold state: GetItems or GetHeader
 * fills it, its lines or header are then read or marked, and UpdateItems writes the marks. Most
 * members raise a refusal as a failure, while the two deletions can hand back a plain false.
 */
#include "Server/KxUI/UIReconPO.h"

#include <utility>
#include <vector>

#include "Outside/KxLocale/KxLocale03.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Server/KxUI/DisplayBuilder.h"
#include "Server/KxUtility/Util.h"
#include "Server/References/KxPO03.h"
#include "Server/References/KxRecPO03.h"

namespace kx::ui {
namespace {

constexpr const char* kService = "KxRecPO03.ReconcileOrder";

// A line number below 1 names no line: the service would answer every line and the first would be
// deleted in its place.
constexpr std::int16_t kNoLineToDelete = 11616;

}  // namespace

// The location is passed as a finished text, so failures during construction are recorded under
// exactly this string.
UIReconPO::UIReconPO() : FacadeFrame("UIReconPO", Deferred{}) {
    initialiseAt(
        "UIWF::Class_Initialize", [this] { makeErrorObject(); }, Logging::Always);
}

// Builds one new order line from the chosen row of alternates and adds it through the reconciling
// service. The existing line p_lLineNum only lends its taxable flag; it is neither changed nor
// removed here.
bool UIReconPO::AddAltItem(const std::shared_ptr<IKxSession>& p_oSession, std::int32_t p_lPOID, std::int32_t p_lLineNum,
                           std::int32_t p_lAltPosition, const Variant& p_rsAltItems, Variant& p_CustomData) {
    return run("AddAltItem", [&] {
        // The page's own recordset: it finds it standing on the chosen row afterwards.
        auto& alternates = utility::required(queryInterface<ado::Recordset>(p_rsAltItems.deref().rawObject()));
        // Positions count from 1, so 1 is the first alternate.
        alternates.setAbsolutePosition(p_lAltPosition);
        const auto order = create<IPurchaseOrder>("KxPO03.PurchaseOrder");
        // Its answer is not tested: a refused or missing line shows as the missing recordset below.
        const auto orderLine = order->GetItemsRS(p_oSession, p_lPOID, p_lLineNum);
        const auto alternate = [&](const char* column) { return alternates.Collect(Variant(column)); };
        // Texts and the order line's taxable flag read Null as the order's own line records read them (empty
        // text, 0): a catalogue part without a number extension, or a line never flagged, is ordinary data.
        // A Null price, part, supplier or commodity still fails: such a row names no part to order.
        const auto text = [&](const char* column) {
            const Variant value = alternate(column);
            return Variant(vb::NullToString(value));
        };
        // For the ids, which must be real numbers: unlike text, it gives a Null no substitute.
        const auto whole = [&](const char* column) { return Variant(vb::CLng(alternate(column))); };
        // Currency keeps four decimals, so 12.34567 becomes 12.3457. The one converted value
        // serves as both ActualPrice and UnitPrice, so the new line starts with the two equal.
        const Variant price(vb::CCur(alternate("ActualUnitPrice")));
        // Several properties take their value from a column of another name: CommodityAlias from
        // CommodityName, PartDesc from ShortDesc, UOMID from UnitofMeasure, CurrencyCode from
        // ActualCurrencyCode. Both quantities start at 0.
        const auto line = create<IPOItem>("KxPO03.POItem");
        // Read in the order they are set; the first value that does not convert ends the call unsaved.
        const std::pair<const char*, Variant> values[] = {
            {"ActualPrice", price},
            {"AdHocFlag", Variant(false)},
            {"BackOrderQty", Variant(0)},
            {"BuyerPartNum", text("BuyerPartNum")},
            {"CommodityAlias", text("CommodityName")},
            {"CommodityID", whole("CommodityID")},
            {"CurrencyCode", text("ActualCurrencyCode")},
            {"MfrName", text("MfrName")},
            {"OrderQty", Variant(0)},
            {"PartDesc", text("ShortDesc")},
            {"PartID", whole("PartID")},
            {"SupplierID", whole("SupplierID")},
            {"SupplierPartNum", text("SupplierPartNum")},
            {"SupplierPartNumExt", text("SupplierPartNumExt")},
            {"Taxable", Variant(utility::Util::NullToLong(utility::required(orderLine).Collect(Variant("Taxable"))))},
            {"UnitPrice", price},
            {"UOMID", text("UnitofMeasure")},
        };
        // Reached only when every value above has converted, so the line is not left half filled
        // by a bad column.
        for (const auto& [name, value] : values) line->LetProperty(name, value);
        // The service takes a collection, so even a single line is wrapped in one.
        const auto lines = create<IPOItems>("KxPO03.POItems");
        lines->Add(line, "", p_CustomData);
        const auto service = create<IReconcileOrder>(kService);
        if (!service->AddItems(p_oSession, p_lPOID, 0, lines, p_CustomData)) raiseBusinessFailure(*service);
        return true;
    });
}

bool UIReconPO::DeleteItem(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_lPOID,
                           std::int32_t p_lLineNum, Variant& p_CustomData) {
    return run("DeleteItem", [&] {
        // Tested before the service is created, so a bad number loads and marks nothing.
        if (p_lLineNum < 1)
            raiseMessage(p_objSession, kNoLineToDelete,
                         "Invalid line number. The line to delete must be numbered 1 or more.");
        const auto service = create<IReconcileOrder>(kService);
        // Its answer is not examined: without the line the first member cannot be read, which fails.
        service->GetItems(p_objSession, p_lPOID, p_lLineNum, p_CustomData);
        utility::required(service->ReconcileItems()->Item(Variant(1))).LetProperty("Deleted", Variant(true));
        // Must be the same service object that loaded the line, since that one holds the mark. Its
        // answer is returned as it is: a refusal is false, not a raised failure.
        return service->UpdateItems(p_objSession, p_CustomData);
    });
}

bool UIReconPO::DeleteItems(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_lPOID,
                            Variant& p_CustomData) {
    return run("DeleteItems", [&] {
        const auto service = create<IReconcileOrder>(kService);
        // Line number 0 loads every line of the order. A refusal ends the call with false before
        // anything is marked.
        if (!service->GetItems(p_objSession, p_lPOID, 0, p_CustomData)) return false;
        IReconcileItems& lines = utility::required(service->ReconcileItems());
        const std::int32_t count = lines.Count();
        // Members count from 1: three lines are marked as 1, 2 and 3. All marks are set before the
        // single UpdateItems, so the lines go to the service together. With no lines the loop does
        // nothing and UpdateItems is still called.
        for (std::int32_t i = 1; i <= count; ++i)
            utility::required(lines.Item(Variant(i))).LetProperty("Deleted", Variant(true));
        return service->UpdateItems(p_objSession, p_CustomData);
    });
}

// The last parameter is unnamed because it is accepted but not used.
std::string UIReconPO::GetFormatCurrency(std::int32_t p_lLocale, const std::string& p_sCurrCode, double p_dUnitPrice,
                                         Variant&) {
    // The failure keeps the text held at that moment: "0" once the formatter exists.
    static const std::string formatterFailed = "0";
    // Kept outside run() so that the text survives a failure: it is empty when the formatter
    // cannot be created, and "0" when the formatting itself fails.
    std::string result;
    run("GetFormatCurrency", [&] {
        const auto numbers = queryInterface<INumberFormatter>(createObject("KxLocale03.NumberFormatter"));
        // Set before the formatting call, because an exception there skips the assignment that
        // follows and leaves this text standing.
        result = formatterFailed;
        result = numbers->FormatCurrency(p_lLocale, p_sCurrCode, p_dUnitPrice);
        return true;
    });
    return result;
}

bool UIReconPO::UpdateItemsQtys(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                                Variant& p_LineNumbers, Variant& p_ShippedQtys, Variant& p_BackOrderQtys,
                                Variant& p_CustomData) {
    // runAt takes the complete location where run takes the member name, so failures here are
    // recorded under this exact text.
    return runAt("UIReq::UpdateItemsQtys", [&] {
        // Copies: the page's variables are never changed.
        const Variant lines = p_LineNumbers.deref(), shipped = p_ShippedQtys.deref(),
                      backOrdered = p_BackOrderQtys.deref();
        // The three lists go on as they came, without being split, counted or converted here.
        const auto service = create<IReconcileOrder>(kService);
        if (!service->UpdateItemsQtys(p_Session, p_POID, lines, shipped, backOrdered, p_CustomData))
            raiseBusinessFailure(*service);
        return true;
    });
}

std::shared_ptr<ado::Recordset> UIReconPO::GetRecPOHeader(const std::shared_ptr<IKxSession>& p_Session,
                                                          std::int32_t p_POID, Variant& p_CustomData) {
    return run("GetRecPOHeader", [&] {
        const auto service = create<IReconcileOrder>(kService);
        // Loads the header into the service object. ReconcileHeader below hands that one out, so
        // the order of the two calls matters.
        if (!service->GetHeader(p_Session, p_POID, "", p_CustomData)) raiseBusinessFailure(*service);
        IReconcileHeader& header = utility::required(service->ReconcileHeader());
        // Read once and used twice: as the currency the three amounts are formatted in, and as a
        // column of its own.
        const Variant currency = header.Property("CurrencyCode");
        DisplayBuilder display(factory(), p_Session, p_CustomData);
        const auto amount = [&](const char* name) {
            return Variant(display.FormatCurrency(currency, header.Property(name)));
        };
        // The amounts are finished text in the user's format and no longer fit for calculation;
        // SupplierID stays a number.
        return oneRow({{"PONum", ado::adVarWChar, 100, Variant(vb::CStr(header.Property("PONum")))},
                       {"Supplier", ado::adVarWChar, 100, Variant(vb::CStr(header.Property("Supplier")))},
                       {"SupplierID", ado::adInteger, 0, Variant(vb::CLng(header.Property("SupplierID")))},
                       {"CurrencyCode", ado::adVarWChar, 10, Variant(vb::CStr(currency))},
                       {"SubTotal", ado::adVarWChar, 50, amount("SubTotal")},
                       {"TotalTaxAmt", ado::adVarWChar, 50, amount("TotalTaxAmt")},
                       {"TotalAmtDue", ado::adVarWChar, 50, amount("TotalAmtDue")}});
    });
}

std::shared_ptr<ado::Recordset> UIReconPO::GetItemsRs(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                                                      std::int32_t p_LineNumber, Variant& p_CustomData) {
    return runAt("UIReq::GetItemsRs", [&]() -> std::shared_ptr<ado::Recordset> {
        const auto service = create<IReconcileOrder>(kService);
        const auto lines = service->GetItemsRs(p_Session, p_POID, p_LineNumber, p_CustomData);
        // The failure is tested before the missing recordset, so nullptr is returned only when the
        // service succeeded without lines.
        if (!service->Success()) raiseBusinessFailure(*service);
        if (!lines) return nullptr;
        DisplayBuilder display(factory(), p_Session, p_CustomData);
        // Both prices in the line's currency (the view's "CurrencyCode"); "POCurrencyCode" is not shown.
        std::vector<DisplayBuilder::Column> columns = {display.currencyColumn("UIDisplay_UnitPrice", "UnitPrice"),
                                                       display.currencyColumn("UIDisplay_ActualPrice", "ActualPrice")};
        // Each quantity gets a text column beside its source: OrderQty is shown as
        // UIDisplay_OrderQty. A further quantity needs only its name in this list.
        for (const char* quantity :
             {"OrderQty", "BackOrderQty", "ShippedQty", "InStockQty", "POOrderQty", "POBackOrderQty"})
            columns.push_back(display.numberColumn(std::string("UIDisplay_") + quantity, quantity));
        return display.allRows(*lines, columns);
    });
}

// Sends only the order's id: the new service object knows nothing of earlier calls, so changes
// must already have been stored through the other members.
bool UIReconPO::SubmitRecPO(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, Variant& p_CustomData) {
    return run("SubmitRecPO", [&] {
        const auto service = create<IReconcileOrder>(kService);
        if (!service->Accept(p_Session, p_POID, p_CustomData)) raiseBusinessFailure(*service);
        return true;
    });
}

const DispatchTable& UIReconPO::dispatchTable() const {
    // Defaults fill the last parameters. GetItemsRs has two, so a caller may leave out the line
    // number as well, which is then 0.
    const Variant custom = Variant::missing();
    static const DispatchTable table = Dispatch<UIReconPO>()
                                           .extends(facadeMembers())
                                           .method("AddAltItem", &UIReconPO::AddAltItem, {custom})
                                           .method("DeleteItem", &UIReconPO::DeleteItem, {custom})
                                           .method("DeleteItems", &UIReconPO::DeleteItems, {custom})
                                           .method("GetFormatCurrency", &UIReconPO::GetFormatCurrency, {custom})
                                           .method("UpdateItemsQtys", &UIReconPO::UpdateItemsQtys, {custom})
                                           .method("GetRecPOHeader", &UIReconPO::GetRecPOHeader, {custom})
                                           .method("GetItemsRs", &UIReconPO::GetItemsRs, {Variant(0), custom})
                                           .method("SubmitRecPO", &UIReconPO::SubmitRecPO, {custom})
                                           .build();
    return table;
}

// Callers create the facade by this name; changing it breaks them even when the class stays the
// same.
KX_REGISTER_CLASS("KxUI03.UIReconPO", UIReconPO);

}  // namespace kx::ui
