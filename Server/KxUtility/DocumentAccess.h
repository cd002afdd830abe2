// The one document-access check: does the user's privilege, with its scope, cover this document's
// owner and organization? Every component that touches a document asks it here, and asks it afresh
// at each call (nothing is cached, so a revoked privilege holds at the next call).
//
// A question has three parts:
//   - the document: a kind (a row of `documents` below) and its id. The kind's procedure reads the
//     owner (user and organization); a procedure that answers organization 0 means "no such document".
//   - the privilege codes, asked in the order given until one covers the owner, each through
//     "KxCom03.UserPrivilege" `WriteAccess` (scope 0 the owner alone, 1 the owner's organization,
//     2-4 that organization and its children). A check that fails (an undefined scope, a security
//     component out of reach) raises its own error again: number, description, its location as source.
//   - the refusal: the caller's own message number, English text and location (the error's source).
//     A refusal raises vbObjectError + message with the text in the session's language.
//
// A document that does not exist is asked with the session's own user and organization in the owner's
// place: every defined scope covers them, so the answer is whether the user holds the code at all,
// and the data layer then reports the missing document as it always does.
//
// Typical calls, at the top of an operation and before anything is written:
//
//     #include "Server/KxUtility/DocumentAccess.h"
//     namespace access = kx::utility;
//
//     bool PurchaseOrder::Delete(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_POID, ...) {
//         return run("Delete", [&] {
//             access::requireDocument(p_Session, access::documents::kOrder, p_POID, {"pol"},
//                                     {10634, "User does not have Purchase Order Delete privilege.",
//                                      location("Delete")});
//             ...  // the write
//         });
//     }
//
//     // The answer without raising (to refuse with a return code, or to try another way):
//     if (!access::coversDocument(session, access::documents::kRequisition, reqId, {"ree", "rec"})) ...
//
//     // An owner known already (a new document's header), or read once and asked twice:
//     access::requireOwner(session, {"rec"}, {requisitionerId, borgId}, {11236, "...", location("AddHeader")});
//     const access::DocumentOwner owner = access::ownerOrOwn(session, access::documents::kRequisition, reqId);
//
//     // A list query's filter (`ReadAccess`): no value when the user does not hold the code.
//     const auto filter = access::listFilter(session, "pop");
//     if (!filter)
//         access::refuse(session, {10647, "User does not have Purchase Order privilege.", location("GetList")});
//
// Adding a kind of document: one row in `documents` below, naming the registered procedure that reads
// its owner (in Database/procedures, with tests on both engines), how many in-out parameters follow
// the id, and where among them the owner's user id stands (the organization id follows it). A
// document read through another (a receipt through its order, an attachment through its document)
// either gets a procedure of its own that reads the other's owner, or the caller passes the other's
// id with the other's kind.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/ado/ReadAhead.h"
#include "Server/References/KxUtility03.h"

namespace kx::utility {

// Whose document: its user (requisitioner, purchaser) and organization.
struct DocumentOwner {
    std::int32_t userId = 0;
    std::int32_t borgId = 0;
    bool operator==(const DocumentOwner&) const = default;
};

// How the owner of one kind of document is read: procedure(@id, in-out outputs...), the owner's user
// id at output `userAt` (1-based), its organization id at output `userAt + 1`.
struct DocumentKind {
    std::string_view name;
    std::string_view procedure;
    std::int32_t outputs;
    std::int32_t userAt;
};

namespace documents {
inline constexpr DocumentKind kRequisition{"requisition", "Req_Sel_StatusCode", 4, 3};
// A line is its requisition's: the id is the requisition's.
inline constexpr DocumentKind kRequisitionLine{"requisition line", "Req_Sel_StatusCode", 4, 3};
inline constexpr DocumentKind kOrder{"order", "PO_Sel_Owner", 2, 1};
// A line is its order's: the id is the order's.
inline constexpr DocumentKind kOrderLine{"order line", "PO_Sel_Owner", 2, 1};
// A receipt is its order's: the purchaser and organization of the order it was recorded against.
inline constexpr DocumentKind kReceipt{"receipt", "Receipt_Sel_Owner", 2, 1};
// The supplier order-status check's write of the status the supplier reported, held as an `EngineHandOver` by
// the check (UITools.OrderStatus) around its call of the order's status writer: a kind of its own, so no
// other hand-over of an order stands in for it. Its owner is the order's.
inline constexpr DocumentKind kSupplierStatusCheck{"supplier status check", "PO_Sel_Owner", 2, 1};
}  // namespace documents

// A refusal as the caller's operation raises it: vbObjectError + message, the text (the English
// default of that message number) in the session's language, `location` as the error's source.
struct Refusal {
    std::int16_t message;
    std::string text;
    std::string location;
};

// The privilege codes of one question, asked in order until one covers.
using PrivilegeCodes = std::initializer_list<std::string_view>;

// The session a privilege question about its own user comes from, for the security component
// (ISecurityService::setSessionGUID): a session loaded from its row (GetCurrentSession) names its GUID, so
// its privileges end with that row at sign-out; a session filled by property writes (the batch callers')
// has no row and names none.
std::string signedInGuid(const IKxSession& session);

// Refuses a session that can act for nobody, for a member that acts for the session's own user without a
// privilege question (its own delegation, favourites, cards), whose refusal the privilege read would give:
// a session loaded from its row once that row is gone (signed out in this object, another or another process)
// or names another user, one loaded for an organization its user is not in, and a session holding no user (a
// reload that failed). One read of the row; a session
// filled by property writes (the batch callers') has no row and is asked nothing more. The refusal is message
// 11816 with `location` as its source.
void requireSignedIn(const std::shared_ptr<IKxSession>& session, const std::string& location);

// The session's own user and organization.
DocumentOwner ownOf(const std::shared_ptr<IKxSession>& session);
// The document's owner; no value when there is no such document. A failing read raises the
// executor's error again.
std::optional<DocumentOwner> ownerOf(const std::shared_ptr<IKxSession>& session, const DocumentKind& kind,
                                     std::int32_t id);
// The document's owner, or the session's own when there is no such document.
DocumentOwner ownerOrOwn(const std::shared_ptr<IKxSession>& session, const DocumentKind& kind, std::int32_t id);

// Whether one of the codes, with its scope, covers the owner.
bool covers(const std::shared_ptr<IKxSession>& session, PrivilegeCodes codes, const DocumentOwner& owner);
// Whether one of the codes, with its scope, covers the document.
bool coversDocument(const std::shared_ptr<IKxSession>& session, const DocumentKind& kind, std::int32_t id,
                    PrivilegeCodes codes);

// The same questions, raising the refusal when no code covers.
void requireOwner(const std::shared_ptr<IKxSession>& session, PrivilegeCodes codes, const DocumentOwner& owner,
                  const Refusal& refusal);
void requireDocument(const std::shared_ptr<IKxSession>& session, const DocumentKind& kind, std::int32_t id,
                     PrivilegeCodes codes, const Refusal& refusal);
[[noreturn]] void refuse(const std::shared_ptr<IKxSession>& session, const Refusal& refusal);

// The privilege question a caller asks next about an owner it reads first. While this lives, the
// question of the first code, as the security component reads it (the session's user and organization),
// travels with the owner read in one round trip and is answered from there (ado::ReadAhead.h); the
// question itself is still asked through "KxCom03.UserPrivilege" at every call, and nothing is kept
// beyond it. requireDocument and coversDocument do this themselves:
//
//     const access::PrivilegeAhead ahead(session, {"ree", "rec"});
//     const auto owner = access::ownerOf(session, access::documents::kRequisition, reqId);
//     access::requireOwner(session, {"ree", "rec"}, owner ? *owner : access::ownOf(session), refusal);
class PrivilegeAhead {
public:
    PrivilegeAhead(const std::shared_ptr<IKxSession>& session, PrivilegeCodes codes);

private:
    std::optional<ado::ReadAhead> ahead_;
};

// The approval engine's hand-over of a document its last decision completed (an approved requisition
// submitted into orders): held by the engine, in this thread, around the one call that hands the document
// over with the decider's session. The receiving member lets that session through where another caller
// needs a privilege over the document; nothing a page or a script passes can stand in for it.
class EngineHandOver {
public:
    EngineHandOver(const IKxSession& session, const DocumentKind& kind, std::int32_t id);
    ~EngineHandOver();
    EngineHandOver(const EngineHandOver&) = delete;
    EngineHandOver& operator=(const EngineHandOver&) = delete;

    // Whether the engine is handing this document over with this session now.
    static bool held(const IKxSession& session, const DocumentKind& kind, std::int32_t id);

private:
    const EngineHandOver* outer_;
    const IKxSession* session_;
    std::string_view kind_;
    std::int32_t id_;
};

// The list filter of a code's scope (`ReadAccess`): a user id (scope 0) or 0, and the organization ids
// as "5, 8, 11". No value when the user does not hold the code.
struct ListFilter {
    std::int32_t userId = 0;
    std::string borgIds;
};
std::optional<ListFilter> listFilter(const std::shared_ptr<IKxSession>& session, const std::string& code);

}  // namespace kx::utility
