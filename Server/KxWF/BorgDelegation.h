// An approver's delegation in the organization: loaded for the signed-in user, checked and stored in
// place of the stored one (the delegate is mailed), and the search for users who may be the delegate.
#pragma once
#include "Server/KxUtility/RecordFrame.h"
#include "Server/References/KxWF03.h"

namespace kx::wf {

class BorgDelegation : public utility::RecordFrame, public IBorgDelegation {
public:
    BorgDelegation();

    bool NoRows() const override { return noRows_; }
    std::int32_t ReturnCode() const override { return returnCode_; }
    bool Clear(const Variant& p_CustomData = Variant::missing()) override;
    bool Delete(const std::shared_ptr<IKxSession>& p_Session,
                const Variant& p_CustomData = Variant::missing()) override;
    bool GetData(const std::shared_ptr<IKxSession>& p_Session,
                 const Variant& p_CustomData = Variant::missing()) override;
    bool Insert(const std::shared_ptr<IKxSession>& p_Session,
                const Variant& p_CustomData = Variant::missing()) override;
    bool IsValid(const std::shared_ptr<IKxSession>& p_Session,
                 const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetList(const std::shared_ptr<IKxSession>& p_Session,
                                            const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetDelegateSearchResultsRs(
        const std::shared_ptr<IKxSession>& p_objSession, const std::string& p_sSearchName,
        const std::string& p_sSearchLogin, const Variant& p_CustomData = Variant::missing()) override;
    bool Save(const std::shared_ptr<IKxSession>& p_Session, const Variant& p_CustomData = Variant::missing()) override;

    const DispatchTable& dispatchTable() const override;

    // GetData for the engine's own callers, which read Success and the fields but never the error's
    // text: the same row, number and ReturnCode, and no delegation recorded with the message's own text
    // rather than one composed in the session's language. Not a dispatch member.
    bool readForEngine(const std::shared_ptr<IKxSession>& session);

private:
    bool read(const std::shared_ptr<IKxSession>& session, bool composed);
    // The delegation names its owner: the signed-in user's own (the session still signed in), or one in an
    // organization the user's approve privilege covers; any other is refused. `member` names the refusal's place.
    void checkOwner(const std::shared_ptr<IKxSession>& session, std::string_view member);
    // The row "BorgDelegation_Ins" stores, saved by the session's user.
    ParamArray storedValues(const IKxSession& session) const;

    bool noRows_ = false;
    std::int32_t returnCode_ = 0;
    bool loadedEnabled_ = false;
};

// The signed-in user's delegation for the engine: the library's own class through readForEngine, a
// replacement class through GetData.
bool readDelegation(IBorgDelegation& delegation, const std::shared_ptr<IKxSession>& session);

}  // namespace kx::wf
