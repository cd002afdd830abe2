// Requisition templates: the templates of one template status that the user sees, and recording a
// requisition as a template. Which rows a user sees, and what a recorded template holds, are the
// database's; the special-request privilege is only handed on to it. Recording a template copies the
// requisition, so the user's read privilege must reach that requisition.
#pragma once
#include "Server/KxUtility/ClassFrame.h"
#include "Server/References/KxReq03.h"

namespace kx::req {

class Templates : public utility::ClassFrame, public ITemplates {
public:
    Templates();

    bool AddNew(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, const std::string& p_TemplateName,
                std::int32_t p_ReqStatusID, const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetList(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqStatusID,
                                            const Variant& p_CustomData = Variant::missing()) override;

    const DispatchTable& dispatchTable() const override;
};

}  // namespace kx::req
