// One requisition line an approval step covers: stored inside the caller's transaction with the rest
// of the chain, deleted step by step.
#pragma once
#include "Server/KxUtility/ClassFrame.h"
#include "Server/References/KxWF03.h"

namespace kx::wf {

class ApprovalItem : public utility::ClassFrame, public IApprovalItem {
public:
    ApprovalItem();

    bool IsDirty() const override { return dirty_; }
    std::int32_t LineNum() const override { return lineNum_; }
    void setLineNum(std::int32_t New_LineNum) override { write(lineNum_, New_LineNum); }
    std::int32_t ReqID() const override { return reqId_; }
    void setReqID(std::int32_t New_ReqID) override { write(reqId_, New_ReqID); }
    std::int32_t SeqNum() const override { return seqNum_; }
    void setSeqNum(std::int32_t New_SeqNum) override { write(seqNum_, New_SeqNum); }

    bool Clear() override;
    bool Delete(const std::shared_ptr<IKxSession>& p_Session, std::int32_t plngReqID, std::int32_t plngSeqNum,
                const Variant& p_CustomData = Variant::missing()) override;
    bool InsertMulti(const std::shared_ptr<IKxSession>& p_Session, const std::shared_ptr<IMDataAccess>& p_mda,
                     const Variant& p_CustomData = Variant::missing()) override;
    bool IsValid(const std::shared_ptr<IKxSession>& p_Session,
                 const Variant& p_CustomData = Variant::missing()) override;

    const DispatchTable& dispatchTable() const override;

    // InsertMulti without its question, for a collection that asked who may write each requisition's chain.
    bool insertAsked(const std::shared_ptr<IKxSession>& session, const std::shared_ptr<IMDataAccess>& data);

private:
    void requireChainWriter(const std::shared_ptr<IKxSession>& session, std::int32_t reqId);
    void insert(IMDataAccess& data);
    void write(std::int32_t& field, std::int32_t value) {
        if (field != value) dirty_ = true;
        field = value;
    }

    bool dirty_ = false;
    std::int32_t reqId_ = 0;
    std::int32_t seqNum_ = 0;
    std::int32_t lineNum_ = 0;
};

}  // namespace kx::wf
