// One cost distribution of a requisition line as a property bag of 39 properties, with the
// persistence of its own row. Each persistence operation first asks the security component whether
// the user holds the requisition privilege it needs; nothing here looks at the requisition's status
// or edit lock. A property write stores the value unchanged; there is no validation.
#pragma once
#include <initializer_list>
#include <vector>

#include "Server/KxUtility/DocumentAccess.h"
#include "Server/KxUtility/RecordFrame.h"
#include "Server/References/KxReq03.h"

namespace kx::req {

// The 39 properties in the order of the insert's and update's parameters and of a row's columns.
const std::vector<utility::FieldSpec>& distribFields();

class ReqCostDistrib : public utility::RecordFrame, public IReqCostDistrib {
public:
    ReqCostDistrib();

    bool AddNew(const std::shared_ptr<IKxSession>& p_Session,
                const Variant& p_CustomData = Variant::missing()) override;
    bool Save(const std::shared_ptr<IKxSession>& p_Session, const Variant& p_CustomData = Variant::missing()) override;
    bool Delete(const std::shared_ptr<IKxSession>& p_Session,
                const Variant& p_CustomData = Variant::missing()) override;
    bool GetData(const std::shared_ptr<IKxSession>& p_Session,
                 const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetList(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                                            std::int32_t p_LineNum,
                                            const Variant& p_CustomData = Variant::missing()) override;
    bool IsValid(const std::shared_ptr<IKxSession>& p_Session,
                 const Variant& p_CustomData = Variant::missing()) override;
    bool Clear(const Variant& p_CustomData = Variant::missing()) override;

    const DispatchTable& dispatchTable() const override;

private:
    // Refuses (vbObjectError + message, source "ReqCostDistrib::<member>") unless one code,
    // with its scope, covers the requisition's requisitioner and organization.
    void requirePrivilege(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, utility::PrivilegeCodes codes,
                          std::int16_t message, const std::string& text, std::string_view member);
    // AddNew and Save: the 39 properties through the procedure.
    bool write(std::string_view member, const std::shared_ptr<IKxSession>& session, std::int16_t message,
               const std::string& procedure);
    ParamArray key() const;
};

}  // namespace kx::req
