// The approval templates that apply to a requisition (the first organization's group that the
// procedure lists), and the custom approval types with their rule classes.
#pragma once
#include "Server/KxWF/WorkflowCollection.h"

namespace kx::wf {

class BorgApprovalTemplates : public WorkflowCollection, public IBorgApprovalTemplates {
public:
    BorgApprovalTemplates();

    std::shared_ptr<IBorgApprovalTemplate> Item(const Variant& vntIndexKey,
                                                const Variant& p_CustomData = Variant::missing()) const override;
    Variant Add(const std::shared_ptr<IBorgApprovalTemplate>& pclsBAT, const std::string& sKey,
                const Variant& p_CustomData = Variant::missing()) override;
    bool GetList(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_iReqID,
                 const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetListCustomRs(const std::string& p_ConnectionString,
                                                    const Variant& p_CustomData = Variant::missing()) override;

    const DispatchTable& dispatchTable() const override;
};

}  // namespace kx::wf
