// The account-assignment allocations of one requisition line: an ordered collection without keys.
// GetList appends the stored allocations; Save replaces the line's stored allocations by those held,
// in one transaction. Both ask the requisition's privilege with its scope first. The outcome is the
// Boolean result of each operation; failures are recorded in Error.
#pragma once
#include <memory>

#include "Platform/com/Collection.h"
#include "Server/KxUtility/ClassFrame.h"
#include "Server/KxUtility/DocumentAccess.h"
#include "Server/References/KxReq03.h"

namespace kx::req {

class ReqCostAllocations : public utility::ClassFrame, public IReqCostAllocations {
public:
    ReqCostAllocations();

    void setError(const std::shared_ptr<IKxError>& value) override { replaceError(value); }
    std::int32_t Count() const override { return members_->Count(); }
    std::int32_t ID() const override { return id_; }
    void setID(std::int32_t value) override { id_ = value; }
    std::int32_t LineNumber() const override { return lineNumber_; }
    void setLineNumber(std::int32_t value) override { lineNumber_ = value; }
    void Add(const std::shared_ptr<IReqCostAllocation>& Items,
             const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<IReqCostAllocation> Item(const Variant& vntIndexKey,
                                             const Variant& p_CustomData = Variant::missing()) const override;
    void Remove(const Variant& vntIndexKey) override;
    bool GetList(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID, std::int32_t plngLineNum,
                 const Variant& p_CustomData = Variant::missing()) override;
    bool Save(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID, std::int32_t plngLineNum,
              const Variant& p_CustomData = Variant::missing()) override;

    VariantList enumerate() override { return members_->enumerate(); }
    const DispatchTable& dispatchTable() const override;

private:
    // A position from 1 to Count; keys and anything else fail the call (there are no keys).
    static Variant position(const Variant& vntIndexKey);
    void requirePrivilege(const std::shared_ptr<IKxSession>& session, std::int32_t reqId, utility::PrivilegeCodes codes,
                          std::int16_t message, const std::string& text, std::string_view member);

    std::shared_ptr<Collection> members_;
    std::int32_t id_ = 0;
    std::int32_t lineNumber_ = 0;
};

}  // namespace kx::req
