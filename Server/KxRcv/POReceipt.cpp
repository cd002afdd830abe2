/*
 * Serves purchase order receiving on top of stored procedures: it lists orders, lines and
 * receipts, builds the recordsets a new receipt is filled in on, and stores the result. The public
 * calls run their bodies through operation, which turns a raised failure into recorded error state
 * and a log entry. List and template calls for a named document take its ID from the parameter
 * array, ask for the "pov" privilege and only then read. The two template calls first set up a
 * BorrowedLock, because reading the order takes its edit lock. SubmitReceipt reads template
 * columns back by name, so those names must agree on both sides.
 */
#include "Server/KxRcv/POReceipt.h"

#include <iterator>

#include "Platform/ado/EmptyRecordset.h"
#include "Platform/ado/Recordset.h"
#include "Platform/ado/SqlText.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/SafeArray.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbErrors.h"
#include "Platform/com/VbString.h"
#include "Server/KxRcv/RcvTitle.h"
#include "Server/KxUtility/DocumentAccess.h"
#include "Server/KxUtility/Util.h"

namespace kx::rcv {
namespace {

using utility::Util::NullToDecimal;

// These texts are shared between operations, while each operation passes its own message number
// with them. The number therefore tells which call refused: kNotFound goes out as 10810 from
// GetReceiptHdr and as 10816 from GetReceiptItems.
const std::string kNoPrivilege = "User does not have Purchase Order Receiving privilege.";
const std::string kDocumentIdRequired = "Document ID is required in Parameter array.";
const std::string kNotFound = "Purchase Order ID requested was not found.";
const std::string kNotReceivable = "Purchase Order ID requested is not Receivable.";
constexpr std::int16_t kNoClock = 10827;

// The templates' fields: name, type and defined size (0 for the types without one). Texts are as wide
// as the columns they are filled from, so any value an order holds fits; quantities are decimals of
// precision 19 and scale 4.
constexpr std::uint8_t kQuantityPrecision = 19;
constexpr std::uint8_t kQuantityScale = 4;
// Precision counts all digits, so 19 with a scale of 4 leaves 15 digits before the decimal point.
ado::FieldShape quantity(const char* name) {
    return {name, ado::adDecimal, 0, ado::adFldUnspecified, kQuantityPrecision, kQuantityScale};
}

// The receipt header template, in field order.
const ado::FieldShape kHeaderFields[] = {
    {"Supplier", ado::adVarWChar, 100},     {"BorgName", ado::adVarWChar, 100},
    {"DeliveryAttn", ado::adVarWChar, 100}, {"DocID", ado::adInteger, 0},
    {"DocType", ado::adInteger, 0},         {"DocNum", ado::adVarWChar, 50},
    {"DocCreateDate", ado::adDate, 0},      {"Carrier", ado::adVarWChar, 50},
    {"FreightBill", ado::adVarWChar, 50},   {"ReceiveDate", ado::adDBTimeStamp, 0},
    {"PackingSlip", ado::adVarWChar, 50},   {"CartonCnt", ado::adInteger, 0},
    {"Comments", ado::adVarWChar, 2000},    {"SysUserID", ado::adInteger, 0},
};

// The receipt line template, in field order.
const ado::FieldShape kLineFields[] = {
    {"PartID", ado::adInteger, 0},
    {"LineNum", ado::adInteger, 0},
    {"AdHocFlag", ado::adInteger, 0},
    {"SupplierPartNum", ado::adVarWChar, 50},
    {"SupplierPartNumExt", ado::adVarWChar, 50},
    {"PartDesc", ado::adVarWChar, 2000},
    quantity("OrderQty"),
    quantity("ReceivedToDateQty"),
    quantity("ReceivedQty"),
    quantity("PackingSlipQty"),
    {"UomID", ado::adVarWChar, 10},
    {"Comments", ado::adVarWChar, 2000},
    {"ReceiptItemStatusID", ado::adInteger, 0},
};

// Appends one row: value i to field i; a text field takes the value as text (Null as the empty text),
// every other field the value as it is.
void AddRow(ado::Recordset& rows, const VariantList& values) {
    rows.AddNew();
    for (std::size_t i = 0; i < rows.fieldCount(); ++i) {
        const std::int32_t type = rows.fieldInfo(i).type;
        // Values are matched to fields by position alone, so a caller's list must follow the
        // template's field order and supply a value for each field. Inserting a field in a
        // template means inserting a value at the same place in the AddRow call that fills it.
        const Variant& value = values.at(i);
        const bool text = type == ado::adVarChar || type == ado::adVarWChar;
        rows.setFieldValue(i, text && value.isNull() ? Variant(std::string()) : value);
    }
    rows.Update();
}

// A template value as the executor is handed it: Null as Empty, which the executor sends as NULL (it
// refuses to make a parameter of a Null, so a line without a part could never be stored).
Variant sent(const Variant& value) { return value.isNull() ? Variant() : value; }

// The receipt's lines, stored kLinesPerCall at a time through "ReceiptItem_Ins_Set" (the executor takes
// at most 32,767 values a call): the page's line number, part, quantities, status and comments; the
// procedure takes the rest from the order.
void storeLines(IMDataAccess& data, std::int32_t receiptId, const std::shared_ptr<ado::Recordset>& p_LineItems) {
    constexpr std::size_t kLinesPerCall = 500;
    if (ado::holdsNoRow(p_LineItems)) return;
    auto& lines = *p_LineItems;
    const auto column = [&](const char* name) { return sent(lines.Collect(Variant(name))); };
    lines.MoveFirst();
    while (!lines.Eof()) {
        // The receipt ID leads each batch, followed by six values a line, so a full batch carries
        // 1 + 500 * 6 = 3,001 values. A receipt of 1,200 lines goes out in three calls of 500, 500
        // and 200 lines.
        VariantList values{Variant(receiptId)};
        // MoveNext runs after the 500th line too, so the next batch starts on the 501st. With
        // exactly 500 lines the cursor is then at the end and the outer loop stops without sending
        // a batch that holds only the receipt ID.
        for (std::size_t n = 0; n < kLinesPerCall && !lines.Eof(); ++n, lines.MoveNext()) {
            values.insert(values.end(), {column("LineNum"), column("PartID"), column("ReceivedQty"),
                                         column("PackingSlipQty"), column("ReceiptItemStatusID"), column("Comments")});
        }
        // Each call has its own count of values: the parameters are made afresh.
        if (!data.ParametersDelete() || !data.SqlExecSp("ReceiptItem_Ins_Set", {values})) utility::raiseFailureOf(data);
    }
}

// A new executor of the session's database.
std::shared_ptr<ICDataAccess> executorOf(IKxSession& session) {
    const auto data = createThroughFactory<ICDataAccess>("KxUtility03.CDataAccess");
    data->setConnString(session.ConnectionString());
    return data;
}

// The order's edit lock, which "POView_Sel" takes when handed the session's GUID, given back when the
// template operation ends, whichever way it ends, unless this session held it before: reading a
// template never leaves an order locked that was not.
class BorrowedLock {
public:
    // Must be constructed before the order is read through "POView_Sel". Asked afterwards, the
    // procedure would find the lock that read had just taken, and the destructor would leave it in
    // place.
    BorrowedLock(const std::shared_ptr<IKxSession>& session, std::int32_t poId)
        : session_(utility::required(session)), poId_(poId) {
        const auto data = executorOf(session_);
        ParamArray values{
            {Variant(poId_), Variant(session_.UserID()), Variant(session_.SessionGUID()), Variant(false)}};
        if (!data->SqlExecSpOut("PO_Sel_IsLocked", values)) utility::raiseFailureOf(*data);
        // The fourth value goes in as False and is read back after the call as the procedure's
        // answer. If the constructor throws before this point, the destructor does not run, so
        // nothing is released on an unknown answer.
        heldBefore_ = vb::CBool(values.items[3]);
    }
    ~BorrowedLock() {
        if (heldBefore_) return;
        // The destructor may run while another exception is unwinding, when a second one escaping
        // would end the process. An error in giving the lock back is therefore dropped, and the
        // operation's own result or failure stands.
        utility::ignoringErrors([&] {
            executorOf(session_)->SqlExecSp("PO_Upd_InUse_Off_One", {{Variant(poId_), Variant(session_.UserID()),
                                                                      Variant(session_.SessionGUID())}});
        });
    }
    // A copy would give the same lock back a second time, so the object stays tied to one scope.
    BorrowedLock(const BorrowedLock&) = delete;
    BorrowedLock& operator=(const BorrowedLock&) = delete;

private:
    // Held by reference, so the session must outlive this object; the template operations declare
    // it as a local while their caller's session pointer is still in scope.
    IKxSession& session_;
    std::int32_t poId_;
    bool heldBefore_ = true;
};

}  // namespace

// A failure in the body does not leave the constructor: it is recorded and logged, and the object
// exists all the same. Whoever creates one learns of it from the error state, not from an
// exception.
POReceipt::POReceipt() : ClassFrame({"POReceipt", std::string(kRcvTitle)}) {
    try {
        factory();
        if (!Error()) raiseVbError(vbErrCannotCreateObject);
    } catch (...) {
        const ComError e = utility::currentError();
        SetError("POReceipt::Class_Initialize", e.number(), e.description(), e.source());
        logFailure();
    }
}

// The result type is deduced from the body, and a value-initialized one is handed to run as well:
// a null recordset pointer for the reading calls, 0 for SubmitReceipt. Callers should test the
// error state, because a null or 0 carries no reason.
template <class Body>
auto POReceipt::operation(std::string_view member, Body&& body) {
    using R = std::invoke_result_t<Body&>;
    return run(member, std::forward<Body>(body), R{}, [&] { logFailure(); });
}

std::int32_t POReceipt::documentId(const std::shared_ptr<IKxSession>& session, const Variant& parms,
                                   std::int16_t message) {
    const SafeArray& values = parms.array();
    // An empty array has an upper bound of -1, which gives a count of 0 and the refusal; a single
    // element has bound 0 and passes. Elements after the first are ignored.
    if (values.ubound() + 1 < 1) raiseMessage(session, message, kDocumentIdRequired);
    return vb::CLng(values.at(0));
}

void POReceipt::requireReceiving(const std::shared_ptr<IKxSession>& session, Document kind, std::int32_t id,
                                 std::int16_t message) {
    // The ID is read according to the kind: an order ID for Order, a receipt ID for Receipt.
    // Passing the wrong kind would check the privilege against an unrelated document that happens
    // to have the same number.
    const auto& document = kind == Document::Order ? utility::documents::kOrder : utility::documents::kReceipt;
    utility::requireDocument(session, document, id, {"pov"}, {message, kNoPrivilege, ""});
}

std::shared_ptr<ado::Recordset> POReceipt::list(const std::shared_ptr<IKxSession>& session,
                                                const std::string& procedure, const ParamArray& values,
                                                std::int16_t emptyMessage, const std::string& emptyText) {
    const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
    data->setConnString(utility::required(session).ConnectionString());
    // ADO fixes the cursor type when a recordset opens, so this has to come before the procedure
    // runs. A static cursor can be scrolled and does not show later changes by others.
    data->SetCursorStatic();
    auto rows = data->SqlExecSpRs(procedure, values);
    // Tested before the row count, so that a failed procedure is reported with its own error and
    // not as an empty list.
    if (!data->Success()) utility::raiseFailureOf(*data);
    // With the default message number 0 an empty recordset is a normal answer, as for an order
    // that has no receipts yet.
    if (emptyMessage != 0 && data->NoRows()) raiseMessage(session, emptyMessage, emptyText);
    return rows;
}

std::shared_ptr<ado::Recordset> POReceipt::receivableOrder(const std::shared_ptr<IKxSession>& session,
                                                           std::int32_t poId, std::int16_t notFound,
                                                           std::int16_t notReceivable) {
    auto& s = utility::required(session);
    const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
    data->setConnString(s.ConnectionString());
    data->SetCursorStatic();
    // Handing over the session's GUID makes this read take the order's edit lock, so a caller
    // needs a BorrowedLock in scope before calling.
    auto row = data->SqlExecSpRs("POView_Sel", {{Variant(poId), Variant(s.UserID()), Variant(s.SessionGUID())}});
    if (!data->Success()) utility::raiseFailureOf(*data);
    if (data->NoRows()) raiseMessage(session, notFound, kNotFound);
    // Read only after the row is known to exist, since Collect needs a current row.
    if (!vb::CBool(row->Collect(Variant("Receivable")))) raiseMessage(session, notReceivable, kNotReceivable);
    return row;
}

std::shared_ptr<ado::Recordset> POReceipt::GetDocHdrList(const std::shared_ptr<IKxSession>& p_Session,
                                                         const Variant& p_Parms) {
    return operation("GetDocHdrList", [&] {
        // No single document is named here, so the privilege is turned into a filter of user and
        // organizations that the procedure applies. No filter means the user may see no orders at
        // all, which is refused instead of answered with an empty list.
        const auto filter = utility::listFilter(p_Session, "pov");
        if (!filter) raiseMessage(p_Session, 10801, kNoPrivilege);
        ParamArray values{{Variant(filter->userId), Variant(filter->borgIds)}};
        const SafeArray& parms = p_Parms.array();
        // The array must hold five elements, which follow the user and the organizations, making
        // seven values in the procedure's order. Elements 3 and 4 are the name filters: O'Brien is
        // sent as O''Brien, so that the apostrophe does not end the literal it is placed in.
        for (std::int32_t i = 0; i < 5; ++i) {
            std::string parameter = vb::NullToString(parms.at(i));
            // The two name filters travel as the bodies of text literals, their apostrophes doubled.
            if (i >= 3) parameter = ado::SqlText::doubledQuotes(parameter);
            values.items.push_back(Variant(parameter));
        }
        return list(p_Session, "POListView_Lst_Rcv", values, 10802,
                    "Unable to generate Receivable Purchase Order list.");
    });
}

std::shared_ptr<ado::Recordset> POReceipt::GetDocItemsList(const std::shared_ptr<IKxSession>& p_Session,
                                                           const Variant& p_Parms) {
    return operation("GetDocItemsList", [&] {
        const std::int32_t poId = documentId(p_Session, p_Parms, 10805);
        requireReceiving(p_Session, Document::Order, poId, 10806);
        // An order without lines is a failure here, and through the inner call it also fails
        // GetReceiptItems.
        return list(p_Session, "POItem_Lst_Receive", {{Variant(poId)}}, 10807,
                    "Unable to generate Purchase Order items list.");
    });
}

std::shared_ptr<ado::Recordset> POReceipt::GetReceiptHdrList(const std::shared_ptr<IKxSession>& p_Session,
                                                             const Variant& p_Parms) {
    return operation("GetReceiptHdrList", [&] {
        const std::int32_t poId = documentId(p_Session, p_Parms, 10812);
        requireReceiving(p_Session, Document::Order, poId, 10813);
        return list(p_Session, "Receipt_Lst", {{Variant(poId), Variant(std::int32_t{vlorPurchaseOrder})}});
    });
}

std::shared_ptr<ado::Recordset> POReceipt::GetReceiptItemsList(const std::shared_ptr<IKxSession>& p_Session,
                                                               const Variant& p_Parms) {
    return operation("GetReceiptItemsList", [&] {
        const std::int32_t receiptId = documentId(p_Session, p_Parms, 10818);
        requireReceiving(p_Session, Document::Receipt, receiptId, 10819);
        return list(p_Session, "ReceiptItem_Lst", {{Variant(receiptId)}});
    });
}

std::shared_ptr<ado::Recordset> POReceipt::GetReceiptHdr(const std::shared_ptr<IKxSession>& p_Session,
                                                         const Variant& p_Parms) {
    return operation("GetReceiptHdr", [&] {
        const auto clock = create<IUtils>("KxUtility03.Utils");
        const std::int32_t poId = documentId(p_Session, p_Parms, 10808);
        requireReceiving(p_Session, Document::Order, poId, 10809);
        // Declared after the privilege check, so a refused user never touches the lock, and before
        // receivableOrder, which takes it. It is released when the body is left, also when one of
        // the later steps raises.
        const BorrowedLock lock(p_Session, poId);
        const auto order = receivableOrder(p_Session, poId, 10810, 10811);
        auto result = ado::emptyRecordset(kHeaderFields, ado::Opening::Open);
        const Date now = clock->UniversalTime(p_Session);
        // The clock reports failure through Success and not by an exception, so the time must not
        // be used before this test.
        if (!clock->Success()) raiseMessage(p_Session, kNoClock, "Unable to read the database server's time.");
        const auto column = [&](const char* name) { return order->Collect(Variant(name)); };
        // The order follows kHeaderFields. The order supplies the names, ID, number and creation
        // date; the fields for the user to fill in start as empty text or 0, and ReceiveDate
        // starts at the server's time.
        AddRow(*result, {column("SupplierName"), column("BorgName"), column("ShipToContactName"), column("POID"),
                         Variant(std::int32_t{vlorPurchaseOrder}), column("PONum"), column("CreateDate"),
                         Variant(std::string()), Variant(std::string()), Variant(now), Variant(std::string()),
                         Variant(0), Variant(std::string()), Variant(0)});
        result->MoveFirst();
        return result;
    });
}

std::shared_ptr<ado::Recordset> POReceipt::GetReceiptItems(const std::shared_ptr<IKxSession>& p_Session,
                                                           const Variant& p_Parms) {
    return operation("GetReceiptItems", [&] {
        const std::int32_t poId = documentId(p_Session, p_Parms, 10814);
        requireReceiving(p_Session, Document::Order, poId, 10815);
        const BorrowedLock lock(p_Session, poId);
        // Called for its checks alone: the row is dropped, but a missing or non-receivable order
        // stops the operation here.
        receivableOrder(p_Session, poId, 10816, 10817);
        // The ID is wrapped in a one-element array because the public method expects its
        // parameters that way. It asks for the privilege again, under its own message number.
        const auto lines = GetDocItemsList(p_Session, Variant(SafeArray::ofVariants({Variant(poId)})));
        // The inner call has its own failure path, so its error comes back as state and has to be
        // raised again here. Without this test a failed list would look like an order without
        // lines.
        if (!Success()) utility::raiseFailureOf(*this, utility::FailureSource::Empty);
        auto result = ado::emptyRecordset(kLineFields, ado::Opening::Open);
        // A zero already in decimal form for the two quantities the user enters, ReceivedQty and
        // PackingSlipQty.
        const Variant zero = NullToDecimal(Variant());
        for (; lines && !lines->Eof(); lines->MoveNext()) {
            const auto column = [&](const char* name) { return lines->Collect(Variant(name)); };
            AddRow(*result, {column("PartID"), column("LineNum"), column("AdHocFlag"), column("SupplierPartNum"),
                             column("SupplierPartNumExt"), column("PartDesc"), NullToDecimal(column("OrderQty")),
                             NullToDecimal(column("ReceivedToDateQty")), zero, zero, column("UomID"),
                             Variant(std::string()), Variant(std::int32_t{vlorReceiptItemStatusID})});
        }
        // The cursor stands on the last row added, so it is moved back for the caller to read from
        // the start; MoveFirst on a recordset without rows is an error in ADO.
        if (!ado::holdsNoRow(*result)) result->MoveFirst();
        return result;
    });
}

std::int32_t POReceipt::SubmitReceipt(const std::shared_ptr<IKxSession>& p_Session,
                                      const std::shared_ptr<ado::Recordset>& p_Header,
                                      const std::shared_ptr<ado::Recordset>& p_LineItems, const Variant&) {
    return operation("SubmitReceipt", [&] {
        const auto data = create<IMDataAccess>("KxUtility03.MDataAccess");
        auto& session = utility::required(p_Session);
        auto& header = utility::required(p_Header);
        // Moved to its first row, then tested for its end: a header whose only row was deleted stands
        // on that row (neither at its start nor its end) until the move, and has no row after it.
        if (!ado::holdsNoRow(header)) header.MoveFirst();
        const bool hasHeader = !header.Eof();
        // The privilege is asked about the order the header names, before anything is written.
        const std::int32_t poId = hasHeader ? vb::CLng(header.Collect(Variant("DocID"))) : 0;
        requireReceiving(p_Session, Document::Order, poId, 10820);
        // The receipt, its lines and the order's status all go through this one executor, because
        // a transaction covers only the work done on its own connection.
        utility::openConnection(*data, session.ConnectionString());
        return utility::inTransaction(*data, [&] {
            if (!hasHeader) raiseMessage(p_Session, 10821, "No Submit Receipt data provided.");
            // User and organization are taken from the session in the call below; the header's
            // SysUserID is not read, so changing it in the page has no effect on the stored
            // receipt.
            const auto field = [&](const char* name) { return sent(header.Collect(Variant(name))); };
            std::int32_t receiptId = 0;
            if (!data->SqlExecSpID(
                    "Receipt_Ins", receiptId,
                    {{Variant(poId), field("DocType"), field("DocNum"), field("Carrier"), field("FreightBill"),
                      field("ReceiveDate"), field("PackingSlip"), field("CartonCnt"), Variant(session.BorgID()),
                      Variant(session.UserID()), field("Comments")}}))
                utility::raiseFailureOf(*data);
            // The lines are stored under this ID, so a call that succeeds without yielding a
            // positive one must stop before storeLines.
            if (receiptId <= 0) raiseMessage(p_Session, 10822, "Invalid receipt ID has been generated.");
            storeLines(*data, receiptId, p_LineItems);
            // Clears what the last batch of lines left on the executor, since the next procedure
            // takes a single value.
            if (!data->ParametersDelete()) utility::raiseFailureOf(*data);
            // Comes last, so that the procedure works on the order with the new receipt and its
            // lines already written. A failure here raises inside the transaction body, as do
            // those of the earlier steps.
            if (!data->SqlExecSp("PO_Upd_ReceiveStatusID", {{Variant(poId)}})) utility::raiseFailureOf(*data);
            return receiptId;
        });
    });
}

// The table is built once, on the first call, and shared by all instances. A new public method
// also needs an entry here to be reachable by name.
const DispatchTable& POReceipt::dispatchTable() const {
    static const DispatchTable table = Dispatch<POReceipt>()
                                           .extends(frameMembers())
                                           .method("GetDocHdrList", &POReceipt::GetDocHdrList)
                                           .method("GetDocItemsList", &POReceipt::GetDocItemsList)
                                           .method("GetReceiptHdr", &POReceipt::GetReceiptHdr)
                                           .method("GetReceiptHdrList", &POReceipt::GetReceiptHdrList)
                                           .method("GetReceiptItems", &POReceipt::GetReceiptItems)
                                           .method("GetReceiptItemsList", &POReceipt::GetReceiptItemsList)
                                           .method("SubmitReceipt", &POReceipt::SubmitReceipt)
                                           .build();
    return table;
}

KX_REGISTER_CLASS("KxRcv03.POReceipt", POReceipt);

}  // namespace kx::rcv
