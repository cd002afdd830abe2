// The records of one line of a document: the shared implementation with the signatures of
// ILineAttachment, for the class named by the kind (ReqItemAttachment, POItemAttachment).
#pragma once
#include <memory>
#include <string>

#include "Platform/ado/Recordset.h"
#include "Server/KxAttach/AttachmentRecord.h"
#include "Server/References/KxAttach03.h"

namespace kx::attach {

// Follows DocumentAttachment, but passes a real line number wherever the key needs one. The kind
// given as K must have its line flag set; otherwise keyOf would drop the number and an operation
// meant for one line would be keyed by the document alone.
template <class I, const AttachmentKind& K>
class LineAttachment : public AttachmentRecord, public I {
public:
    // The kind fixes the class name, procedures and messages at compile time, so instances differ
    // only in the property values they hold.
    LineAttachment() : AttachmentRecord(K) {}

    // Line number 0 is refused by the validity check before anything is inserted, because a line's
    // kind passes the number on to isValid.
    bool AddNew(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_DocID, std::int32_t p_LineNumber,
                const std::string& p_AttachmentName, const std::string& p_AttachmentNameUnique,
                const std::string& p_Purpose, bool p_SendtoSupplier, const Variant& = Variant::missing()) override {
        return addNew(p_Session, p_DocID, p_LineNumber, p_AttachmentName, p_AttachmentNameUnique, p_Purpose,
                      p_SendtoSupplier);
    }
    bool CheckAttachmentNameExist(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_DocID,
                                  std::int32_t p_LineNumber, const std::string& p_AttachmentName,
                                  const Variant& = Variant::missing()) override {
        return nameExists(p_Session, p_DocID, p_LineNumber, p_AttachmentName);
    }
    bool Clear(const Variant& = Variant::missing()) override { return clear(); }
    // The delete privilege is asked against the document's owner; the line number plays no part in
    // that question and serves only in the key.
    bool Delete(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_DocID, std::int32_t p_LineNumber,
                std::int32_t p_AttachmentID, const Variant& = Variant::missing()) override {
        return deleteOne(p_Session, p_DocID, p_LineNumber, p_AttachmentID);
    }
    bool DeleteAll(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_DocID, std::int32_t p_LineNumber,
                   const Variant& = Variant::missing()) override {
        return deleteAll(p_Session, p_DocID, p_LineNumber);
    }
    std::shared_ptr<ado::Recordset> GetAllAttachments(const std::shared_ptr<IKxSession>& p_Session,
                                                      std::int32_t p_DocID, std::int32_t p_LineNumber,
                                                      const Variant& = Variant::missing()) override {
        return all(p_Session, p_DocID, p_LineNumber);
    }
    // No line number is taken, as the procedure is given the document and attachment ids alone.
    std::shared_ptr<ado::Recordset> GetAttachments(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_DocID,
                                                   std::int32_t p_AttachmentID,
                                                   const Variant& = Variant::missing()) override {
        return one(p_Session, p_DocID, p_AttachmentID);
    }
    // Lists across documents and lines within the reader's scope, and leaves the object's loaded
    // properties as they were.
    std::shared_ptr<ado::Recordset> GetList(const std::shared_ptr<IKxSession>& p_Session,
                                            const Variant& = Variant::missing()) override {
        return list(p_Session);
    }
    bool IsValid(const std::shared_ptr<IKxSession>& p_Session, Variant& p_DocID, Variant& p_LineNumber,
                 Variant& p_AttachmentName, Variant& p_Purpose, const Variant& = Variant::missing()) override {
        return isValid(p_Session, p_DocID, &p_LineNumber, p_AttachmentName, p_Purpose);
    }
    // Like GetAttachments, this identifies the record without its line number.
    bool Update(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_DocID, std::int32_t p_AttachmentID,
                const std::string& p_Purpose, bool p_SendtoSupplier, const Variant& = Variant::missing()) override {
        return update(p_Session, p_DocID, p_AttachmentID, p_Purpose, p_SendtoSupplier);
    }

    const DispatchTable& dispatchTable() const override {
        // The table is assembled by a lambda run once, on the first call. The entries are written
        // out here because the signatures differ from those of a document's class. Each one
        // supplies the missing value for the trailing argument, and the shared properties come in
        // through extends.
        static const DispatchTable table = [] {
            const Variant missing = Variant::missing();
            return Dispatch<LineAttachment>()
                .extends(attachmentMembers(K))
                .method("AddNew", &LineAttachment::AddNew, {missing})
                .method("CheckAttachmentNameExist", &LineAttachment::CheckAttachmentNameExist, {missing})
                .method("Clear", &LineAttachment::Clear, {missing})
                .method("Delete", &LineAttachment::Delete, {missing})
                .method("DeleteAll", &LineAttachment::DeleteAll, {missing})
                .method("GetAllAttachments", &LineAttachment::GetAllAttachments, {missing})
                .method("GetAttachments", &LineAttachment::GetAttachments, {missing})
                .method("GetList", &LineAttachment::GetList, {missing})
                .method("IsValid", &LineAttachment::IsValid, {missing})
                .method("Update", &LineAttachment::Update, {missing})
                .build();
        }();
        return table;
    }
};

}  // namespace kx::attach
