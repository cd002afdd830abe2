// One approval template of an organization: which approval type, decided by which approver-rule
// class, at which place of the organization's sequence, enabled or not, serial or parallel.
#pragma once
#include "Server/KxUtility/RecordFrame.h"
#include "Server/References/KxWF03.h"

namespace kx::wf {

class BorgApprovalTemplate : public utility::RecordFrame, public IBorgApprovalTemplate {
public:
    BorgApprovalTemplate();

    bool NoRows() const override { return noRows_; }
    std::int32_t ReturnCode() const override { return returnCode_; }
    bool Clear() override;
    bool Delete(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngApprovalTypeID,
                const Variant& p_CustomData = Variant::missing()) override;
    bool GetData(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngApprovalTypeID,
                 const Variant& p_CustomData = Variant::missing()) override;
    bool Insert(const std::shared_ptr<IKxSession>& p_Session,
                const Variant& p_CustomData = Variant::missing()) override;
    bool IsValid(const std::shared_ptr<IKxSession>& p_Session,
                 const Variant& p_CustomData = Variant::missing()) override;
    bool Update(const std::shared_ptr<IKxSession>& p_Session,
                const Variant& p_CustomData = Variant::missing()) override;

    const DispatchTable& dispatchTable() const override;

    // The template's values in the order a row is read, for the list that loads members.
    static const std::vector<std::string>& valueNames();

private:
    // Refuses (12163) a session whose set-up privilege does not cover the organization.
    void requireMaintainer(const std::shared_ptr<IKxSession>& session, std::int32_t borgId,
                           std::string_view member) const;
    // The template's values, then its writer over the organization they name.
    void check(const std::shared_ptr<IKxSession>& session, std::string_view member);
    void write(const std::shared_ptr<IKxSession>& session, const std::string& procedure);

    bool noRows_ = false;
    std::int32_t returnCode_ = 0;
};

}  // namespace kx::wf
