// The cost distributions of one requisition line: an ordered collection of ReqCostDistrib records
// (positions from 1, optional keys compared without regard to case) and the operations on a whole
// line. Every data operation asks the security component for its privilege first; its failures are
// recorded under "ReqCostDistribs:<operation>" (one colon) and reported as False or no recordset.
// Save and SaveCostCenters replace the line's distributions in one transaction: all or nothing.
#pragma once
#include <initializer_list>
#include <memory>

#include "Platform/com/Collection.h"
#include "Server/KxUtility/ClassFrame.h"
#include "Server/KxUtility/DocumentAccess.h"
#include "Server/References/KxReq03.h"

namespace kx::req {

class ReqCostDistribs : public utility::ClassFrame, public IReqCostDistribs {
public:
    ReqCostDistribs();

    void setError(const std::shared_ptr<IKxError>& value) override { replaceError(value); }
    std::int32_t Count() const override { return members_->Count(); }
    void Add(const std::shared_ptr<IReqCostDistrib>& p_ReqCostDistrib, const std::string& sKey,
             const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<IReqCostDistrib> Item(const Variant& vntIndexKey,
                                          const Variant& p_CustomData = Variant::missing()) const override;
    void Remove(const Variant& vntIndexKey) override { members_->Remove(vntIndexKey); }
    Variant NewEnum() const override;
    VariantList enumerate() override { return members_->enumerate(); }

    bool Delete(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, std::int32_t p_LineNum,
                const Variant& p_CustomData = Variant::missing()) override;
    bool GetList(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, std::int32_t p_LineNum,
                 const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetListRs(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                                              std::int32_t p_LineNum,
                                              const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetListCostCenters(const std::shared_ptr<IKxSession>& p_Session,
                                                       std::int32_t p_ReqID,
                                                       const Variant& p_CustomData = Variant::missing()) override;
    bool Save(const std::shared_ptr<IKxSession>& p_Session, const Variant& p_CustomData = Variant::missing()) override;
    bool SaveCostCenters(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, std::int32_t p_LineNum,
                         const Variant& p_CostCenters, const Variant& p_DistribPcts, const std::string& p_Delimiter,
                         const Variant& p_CustomData = Variant::missing()) override;

    const DispatchTable& dispatchTable() const override;

private:
    // Runs a data operation under the class's error recording ("ReqCostDistribs:<member>").
    template <class Body>
    auto operation(std::string_view member, Body&& body) {
        return runAt("ReqCostDistribs:" + std::string(member), std::forward<Body>(body));
    }
    // Refuses (vbObjectError + message, source "ReqCostDistribs::<member>") unless one code,
    // with its scope, covers the requisition's requisitioner and organization.
    void requirePrivilege(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, utility::PrivilegeCodes codes,
                          std::int16_t message, const std::string& text, std::string_view member);
    // The executor's rows of a line's list; none: the message.
    std::shared_ptr<ado::Recordset> someRows(const std::shared_ptr<IKxSession>& session, const std::string& procedure,
                                             const ParamArray& values, std::int16_t message, const std::string& text,
                                             std::string_view member);
    // Both saves: the line's distributions deleted and `inserts` run on the executor it is given, in one
    // transaction on the session's database.
    template <class Inserts>
    void replaceLine(const std::shared_ptr<IKxSession>& session, const Variant& reqId, const Variant& lineNum,
                     Inserts&& inserts);

    std::shared_ptr<Collection> members_;
};

}  // namespace kx::req
