/*
 * Applies a supplier's response to a purchase order inside one transaction. ProcessPOAck opens a
 * session as the service user, checks the right to edit the order, then either accepts the order
 * as it stands or reconciles it. Reconciling stores the response first, judges its lines against
 * their price and quantity tolerances, and sends the order on to resend or to adjustment. The
 * steps share transaction_, which they hand to ResAckAccess, and the object's Success flag, which
 * tells the next step how the last one ended.
 */
#include "Server/KxResAck/PurchaseOrderService.h"

#include "Outside/KxSecurity/KxSecurity03.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/AsciiText.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"
#include "Server/KxResAck/ResAckAccess.h"
#include "Server/KxResAck/ResAckTitle.h"
#include "Server/KxResAck/ServiceUser.h"
#include "Server/KxResAck/ToleranceCheck.h"
#include "Server/KxUtility/DocumentAccess.h"
#include "Server/References/KxRecPO03.h"

namespace kx::poresack {
namespace {

namespace access = utility;

// Used both as the place runAt reports and as the place of the privilege refusal, so the two
// agree.
constexpr const char* kProcessPOAck = "PurchaseOrderService:ProcessPOAck";
constexpr std::int16_t kNoEditPrivilege = 11405;

// Another object's reported failure raised again with its number and description and an empty source.
[[noreturn]] void raiseAgain(const IKxFrame& other) {
    const auto& error = utility::required(other.Error());
    raiseError(error.Number(), "", error.Description());
}

// One line's tolerance rule, read column by column from the rule row.
struct ToleranceRule {
    std::int32_t id = 0;
    std::string name;
    std::int32_t priceType = 0;
    Variant priceMin, priceMax;
    std::int32_t qtyType = 0;
    Variant qtyMin, qtyMax;
};

// Reads the row the recordset stands on and does not move it, so further rows would be ignored.
// Price limits are converted to Currency, while the quantity limits stay as the column returns
// them.
ToleranceRule ruleOf(ado::Recordset& row) {
    const auto column = [&](const char* name) { return row.Collect(Variant(name)); };
    ToleranceRule rule;
    rule.id = vb::CLng(column("ToleranceID"));
    rule.name = vb::CStr(column("ToleranceName"));
    rule.priceType = vb::CLng(column("UnitPriceType"));
    rule.priceMin = Variant(vb::CCur(column("PriceToleranceMinValue")));
    rule.priceMax = Variant(vb::CCur(column("PriceToleranceMaxValue")));
    rule.qtyType = vb::CLng(column("OrderQtyType"));
    rule.qtyMin = column("QtyToleranceMinValue");
    rule.qtyMax = column("QtyToleranceMaxValue");
    return rule;
}

std::string number(std::int32_t value) { return std::to_string(value); }

}  // namespace

PurchaseOrderService::PurchaseOrderService() : ClassFrame({"PurchaseOrderService", std::string(kResAckTitle)}) {
    try {
        // A failure of this first call is recorded on the new object instead of leaving the
        // constructor as an exception.
        Error();
    } catch (...) {
        const ComError e = utility::currentError();
        SetError("PurchaseOrderService::Class_Initialize", e.number(), e.description(), e.source());
    }
}

void PurchaseOrderService::trace(const std::string& message, std::int16_t type) {
    // The trace object is created with the first message and kept for the later ones.
    if (!trace_) trace_ = queryInterface<IKxPOTrace>(createObject("KxTraceLog.KxPOTrace"));
    trace_->TraceMessage(type, Cat_PoResponse, message);
}

bool PurchaseOrderService::ProcessPOAck(const ObjectPtr& p_OrderResponseHeader, const ObjectPtr& p_OrderResponseDetail,
                                        std::int32_t p_EboId, std::int32_t p_POID) {
    // Acts only while transaction_ is still held. The success path clears it after the commit, so
    // committed work is never rolled back here, and the reset keeps a later call on this object
    // from picking up an old transaction.
    const auto finished = [&] {
        if (transaction_) transaction_->RollbackTrans();
        transaction_.reset();
    };
    const bool applied = runAt<Outcome::Untouched>(
        kProcessPOAck,
        [&] {
            const auto session = create<IKxSession>("KxUtility03.KxSession");
            setSuccess(false);
            const auto security = queryInterface<ISecurityService>(createObject("KxSecurity03.SecurityService"));
            // The connection string comes from the p_EboId given, and it has to be set first: the
            // service user, the document check and the transaction below all work through this
            // session.
            session->setConnectionString(security->GetEBOConnectionString(p_EboId));
            actAsServiceUser(session);
            // Checked before the transaction is opened, so a refusal (11405) has no writes to
            // undo.
            access::requireDocument(
                session, access::documents::kOrder, p_POID, {"poe"},
                {kNoEditPrivilege, "User does not have Purchase Order Edit privilege.", kProcessPOAck});
            trace("Processing PO acknowledgement for POID : " + number(p_POID));

            transaction_ = create<IMDataAccess>("KxUtility03.MDataAccess");
            transaction_->setConnString(session->ConnectionString());
            if (!transaction_->ConnectionOpen(" ")) utility::raiseFailureOf(*transaction_);
            transaction_->BeginTrans();
            // Only a string spelled exactly "AcceptedAsIs" takes the short path. A null status,
            // another type or another letter case goes through reconciliation.
            const Variant status = getProperty(p_OrderResponseHeader, "Status");
            if (status.isString() && status.rawString() == "AcceptedAsIs")
                acceptAsIs(session, p_POID, p_OrderResponseHeader, p_OrderResponseDetail);
            else reconcile(session, p_POID, p_OrderResponseHeader, p_OrderResponseDetail);
            // Written before the commit and also after a failed tolerance pass, so this message in
            // the trace does not prove that the order was saved.
            trace("Processing PO acknowledgement for POID : " + number(p_POID) + " is over");
            // Only a failed tolerance pass leaves Success False here.
            if (!Success()) raiseAgain(*this);
            // The order matters: if the commit raises, transaction_ is still set and the cleanup
            // above can roll it back.
            utility::commitOrRaise(*transaction_);
            transaction_.reset();
            return true;
        },
        false, finished);
    return applied;
}

// Accepts the whole order without looking at tolerances. A failure is raised with the data
// object's own number and description, which ends ProcessPOAck before its commit.
void PurchaseOrderService::acceptAsIs(const std::shared_ptr<IKxSession>& session, std::int32_t poId,
                                      const ObjectPtr& header, const ObjectPtr& lines) {
    trace("PO Response has status accepeted");
    ResAckAccess data(transaction_);
    setSuccess(data.AcceptOrderAsIs(session, poId, header, lines));
    if (!Success()) {
        trace("PO Response Status saving failed");
        raiseAgain(data);
    }
    trace("PO Response Status accepted saved sucessfully");
    UpdatePOLogForSupplierNotes(session, poId, getProperty(header, "SupplierNote"));
}

// The response must be in the reconcile tables before the tolerance check, because the check reads
// its lines back from there and not from the objects passed in.
void PurchaseOrderService::reconcile(const std::shared_ptr<IKxSession>& session, std::int32_t poId,
                                     const ObjectPtr& header, const ObjectPtr& lines) {
    trace("Putting  response information into ReconcilePO and reconcilePOItem tables");
    ResAckAccess data(transaction_);
    if (!data.InsrtIntoReconcileTables(session, poId, header, lines)) {
        trace("Putting  response information into ReconcilePO and reconcilePOItem tables failed");
        raiseAgain(data);
    }
    trace("Checking for tolerance");
    std::int32_t notTolerable = 0;
    setSuccess(CheckTolerance(session, poId, notTolerable));
    // Returns without raising; ProcessPOAck finds Success False and raises this object's own
    // error.
    if (!Success()) return;
    // Zero means that every line was judged and none fell outside its tolerance, with at least one
    // line in error but tolerable. Any positive count takes the adjustment path below.
    if (notTolerable < 1) {
        UpdatePOLogForSupplierNotes(session, poId,
                                    Variant("PO was rejected by the supplier but resent since it was tolereable"));
        UpdatePOLogForSupplierNotes(session, poId, getProperty(header, "SupplierNote"));
        trace("The PO is  tolerable, Updating PO " + number(poId) + " to Resend Status");
        if (!data.Accept(session, poId)) {
            trace("Could not Update  PO " + number(poId) + " to Resend Status", Type_Error);
            raiseAgain(data);
        }
        return;
    }
    trace("The PO is not tolerable ");
    if (!data.UpdatePOForAdjust(session, poId)) raiseAgain(data);
    UpdatePOLogForSupplierNotes(session, poId, getProperty(header, "SupplierNote"));
}

// Turns a failed tolerance pass into a decision: the order goes to adjustment, to be handled by
// hand, and the acknowledgement itself does not fail.
bool PurchaseOrderService::CheckTolerance(const std::shared_ptr<IKxSession>& session, std::int32_t poId,
                                          std::int32_t& notTolerable) {
    return runAt<Outcome::FailureOnly>("PurchaseOrderService:CheckTolerance", [&] {
        setSuccess(false);
        trace("Processing for tolerance");
        if (!ProcessForTolerance(session, notTolerable, poId)) {
            trace("Processing for tolerance failed but let us update the status as adjust and manually handle this");
            // The pass may have stopped before counting anything. Leaving 0 here would make
            // reconcile accept an order nobody had judged.
            if (notTolerable < 1) notTolerable = 1;
        }
        // Replaces the False a failed pass may have left, since reconcile takes Success as its
        // signal to go on.
        setSuccess(true);
        return true;
    });
}

// Counts into notTolerable without resetting it, so the caller must start it at 0; with a positive
// value the loop would stop after its first line. The body returns only true, so false means that
// something raised.
bool PurchaseOrderService::ProcessForTolerance(const std::shared_ptr<IKxSession>& session, std::int32_t& notTolerable,
                                               std::int32_t poId) {
    return runAt<Outcome::FailureOnly>("PurchaseOrderService:ProcessForTolerance", [&] {
        const auto reconciliation = create<IReconcileOrder>("KxRecPO03.ReconcileOrder");
        std::int32_t withoutError = 0;
        setSuccess(false);
        trace("Get all reconcile items to get the tolrance for each item since the tolerance is borg commodity based");
        // Within ProcessPOAck the reconcile rows were just inserted and are not committed yet, so
        // they have to be read through the same transaction.
        if (transaction_) reconciliation->GetItemsWithinTrans(session, transaction_, poId, 0);
        else reconciliation->GetItems(session, poId, 0);
        if (!reconciliation->Success()) {
            trace("Unable to retrieve reconcile items to process for tolerance");
            raiseAgain(*reconciliation);
        }
        ResAckAccess data(transaction_);
        const auto items = reconciliation->ReconcileItems();
        const std::int32_t count = items->Count();
        for (std::int32_t i = 1; i <= count; ++i) {
            const auto item = items->Item(Variant(i));
            const std::int16_t line = vb::CInt(item->Property("LineNum"));
            const std::string lineText = std::to_string(line);
            trace("Checking whether supplier sent any error for line item : " + lineText);
            const std::int32_t price = vb::CLng(item->Property("PriceErrorID"));
            const std::int32_t availability = vb::CLng(item->Property("AvailabilityErrorID"));
            // Decides whether the line is judged by its rule at all. Price 23 with availability 1
            // enters here and has both price and quantity checked; price 0 with availability 1
            // goes to the next branch and is not tolerable.
            if (price == 23 || availability == 2) {
                trace("There are tolerance price error or availability error for the item Line Number " + lineText);
                const auto rows = data.GetTolerances(session, poId, line);
                // An error text together with no rows counts the line twice. That does no harm,
                // because the count is only compared with zero.
                if (!data.Error()->Description().empty()) {
                    trace("No tolerance record for this item Line Number " + lineText);
                    ++notTolerable;
                }
                if (!rows) {
                    ++notTolerable;
                } else {
                    trace("There are  tolerance record for this item Line Number " + lineText +
                          "Toleranc Name : " + vb::CStr(rows->Collect(Variant("ToleranceName"))));
                    const ToleranceRule rule = ruleOf(*rows);
                    const std::string named = lineText + "Toleranc Name : " + rule.name;
                    // Each error present is checked on its own, so a line with both must pass
                    // both.
                    if (price > 0) {
                        const bool ok = TolerateField(item->Property("UnitPrice"), item->Property("ActualPrice"),
                                                      rule.priceMin, rule.priceMax, Variant(rule.priceType));
                        if (!ok) ++notTolerable;
                        trace(ok ? "Price is  tolerant for Line Number " + named
                                 : "Price is not tolerant for Line Number " + named);
                    }
                    if (availability == 1 || availability == 2) {
                        const bool ok = TolerateField(item->Property("OrderQty"), item->Property("InStockQty"),
                                                      rule.qtyMin, rule.qtyMax, Variant(rule.qtyType));
                        if (!ok) ++notTolerable;
                        trace(ok ? "Qty is tolerant for Line Number " + named
                                 : "Qty is not tolerant for Line Number " + named);
                    }
                }
            } else if (price != 0 || availability != 0) {
                trace(
                    "This means error is other than the qty or availability and so set not tolerable so that it "
                    "can be set to adjust for Line Number : " +
                    lineText);
                ++notTolerable;
            } else {
                ++withoutError;
            }
            // One intolerable line settles the whole order, so the remaining lines are not
            // examined.
            if (notTolerable > 0) break;
        }
        // An order not accepted as is, yet without a single line error, goes to adjustment. Three
        // lines without error give 3 == 3 and a count of 1; if one of them has a tolerable error,
        // 3 differs from 2 and the count stays 0. An order with no reconcile lines gives 0 == 0
        // and is adjusted too.
        if (count == withoutError) notTolerable = 1;
        setSuccess(true);
        return true;
    });
}

bool PurchaseOrderService::TolerateField(const Variant& poValue, const Variant& supplierValue, const Variant& minimum,
                                         const Variant& maximum, const Variant& type) {
    return runAt<Outcome::FailureOnly>("PurchaseOrderService:TolerateField", [&] {
        // The comparison is done by the free function tolerateField, which gets the trace as a
        // callback and so needs nothing of this class.
        return tolerateField(poValue, supplierValue, minimum, maximum, vb::CLng(type),
                             [&](const std::string& text) { trace(text); });
    });
}

// A null, empty or blank note writes nothing and returns false. A log entry that cannot be written
// is only traced, so it does not stop the acknowledgement; true therefore means that there was a
// note, not that it was stored.
bool PurchaseOrderService::UpdatePOLogForSupplierNotes(const std::shared_ptr<IKxSession>& p_Session,
                                                       std::int32_t p_POID, const Variant& p_note) {
    return runAt<Outcome::Untouched>("PurchaseOrderService:UpdatePOLogForSupplierNotes", [&] {
        const std::string note = vb::Trim(p_note.isNull() || p_note.isEmpty() ? std::string() : vb::CStr(p_note));
        if (note.empty()) return false;
        // The prefix takes 45 of the 254 characters, so at most the first 209 of the note are
        // kept.
        const std::string text = vb::Left("Supplier Note from Purchase Order Response : " + note, 254);
        ResAckAccess data(transaction_);
        data.UpdatePOLog(p_Session, p_POID, Variant("Reconcilation"), Variant("Notes"), Variant(text));
        if (!data.Success())
            trace("Could not Update  POLog for PO :" + number(p_POID) + ", Error : " + data.Error()->Description(),
                  Type_Error);
        return true;
    });
}

const DispatchTable& PurchaseOrderService::dispatchTable() const {
    // Built once and shared by all instances. Callers by name reach only these members; steps such
    // as CheckTolerance are not among them.
    static const DispatchTable table =
        Dispatch<PurchaseOrderService>()
            .get("Success", &PurchaseOrderService::Success)
            .objectProp("Error", &PurchaseOrderService::Error, &PurchaseOrderService::setError)
            .method("ProcessPOAck", &PurchaseOrderService::ProcessPOAck)
            .method("UpdatePOLogForSupplierNotes", &PurchaseOrderService::UpdatePOLogForSupplierNotes)
            .build();
    return table;
}

KX_REGISTER_CLASS("KxPOResAck03.PurchaseOrderService", PurchaseOrderService);

}  // namespace kx::poresack
