/*
 * Carries receipts between the page and the receiving service in both directions: stored
 * quantities and dates go out as text, typed entries come back as stored fields. A read call
 * builds a DisplayBuilder for the session, asks a newly created service object, raises the
 * service's failure if it reports one, and shapes the answer through a list of column
 * descriptions. The three plain lists share one routine and differ only in a small table.
 * SubmitReceipt depends on its order: the carton count, then the lines, then the receive date
 * moved to universal time, then the service call. The work is wrapped in run(), which takes up
 * whatever is raised inside it.
 */
#include "Server/KxUI/UIRcv.h"

#include <vector>

#include "Outside/KxLocale/KxLocale03.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Decimal.h"
#include "Platform/com/SafeArray.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbDate.h"
#include "Server/KxUI/DisplayBuilder.h"
#include "Server/References/KxRcv03.h"

namespace kx::ui {
namespace {

constexpr const char* kService = "KxRcv03.POReceipt";

// Entered quantities are kept at the scale the receipt tables store, so the tests see what is stored.
constexpr std::uint8_t kQuantityScale = 4;

// The service takes its arguments as one array without names, so the position in the list alone
// tells it which value is which: keep the order when adding one.
Variant parms(const VariantList& values) { return Variant(SafeArray::ofVariants(values)); }

using Column = DisplayBuilder::Column;

// A date's month, day or year as the page's selectors take it: digits without leading zeros; a Null
// date (an order without a creation date) gives the empty text.
enum class DatePart { Month, Day, Year };
// The column ignores the row it is given: date and part are captured by value, so the text is the
// same on every row. 5 March 2024 gives "3", "5" and "2024".
Column datePart(const char* name, std::int32_t size, const Variant& date, DatePart part) {
    return {
        name, ado::adVarWChar, size, [date, part](ado::Recordset&) {
            // Tested before the conversion, because a Null cannot be turned into a date.
            if (date.isNull()) return Variant(std::string());
            const Date d = vb::CDate(date);
            const int value = part == DatePart::Month ? vb::Month(d) : part == DatePart::Day ? vb::Day(d) : vb::Year(d);
            return Variant(std::to_string(value));
        }};
}

// The page's entry read as a number of the user's locale; false when the text is none.
bool parsed(INumberFormatter& numbers, std::int32_t locale, const Variant& text, double& value) {
    // The formatter answers 0 for success, and the number itself comes back through value.
    return numbers.ParseNumber(locale, vb::CStr(text), value) == 0;
}

}  // namespace

// The base is constructed deferred, and the error object is made here under this class's own
// Class_Initialize location.
UIRcv::UIRcv() : FacadeFrame("UIRcv", Deferred{}) {
    initialiseAt(
        location("Class_Initialize"), [this] { makeErrorObject(); }, Logging::Always);
}

// The three read lists differ in the service's call and their quantity columns (size 100).
struct UIRcv::QuantityList {
    // Given to run(), so each list reports a failure under its own name although the three share
    // one body.
    const char* member;
    // The shared signature makes the table possible: a service call with other parameters cannot
    // be listed here and needs a body of its own.
    std::shared_ptr<ado::Recordset> (IReceipt::*call)(const std::shared_ptr<IKxSession>&, const Variant&);
    std::vector<std::pair<const char*, const char*>> columns;  // display column, source column
};

// The common body of the three lists. documentId is whatever id the chosen call expects: an order
// for two of them, a receipt for the third.
std::shared_ptr<ado::Recordset> UIRcv::quantityList(const QuantityList& list,
                                                    const std::shared_ptr<IKxSession>& session, std::int32_t documentId,
                                                    Variant& customData) {
    // The return type is spelled out because one path returns nullptr and another a recordset,
    // which the compiler cannot deduce to one type.
    return run(list.member, [&]() -> std::shared_ptr<ado::Recordset> {
        DisplayBuilder display(factory(), session, customData);
        const auto service = create<IReceipt>(kService);
        const auto rows = ((*service).*list.call)(session, parms({Variant(documentId), customData}));
        // Tested before the recordset is looked at: a failed call may also come without one, and
        // would otherwise pass for a list without rows.
        if (!service->Success()) raiseBusinessFailure(*service);
        // The service answers a list without rows with no recordset: there is nothing to shape.
        if (!rows) return nullptr;
        std::vector<Column> columns;
        for (const auto& [name, source] : list.columns) columns.push_back(display.numberColumn(name, source));
        return display.allRows(*rows, columns);
    });
}

std::shared_ptr<ado::Recordset> UIRcv::GetPOItemsRs(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                                                    Variant& p_CustomData) {
    // Built on the first call and reused. It holds only names and a member pointer, nothing of a
    // session, so all callers can share it.
    static const QuantityList lines{
        "GetPOItemsRs",
        &IReceipt::GetDocItemsList,
        {{"UIDisplay_OrderQty", "OrderQty"}, {"UIDisplay_ReceivedToDateQty", "ReceivedToDateQty"}}};
    return quantityList(lines, p_Session, p_POID, p_CustomData);
}

std::shared_ptr<ado::Recordset> UIRcv::GetReceiptHdrListRs(const std::shared_ptr<IKxSession>& p_Session,
                                                           std::int32_t p_POID, Variant& p_CustomData) {
    static const QuantityList receipts{
        "GetReceiptHdrListRs", &IReceipt::GetReceiptHdrList, {{"UIDisplay_CartonCnt", "CartonCnt"}}};
    return quantityList(receipts, p_Session, p_POID, p_CustomData);
}

std::shared_ptr<ado::Recordset> UIRcv::GetReceiptItemListRs(const std::shared_ptr<IKxSession>& p_Session,
                                                            std::int32_t p_ReceiptID, Variant& p_CustomData) {
    // The id handed on with this table is a receipt's, not an order's.
    static const QuantityList receiptLines{"GetReceiptItemListRs",
                                           &IReceipt::GetReceiptItemsList,
                                           {{"UIDisplay_OrderQty", "OrderQty"},
                                            {"UIDisplay_ReceivedQty", "ReceivedQty"},
                                            {"UIDisplay_PackingSlipQty", "PackingSlipQty"}}};
    return quantityList(receiptLines, p_Session, p_ReceiptID, p_CustomData);
}

std::shared_ptr<ado::Recordset> UIRcv::GetReceiptHdr(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                                                     Variant& p_CustomData) {
    return run("GetReceiptHdr", [&] {
        DisplayBuilder display(factory(), p_Session, p_CustomData);
        const auto service = create<IReceipt>(kService);
        const auto header = service->GetReceiptHdr(p_Session, parms({Variant(p_POID), p_CustomData}));
        if (!service->Success()) raiseBusinessFailure(*service);
        // Unlike the lists, a template has to exist: a missing recordset is a failure here, not an
        // empty answer.
        auto& stored = utility::required(header);
        // Stored times are universal time; the page shows and enters them in the user's zone.
        const Variant received(display.ToUserZone(vb::CDate(stored.Collect(Variant("ReceiveDate")))));
        // A Null creation date stays Null and skips the zone conversion; its three selector texts
        // then come out empty.
        const Variant createdStored = stored.Collect(Variant("DocCreateDate"));
        const Variant created =
            createdStored.isNull() ? createdStored : Variant(display.ToUserZone(vb::CDate(createdStored)));
        // The current day is the user's, not the server's: at 23:30 universal time on 31 March, a
        // user two hours ahead gets "4" and "1" for month and day.
        const Variant today(display.ToUserZone(display.UniversalTime()));
        const std::vector<Column> columns = {
            datePart("ReceiveMonth", 2, received, DatePart::Month),
            datePart("ReceiveDay", 2, received, DatePart::Day),
            datePart("ReceiveYear", 4, received, DatePart::Year),
            datePart("DocCreateMonth", 2, created, DatePart::Month),
            datePart("DocCreateDay", 2, created, DatePart::Day),
            datePart("DocCreateYear", 4, created, DatePart::Year),
            datePart("CurrentMonth", 2, today, DatePart::Month),
            datePart("CurrentDay", 2, today, DatePart::Day),
            datePart("CurrentYear", 4, today, DatePart::Year),
            display.numberColumn("UIDisplay_CartonCnt", "CartonCnt", 50),
        };
        // The shaped row still has the stored dates, so both are overwritten with the user's.
        // SubmitReceipt converts ReceiveDate back from the user's zone and relies on this: two
        // hours ahead, a stored 10:00 is held as 12:00 and returns as 10:00. Without the overwrite
        // it would be stored as 08:00.
        const auto result = display.allRows(stored, columns);
        result->setCollect(Variant("ReceiveDate"), received);
        result->setCollect(Variant("DocCreateDate"), created);
        result->Update();
        return result;
    });
}

std::shared_ptr<ado::Recordset> UIRcv::GetReceiptItems(const std::shared_ptr<IKxSession>& p_Session,
                                                       std::int32_t p_POID, bool p_ReceiveAll, Variant& p_CustomData) {
    // The service is told about p_ReceiveAll as well, but the pre-filled entries are worked out
    // here from the quantities in its answer.
    return run("GetReceiptItems", [&] {
        DisplayBuilder display(factory(), p_Session, p_CustomData);
        const auto service = create<IReceipt>(kService);
        const auto lines =
            service->GetReceiptItems(p_Session, parms({Variant(p_POID), Variant(p_ReceiveAll), p_CustomData}));
        if (!service->Success()) raiseBusinessFailure(*service);
        // The quantity still open on the line, never below 0; "0" when the page enters each itself.
        const auto entry = [&display, p_ReceiveAll](ado::Recordset& row) {
            // The flag holds for the whole call, so either every line gets "0" or every line its
            // open quantity.
            if (!p_ReceiveAll) return Variant(std::string("0"));
            // Subtracted as decimals, so fractions leave no binary residue. Ordered 10 with 4
            // received offers 6; ordered 10 with 12 received gives -2, which is offered as 0.
            const Decimal open = Decimal::subtract(vb::CDec(row.Collect(Variant("OrderQty"))),
                                                   vb::CDec(row.Collect(Variant("ReceivedToDateQty"))));
            return Variant(display.FormatNumber(Variant(open.negative() ? Decimal() : open)));
        };
        // Both entry columns use the same function, so the packing slip quantity starts equal to
        // the received quantity on each line.
        const std::vector<Column> columns = {
            display.numberColumn("UIDisplay_OrderQty", "OrderQty", 50),
            display.numberColumn("UIDisplay_ReceivedToDateQty", "ReceivedToDateQty", 50),
            {"UIDisplay_ReceivedQty", ado::adVarWChar, 50, entry},
            {"UIDisplay_PackingSlipQty", ado::adVarWChar, 50, entry},
        };
        return display.allRows(utility::required(lines), columns);
    });
}

std::shared_ptr<ado::Recordset> UIRcv::GetReceiveListPage(const std::shared_ptr<IKxSession>& p_Session,
                                                          const std::string& p_SortBy, const std::string& p_StatusList,
                                                          const std::string& p_PONumber, const std::string& p_UserName,
                                                          const std::string& p_BorgName, std::int32_t p_Page,
                                                          Variant& p_CustomData) {
    return run("GetReceiveListPage", [&] {
        DisplayBuilder display(factory(), p_Session, p_CustomData);
        // The user's date format and page size are read before the service is asked, so a failure
        // in either ends the call without a query.
        const std::int32_t dateFormat = display.ReadDateFormatCode();
        const std::int32_t pageSize = display.ReadPageSize();
        const auto service = create<IReceipt>(kService);
        // The page number is not among the arguments: the service answers the matching orders, and
        // display.page cuts the wanted page from them afterwards.
        const auto orders =
            service->GetDocHdrList(p_Session, parms({Variant(p_SortBy), Variant(p_StatusList), Variant(p_PONumber),
                                                     Variant(p_UserName), Variant(p_BorgName), p_CustomData}));
        if (!service->Success()) raiseBusinessFailure(*service);
        return display.page(utility::required(orders),
                            {display.dateColumn("UIDisplay_CreateDate", "CreateDate", dateFormat)}, p_Page, pageSize);
    });
}

// Turns the typed carton count into the CartonCnt field of the header's current row. A refused
// entry raises before the field is written, so the old count stays.
void UIRcv::readHeaderEntries(DisplayBuilder& display, const std::shared_ptr<IKxSession>& session,
                              ado::Recordset& header) {
    const std::int32_t locale = utility::required(session).LocaleID();
    double cartons = 0;
    if (!parsed(display.numbers(), locale, header.Collect(Variant("UIDisplay_CartonCnt")), cartons))
        raiseMessage(session, 11612, "Invalid carton count entered. Carton count must be numeric.");
    // Made whole before the sign test, so the number tested is the number stored: -0.4 becomes 0
    // and passes, -1 is refused.
    const std::int32_t count = vb::CLng(Variant(cartons));
    if (count < 0) raiseMessage(session, 11615, "Invalid carton count entered. Carton count may not be negative.");
    header.setCollect(Variant("CartonCnt"), Variant(count));
    header.Update();
}

// Converts and tests the lines one by one, writing as it goes. The first refused entry raises and
// ends the walk: lines before it already carry their new quantities, those after it keep their old
// ones.
void UIRcv::readLineEntries(DisplayBuilder& display, const std::shared_ptr<IKxSession>& session,
                            ado::Recordset& lines) {
    // MoveFirst fails on a recordset without rows. An empty one is no error here, and the
    // submission goes on with the header.
    if (ado::holdsNoRow(lines)) return;
    const std::int32_t locale = utility::required(session).LocaleID();
    // Reads from whichever row the recordset stands on, so it follows the loop without being told
    // the row.
    const auto entry = [&](const char* column, double& value) {
        return parsed(display.numbers(), locale, lines.Collect(Variant(column)), value);
    };
    for (lines.MoveFirst(); !lines.Eof(); lines.MoveNext()) {
        double number = 0;
        if (!entry("UIDisplay_ReceivedQty", number))
            raiseMessage(session, 11613, "Invalid received quantity entered. Received quantity must be numeric.");
        // Rounded before it is written or tested: an entry of 1.23456 is stored and judged as
        // 1.2346.
        const Decimal received = Decimal::fromDouble(number).roundedTo(kQuantityScale);
        lines.setCollect(Variant("ReceivedQty"), Variant(received));
        if (!entry("UIDisplay_PackingSlipQty", number))
            raiseMessage(session, 11608,
                         "Invalid packing slip quantity entered. Packing slip quantity must be numeric.");
        const Decimal packingSlip = Decimal::fromDouble(number).roundedTo(kQuantityScale);
        // A packing slip quantity has no correction case, so a negative one is refused outright,
        // even on a line whose received quantity is negative.
        if (packingSlip.negative())
            raiseMessage(session, 11609,
                         "Invalid packing slip quantity entered. Packing slip quantity may not be negative.");
        lines.setCollect(Variant("PackingSlipQty"), Variant(packingSlip));
        // Lines of 0 or more are done. With 5 received to date, -5 passes the next test and
        // -5.0001 does not, while -5.00001 has already been rounded to -5 and passes.
        if (!received.negative()) continue;
        // A negative quantity corrects earlier receipts: at most what was received so far, with a reason.
        if (received.negated() > vb::CDec(lines.Collect(Variant("ReceivedToDateQty"))))
            raiseMessage(session, 11610,
                         "Invalid received quantity entered. The receiving correction may not exceed the received "
                         "to date quantity.");
        if (vb::CStr(lines.Collect(Variant("Comments"))).empty())
            raiseMessage(session, 11611, "Comments are required if the received quantity value is negative.");
    }
}

// The service gets the same two recordsets the page passed in, so what the read steps write into
// them is what it stores.
std::int32_t UIRcv::SubmitReceipt(const std::shared_ptr<IKxSession>& p_Session,
                                  const std::shared_ptr<ado::Recordset>& p_Header,
                                  const std::shared_ptr<ado::Recordset>& p_LineItems, Variant& p_CustomData) {
    return run("SubmitReceipt", [&] {
        DisplayBuilder display(factory(), p_Session, p_CustomData);
        auto& header = utility::required(p_Header);
        readHeaderEntries(display, p_Session, header);
        // The lines are optional: without a recordset only the header is read, and the service
        // receives the missing one as it is.
        if (p_LineItems) readLineEntries(display, p_Session, *p_LineItems);
        // The page holds the receive date in the user's zone; the service stores universal time. The
        // page's value is put back afterwards, so a page that submits again converts the same value.
        const Variant entered = header.Collect(Variant("ReceiveDate"));
        // Converted only after every entry has passed, so a refused entry leaves the page's date
        // as it was.
        header.setCollect(Variant("ReceiveDate"), Variant(display.FromUserZone(vb::CDate(entered))));
        header.Update();
        // A destructor does the restoring, so it happens on a normal return and also when the
        // service call or its failure raises. Errors are swallowed because a second exception
        // during unwinding would end the program. Both references point to values declared
        // earlier, which therefore outlive it.
        struct Restore {
            ado::Recordset& header;
            const Variant& entered;
            ~Restore() {
                utility::ignoringErrors([&] {
                    header.setCollect(Variant("ReceiveDate"), entered);
                    header.Update();
                });
            }
        } restore{header, entered};
        const auto service = create<IReceipt>(kService);
        const std::int32_t receiptId = service->SubmitReceipt(p_Session, p_Header, p_LineItems, parms({p_CustomData}));
        // The id counts only after this test; a failure raised here leaves the caller with 0
        // instead.
        if (!service->Success()) raiseBusinessFailure(*service);
        return receiptId;
    });
}

// Maps the names callers use to the methods, so a renamed method must keep its string. The missing
// value is the default of the last parameter, which lets a caller leave out p_CustomData.
const DispatchTable& UIRcv::dispatchTable() const {
    const VariantList custom{Variant::missing()};
    static const DispatchTable table = Dispatch<UIRcv>()
                                           .extends(facadeMembers())
                                           .method("GetPOItemsRs", &UIRcv::GetPOItemsRs, custom)
                                           .method("GetReceiptHdr", &UIRcv::GetReceiptHdr, custom)
                                           .method("GetReceiptHdrListRs", &UIRcv::GetReceiptHdrListRs, custom)
                                           .method("GetReceiptItemListRs", &UIRcv::GetReceiptItemListRs, custom)
                                           .method("GetReceiptItems", &UIRcv::GetReceiptItems, custom)
                                           .method("GetReceiveListPage", &UIRcv::GetReceiveListPage, custom)
                                           .method("SubmitReceipt", &UIRcv::SubmitReceipt, custom)
                                           .build();
    return table;
}

// The name under which the class is created, independent of the C++ class name.
KX_REGISTER_CLASS("KxUI03.UIRcv", UIRcv);

}  // namespace kx::ui
