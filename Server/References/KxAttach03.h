// The attachment library KxAttach03: the records of files attached to requisitions, requisition
// lines, orders and order lines. A record names the file as users see it and as it is stored, its
// purpose and whether it goes to the supplier; the library never touches the file itself. Every
// operation on a document's records asks the user's privilege, with its scope, against the
// document's owner and organization, and reports a failure in Error (nothing is raised to the caller).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Platform/com/Dispatch.h"
#include "Platform/com/InterfaceRegistry.h"
#include "Server/References/KxUtility03.h"

namespace kx {

namespace ado {
class Recordset;
}

// The records of one document (a requisition or an order), named by the document's id. The record's
// properties (its id, the document's id, AttachmentName, AttachmentNameUnique, Purpose, Title,
// Language, SendtoSupplier) are read and written through IRecord.
class IDocumentAttachment : public virtual IRecord {
public:
    // After True, the record's id property holds the new id.
    virtual bool AddNew(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_DocID,
                        const std::string& p_AttachmentName, const std::string& p_AttachmentNameUnique,
                        const std::string& p_Purpose, bool p_SendtoSupplier,
                        const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool CheckAttachmentNameExist(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_DocID,
                                          const std::string& p_AttachmentName,
                                          const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool Clear(const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool Delete(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_DocID, std::int32_t p_AttachmentID,
                        const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool DeleteAll(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_DocID,
                           const Variant& p_CustomData = Variant::missing()) = 0;
    // Nothing when the document has no record; the first record is loaded into the properties.
    virtual std::shared_ptr<ado::Recordset> GetAllAttachments(const std::shared_ptr<IKxSession>& p_Session,
                                                              std::int32_t p_DocID,
                                                              const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetAttachments(const std::shared_ptr<IKxSession>& p_Session,
                                                           std::int32_t p_DocID, std::int32_t p_AttachmentID,
                                                           const Variant& p_CustomData = Variant::missing()) = 0;
    // The records of the documents the user may read.
    virtual std::shared_ptr<ado::Recordset> GetList(const std::shared_ptr<IKxSession>& p_Session,
                                                    const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool IsValid(const std::shared_ptr<IKxSession>& p_Session, Variant& p_DocID, Variant& p_AttachmentName,
                         Variant& p_Purpose, const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool Update(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_DocID, std::int32_t p_AttachmentID,
                        const std::string& p_Purpose, bool p_SendtoSupplier,
                        const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IDocumentAttachment);

// A requisition's records, with the two questions the facade asks of this class whatever the kind
// of document: whether a document has records, and the file name at the end of a path.
class IReqAttachment : public virtual IDocumentAttachment {
public:
    virtual bool CheckAttachmentExist(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_ID,
                                      std::int32_t InReq, std::int32_t InReqItem, std::int32_t InPO,
                                      std::int32_t InPOItem, const Variant& p_CustomData = Variant::missing()) = 0;
    // The text after the last "\"; a "/" is no separator. No path check: it only cuts the text.
    virtual std::string GetFileName(std::string& sInput, const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(IReqAttachment);

class IPOAttachment : public virtual IDocumentAttachment {};
KX_REGISTER_INTERFACE(IPOAttachment);

// The records of one line of a document, named by the document's id and the line number; a record
// named by its own id (GetAttachments, Update) needs the document's id only. LineNumber is a property.
class ILineAttachment : public virtual IRecord {
public:
    virtual bool AddNew(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_DocID, std::int32_t p_LineNumber,
                        const std::string& p_AttachmentName, const std::string& p_AttachmentNameUnique,
                        const std::string& p_Purpose, bool p_SendtoSupplier,
                        const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool CheckAttachmentNameExist(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_DocID,
                                          std::int32_t p_LineNumber, const std::string& p_AttachmentName,
                                          const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool Clear(const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool Delete(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_DocID, std::int32_t p_LineNumber,
                        std::int32_t p_AttachmentID, const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool DeleteAll(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_DocID,
                           std::int32_t p_LineNumber, const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetAllAttachments(const std::shared_ptr<IKxSession>& p_Session,
                                                              std::int32_t p_DocID, std::int32_t p_LineNumber,
                                                              const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetAttachments(const std::shared_ptr<IKxSession>& p_Session,
                                                           std::int32_t p_DocID, std::int32_t p_AttachmentID,
                                                           const Variant& p_CustomData = Variant::missing()) = 0;
    virtual std::shared_ptr<ado::Recordset> GetList(const std::shared_ptr<IKxSession>& p_Session,
                                                    const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool IsValid(const std::shared_ptr<IKxSession>& p_Session, Variant& p_DocID, Variant& p_LineNumber,
                         Variant& p_AttachmentName, Variant& p_Purpose,
                         const Variant& p_CustomData = Variant::missing()) = 0;
    virtual bool Update(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_DocID, std::int32_t p_AttachmentID,
                        const std::string& p_Purpose, bool p_SendtoSupplier,
                        const Variant& p_CustomData = Variant::missing()) = 0;
};
KX_REGISTER_INTERFACE(ILineAttachment);

class IReqItemAttachment : public virtual ILineAttachment {};
KX_REGISTER_INTERFACE(IReqItemAttachment);

class IPOItemAttachment : public virtual ILineAttachment {};
KX_REGISTER_INTERFACE(IPOItemAttachment);

}  // namespace kx
