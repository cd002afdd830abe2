/*
 * Builds the per-user root: the session and security objects at construction, the sign-in
 * validator and the area facades when first asked for. Each of those later objects stays in its
 * own member slot, so repeated reads return the same one. The only member that does work of its
 * own releases edit locks, first for requisitions and then for orders. The slots are filled
 * without locking, which relies on one thread using the root at a time.
 */
#include "Server/KxUI/UISession.h"

#include "Platform/com/ClassRegistry.h"
#include "Server/KxUI/UIAttach.h"
#include "Server/KxUI/UICat.h"
#include "Server/KxUI/UICom.h"
#include "Server/KxUI/UILang.h"
#include "Server/KxUI/UIPO.h"
#include "Server/KxUI/UIRcv.h"
#include "Server/KxUI/UIReconPO.h"
#include "Server/KxUI/UIReport.h"
#include "Server/KxUI/UIReq.h"
#include "Server/KxUI/UISF.h"
#include "Server/KxUI/UISearch.h"
#include "Server/KxUI/UITools.h"
#include "Server/KxUI/UIUtility.h"
#include "Server/KxUI/UIWF.h"
#include "Server/References/KxPO03.h"
#include "Server/References/KxReq03.h"

namespace kx::ui {
namespace {

// The facade in the slot, made there on the first read.
template <class F>
std::shared_ptr<F> held(std::shared_ptr<F>& slot) {
    // Needs F as a complete type, which is why this source file includes the header of every area
    // facade. The caller shares ownership with the slot, so a facade it still holds outlives the
    // root.
    if (!slot) slot = std::make_shared<F>();
    return slot;
}

}  // namespace

// The Deferred tag selects the base constructor that leaves set-up to initialise. Inside it the
// error object comes first, ahead of the two creations that can fail.
UISession::UISession() : FacadeFrame("UISession", Deferred{}) {
    initialise([this] {
        makeErrorObject();
        session_ = create<IKxSession>("KxUtility03.KxSession");
        security_ = createObject("KxSecurity03.SecurityService");
    });
}

// Defined here because the header only forward-declares the area facades, while here they are
// complete types.
UISession::~UISession() = default;

ObjectPtr UISession::Login() {
    // The slot is assigned only after createObject has returned, so a failed creation leaves it
    // empty. This is not wrapped in run, unlike ReleaseReqPOLock.
    if (!login_) login_ = createObject("KxSecurity03.LoginValidator");
    return login_;
}

// This accessor and those after it must each pass a slot of their own. Anything a facade keeps
// between calls is therefore still there at the page's next read.
std::shared_ptr<UIAttach> UISession::Attach() { return held(attach_); }
std::shared_ptr<UICat> UISession::Cat() { return held(cat_); }
std::shared_ptr<UICom> UISession::Com() { return held(com_); }
std::shared_ptr<UILang> UISession::Lang() { return held(lang_); }
std::shared_ptr<UIPO> UISession::PO() { return held(po_); }
std::shared_ptr<UIRcv> UISession::Rcv() { return held(rcv_); }
std::shared_ptr<UIReconPO> UISession::ReconPO() { return held(reconPO_); }
std::shared_ptr<UIReport> UISession::Report() { return held(report_); }
std::shared_ptr<UIReq> UISession::Req() { return held(req_); }
std::shared_ptr<UISearch> UISession::Search() { return held(search_); }
std::shared_ptr<UISF> UISession::SF() { return held(sf_); }
std::shared_ptr<UITools> UISession::Tools() { return held(tools_); }
std::shared_ptr<UIUtility> UISession::Utility() { return held(utility_); }
std::shared_ptr<UIWF> UISession::WF() { return held(wf_); }

bool UISession::ReleaseReqPOLock(const std::shared_ptr<IKxSession>& p_Session, const Variant& p_CustomData) {
    return run("ReleaseReqPOLock", [&] {
        // Both objects are created before either Reset, so if one class cannot be created, no lock
        // has been released yet.
        const auto requisition = create<IRequisition>("KxReq03.Requisition");
        const auto order = create<IPurchaseOrder>("KxPO03.PurchaseOrder");
        if (!requisition->Reset(p_Session, p_CustomData)) raiseBusinessFailure(*requisition);
        // By now the requisition locks are gone, and a failure here does not bring them back.
        if (!order->Reset(p_Session, p_CustomData)) raiseBusinessFailure(*order);
        return true;
    });
}

const DispatchTable& UISession::dispatchTable() const {
    // The entries made with get can only be read, so a caller by name cannot replace the session
    // or a facade.
    static const DispatchTable table =
        Dispatch<UISession>()
            .extends(facadeMembers())
            .get("Security", &UISession::Security)
            .get("Session", &UISession::Session)
            .get("Attach", &UISession::Attach)
            .get("Cat", &UISession::Cat)
            .get("Com", &UISession::Com)
            .get("Lang", &UISession::Lang)
            .get("Login", &UISession::Login)
            .get("PO", &UISession::PO)
            .get("Rcv", &UISession::Rcv)
            .get("ReconPO", &UISession::ReconPO)
            .get("Report", &UISession::Report)
            .get("Req", &UISession::Req)
            .get("Search", &UISession::Search)
            .get("SF", &UISession::SF)
            .get("Tools", &UISession::Tools)
            .get("Utility", &UISession::Utility)
            .get("WF", &UISession::WF)
            .method("ReleaseReqPOLock", &UISession::ReleaseReqPOLock, {Variant::missing()})
            .build();
    return table;
}

KX_REGISTER_CLASS("KxUI03.UISession", UISession);

}  // namespace kx::ui
