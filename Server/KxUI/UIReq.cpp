/*
 * Serves the requisition pages: lists, favourites, adding and changing lines, locks, totals, the
 * cart box and the log. A member makes its own service object inside run, calls it, and either
 * raises the refusal from that object's error or, in a few members, answers a quiet False. Numbers
 * typed by the user are read and range-checked before they are written to a line. Lists and rows
 * pass through a DisplayBuilder, whose extra columns are lambdas working on the current row, with
 * formatters and converters held in locals of the call. Values handed back through the page's
 * variables are mostly set only after the steps that can fail; the log member is the exception.
 */
#include "Server/KxUI/UIReq.h"

#include <functional>
#include <string_view>
#include <vector>

#include "Database/procedures/DocumentStatus.h"
#include "Outside/KxLocale/KxLocale03.h"
#include "Platform/ado/AdoErrors.h"
#include "Platform/ado/Fields.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Decimal.h"
#include "Platform/com/SafeArray.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbDate.h"
#include "Platform/com/VbString.h"
#include "Server/KxUI/DisplayBuilder.h"
#include "Server/KxUI/UITools.h"
#include "Server/KxUI/UIUtil.h"
#include "Server/KxUtility/Util.h"
#include "Server/References/KxReq03.h"

namespace kx::ui {
namespace {

constexpr std::int32_t kStoredZone = 15;  // the zone dates are stored in
// The requisition answers a list without rows with this refusal; a page shows it as an empty page.
constexpr std::int32_t kEmptyRequisitionList = vbObjectError + 11210;

// Default texts that go to raiseMessage beside a message number. The number tells the members
// apart while the text is shared: the quantity text goes with 11601, 11602, 11603 and 11605, the
// price text with 11600 and 11604, the conversion text with 11606 and 11607.
const std::string kInvalidPrice = "Estimated Unit Price is an invalid amount.";
const std::string kNoConversion = "Unable to convert unit price to local currency.";
const std::string kInvalidQuantity = "Order Quantity is an invalid number.";

// The fast add and the favourite add put this currency on the new line. The special request
// members write the currency the page sent instead, because there the user enters the price as
// well.
Variant sessionCurrency(const std::shared_ptr<IKxSession>& session) {
    return Variant(utility::required(session).BorgCurrencyCode());
}

// Makes the formatter on first use and keeps it in the caller's pointer, so a list of many rows
// makes one object and a list without rows makes none. The reference is good only as long as that
// pointer lives.
INumberFormatter& numberFormatter(std::shared_ptr<INumberFormatter>& made) {
    if (!made) made = queryInterface<INumberFormatter>(createObject("KxLocale03.NumberFormatter"));
    return *made;
}

// The converter of one call: the call's lines share each rate's one read.
ICurrencyConverter& currencyConverter(std::shared_ptr<ICurrencyConverter>& made) {
    // The switch is set once, right after the converter is made. The pointer is a local of
    // GetItemsRs or GetItemDetails, so the rates it has read go away with the call and the next
    // call reads them again.
    if (!made) {
        made = queryInterface<ICurrencyConverter>(createObject("KxLocale03.CurrencyConverter"));
        made->setReadEachRateOnce(true);
    }
    return *made;
}

// A delivery point's address from the line row's columns of that prefix ("BillTo", "ShipTo"), laid out
// for the point's own locale. What the point leaves out is Null in the row and counts as empty text,
// so a point with one address line (or a line without a point) shows what it has.
std::string pointAddress(ado::Recordset& row, const std::string& prefix) {
    // The column name is the prefix followed by the part: "ShipTo" and "City" read the column
    // ShipToCity. A new prefix therefore needs the full set of columns in the row.
    const auto part = [&](const char* name) {
        const Variant v = row.Collect(Variant(prefix + name));
        return vb::NullToString(v);
    };
    // The locale goes through a Null conversion like the texts, because a line without a delivery
    // point has Null there too and the layout still has to be called.
    return UIUtil::FormatAddress(utility::Util::NullToLong(row.Collect(Variant(prefix + "LocaleID"))), part("Address1"),
                                 part("Address2"), part("Address3"), part("Address4"), part("Address5"), part("City"),
                                 part("StateOrProvince"), part("PostalCode"), part("CountryCode"));
}

// The deliver-by date the detail page proposes: one on a calendar day before the conversion date's
// (or none: the zero date) becomes three days after the conversion date, time of day included.
Date proposedDeliverBy(const Variant& stored, Date now) {
    const Date date = utility::Util::NullToDate(stored);
    // DateDiff with "d" counts calendar days, not spans of 24 hours. With now at 10 March 15:00, a
    // stored 10 March 01:00 gives 0 and is kept, though it is past; a stored 9 March 23:59 gives
    // -1 and becomes 13 March 15:00.
    return vb::DateDiff("d", now, date) < 0 ? vb::DateAdd("d", 3, now) : date;
}

// The position (from 0) of the line among all lines of the requisition, in line order: where the
// quick check put its answer.
std::int32_t linePosition(IRequisition& req, const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                          std::int32_t lineNumber, const Variant& customData) {
    const auto all = req.GetItemsRs(session, reqId, 0, customData);
    if (!req.Success()) utility::raiseFailureOf(req);
    std::int32_t k = 0;
    // The test of the pointer comes first, so a requisition that gives no recordset simply runs no
    // turn of the loop and ends at the error below.
    for (; all && !all->Eof(); all->MoveNext(), ++k)
        if (vb::CLng(all->Collect(Variant("LineNum"))) == lineNumber) return k;
    // A line that is not in the list ends the call here. A made-up position would show the stock
    // and price of some other line.
    raiseVbError(vbErrSubscriptOutOfRange);
}

// The requisition list's columns, for the page of a list without rows: the requisition gives no
// recordset then, and a page still gets every column it reads. The same as "ReqListView_Lst" returns.
std::shared_ptr<ado::Recordset> emptyRequisitionList() {
    struct Column {
        const char* name;
        std::int32_t type;
        std::int32_t size;
    };
    // Only the text columns carry a size; integers and time stamps have a fixed one, so theirs is
    // 0. A column added to the filled list has to be added here as well, or pages that read it
    // would fail just when the list is empty.
    static constexpr Column columns[] = {{"ReqID", ado::adInteger, 0},
                                         {"ReqNum", ado::adVarWChar, 50},
                                         {"ReqName", ado::adVarWChar, 100},
                                         {"BorgID", ado::adInteger, 0},
                                         {"BorgName", ado::adVarWChar, 100},
                                         {"ReqStatusID", ado::adInteger, 0},
                                         {"ReqStatusDesc", ado::adVarWChar, 100},
                                         {"ReqStatusDate", ado::adDBTimeStamp, 0},
                                         {"RequisitionerID", ado::adInteger, 0},
                                         {"RequisitionerName", ado::adVarWChar, 100},
                                         {"SubmitterID", ado::adInteger, 0},
                                         {"CreateDate", ado::adDBTimeStamp, 0},
                                         {"SubmitDate", ado::adDBTimeStamp, 0}};
    auto list = std::make_shared<ado::Recordset>();
    // A recordset built by hand needs the client cursor, and its fields have to be appended while
    // it is still closed; Open without a source then gives an open recordset with these columns
    // and no row.
    list->setCursorLocation(ado::adUseClient);
    const auto fields = list->Fields();
    for (const Column& c : columns) fields->Append(c.name, c.type, c.size, ado::adFldIsNullable);
    list->Open(Variant::missing(), Variant::missing(), ado::adOpenStatic, ado::adLockReadOnly, ado::adCmdUnspecified);
    return list;
}

// The cart box's one row of display texts.
std::shared_ptr<ado::Recordset> cartRow(const Variant& name, const Variant& created, const Variant& lines,
                                        const Variant& total) {
    // All four columns are text, the line count and the total too, because they arrive already
    // formatted for the user's locale. A page must not calculate with them.
    return oneRow({{"ReqName", ado::adVarWChar, 100, name},
                   {"CreateDate", ado::adVarWChar, 100, created},
                   {"ItemCount", ado::adVarWChar, 10, lines},
                   {"Total", ado::adVarWChar, 50, total}});
}

DisplayBuilder::Column displayDate(DisplayBuilder& display, std::int32_t dateFormat, const char* name,
                                   const char* stored) {
    // The column keeps a reference to the display builder and the bare pointer to the stored
    // column's name. The builder has to outlive the column, and the name has to be a literal or
    // something that lives as long. The date format is read once by the caller and copied in, not
    // looked up for every row.
    return {name, ado::adVarWChar, 100, [&display, dateFormat, stored](ado::Recordset& row) {
                return Variant(display.FormatDisplayDate(row.Collect(Variant(stored)), dateFormat));
            }};
}

}  // namespace

// One object serves one call. The item, the header and the error a member reads afterwards belong
// to the object that did the work, so a member has to keep this pointer and not ask for a second
// one halfway.
std::shared_ptr<IRequisition> UIReq::requisition() { return create<IRequisition>("KxReq03.Requisition"); }

// The common form of the members that need only a yes or no. A false from the service is raised
// with its error, so a lambda given here cannot answer a quiet False; members that need one call
// run themselves.
bool UIReq::serviceCall(std::string_view member, Source source, const std::function<bool(IRequisition&)>& call) {
    return run(
        member,
        [&] {
            const auto req = requisition();
            if (!call(*req)) raiseBusinessFailure(*req, source);
            return true;
        },
        false);
}

// --- List pages

std::shared_ptr<ado::Recordset> UIReq::GetListPage(const std::shared_ptr<IKxSession>& p_objSession,
                                                   const std::string& p_sUserName, const std::string& p_sBorgName,
                                                   const std::string& p_sSortBy, const std::string& p_sStatusList,
                                                   std::int32_t p_lPage, Variant& p_CustomData) {
    return run("GetListPage", [&] {
        DisplayBuilder display(factory(), p_objSession, p_CustomData);
        const auto req = requisition();
        auto rows = req->GetList(p_objSession, p_sUserName, p_sBorgName, p_sSortBy, p_sStatusList, p_CustomData);
        if (!req->Success()) {
            // The number compared includes vbObjectError, -2147221504, so the empty list is told
            // by -2147210294 and not by 11210. Every other refusal is raised; only this one is
            // replaced by a list with columns and no rows.
            if (req->Error()->Number() != kEmptyRequisitionList) raiseBusinessFailure(*req, Source::Empty);
            rows = emptyRequisitionList();
        }
        // Read once, before the rows are walked, and shared by both date columns.
        const std::int32_t dateFormat = display.ReadDateFormatCode();
        return display.page(utility::required(rows),
                            {displayDate(display, dateFormat, "UIDisplay_CreateDate", "CreateDate"),
                             displayDate(display, dateFormat, "UIDisplay_SubmitDate", "SubmitDate")},
                            p_lPage);
    });
}

bool UIReq::GetTemplateList(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqStatusID,
                            std::int32_t p_lPageNum, Variant& rsTemplateList, Variant& p_CustomData) {
    return run(
        "GetTemplateList",
        [&] {
            const auto templates = create<ITemplates>("KxReq03.Templates");
            const auto rows = templates->GetList(p_Session, p_ReqStatusID, p_CustomData);
            // A refusal and an empty list are kept apart. The refusal is raised with its error,
            // while no rows give a quiet False below; in both cases the page's rsTemplateList
            // stays as it was passed.
            if (!templates->Success()) raiseBusinessFailure(*templates);
            // No template of the kind: no recordset, or one without rows.
            if (ado::holdsNoRow(rows)) return false;
            DisplayBuilder display(factory(), p_Session, p_CustomData);
            // The recordset goes back through a Variant of the page, so it is wrapped as an
            // object. The assignment happens only once the page has been built, and no extra
            // columns are asked for.
            rsTemplateList = Variant(ObjectPtr(display.page(*rows, {}, p_lPageNum)));
            return true;
        },
        false);
}

// --- Favourites and cost distributions

bool UIReq::FavoriteAdd(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_PartBaseID,
                        Variant& p_CustomData) {
    return run(
        "FavoriteAdd",
        [&] {
            const auto favourites = create<IFavoriteItems>("KxReq03.FavoriteItems");
            // AddNew takes the part from the object's property, so it has to be set first on this
            // same object; Delete in the next member takes the part as an argument.
            favourites->LetProperty("PartBaseID", Variant(p_PartBaseID));
            // The service's answer is returned as it is, here and in FavoriteDelete. A False from
            // the service raises nothing in either member.
            return favourites->AddNew(p_Session, p_CustomData);
        },
        false);
}

bool UIReq::FavoriteDelete(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_PartBaseID,
                           Variant& p_CustomData) {
    return run(
        "FavoriteDelete",
        [&] {
            return create<IFavoriteItems>("KxReq03.FavoriteItems")->Delete(p_objSession, p_PartBaseID, p_CustomData);
        },
        false);
}

std::shared_ptr<ado::Recordset> UIReq::GetFavoriteListPage(const std::shared_ptr<IKxSession>& p_objSession,
                                                           std::int32_t p_lPage, Variant& p_CustomData) {
    return run("GetFavoriteListPage", [&] {
        const std::int32_t locale = utility::required(p_objSession).LocaleID();
        const auto favourites = create<IFavoriteItems>("KxReq03.FavoriteItems");
        const auto rows = favourites->GetList(p_objSession, p_CustomData);
        if (!favourites->Success()) raiseBusinessFailure(*favourites, Source::Empty);
        DisplayBuilder display(factory(), p_objSession, p_CustomData);
        std::shared_ptr<INumberFormatter> formatter;
        // Each row is written in its own currency, so one page can show euros beside dollars,
        // while the locale is the user's for all rows. The lambda refers to the formatter and the
        // locale of this call and must not be kept beyond it.
        const DisplayBuilder::Column price{
            "UIDisplay_UnitPrice", ado::adVarWChar, 100, [&](ado::Recordset& row) {
                return Variant(numberFormatter(formatter).FormatCurrency(
                    locale, vb::Trim(vb::CStr(row.Collect(Variant("DisplayCurrencyCode")))),
                    vb::CDbl(row.Collect(Variant("DisplayUnitPrice")))));
            }};
        return display.page(utility::required(rows), {price}, p_lPage);
    });
}

std::shared_ptr<ado::Recordset> UIReq::GetListCostCenter(const std::shared_ptr<IKxSession>& p_Session,
                                                         std::int32_t p_ReqID, Variant& p_CustomData) {
    return run("GetListCostCenter", [&] {
        // The recordset is passed on as the service gave it; Success is not asked here.
        return create<IReqCostDistribs>("KxReq03.ReqCostDistribs")
            ->GetListCostCenters(p_Session, p_ReqID, p_CustomData);
    });
}

std::shared_ptr<ado::Recordset> UIReq::GetListCostDistribs(const std::shared_ptr<IKxSession>& p_Session,
                                                           std::int32_t p_ReqID, std::int32_t p_LineNumber,
                                                           Variant& p_CustomData) {
    return run("GetListCostDistribs", [&] {
        const auto distributions = create<IReqCostDistribs>("KxReq03.ReqCostDistribs");
        // Two steps on one object: GetList says whether the distributions can be had and carries
        // the error if not, and GetListRs then gives the recordset for the same requisition and
        // line.
        if (!distributions->GetList(p_Session, p_ReqID, p_LineNumber, p_CustomData))
            raiseBusinessFailure(*distributions);
        return distributions->GetListRs(p_Session, p_ReqID, p_LineNumber, p_CustomData);
    });
}

bool UIReq::SaveCostDistribs(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                             std::int32_t p_LineNumber, const Variant& p_CostCenterID, const Variant& p_Percent,
                             const std::string& p_Delimiter, Variant& p_CustomData) {
    return run(
        "SaveCostDistribs",
        [&] {
            const auto distributions = create<IReqCostDistribs>("KxReq03.ReqCostDistribs");
            // Both lists and their delimiter go on unsplit. A caller that leaves the delimiter out
            // gets ";" from the dispatch table, so lists written with another sign have to name
            // it.
            if (!distributions->SaveCostCenters(p_Session, p_ReqID, p_LineNumber, p_CostCenterID, p_Percent,
                                                p_Delimiter, p_CustomData))
                raiseBusinessFailure(*distributions);
            return true;
        },
        false);
}

// --- Adding and changing lines

// Strict: the whole text is a number of the session's locale, or the member's own message before
// anything is written. A Variant without a text form (Null) fails as the conversion does.
double UIReq::parsed(const std::shared_ptr<IKxSession>& session, const Variant& text, std::int16_t message,
                     const std::string& defaultText) {
    // The locale decides what the text means: "1,5" is one and a half for a German user, while
    // another locale may read the comma as a grouping sign. That is why the text goes to the
    // formatter and not to a plain conversion.
    const std::int32_t locale = utility::required(session).LocaleID();
    const std::string typed = vb::CStr(text);
    std::shared_ptr<INumberFormatter> reader;
    double value = 0;
    // Zero is the one answer that means the text was read. Any other ends the call with the
    // member's own message, so a caller of parsed never sees a value that was not read.
    if (numberFormatter(reader).ParseNumber(locale, typed, value) != 0) raiseMessage(session, message, defaultText);
    return value;
}

// The value `make` gives of a number entered, or the member's own message for one beyond what the value holds
// (the conversion's overflow), before anything is written.
Variant UIReq::withinRange(const std::shared_ptr<IKxSession>& session, std::int16_t message, const std::string& text,
                           const std::function<Variant()>& make) {
    // The conversion runs inside withoutOverflow, and its result is kept only when it went
    // through. The message number and text are those used for unreadable input, so the user sees
    // one message for both cases.
    Variant value;
    if (!withoutOverflow([&] { value = make(); })) raiseMessage(session, message, text);
    return value;
}

// Rounded half to even at four places as a decimal, as the requisition rounds the quantities it reads.
Variant UIReq::enteredQuantity(const std::shared_ptr<IKxSession>& session, const Variant& text, std::int16_t message) {
    // Two checks follow each other: the text must be a number, and the number must fit a decimal.
    // Ties go to the even digit at the fourth place, so 0.03125 becomes 0.0312 and 0.09375 becomes
    // 0.0938.
    const double quantity = parsed(session, text, message, kInvalidQuantity);
    return withinRange(session, message, kInvalidQuantity,
                       [&] { return Variant(Decimal::fromDouble(quantity).roundedTo(4)); });
}

// Currency by the run-time's exact conversion (four places, halves to even), never through text.
Variant UIReq::enteredPrice(const std::shared_ptr<IKxSession>& session, const Variant& text, std::int16_t message) {
    const double price = parsed(session, text, message, kInvalidPrice);
    // A Currency holds at most 922,337,203,685,477.5807. A typed 1000000000000000 can be read as a
    // double but overflows here, and the page gets the same message as for text that is no number.
    return withinRange(session, message, kInvalidPrice, [&] { return Variant(vb::CCur(Variant(price))); });
}

// Reads the new line back after an add and gives the page its keys. It has to be called with the
// object that did the add, because the keys are found in that object's item.
void UIReq::handBackKeys(IRequisition& req, const std::shared_ptr<IKxSession>& session, Variant& reqId,
                         Variant& lineNum, Variant& smartFormId, const Variant& customData) {
    // The add members set no line number on the item, so the number is known only from the item
    // after the add. The requisition number is taken from there as well, not from the page's
    // variable.
    const auto added = req.Item();
    if (!req.GetItem(session, vb::CLng(added->Property("ReqID")), vb::CLng(added->Property("LineNum")), customData))
        raiseBusinessFailure(req);
    // Item is asked for again because GetItem has loaded the stored line meanwhile; the form ID
    // comes from that line.
    const auto stored = req.Item();
    // All three values are converted before the first is handed over. If the form ID cannot be
    // converted, the page's variables all keep what they held.
    const Variant newReq(vb::CLng(stored->Property("ReqID")));
    const Variant newLine(vb::CLng(stored->Property("LineNum")));
    const Variant newForm(vb::CLng(stored->Property("SmartFormID")));
    reqId = newReq;
    lineNum = newLine;
    smartFormId = newForm;
}

// Adds a line named by supplier, part number and unit. The values are set on the item of the
// requisition object and AddItemFastAdd then works from that item, so both have to belong to one
// object.
bool UIReq::AddItemFastAdd(const std::shared_ptr<IKxSession>& p_Session, Variant& p_ReqID, std::int32_t p_SupplierID,
                           const std::string& p_SupplierPartNum, const std::string& p_SupplierPartNumExt,
                           const std::string& p_OrderQty, const std::string& p_UOMID, Variant& p_LineNum,
                           Variant& p_SmartFormID, Variant& p_CustomData) {
    return run(
        "AddItemFastAdd",
        [&] {
            const auto req = requisition();
            // The quantity is read before the item is touched: a text that is no number ends the
            // call with nothing set and nothing added.
            const Variant quantity = enteredQuantity(p_Session, Variant(p_OrderQty), 11602);
            const auto item = req->Item();
            item->LetProperty("ReqID", Variant(vb::CLng(p_ReqID)));
            item->LetProperty("SupplierID", Variant(p_SupplierID));
            item->LetProperty("SupplierPartNum", Variant(p_SupplierPartNum));
            item->LetProperty("SupplierPartNumExt", Variant(p_SupplierPartNumExt));
            item->LetProperty("OrderQty", quantity);
            item->LetProperty("UOMID", Variant(p_UOMID));
            item->LetProperty("CurrencyCode", sessionCurrency(p_Session));
            // False here and in AddItemFavorite, True for a special request, whose part the user
            // describes in the page.
            item->LetProperty("AdHocFlag", Variant(false));
            if (!req->AddItemFastAdd(p_Session, "", p_CustomData)) raiseBusinessFailure(*req);
            handBackKeys(*req, p_Session, p_ReqID, p_LineNum, p_SmartFormID, p_CustomData);
            return true;
        },
        false);
}

// The part is named by p_PartBaseID in the call itself. The item gets only requisition, quantity,
// currency and the flag; supplier, part number, unit and price are not set here.
bool UIReq::AddItemFavorite(const std::shared_ptr<IKxSession>& p_Session, Variant& p_ReqID, std::int32_t p_PartBaseID,
                            const std::string& p_OrderQty, Variant& p_LineNum, Variant& p_SmartFormID,
                            Variant& p_CustomData) {
    return run(
        "AddItemFavorite",
        [&] {
            const auto req = requisition();
            // The same check as in the fast add under a different message number, so the message
            // belongs to the page the user typed in.
            const Variant quantity = enteredQuantity(p_Session, Variant(p_OrderQty), 11603);
            const auto item = req->Item();
            item->LetProperty("ReqID", Variant(vb::CLng(p_ReqID)));
            item->LetProperty("OrderQty", quantity);
            item->LetProperty("CurrencyCode", sessionCurrency(p_Session));
            item->LetProperty("AdHocFlag", Variant(false));
            if (!req->AddItemFavorite(p_Session, p_PartBaseID, "", p_CustomData)) raiseBusinessFailure(*req);
            handBackKeys(*req, p_Session, p_ReqID, p_LineNum, p_SmartFormID, p_CustomData);
            return true;
        },
        false);
}

// Adds a line whose part the user describes by hand, so description, maker, commodity, price and
// currency all come from the page. The keys go back through handBackKeys as for the other adds.
bool UIReq::AddItemSpecialRequest(const std::shared_ptr<IKxSession>& p_Session, Variant& p_ReqID,
                                  std::int32_t p_SupplierID, const std::string& p_SupplierName,
                                  const std::string& p_SupplierPartNum, const std::string& p_SupplierPartNumExt,
                                  const std::string& p_OrderQty, const std::string& p_UOMID, std::int32_t p_MfrID,
                                  const std::string& p_MfrName, std::int32_t p_CommodityID,
                                  const std::string& p_CommodityAlias, const Variant& p_UnitPrice,
                                  const std::string& p_CurrencyCode, const std::string& p_PartDesc, Variant& p_LineNum,
                                  Variant& p_SmartFormID, Variant& p_CustomData) {
    return run(
        "AddItemSpecialRequest",
        [&] {
            const auto req = requisition();
            // The price is read first: with both unreadable, its message is the one reported.
            const Variant price = enteredPrice(p_Session, p_UnitPrice, 11600);
            // Both numbers are read before any value is set on the item, so a bad quantity after a
            // good price still leaves nothing half filled.
            const Variant quantity = enteredQuantity(p_Session, Variant(p_OrderQty), 11601);
            const auto item = req->Item();
            item->LetProperty("ReqID", Variant(vb::CLng(p_ReqID)));
            item->LetProperty("SupplierID", Variant(p_SupplierID));
            item->LetProperty("SupplierName", Variant(p_SupplierName));
            item->LetProperty("SupplierPartNum", Variant(p_SupplierPartNum));
            item->LetProperty("SupplierPartNumExt", Variant(p_SupplierPartNumExt));
            item->LetProperty("OrderQty", quantity);
            item->LetProperty("UOMID", Variant(p_UOMID));
            item->LetProperty("MfrID", Variant(p_MfrID));
            item->LetProperty("MfrName", Variant(p_MfrName));
            item->LetProperty("CommodityID", Variant(p_CommodityID));
            item->LetProperty("CommodityAlias", Variant(p_CommodityAlias));
            item->LetProperty("UnitPrice", price);
            // The page's currency and not the session's: price and currency belong together, and
            // the price was typed in this one.
            item->LetProperty("CurrencyCode", Variant(p_CurrencyCode));
            item->LetProperty("PartDesc", Variant(p_PartDesc));
            item->LetProperty("AdHocFlag", Variant(true));
            if (!req->AddItemSpecialRequest(p_Session, "", p_CustomData)) raiseBusinessFailure(*req);
            handBackKeys(*req, p_Session, p_ReqID, p_LineNum, p_SmartFormID, p_CustomData);
            return true;
        },
        false);
}

bool UIReq::UpdateSpecialRequestItem(const std::shared_ptr<IKxSession>& p_Session, Variant& p_ReqID, Variant& p_LineNum,
                                     const Variant& p_OrderQty, const std::string& p_UOMID, std::int32_t p_SupplierID,
                                     const std::string& p_SupplierPartNum, const std::string& p_MfrName,
                                     std::int32_t p_MfrID, const std::string& p_CommodityAlias,
                                     std::int32_t p_CommodityID, const Variant& p_UnitPrice,
                                     const std::string& p_CurrencyCode, const std::string& p_PartDesc,
                                     Variant& p_CustomData) {
    return run(
        "UpdateSpecialRequestItem",
        [&] {
            const auto req = requisition();
            // The service's refusals stay silent: False with Error as it was.
            const bool loaded = req->GetItem(p_Session, vb::CLng(p_ReqID), vb::CLng(p_LineNum), p_CustomData);
            // Both numbers are checked even when the line could not be loaded. A bad price or
            // quantity is therefore reported by its message first, and the quiet False follows
            // only when both can be read.
            const Variant price = enteredPrice(p_Session, p_UnitPrice, 11604);
            const Variant quantity = enteredQuantity(p_Session, p_OrderQty, 11605);
            if (!loaded) return false;
            // The item is the one GetItem loaded, so its requisition and line number are already
            // right and are not set again. Fields not named below keep the values they were loaded
            // with.
            const auto item = req->Item();
            item->LetProperty("OrderQty", quantity);
            item->LetProperty("UOMID", Variant(p_UOMID));
            item->LetProperty("SupplierID", Variant(p_SupplierID));
            item->LetProperty("SupplierPartNum", Variant(p_SupplierPartNum));
            item->LetProperty("MfrName", Variant(p_MfrName));
            item->LetProperty("MfrID", Variant(p_MfrID));
            item->LetProperty("CommodityID", Variant(p_CommodityID));
            item->LetProperty("CommodityAlias", Variant(p_CommodityAlias));
            item->LetProperty("UnitPrice", price);
            item->LetProperty("CurrencyCode", Variant(p_CurrencyCode));
            item->LetProperty("PartDesc", Variant(p_PartDesc));
            item->LetProperty("SupplierName", Variant(""));
            // The answer of the update is returned without being raised, in line with the quiet
            // False for a line that could not be loaded.
            return req->UpdateItemSpecialRequest(p_Session, p_CustomData);
        },
        false);
}

bool UIReq::UpdateItemsQtys(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_lReqID,
                            Variant& p_vLineNumbers, Variant& p_vOrderQtys, Variant& p_CustomData) {
    // Every line is read first (0: all lines); the lists go on as the page gave them.
    return serviceCall("UpdateItemsQtys", Source::Location, [&](IRequisition& req) {
        // The && stops at a failed read, so the update is not tried on lines that were not loaded.
        // Both steps use one object, and serviceCall raises the error that object holds after the
        // step that failed.
        return req.GetItems(p_objSession, p_lReqID, 0, p_CustomData) &&
               req.UpdateItemsQtys(p_objSession, p_lReqID, p_vLineNumbers, p_vOrderQtys, ";", p_CustomData);
    });
}

bool UIReq::DeleteItems(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                        const Variant& p_LineNumbers, Variant& p_CustomData) {
    // The line numbers go to the service as the page gave them; unlike UpdateItemsQtys, no lines
    // are read first.
    return serviceCall("DeleteItems", Source::Location, [&](IRequisition& req) {
        return req.DeleteItems(p_Session, p_ReqID, p_LineNumbers, p_CustomData);
    });
}

bool UIReq::SaveItemDetails(
    const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, std::int32_t p_LineNumber,
    std::int32_t p_BillToID, const std::string& p_BillToContactName, const std::string& p_BillToTelephone,
    const std::string& p_BillToEmail, const std::string& p_BillToFax, const std::string& p_BillToContactLocation,
    std::int32_t p_ShipToID, const std::string& p_ShipToContactName, const std::string& p_ShipToTelephone,
    const std::string& p_ShipToEmail, const std::string& p_ShipToFax, const std::string& p_ShipToContactLocation,
    std::int16_t p_DeliverByMonth, std::int16_t p_DeliverByDay, std::int16_t p_DeliverByYear, bool p_Taxable,
    std::int32_t p_ShipMethodID, std::int32_t p_PaymentMethodID, const std::string& p_SpecialInstructions,
    const std::string& p_ShipInstructions, bool p_BillToCascade, bool p_ShipToCascade, bool p_DeliverByDateCascade,
    bool p_ShipMethodCascade, bool p_TaxableCascade, bool p_PaymentMethodCascade, bool p_SpecialInstructionsCascade,
    bool p_ShipInstructionsCascade, const std::string& p_AssetMgtID, const std::string& p_AssetProfileID,
    const std::string& p_CapFlag, bool p_AssetCascade, Variant& p_CustomData) {
    return run(
        "SaveItemDetails",
        [&] {
            const auto req = requisition();
            // The line is loaded before it is changed, so the fields missing from the list below
            // keep their loaded values when the line is saved.
            if (!req->GetItem(p_Session, p_ReqID, p_LineNumber, p_CustomData))
                raiseBusinessFailure(*req, Source::Empty);
            // Midnight of the day the user chose, in the user's zone; out-of-range parts carry over.
            Date deliverBy = vb::DateSerial(p_DeliverByYear, p_DeliverByMonth, p_DeliverByDay);
            // DateSerial has already settled odd dates: 30 February 2023 arrives here as 2 March
            // 2023. The zone then decides whether the midnight has to be moved; a user in the
            // stored zone needs no formatter object.
            const std::int32_t zone = utility::required(p_Session).UserTimeZoneID();
            if (zone != kStoredZone)
                deliverBy = queryInterface<IDateTimeFormatter>(createObject("KxLocale03.DateTimeFormatter"))
                                ->ConvertTimeZone(zone, deliverBy, kStoredZone);
            // The item is touched only after the date has been worked out, so a failing conversion
            // leaves it as it was loaded.
            const auto item = req->Item();
            const std::pair<const char*, Variant> values[] = {
                {"ReqID", Variant(p_ReqID)},
                {"LineNum", Variant(p_LineNumber)},
                {"BillToID", Variant(p_BillToID)},
                {"BillToContactName", Variant(p_BillToContactName)},
                {"BillToTelephone", Variant(p_BillToTelephone)},
                {"BillToEmail", Variant(p_BillToEmail)},
                {"BillToFax", Variant(p_BillToFax)},
                {"BillToContactLocation", Variant(p_BillToContactLocation)},
                {"ShipToID", Variant(p_ShipToID)},
                {"ShipToContactName", Variant(p_ShipToContactName)},
                {"ShipToTelephone", Variant(p_ShipToTelephone)},
                {"ShipToEmail", Variant(p_ShipToEmail)},
                {"ShipToFax", Variant(p_ShipToFax)},
                {"ShipToContactLocation", Variant(p_ShipToContactLocation)},
                {"DeliverByDate", Variant(deliverBy)},
                {"Taxable", Variant(p_Taxable)},
                {"ShipMethodID", Variant(p_ShipMethodID)},
                {"PaymentMethodID", Variant(p_PaymentMethodID)},
                {"SpecialInstructions", Variant(p_SpecialInstructions)},
                {"ShipInstructions", Variant(p_ShipInstructions)},
                {"AssetMgtID", Variant(p_AssetMgtID)},
                {"AssetProfileID", Variant(p_AssetProfileID)},
                {"CapFlag", Variant(p_CapFlag)}};
            // The names are the item's property names, written in the order of the list. A further
            // field of the page needs a parameter and one more pair above.
            for (const auto& [name, value] : values) item->LetProperty(name, value);
            // Nine flags of one type stand in a row, in the order of the member's own parameters:
            // bill-to, ship-to, date, ship method, tax, payment method, the two instructions,
            // asset. Two swapped flags would compile and cascade the wrong value.
            if (!req->UpdateItem(p_Session, p_BillToCascade, p_ShipToCascade, p_DeliverByDateCascade,
                                 p_ShipMethodCascade, p_TaxableCascade, p_PaymentMethodCascade,
                                 p_SpecialInstructionsCascade, p_ShipInstructionsCascade, p_AssetCascade, p_CustomData))
                raiseBusinessFailure(*req, Source::Empty);
            return true;
        },
        false);
}

// --- The requisition as a whole

bool UIReq::CancelReq(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_lReqID, Variant& p_CustomData) {
    return serviceCall("CancelReq", Source::Empty,
                       [&](IRequisition& req) { return req.Cancel(p_objSession, p_lReqID, p_CustomData); });
}

bool UIReq::CopyReq(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_lReqID,
                    const std::string& p_sReqName, Variant& p_lNewReqID, Variant& p_lNumberOfItems,
                    Variant& p_lNumberOfItemsCopied, Variant& p_CustomData) {
    return run(
        "CopyReq",
        [&] {
            const auto req = requisition();
            // Local numbers take the service's answers because the page's variables are Variants.
            // They are copied over only after the copy succeeded, so a refused one leaves the
            // page's variables untouched.
            std::int32_t newId = 0, lines = 0, copied = 0;
            if (!req->Copy(p_objSession, p_lReqID, p_sReqName, newId, lines, copied, false, p_CustomData))
                raiseBusinessFailure(*req, Source::Empty);
            p_lNewReqID = Variant(newId);
            // The lines counted and the lines copied go back separately, so a page can compare
            // them.
            p_lNumberOfItems = Variant(lines);
            p_lNumberOfItemsCopied = Variant(copied);
            return true;
        },
        false);
}

// Only the two template statuses: any other status written here would leave the copy where no road
// moves it on (awaiting approval without a chain, submitted without orders).
bool UIReq::CreateTemplate(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_lReqID,
                           const std::string& p_sName, std::int32_t p_lTemplateType, Variant& p_CustomData) {
    return run(
        "CreateTemplate",
        [&] {
            // The status is checked before the copy is made; checked later, a wrong type would
            // leave a copy behind that nobody asked for.
            if (p_lTemplateType != db::kReqPersonalTemplate && p_lTemplateType != db::kReqGlobalTemplate)
                raiseError(vbErrInvalidCall, "",
                           "A template is kept under status -99 (personal) or -98 (global); " +
                               std::to_string(p_lTemplateType) + " was asked for.");
            const auto req = requisition();
            std::int32_t newId = 0, lines = 0, copied = 0;
            // The page gets neither the new number nor the two counts here, in contrast to
            // CopyReq; they serve only the steps below.
            if (!req->Copy(p_objSession, p_lReqID, p_sName, newId, lines, copied, false, p_CustomData))
                raiseBusinessFailure(*req, Source::Empty);
            // No new number means there is no copy to turn into a template, so the status change
            // is skipped and the answer is a quiet False.
            if (newId == 0) return false;
            // The copy becomes a template only through this status. The answer goes back as it is,
            // so a refusal here raises nothing, while a refused copy above does.
            return req->UpdateStatus(p_objSession, newId, p_lTemplateType, p_CustomData);
        },
        false);
}

bool UIReq::DeleteReq(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_lReqID, Variant& p_CustomData) {
    return serviceCall("DeleteReq", Source::Empty,
                       [&](IRequisition& req) { return req.Delete(p_objSession, p_lReqID, p_CustomData); });
}

bool UIReq::SubmitReq(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, bool p_WorkFlowFlag,
                      std::int32_t& p_NumberofPOs, Variant& p_CustomData) {
    return serviceCall("SubmitReq", Source::Location, [&](IRequisition& req) {
        // The count of orders is the caller's own variable handed straight to the service, without
        // the locals that CopyReq puts between. The dispatch table gives it and the workflow flag
        // a value when they are left out.
        return req.SubmitReq(p_Session, p_ReqID, p_WorkFlowFlag, p_NumberofPOs, p_CustomData);
    });
}

// The service's answer; its error only when it reports a failure rather than a refused lock.
bool UIReq::ReqLock(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, Variant& p_CustomData) {
    return run(
        "ReqLock",
        [&] {
            const auto req = requisition();
            const bool locked = req->ReqLock(p_Session, p_ReqID, p_CustomData);
            // Success splits the two meanings of a False. With Success the lock was simply refused
            // and the page gets False; without it the service failed and its error is raised.
            if (!req->Success()) raiseBusinessFailure(*req);
            return locked;
        },
        false);
}

bool UIReq::IsValidLock(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, Variant& p_CustomData) {
    return run(
        "IsValidLock",
        [&] {
            const auto req = requisition();
            const bool valid = req->IsValidLock(p_Session, p_ReqID, p_CustomData);
            // As in ReqLock, an invalid lock is an answer and not an error, so only a missing
            // Success is raised.
            if (!req->Success()) raiseBusinessFailure(*req);
            return valid;
        },
        false);
}

bool UIReq::ReleaseLock(const std::shared_ptr<IKxSession>& p_objSession, Variant& p_CustomData) {
    // Reset is given no requisition number: what it releases can depend only on the session and
    // the custom data.
    return serviceCall("ReleaseLock", Source::Location,
                       [&](IRequisition& req) { return req.Reset(p_objSession, p_CustomData); });
}

bool UIReq::UpdateReqName(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                          const std::string& p_ReqName, Variant& p_CustomData) {
    return serviceCall("UpdateReqName", Source::Location, [&](IRequisition& req) {
        return req.UpdateReqName(p_Session, p_ReqID, p_ReqName, p_CustomData);
    });
}

bool UIReq::GetReqName(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, Variant& m_ReqName,
                       Variant& p_CustomData) {
    return run(
        "GetReqName",
        [&] {
            // Only a positive number is looked up. With 0 or less no service object is made and
            // the answer tells whether the page's own variable already holds a name; a page that
            // passes 0 and "Office chairs" gets True and keeps its text.
            if (p_ReqID > 0) {
                const auto req = requisition();
                if (!req->GetHeader(p_Session, p_ReqID, false, p_CustomData)) raiseBusinessFailure(*req);
                // The name read replaces the page's text even when it is Null or empty; the test
                // below then answers False.
                m_ReqName = req->Header()->Property("ReqName");
            }
            // As the page compares: Null is no name, Empty is the empty text.
            return !m_ReqName.isNull() && !vb::CStr(m_ReqName).empty();
        },
        false);
}

bool UIReq::GetReqStatus(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_lReqID,
                         Variant& p_lReqStatusID, Variant& p_lNumberOfItems, Variant& p_bEditable,
                         Variant& p_CustomData) {
    return run(
        "GetReqStatus",
        [&] {
            const auto req = requisition();
            // The service fills four values, but requisitioner and organisation are not passed on
            // to the page.
            std::int32_t status = 0, lines = 0, requisitioner = 0, borg = 0;
            if (!req->GetReqStatus(p_objSession, p_lReqID, status, lines, requisitioner, borg, p_CustomData))
                raiseBusinessFailure(*req);
            p_lReqStatusID = Variant(status);
            p_lNumberOfItems = Variant(lines);
            // Editable is worked out from the status by the rule that GetHeaderJustification and
            // GetItemDetails also use, so the pages agree on when a requisition may be changed.
            p_bEditable = Variant(db::isEditableReqStatus(status));
            return true;
        },
        false);
}

bool UIReq::GetReqTotals(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_lReqID, Variant& p_sSubTotal,
                         Variant& p_sEstimatedTax, Variant& p_sTotal, Variant& p_CustomData) {
    return run(
        "GetReqTotals",
        [&] {
            IKxSession& session = utility::required(p_objSession);
            // One code serves both the request for the totals and their formatting. If the two
            // differed, an amount in one currency would be shown under the sign of another.
            const std::string currency = session.BorgCurrencyCode();
            const std::int32_t locale = session.LocaleID();
            const auto req = requisition();
            Currency total{}, subTotal{}, tax{};
            std::int32_t lines = 0;
            // The service's order is total, subtotal, tax, while this member's own variables run
            // subtotal, tax, total. All three amounts have the same type, so a mix-up would
            // compile.
            if (!req->GetTotals(p_objSession, p_lReqID, total, subTotal, tax, lines, currency, p_CustomData))
                raiseBusinessFailure(*req);
            std::shared_ptr<INumberFormatter> formatter;
            const auto text = [&](Currency amount) {
                return Variant(numberFormatter(formatter).FormatCurrency(locale, currency, vb::CDbl(Variant(amount))));
            };
            // All three texts are made before the first is handed over, so a formatting failure
            // cannot leave the page with a new subtotal beside an old total.
            const Variant sub = text(subTotal), estimated = text(tax), whole = text(total);
            p_sSubTotal = sub;
            p_sEstimatedTax = estimated;
            p_sTotal = whole;
            return true;
        },
        false);
}

bool UIReq::GetHeaderJustification(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_lReqID,
                                   Variant& p_sJustification, Variant& p_bEditable, Variant& p_CustomData) {
    return run(
        "GetHeaderJustification",
        [&] {
            const auto req = requisition();
            if (!req->GetHeader(p_objSession, p_lReqID, true, p_CustomData)) raiseBusinessFailure(*req);
            const auto header = req->Header();
            const Variant justification = header->Property("Justification");
            // Both values are ready before the page's variables change: a status that cannot be
            // converted leaves the justification untouched as well.
            const Variant editable(db::isEditableReqStatus(vb::CLng(header->Property("ReqStatusID"))));
            p_sJustification = justification;
            p_bEditable = editable;
            return true;
        },
        false);
}

bool UIReq::SetHeaderJustification(const std::shared_ptr<IKxSession>& p_objSession, std::int32_t p_lReqID,
                                   const std::string& p_sJustification, Variant& p_CustomData) {
    return run(
        "SetHeaderJustification",
        [&] {
            const auto req = requisition();
            // The header is loaded first because UpdateHeader saves from the object's own header;
            // only the justification is replaced, and the rest stays as loaded.
            if (!req->GetHeader(p_objSession, p_lReqID, true, p_CustomData)) raiseBusinessFailure(*req);
            req->Header()->LetProperty("Justification", Variant(p_sJustification));
            if (!req->UpdateHeader(p_objSession, p_CustomData)) raiseBusinessFailure(*req);
            return true;
        },
        false);
}

// --- Lines display

std::string UIReq::organizationPrice(DisplayBuilder& display, const std::shared_ptr<IKxSession>& session,
                                     ado::Recordset& row, std::int16_t message, const Conversion& convert) {
    // Shared by the line list and the detail page, which differ in the message number and in the
    // converter call they pass as convert. The row needs both CurrencyCode and UnitPrice.
    const std::string code = vb::CStr(row.Collect(Variant("CurrencyCode")));
    const double price = vb::CDbl(row.Collect(Variant("UnitPrice")));
    const std::string own = utility::required(session).BorgCurrencyCode();
    // The texts as stored, compared exactly: "EUR" is not "eur" here, the converter decides.
    if (code == own) return display.FormatCurrency(Variant(code), Variant(price));
    double converted = 0;
    // Any answer other than kConverted ends the whole call with the member's message. Showing the
    // unconverted amount under the organisation's currency would be a wrong price.
    if (convert(code, price, converted) != kConverted) raiseMessage(session, message, kNoConversion);
    // The result is labelled with the organisation's currency. For an organisation in EUR, a row
    // of 100 USD that the converter turns into 92 is shown as 92 EUR, while a row of 100 EUR does
    // not reach the converter at all.
    return display.FormatCurrency(Variant(own), Variant(converted));
}

// Gives the same three columns in every case, so the page can read them without asking first. The
// values tell the cases apart: Null when no check was asked for, False with zero and an empty text
// when the check failed, and the answers otherwise.
std::vector<DisplayBuilder::Column> UIReq::quickCheckColumns(DisplayBuilder& display, IRequisition& req,
                                                             const std::shared_ptr<IKxSession>& session,
                                                             std::int32_t reqId, std::int32_t lineNumber, bool asked,
                                                             Variant& customData) {
    using Value = std::function<Variant(ado::Recordset&)>;
    // Name, type and size of the three columns are set in this one place for all three cases. The
    // quantity has precision 19 and scale 4, which fits the rounding to four places below.
    const auto columns = [](Value answered, Value quantity, Value price) {
        return std::vector<DisplayBuilder::Column>{
            {"UIDisplay_QCSuccessful", ado::adBoolean, 0, std::move(answered)},
            {"UIDisplay_QCAvailableQty", ado::adDecimal, 0, std::move(quantity), 19, 4},
            {"UIDisplay_QCSupplierPrice", ado::adVarWChar, 100, std::move(price)}};
    };
    // The value is copied into the inner lambda, which is called after this function has returned;
    // a reference to the parameter would be dangling by then.
    const auto fixed = [](Variant v) { return [v](ado::Recordset&) { return v; }; };
    if (!asked) return columns(fixed(Variant::null()), fixed(Variant::null()), fixed(Variant::null()));
    // A UITools of its own, made here: neither the root object's nor one the factory would replace.
    const auto tools = std::make_shared<UITools>();
    // Held by a shared pointer because the columns returned below still read the answers while
    // GetItemsRs fills its rows, long after this function has ended.
    auto answers = std::make_shared<Variant>();
    const bool checked = tools->QuickCheckReq(session, reqId, *answers, customData);
    // A failed check is the check's own business: its error stays in that object.
    if (!checked) return columns(fixed(Variant(false)), fixed(Variant(Decimal())), fixed(Variant(std::string())));
    // The answers follow the requisition's lines in order; one line asked takes the answer at its own
    // position rather than the first line's.
    const std::int32_t position = lineNumber == 0 ? -1 : linePosition(req, session, reqId, lineNumber, customData);
    // Rows are filled in order, column by column: the row's entry moves on after its last column.
    const auto row = std::make_shared<std::int32_t>(0);
    const auto entry = [answers, position, row](std::int32_t part) {
        const std::int32_t k = position >= 0 ? position : *row;
        // Answers that are no array are noticed only when a row is read, so a list without rows
        // does not fail on them.
        if (!answers->isArray()) raiseVbError(vbErrSubscriptOutOfRange);
        return answers->array().at(part, k);
    };
    const std::string currency = utility::required(session).BorgCurrencyCode();
    // The stock is stored as the number it is, never through the locale's text.
    return columns([entry](ado::Recordset&) { return Variant(vb::CBool(entry(2))); },
                   [entry](ado::Recordset&) { return Variant(Decimal::fromDouble(vb::CDbl(entry(1))).roundedTo(4)); },
                   [entry, row, currency, &display](ado::Recordset&) {
                       // The text is made before the counter moves, since the entry depends on it.
                       // The amount is shown under the organisation's currency without a
                       // conversion.
                       const Variant price(display.FormatCurrency(Variant(currency), entry(0)));
                       ++*row;
                       return price;
                   });
}

std::shared_ptr<ado::Recordset> UIReq::GetItemsRs(const std::shared_ptr<IKxSession>& p_objSession,
                                                  std::int32_t p_lReqID, std::int32_t p_lLineNumber, bool p_bQuickCheck,
                                                  Variant& p_CustomData) {
    // The return type is written out because the lambda returns both a null pointer and a
    // recordset.
    return run<Outcome::Reported>("GetItemsRs", [&]() -> std::shared_ptr<ado::Recordset> {
        const auto req = requisition();
        IKxSession& session = utility::required(p_objSession);
        DisplayBuilder display(factory(), p_objSession, p_CustomData);
        // One moment serves as the conversion date for all rows, so lines in the same currency
        // cannot be converted for different dates within one answer.
        const Date now = display.UniversalTime();
        const std::int32_t dateFormat = display.ReadDateFormatCode();
        const auto rows = req->GetItemsRs(p_objSession, p_lReqID, p_lLineNumber, p_CustomData);
        // Success is asked before the pointer is looked at: a missing recordset after a success
        // means there are no lines, while after a failure it must raise the service's error.
        if (!req->Success()) raiseBusinessFailure(*req, Source::Empty);
        // A requisition without lines (or without the line asked) has nothing to show.
        if (!rows) return nullptr;
        std::shared_ptr<ICurrencyConverter> converter;
        // The converter is made when the first row in a foreign currency needs it and is then used
        // for the others. ConvertToCurrency is told both currencies.
        const Conversion toOrganization = [&](const std::string& from, double amount, double& converted) {
            return currencyConverter(converter).ConvertToCurrency(session.ConnectionString(), session.BorgID(), from,
                                                                  session.BorgCurrencyCode(), now, amount, converted);
        };
        std::vector<DisplayBuilder::Column> columns = {
            {"UIDisplay_UnitPrice", ado::adVarWChar, 100,
             [&](ado::Recordset& row) {
                 return Variant(organizationPrice(display, p_objSession, row, 11606, toOrganization));
             }},
            display.numberColumn("UIDisplay_UnitPrice_NoCurrConversion", "UnitPrice"),
            display.dateColumn("UIDisplay_DeliverByDate", "DeliverByDate", dateFormat)};
        // The quick check itself runs here, while the columns are being put together and before
        // the first row is filled. A failed check still gives three columns, so the rest of the
        // list is shown.
        for (auto& c :
             quickCheckColumns(display, *req, p_objSession, p_lReqID, p_lLineNumber, p_bQuickCheck, p_CustomData))
            columns.push_back(std::move(c));
        columns.push_back(display.numberColumn("UIDisplay_OrderQty", "OrderQty"));
        // All rows are taken, without paging. The quick check's counter relies on that: it starts
        // at 0 and expects the rows in the order of the answers.
        return display.allRows(*rows, columns);
    });
}

std::shared_ptr<ado::Recordset> UIReq::GetItemDetails(const std::shared_ptr<IKxSession>& p_Session,
                                                      std::int32_t p_ReqID, std::int32_t p_LineNumber,
                                                      Variant& p_IsEditable, Variant& p_CustomData) {
    return run<Outcome::Reported>("GetItemDetails", [&] {
        const auto req = requisition();
        IKxSession& session = utility::required(p_Session);
        const auto rows = req->GetItemsRs(p_Session, p_ReqID, p_LineNumber, p_CustomData);
        // The service's own error comes first; only when it reports success is an empty answer
        // taken as a line that does not exist.
        if (!req->Success()) raiseBusinessFailure(*req, Source::Empty);
        // No such line: the requisition gives no rows, and there is no row to show.
        if (!rows || rows->Eof()) ado::raiseAdoError(ado::adErrNoCurrentRecord, "ADODB.Recordset");
        DisplayBuilder display(factory(), p_Session, p_CustomData);
        const Date now = display.UniversalTime();
        // The stored date is compared with universal time first and only the result is moved to
        // the user's zone. Moved earlier, the comparison could fall on another calendar day.
        const Date deliverBy = display.ToUserZone(proposedDeliverBy(rows->Collect(Variant("DeliverByDate")), now));
        std::shared_ptr<ICurrencyConverter> converter;
        const Conversion toOrganization = [&](const std::string& from, double amount, double& converted) {
            // Convert is given only the line's currency and no target, unlike the call in
            // GetItemsRs; organizationPrice labels the result with the organisation's code.
            return currencyConverter(converter).Convert(session.ConnectionString(), session.BorgID(), from, now, amount,
                                                        converted);
        };
        // Gives a column with a fixed text, whatever the row. The numbers have no leading zero, so
        // March is "3" and not "03", and they fit the sizes of 2 and 4 below.
        const auto number = [](std::int32_t n) { return [n](ado::Recordset&) { return Variant(std::to_string(n)); }; };
        const auto shown = display.currentRow(
            *rows, {{"DisplayUnitPrice", ado::adVarWChar, 100,
                     [&](ado::Recordset& row) {
                         return Variant(organizationPrice(display, p_Session, row, 11607, toOrganization));
                     }},
                    {"DisplayBillToAddress", ado::adVarWChar, 300,
                     [](ado::Recordset& row) { return Variant(pointAddress(row, "BillTo")); }},
                    {"DisplayShipToAddress", ado::adVarWChar, 300,
                     [](ado::Recordset& row) { return Variant(pointAddress(row, "ShipTo")); }},
                    {"DeliverByMonth", ado::adVarWChar, 2, number(vb::Month(deliverBy))},
                    {"DeliverByDay", ado::adVarWChar, 2, number(vb::Day(deliverBy))},
                    {"DeliverByYear", ado::adVarWChar, 4, number(vb::Year(deliverBy))},
                    // The year of the conversion date itself, in universal time.
                    {"CurrentYear", ado::adVarWChar, 4, number(vb::Year(now))},
                    display.numberColumn("DisplayOrderQty", "OrderQty")});
        // The shown row takes the proposed date too, so the date column and the separate day,
        // month and year agree even when the stored date was replaced. Update completes the edit
        // of that row.
        shown->setCollect(Variant("DeliverByDate"), Variant(deliverBy));
        shown->Update();
        const bool editable = db::isEditableReqStatus(vb::CLng(rows->Collect(Variant("ReqStatusID"))));
        // Set last, after the row is ready: a failure in a conversion or an address leaves the
        // page's variable as it was.
        p_IsEditable = Variant(editable);
        return shown;
    });
}

// --- Cart box and history

std::shared_ptr<ado::Recordset> UIReq::GetReqCart(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                                                  Variant& p_CustomData) {
    return run("GetReqCart", [&] {
        const auto req = requisition();
        const auto config = create<IAppIni>("KxUtility03.AppIni");
        // Without a requisition there is nothing to total, so the box shows a name from the
        // settings with no date and plain zeros. Session currency, header and formatter are not
        // needed on this path.
        if (p_ReqID <= 0) {
            // The value is read from the object that GetData was called on, and only after it
            // answered yes.
            if (!config->GetData(p_Session, "ReqName", "Defaults", "Ordavia", p_CustomData))
                raiseBusinessFailure(*config);
            return cartRow(Variant(config->Value()), Variant(""), Variant("0"), Variant("0"));
        }
        IKxSession& session = utility::required(p_Session);
        const std::string currency = session.BorgCurrencyCode();
        Currency total{}, subTotal{}, tax{};
        std::int32_t lines = 0;
        // Subtotal and tax are filled because the service gives all three amounts together; the
        // box shows only the total and the count of lines.
        if (!req->GetTotals(p_Session, p_ReqID, total, subTotal, tax, lines, currency, p_CustomData))
            raiseBusinessFailure(*req);
        if (!req->GetHeader(p_Session, p_ReqID, true, p_CustomData)) raiseBusinessFailure(*req);
        const auto header = req->Header();
        DisplayBuilder display(factory(), p_Session, p_CustomData);
        const std::string created =
            display.FormatDisplayDate(header->Property("CreateDate"), display.ReadDateFormatCode());
        std::shared_ptr<INumberFormatter> formatter;
        INumberFormatter& numbers = numberFormatter(formatter);
        // The total is formatted in the currency it was asked for above, and count and total use
        // the same formatter and locale.
        return cartRow(header->Property("ReqName"), Variant(created),
                       Variant(numbers.FormatNumber(session.LocaleID(), lines)),
                       Variant(numbers.FormatCurrency(session.LocaleID(), currency, vb::CDbl(Variant(total)))));
    });
}

std::shared_ptr<ado::Recordset> UIReq::GetLogRequisition(const std::shared_ptr<IKxSession>& p_objSession,
                                                         std::int32_t p_lReqID, Variant& p_ReqName,
                                                         Variant& p_Requisitioner, Variant& p_CreateDate,
                                                         Variant& p_Cost, Variant& p_sJustification,
                                                         Variant& p_CurrencyCode, Variant& p_CustomData) {
    return run("GetLogRequisition", [&] {
        const auto req = requisition();
        DisplayBuilder display(factory(), p_objSession, p_CustomData);
        // The date format is read before the header, so a failure here comes before any of the
        // page's variables has changed.
        const std::int32_t dateFormat = display.ReadDateFormatCode();
        if (!req->GetHeader(p_objSession, p_lReqID, true, p_CustomData)) raiseBusinessFailure(*req);
        // The header values are the page's as soon as they are read; a later failure leaves them.
        IKxSession& session = utility::required(p_objSession);
        const auto header = req->Header();
        const std::string currency = session.BorgCurrencyCode();
        // These assignments go straight to the page's variables, without the locals other members
        // use, and before the totals and the log are read.
        p_ReqName = header->Property("ReqName");
        p_Requisitioner = header->Property("RequisitionerName");
        p_CreateDate = header->Property("CreateDate");
        p_sJustification = header->Property("Justification");
        p_CurrencyCode = Variant(currency);
        // The page's variable holds the raw date for a moment and is replaced by its text here. If
        // the formatting fails, the raw date is what stays in it.
        p_CreateDate = Variant(display.FormatDisplayDate(p_CreateDate, dateFormat));
        Currency total{}, subTotal{}, tax{};
        std::int32_t lines = 0;
        // Totals that cannot be read leave the cost as the page passed it.
        if (req->GetTotals(p_objSession, p_lReqID, total, subTotal, tax, lines, currency, p_CustomData)) {
            std::shared_ptr<INumberFormatter> formatter;
            p_Cost = Variant(
                numberFormatter(formatter).FormatCurrency(session.LocaleID(), currency, vb::CDbl(Variant(total))));
        }
        // The log comes last, so the header values and the cost are already with the page if it
        // cannot be read.
        const auto log = req->GetReqLog(p_objSession, p_lReqID, "", p_CustomData);
        if (!req->Success()) raiseBusinessFailure(*req, Source::Empty);
        return display.allRows(utility::required(log),
                               {displayDate(display, dateFormat, "UIDisplay_DateLogged", "DateLogged")});
    });
}

// The members in alphabetical order, as the pages' interface lists them.
const DispatchTable& UIReq::dispatchTable() const {
    const VariantList custom{Variant::missing()};
    // Built once, on the first call, and shared by all objects of the class. A member missing from
    // the table cannot be reached by name through it, even though it is public in C++.
    static const DispatchTable table =
        Dispatch<UIReq>()
            .extends(facadeMembersWithSuccess())
            .method("AddItemFastAdd", &UIReq::AddItemFastAdd, custom)
            .method("AddItemFavorite", &UIReq::AddItemFavorite, custom)
            .method("AddItemSpecialRequest", &UIReq::AddItemSpecialRequest, custom)
            .method("CancelReq", &UIReq::CancelReq, custom)
            .method("CopyReq", &UIReq::CopyReq, custom)
            .method("CreateTemplate", &UIReq::CreateTemplate, custom)
            .method("DeleteItems", &UIReq::DeleteItems, custom)
            .method("DeleteReq", &UIReq::DeleteReq, custom)
            .method("FavoriteAdd", &UIReq::FavoriteAdd, custom)
            .method("FavoriteDelete", &UIReq::FavoriteDelete, custom)
            .method("GetFavoriteListPage", &UIReq::GetFavoriteListPage, custom)
            .method("GetItemDetails", &UIReq::GetItemDetails, custom)
            .method("GetItemsRs", &UIReq::GetItemsRs, {Variant(0), Variant(false), Variant::missing()})
            .method("GetHeaderJustification", &UIReq::GetHeaderJustification, custom)
            .method("GetListCostCenter", &UIReq::GetListCostCenter, custom)
            .method("GetListCostDistribs", &UIReq::GetListCostDistribs, custom)
            .method("GetListPage", &UIReq::GetListPage, custom)
            .method("GetLogRequisition", &UIReq::GetLogRequisition, custom)
            .method("GetReqCart", &UIReq::GetReqCart, custom)
            .method("GetReqName", &UIReq::GetReqName, custom)
            .method("GetReqStatus", &UIReq::GetReqStatus, custom)
            .method("GetReqTotals", &UIReq::GetReqTotals, custom)
            .method("GetTemplateList", &UIReq::GetTemplateList, custom)
            .method("IsValidLock", &UIReq::IsValidLock, custom)
            .method("ReleaseLock", &UIReq::ReleaseLock, custom)
            .method("ReqLock", &UIReq::ReqLock, custom)
            .method("SaveCostDistribs", &UIReq::SaveCostDistribs, {Variant(";"), Variant::missing()})
            .method("SaveItemDetails", &UIReq::SaveItemDetails, custom)
            .method("SetHeaderJustification", &UIReq::SetHeaderJustification, custom)
            .method("SubmitReq", &UIReq::SubmitReq, {Variant(false), Variant(0), Variant::missing()})
            .method("UpdateItemsQtys", &UIReq::UpdateItemsQtys, custom)
            .method("UpdateReqName", &UIReq::UpdateReqName, custom)
            .method("UpdateSpecialRequestItem", &UIReq::UpdateSpecialRequestItem, custom)
            .build();
    return table;
}

// The pages create the facade by this name, so it must not follow a renaming of the C++ class.
KX_REGISTER_CLASS("KxUI03.UIReq", UIReq);

}  // namespace kx::ui
