// The requisition, order and approval step statuses by name, numbered as the code tables ReqStatus, POStatus
// and ApprovalStatus hold them (seeds 6, 10 and 48, migration 0011). Components and procedures compare and
// write statuses through these names; the tables keep the codes and texts a page shows. Header only, so a
// component includes it without linking the database library.
#pragma once
#include <cstdint>

namespace kx::db {

// A requisition's status (Req.ReqStatusID, and each of its lines' ReqItem.ReqStatusID).
enum ReqStatusCode : std::int32_t {
    kReqPersonalTemplate = -99,  // TEMPLATE: a user's personal template
    kReqGlobalTemplate = -98,    // GLOBALTEMPLATE: an organization's template
    kReqIncomplete = -1,         // INCOMPLETE: being made; editable
    kReqNotSubmitted = 1,        // NOTSUBMITTED: the ERP refused its submission; editable
    kReqAwaitingApproval = 2,    // AWAITAPPROVAL: in its approval chain
    kReqReturned = 3,            // RETURNED: a problem at submission or sent back; editable
    kReqRejected = 4,            // REJECTED: an approver rejected it; editable
    kReqApproved = 5,            // APPROVED: its chain is complete; submission makes its orders
    kReqOrdered = 6,             // ORDERED: its orders are made
    kReqSubmitted = 7,           // SUBMITTED: handed to the ERP
    kReqCancelled = 8,           // CANCELLED: cancelled by its requisitioner
};

// No status: what "Req_Sel_StatusCode" answers for a requisition that does not exist. No row holds it.
inline constexpr std::int32_t kReqNoStatus = 0;

// Whether a requisitioner still edits a requisition in this status: its header, lines and cost rows. A
// requisition awaiting approval, approved or ordered keeps the lines its approvers saw.
constexpr bool isEditableReqStatus(std::int32_t status) {
    return status == kReqIncomplete || status == kReqNotSubmitted || status == kReqReturned || status == kReqRejected;
}

// Whether the ERP bridge's hand-over takes a requisition in this status and writes its own statuses (1, 3) over
// it: one its requisitioner still edits, where a submission starts, or, on its submission's own road
// (submitting), the one that submission has just put into approval and hands over with its chain. A cancelled,
// approved or ordered requisition is past handing over, and one awaiting approval is with its approvers.
constexpr bool isHandOverStatus(std::int32_t status, bool submitting) {
    return isEditableReqStatus(status) || (submitting && status == kReqAwaitingApproval);
}
// The hand-over's refusal of any other status, by the bridge's members and by "Req_Upd_ReqStatus_HandOver".
inline constexpr std::int16_t kReqNotHandedOver = 11370;
inline constexpr const char* kReqNotHandedOverText =
    "This Requisition is not handed over to the ERP: only one that can still be edited (incomplete, not submitted, "
    "returned or rejected) is. One awaiting approval or approved is handed over by its own submission, and a "
    "cancelled or ordered one is not handed over again.";

// An order's status (PO.POStatusID, and each of its lines' POItem.POStatusID).
enum POStatusCode : std::int32_t {
    kPONew = 1,                      // NEW: made from its requisition
    kPOSent = 2,                     // SENT: sent to the supplier
    kPOAcknowledged = 3,             // ACKNOWLEDGED: the supplier acknowledged it
    kPOPartReceived = 4,             // PARTRECEIVED: partly received
    kPOClosed = 9,                   // CLOSED: closed
    kPOCancelled = 10,               // CANCELLED: cancelled
    kPOShipped = 23,                 // SHIPPED: the supplier shipped it
    kPOUnknown = 34,                 // UNKNOWN: the supplier's status is not known
    kPOAwaitingReconciliation = 64,  // RECONCILE: a response awaits reconciliation
    kPOResend = 65,                  // RESEND: every change within tolerance; to be resent
    kPOAdjust = 66,                  // ADJUST: a change out of tolerance; the buyer adjusts it
    kPOAccepted = 67,                // ACCEPTED: the supplier accepted it as it stands
};

// Whether a caller sets this order status itself through the order's status member: Sent, the mark of the
// dispatcher outside the system that it sent a new order, and Cancelled, the buyer's own end of an order whose
// status still allows it. Every other status is decided by a workflow and written only by it: New by the order
// maker, the supplier's statuses (acknowledged, partly received, shipped, closed ...) by the supplier
// order-status check, 64 to 67 by the order-response intake and the reconciliation's acceptance.
constexpr bool isCallerSetPOStatus(std::int32_t status) { return status == kPOSent || status == kPOCancelled; }

// The order component's refusals of a status write: a status a workflow decides, given to a general writer (the
// order's status member, its header or line save, the reconciliation's header save), and a caller's status that
// the order's present one does not allow (Sent only from New, Cancelled only from a status that may be cancelled).
// @1 names the order's status (or receive status) found, "status Sent to Supplier (2)"; @2 what the call gave
// ("status 9") or, for 10653, the statuses a caller may set from the one found.
inline constexpr std::int16_t kPOStatusOfWorkflow = 10652;
inline constexpr const char* kPOStatusOfWorkflowText =
    "This purchase order status is set by its own workflow only: the order holds @1, and the call gave @2. A caller "
    "sets only Sent to Supplier (2) or Cancelled (10), through the order's status member.";
inline constexpr std::int16_t kPOStatusMoveRefused = 10653;
inline constexpr const char* kPOStatusMoveRefusedText =
    "The purchase order's present status does not allow this status: the order holds @1, and from it a caller sets @2.";

// An approval step's status (Approval.ApprovalStatusID). A chain's steps start waiting; the steps whose turn it
// is are pending; a decision makes a pending (or, for a parallel section's partner, a waiting) step approved or
// rejected, and a rejection suspends the steps still open.
enum ApprovalStatusCode : std::int32_t {
    kStepApproved = 1,   // APR: its approver approved
    kStepRejected = 2,   // REJ: its approver rejected the requisition
    kStepPending = 3,    // PND: its approver decides now
    kStepWaiting = 4,    // WAI: later in the chain
    kStepSuspended = 5,  // SUS: the chain stopped before its turn
};

// A decision on a step suspended because its requisition was taken out of its approval (a status written to it
// while its chain ran): "Approval_Upd_Action"'s refusal, and the engine's own for an approval (a rejection's is
// 12191, the same text).
inline constexpr std::int32_t kStepOfRequisitionTakenBack = 12190;
inline constexpr const char* kStepOfRequisitionTakenBackText =
    "This approval step is suspended because the Requisition was taken back or changed after it was submitted: it "
    "is decided no more. The Requisition's next submission asks for its approvals again.";

// "Req_Upd_Approved"'s refusal of a complete chain whose requisition no longer waits for it; the engine
// reads it to log why the decision that completed the chain failed.
inline constexpr std::int32_t kChainEndNotAwaited = 12176;

}  // namespace kx::db
