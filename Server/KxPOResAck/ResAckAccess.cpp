/*
 * Runs the stored procedures that record a supplier's order response and read the tolerance rules.
 * Writes join the transaction given at construction, or without one open a connection and a
 * transaction of their own; reads likewise use the given transaction or a separate data object.
 * Inside a method a failed procedure is raised as an error, and callers see it as a false or null
 * result with the details kept on this object. Response lines travel in sets of values, not one
 * call a line. When a transaction is shared, committing or undoing it is left to its owner.
 */
#include "Server/KxPOResAck/ResAckAccess.h"

#include "Database/procedures/DocumentStatus.h"
#include "Platform/com/Decimal.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbErrors.h"
#include "Platform/com/VbMath.h"
#include "Server/KxPOResAck/ResAckTitle.h"

namespace kx::poresack {
namespace {

// Added to vbObjectError when raised, but used bare to look up the message text.
constexpr std::int16_t kNoOrderForNumber = 11404;

Variant valueOf(const ObjectPtr& record, const char* name) { return getProperty(record, name); }

// The response's lines, positions 1 to Count; the count is a 16-bit number (more overflow).
template <class Each>
void forEachLine(const ObjectPtr& lines, Each&& each) {
    const std::int32_t count = vb::CLng(getProperty(lines, "Count"));
    // Checked before the loop, so an oversized response fails before a line is read and the 16-bit
    // cast below cannot wrap. A count of zero makes no pass at all.
    if (count > 32767) raiseVbError(vbErrOverflow);
    for (std::int32_t i = 1; i <= count; ++i)
        each(getProperty(lines, "Item", {Variant(static_cast<std::int16_t>(i))}).rawObject());
}

void runOrRaise(IKxExecutor& data, const std::string& procedure, const ParamArray& values) {
    if (!data.SqlExecSp(procedure, values)) utility::raiseFailureOf(data);
}

void clearParameters(IMDataAccess& data) {
    if (!data.ParametersDelete()) utility::raiseFailureOf(data);
}

// The response's lines sent as sets, kLinesPerCall to a call of the set procedure (the executor takes at
// most 32,767 values a call): the order, then each line's values as `appendValues` adds them.
template <class AppendValues>
void sendLineSets(IMDataAccess& data, const std::string& procedure, std::int32_t poId, const ObjectPtr& lines,
                  std::size_t perLine, AppendValues&& appendValues) {
    // With ten values a line a full call carries 1 + 2000 * 10 = 20,001 values, and with three
    // 6,001. Up to 16 values a line fit under the executor's limit; 17 would make 34,001.
    constexpr std::size_t kLinesPerCall = 2000;
    VariantList values;
    values.reserve(1 + kLinesPerCall * perLine);
    const auto send = [&] {
        // Each call has its own count of values: the parameters are made afresh.
        clearParameters(data);
        runOrRaise(data, procedure, {values});
    };
    std::size_t held = 0;
    forEachLine(lines, [&](const ObjectPtr& line) {
        // The order id opens each set, and only once there is a line to follow it, so a response
        // without lines sends nothing.
        if (held == 0) {
            values.clear();
            values.emplace_back(poId);
        }
        // `perLine` only sizes the reserve: nothing checks that this adds that many values, so the
        // two must be changed together.
        appendValues(line, values);
        if (++held < kLinesPerCall) return;
        send();
        held = 0;
    });
    // The last, partly filled set. 4,500 lines go as 2,000, 2,000 and 500; exactly 4,000 leave
    // nothing held and make no third call.
    if (held > 0) send();
}

// The response's lines for reconciliation: the line number and nine values each.
void storeResponseLines(IMDataAccess& data, std::int32_t poId, const ObjectPtr& lines) {
    sendLineSets(data, "ReconcilePOItem_Upd_Response_Set", poId, lines, 10,
                 [](const ObjectPtr& line, VariantList& values) {
                     // The variance is signed, the change from the ordered quantity. Ordered 10
                     // with variance -3 sends 10, 10, 3 and 7: the ordered quantity twice, the
                     // shortfall as a positive number, then the quantity that remains.
                     const Variant ordered = valueOf(line, "OrderQty");
                     const Variant variance = valueOf(line, "VarianceQty");
                     values.push_back(valueOf(line, "LineItemNum"));
                     values.push_back(ordered);
                     values.push_back(ordered);
                     values.push_back(vb::Negate(variance));
                     values.push_back(vb::Add(ordered, variance));
                     values.push_back(valueOf(line, "SupplierUnitPrice"));
                     values.push_back(valueOf(line, "SuppplierNote"));
                     values.push_back(valueOf(line, "PriceError"));
                     values.push_back(valueOf(line, "AvailabilityError"));
                     values.push_back(valueOf(line, "UOMCode"));
                 });
}

}  // namespace

ResAckAccess::ResAckAccess(std::shared_ptr<IMDataAccess> p_Transaction)
    : ClassFrame({"ResAckAccess", std::string(kResAckTitle)}), transaction_(std::move(p_Transaction)) {
    // A failure here is recorded on the object instead of leaving the constructor.
    try {
        Error();
    } catch (...) {
        const ComError e = utility::currentError();
        SetError("ResAckAccess::Class_Initialize", e.number(), e.description(), e.source());
    }
}

// `work` reports failure only by raising, since its result is ignored. On a given transaction it
// neither commits nor rolls back, so several calls can succeed or fail together; the session is
// needed only when there is none.
template <class Work>
bool ResAckAccess::writes(std::string_view member, const std::shared_ptr<IKxSession>& session, Work&& work) {
    return run(member, [&] {
        if (transaction_) {
            work(*transaction_);
            return true;
        }
        const auto own = create<IMDataAccess>("KxUtility03.MDataAccess");
        utility::openConnection(*own, utility::required(session).ConnectionString());
        utility::inTransaction(*own, [&] { work(*own); });
        return true;
    });
}

// Reading through the given transaction lets the query see rows that transaction has written but
// not yet committed. `noRows` is set only after a successful call, so an empty answer stays
// distinct from a failed one.
std::shared_ptr<ado::Recordset> ResAckAccess::rowsOf(const std::shared_ptr<IKxSession>& session,
                                                     const std::string& procedure, const ParamArray& values,
                                                     bool& noRows) {
    std::shared_ptr<IKxExecutor> data = transaction_;
    if (!data) {
        const auto own = create<ICDataAccess>("KxUtility03.CDataAccess");
        own->setConnString(utility::required(session).ConnectionString());
        data = own;
    }
    auto rows = data->SqlExecSpRs(procedure, values);
    if (!data->Success()) utility::raiseFailureOf(*data);
    noRows = data->NoRows();
    return rows;
}

bool ResAckAccess::Accept(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID) {
    if (transaction_)
        return writes("Accept", p_Session, [&](IMDataAccess& data) {
            runOrRaise(data, "PO_Upd_ReconcileOrder_Resend", {{Variant(p_POID)}});
        });
    // Without a transaction this takes a different path from the other writes: a data object with
    // its own transaction switched on, enough for a single procedure.
    return run("Accept", [&] {
        const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
        data->setConnString(utility::required(p_Session).ConnectionString());
        data->setEnableTransAction(true);
        runOrRaise(*data, "PO_Upd_ReconcileOrder_Resend", {{Variant(p_POID)}});
        return true;
    });
}

std::shared_ptr<ado::Recordset> ResAckAccess::GetPOInfoForPONum(const std::shared_ptr<IKxSession>& p_Session,
                                                                const std::string& p_PONum) {
    return run("GetPOInfoForPONum", [&] {
        bool noRows = false;
        auto rows = rowsOf(p_Session, "PO_Sel_PONum", {{Variant(p_PONum)}}, noRows);
        // An unknown order number is an error here, while the tolerance readers below leave an
        // empty answer to their caller.
        if (noRows)
            raiseError(vbObjectError + kNoOrderForNumber, location("GetPOInfoForPONum"),
                       messageText(p_Session, kNoOrderForNumber, "Could not find a PO for this PO Number"));
        return rows;
    });
}

bool ResAckAccess::AcceptOrderAsIs(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                                   const ObjectPtr& p_Header, const ObjectPtr& p_Lines) {
    return writes("AcceptOrderAsIs", p_Session, [&](IMDataAccess& data) {
        // The order goes first, then its lines. No parameter clearing is needed between them
        // because each set clears before it is sent.
        runOrRaise(data, "PO_Upd_OrderAccepted", {{Variant(p_POID), valueOf(p_Header, "SupplierReferenceNumber")}});
        // The lines as sets, as "POItem_Upd_OrderAccepted" accepts each.
        sendLineSets(data, "POItem_Upd_OrderAccepted_Set", p_POID, p_Lines, 3,
                     [](const ObjectPtr& line, VariantList& values) {
                         values.push_back(valueOf(line, "LineItemNum"));
                         values.push_back(valueOf(line, "OrderQty"));
                         // Sent with its sign turned, as for reconciliation: a variance of -3 goes
                         // as 3.
                         values.push_back(vb::Negate(valueOf(line, "VarianceQty")));
                     });
    });
}

bool ResAckAccess::UpdatePOForAdjust(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID) {
    return writes("UpdatePOForAdjust", p_Session,
                  [&](IMDataAccess& data) { runOrRaise(data, "PO_Upd_ReconcileOrder_Adjust", {{Variant(p_POID)}}); });
}

bool ResAckAccess::InsrtIntoReconcileTables(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                                            const ObjectPtr& p_Header, const ObjectPtr& p_Lines) {
    // The four steps share one transaction, so a failure in a late set of lines does not leave the
    // earlier steps standing alone once it is rolled back.
    return writes("InsrtIntoReconcileTables", p_Session, [&](IMDataAccess& data) {
        ParamArray opened{{Variant(p_POID), Variant(std::int32_t{0})}};
        if (!data.SqlExecSpOut("ReconcilePO_Ins", opened)) utility::raiseFailureOf(data);
        // The same data object runs each procedure with different values, so the previous call's
        // parameters must go first.
        clearParameters(data);
        runOrRaise(data, "ReconcilePOItem_Ins_All", {{Variant(p_POID), Variant(Decimal())}});
        clearParameters(data);
        runOrRaise(data, "ReconcilePO_Upd_Response",
                   {{Variant(p_POID), Variant(db::kPOAwaitingReconciliation), valueOf(p_Header, "CurrencyCode"),
                     valueOf(p_Header, "SupplierNote"), valueOf(p_Header, "OrderError")}});
        clearParameters(data);
        storeResponseLines(data, p_POID, p_Lines);
    });
}

std::shared_ptr<ado::Recordset> ResAckAccess::GetTolerances(const std::shared_ptr<IKxSession>& p_Session,
                                                            std::int32_t p_POID, std::int16_t p_LineNum) {
    return run("GetTolerances", [&] {
        bool noRows = false;
        // `noRows` is dropped: the tolerance pass decides what a line without a rule means.
        return rowsOf(p_Session, "BorgCommodityTolerance_LstItem", {{Variant(p_POID), Variant(p_LineNum)}}, noRows);
    });
}

// Covers all lines of the order in one query. The tolerance pass keeps the first row it meets for
// a line, so the order of the rows decides which rule applies when a line has several.
std::shared_ptr<ado::Recordset> ResAckAccess::GetOrderTolerances(const std::shared_ptr<IKxSession>& p_Session,
                                                                 std::int32_t p_POID) {
    return run("GetOrderTolerances", [&] {
        bool noRows = false;
        return rowsOf(p_Session, "BorgCommodityTolerance_LstOrder", {{Variant(p_POID)}}, noRows);
    });
}

// The order service only traces a failure here and carries on with the response, unlike the other
// writes, whose failure it raises.
bool ResAckAccess::UpdatePOLog(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID,
                               const Variant& p_Source, const Variant& p_Category, const Variant& p_Comment) {
    return writes("UpdatePOLog", p_Session, [&](IMDataAccess& data) {
        runOrRaise(data, "POLog_Ins_Dispatch", {{Variant(p_POID), p_Source, p_Category, p_Comment}});
    });
}

}  // namespace kx::poresack
