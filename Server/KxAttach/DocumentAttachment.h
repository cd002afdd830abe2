// The records of one document, a requisition or an order: the shared implementation with the
// signatures of IDocumentAttachment, for the class named by the kind. POAttachment is this class;
// ReqAttachment adds its two questions.
#pragma once
#include <memory>
#include <string>

#include "Platform/ado/Recordset.h"
#include "Server/KxAttach/AttachmentRecord.h"
#include "Server/References/KxAttach03.h"

namespace kx::attach {

// The interface and the kind are both template arguments, so each pairing is a distinct type with
// its own dispatch table. The kind is a reference argument and must therefore name an object with
// static storage, not a local or a temporary.
template <class I, const AttachmentKind& K>
class DocumentAttachment : public AttachmentRecord, public I {
public:
    // K outlives any instance, which the reference held by the base relies on.
    DocumentAttachment() : AttachmentRecord(K) {}

    // The 0 stands in for the line number: keyOf leaves it out for a kind without lines, and
    // addNew then skips the line check. The unnamed last argument is accepted for the interface's
    // signature and ignored.
    bool AddNew(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_DocID, const std::string& p_AttachmentName,
                const std::string& p_AttachmentNameUnique, const std::string& p_Purpose, bool p_SendtoSupplier,
                const Variant& = Variant::missing()) override {
        return addNew(p_Session, p_DocID, 0, p_AttachmentName, p_AttachmentNameUnique, p_Purpose, p_SendtoSupplier);
    }
    // Requires the read privilege on the document, so a caller without it gets an error and not
    // false.
    bool CheckAttachmentNameExist(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_DocID,
                                  const std::string& p_AttachmentName, const Variant& = Variant::missing()) override {
        return nameExists(p_Session, p_DocID, 0, p_AttachmentName);
    }
    bool Clear(const Variant& = Variant::missing()) override { return clear(); }
    bool Delete(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_DocID, std::int32_t p_AttachmentID,
                const Variant& = Variant::missing()) override {
        return deleteOne(p_Session, p_DocID, 0, p_AttachmentID);
    }
    // With no line in the key, the document id is the only value that selects what the procedure
    // removes.
    bool DeleteAll(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_DocID,
                   const Variant& = Variant::missing()) override {
        return deleteAll(p_Session, p_DocID, 0);
    }
    // Besides returning the recordset, this loads its first row into the object's properties,
    // replacing what an earlier call left there.
    std::shared_ptr<ado::Recordset> GetAllAttachments(const std::shared_ptr<IKxSession>& p_Session,
                                                      std::int32_t p_DocID,
                                                      const Variant& = Variant::missing()) override {
        return all(p_Session, p_DocID, 0);
    }
    std::shared_ptr<ado::Recordset> GetAttachments(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_DocID,
                                                   std::int32_t p_AttachmentID,
                                                   const Variant& = Variant::missing()) override {
        return one(p_Session, p_DocID, p_AttachmentID);
    }
    // Takes no document id, so the privilege question is answered by a filter on the user and
    // organizations and not by one document's owner.
    std::shared_ptr<ado::Recordset> GetList(const std::shared_ptr<IKxSession>& p_Session,
                                            const Variant& = Variant::missing()) override {
        return list(p_Session);
    }
    // The null pointer tells isValid that there is no line number to check; a 0 here would be
    // refused as a missing line.
    bool IsValid(const std::shared_ptr<IKxSession>& p_Session, Variant& p_DocID, Variant& p_AttachmentName,
                 Variant& p_Purpose, const Variant& = Variant::missing()) override {
        return isValid(p_Session, p_DocID, nullptr, p_AttachmentName, p_Purpose);
    }
    // Changes the purpose and the supplier flag; the attachment's names are not among the values
    // sent.
    bool Update(const std::shared_ptr<IKxSession>& p_Session, std::int32_t p_DocID, std::int32_t p_AttachmentID,
                const std::string& p_Purpose, bool p_SendtoSupplier, const Variant& = Variant::missing()) override {
        return update(p_Session, p_DocID, p_AttachmentID, p_Purpose, p_SendtoSupplier);
    }

    const DispatchTable& dispatchTable() const override {
        // Built on the first call and then shared by the instances of this instantiation; the
        // language makes that first initialization thread-safe.
        static const DispatchTable table = members<DocumentAttachment>();
        return table;
    }

protected:
    // The shared members under their names, for this class or one that adds to it.
    template <class C>
    static DispatchTable members() {
        // Each method's last parameter defaults to this missing value, so a caller by name may
        // leave it out. The pointers are taken through C, so a derived class gets a table typed
        // for itself, which it can then extend. A method added to the interface needs an entry
        // here to be reachable by name.
        const Variant missing = Variant::missing();
        return Dispatch<C>()
            .extends(attachmentMembers(K))
            .method("AddNew", &C::AddNew, {missing})
            .method("CheckAttachmentNameExist", &C::CheckAttachmentNameExist, {missing})
            .method("Clear", &C::Clear, {missing})
            .method("Delete", &C::Delete, {missing})
            .method("DeleteAll", &C::DeleteAll, {missing})
            .method("GetAllAttachments", &C::GetAllAttachments, {missing})
            .method("GetAttachments", &C::GetAttachments, {missing})
            .method("GetList", &C::GetList, {missing})
            .method("IsValid", &C::IsValid, {missing})
            .method("Update", &C::Update, {missing})
            .build();
    }
};

}  // namespace kx::attach
