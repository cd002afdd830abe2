// The requisition document: the object every caller works with requisitions through. Each operation
// stands alone: it asks the user's privilege for the requisition it names (the privilege's scope
// against the requisition's own requisitioner and organization), makes a fresh ReqAccess for its
// database step, and reports a failure in Error and Success. The object keeps only the records its
// last reads filled (Header, Item, Items, Log).
#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "Server/KxUtility/ClassFrame.h"
#include "Server/References/KxReq03.h"

namespace kx::req {

class ReqAccess;

class Requisition : public utility::ClassFrame, public IRequisition {
public:
    Requisition();

    std::shared_ptr<IReqHeader> Header() const override { return header_; }
    std::shared_ptr<IReqItem> Item() const override { return item_; }
    std::shared_ptr<IReqItems> Items() const override { return items_; }
    std::shared_ptr<IReqLog> Log() const override { return log_; }
    void ClearError() override;

    bool AddHeader(const std::shared_ptr<IKxSession>& p_Session,
                   const Variant& p_CustomData = Variant::missing()) override;
    bool GetDetails(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, bool p_LockReq,
                    const Variant& p_CustomData = Variant::missing()) override;
    bool GetHeader(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, bool p_LockReq,
                   const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetHeaderDefaults(const std::shared_ptr<IKxSession>& p_Session,
                                                      const Variant& p_CustomData = Variant::missing()) override;
    bool UpdateHeader(const std::shared_ptr<IKxSession>& p_Session,
                      const Variant& p_CustomData = Variant::missing()) override;
    bool UpdateReqName(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, const std::string& p_ReqName,
                       const Variant& p_CustomData = Variant::missing()) override;

    bool ReqLock(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                 const Variant& p_CustomData = Variant::missing()) override;
    bool IsValidLock(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                     const Variant& p_CustomData = Variant::missing()) override;
    bool Reset(const std::shared_ptr<IKxSession>& p_Session, const Variant& p_CustomData = Variant::missing()) override;

    bool GetItem(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, std::int32_t p_LineNumber,
                 const Variant& p_CustomData = Variant::missing()) override;
    bool GetItems(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID, std::int32_t p_LineNumber,
                  const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetItemsRs(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                                               std::int32_t p_LineNumber,
                                               const Variant& p_CustomData = Variant::missing()) override;
    std::shared_ptr<ado::Recordset> GetItemDefaults(const std::shared_ptr<IKxSession>& p_Session,
                                                    std::int32_t p_SupplierID, std::int32_t p_ReqID,
                                                    const Variant& p_CustomData = Variant::missing()) override;

    bool AddReqLog(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ReqID,
                   const Variant& p_CustomData = Variant::missing()) override;

    const DispatchTable& dispatchTable() const override;

private:
    // What a privilege question is about: the requisition's requisitioner and organization.
    struct Owner {
        std::int32_t requisitionerId = 0;
        std::int32_t borgId = 0;
    };
    // The requisition's owner as the database has it; none when the requisition does not exist.
    std::optional<Owner> ownerOf(const std::shared_ptr<IKxSession>& session, std::int32_t reqId);
    // Refuses (message, source) unless the user holds one of the codes, in the order given. With an
    // owner, a code counts only when its scope covers that requisitioner and organization.
    void requirePrivilege(const std::shared_ptr<IKxSession>& session, std::initializer_list<const char*> codes,
                          const std::optional<Owner>& owner, std::int16_t message, const std::string& text,
                          const std::string& source);
    // The same for the requisition p_ReqID.
    void requireOnRequisition(const std::shared_ptr<IKxSession>& session, std::int32_t reqId,
                              std::initializer_list<const char*> codes, std::int16_t message, const std::string& text,
                              const std::string& source);
    [[noreturn]] void refuse(const std::shared_ptr<IKxSession>& session, std::int16_t message, const std::string& text,
                             const std::string& source);
    // Fills a line record from the row the recordset stands on; False with Error filled on a failure,
    // the properties set before it kept.
    bool SetReqItem(IReqItem& item, ado::Recordset& row);
    // Raises this object's recorded failure again, with the given source.
    [[noreturn]] void raiseRecorded(const std::string& source);

    std::shared_ptr<IReqHeader> header_;
    std::shared_ptr<IReqItems> items_;
    std::shared_ptr<IReqItem> item_;
    std::shared_ptr<IReqLog> log_;
};

}  // namespace kx::req
