// The root object a web page keeps for its signed-in user ("KxUI03.UISession"): it owns the user's
// session object and the security object, hands out one of each area facade (made on first read and
// kept, never through the factory, so no extension takes a facade's place) and releases the session's
// edit locks at sign-out. One thread at a time uses a root object, as the web tier keeps it per user.
#pragma once
#include <memory>

#include "Server/KxUI/FacadeFrame.h"

namespace kx::ui {

class UIAttach;
class UICat;
class UICom;
class UILang;
class UIPO;
class UIRcv;
class UIReconPO;
class UIReport;
class UIReq;
class UISearch;
class UISF;
class UITools;
class UIUtility;
class UIWF;

class UISession : public FacadeFrame {
public:
    UISession();
    ~UISession() override;

    // For in-process callers only: the security object answers any tenant's connection string and any
    // user's privileges, and the sign-in validator checks passwords.
    ObjectPtr Security() const { return security_; }
    // Made on first read; until the validator is installed the read fails (429) and a later one retries.
    ObjectPtr Login();
    std::shared_ptr<IKxSession> Session() const { return session_; }

    std::shared_ptr<UIAttach> Attach();
    std::shared_ptr<UICat> Cat();
    std::shared_ptr<UICom> Com();
    std::shared_ptr<UILang> Lang();
    std::shared_ptr<UIPO> PO();
    std::shared_ptr<UIRcv> Rcv();
    std::shared_ptr<UIReconPO> ReconPO();
    std::shared_ptr<UIReport> Report();
    std::shared_ptr<UIReq> Req();
    std::shared_ptr<UISearch> Search();
    std::shared_ptr<UISF> SF();
    std::shared_ptr<UITools> Tools();
    std::shared_ptr<UIUtility> Utility();
    std::shared_ptr<UIWF> WF();

    // Frees every requisition lock, then every purchase-order lock, that p_Session holds. A failing
    // requisition release leaves the order locks in place.
    bool ReleaseReqPOLock(const std::shared_ptr<IKxSession>& p_Session,
                          const Variant& p_CustomData = Variant::missing());

    const DispatchTable& dispatchTable() const override;

private:
    std::shared_ptr<IKxSession> session_;
    ObjectPtr security_;
    ObjectPtr login_;
    std::shared_ptr<UIAttach> attach_;
    std::shared_ptr<UICat> cat_;
    std::shared_ptr<UICom> com_;
    std::shared_ptr<UILang> lang_;
    std::shared_ptr<UIPO> po_;
    std::shared_ptr<UIRcv> rcv_;
    std::shared_ptr<UIReconPO> reconPO_;
    std::shared_ptr<UIReport> report_;
    std::shared_ptr<UIReq> req_;
    std::shared_ptr<UISearch> search_;
    std::shared_ptr<UISF> sf_;
    std::shared_ptr<UITools> tools_;
    std::shared_ptr<UIUtility> utility_;
    std::shared_ptr<UIWF> wf_;
};

}  // namespace kx::ui
