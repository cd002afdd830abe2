// The one implementation of the four attachment classes: the record's properties, the operations
// with their privilege questions, messages and failure paths, driven by the class's AttachmentKind.
// The classes themselves (DocumentAttachment, LineAttachment, ReqAttachment) only give each
// operation its interface's signature. A document's records are keyed by its id; a line's by the id
// and the line number (`line`, ignored for a document's records).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Server/KxAttach/AttachmentKind.h"
#include "Server/KxUtility/RecordFrame.h"

namespace kx::attach {

// The title every attachment class returns from DLLName.
inline constexpr std::string_view kAttachTitle = "Velmora Attachments 03";

class AttachmentRecord : public utility::RecordFrame {
protected:
    explicit AttachmentRecord(const AttachmentKind& kind);

    bool addNew(const std::shared_ptr<IKxSession>& session, std::int32_t document, std::int32_t line,
                const std::string& name, const std::string& uniqueName, const std::string& purpose,
                bool sendToSupplier);
    bool nameExists(const std::shared_ptr<IKxSession>& session, std::int32_t document, std::int32_t line,
                    const std::string& name);
    bool clear();
    bool deleteOne(const std::shared_ptr<IKxSession>& session, std::int32_t document, std::int32_t line,
                   std::int32_t attachment);
    bool deleteAll(const std::shared_ptr<IKxSession>& session, std::int32_t document, std::int32_t line);
    std::shared_ptr<ado::Recordset> one(const std::shared_ptr<IKxSession>& session, std::int32_t document,
                                        std::int32_t attachment);
    std::shared_ptr<ado::Recordset> all(const std::shared_ptr<IKxSession>& session, std::int32_t document,
                                        std::int32_t line);
    std::shared_ptr<ado::Recordset> list(const std::shared_ptr<IKxSession>& session);
    // `line` is null for a document's records, whose IsValid has no line number to check.
    bool isValid(const std::shared_ptr<IKxSession>& session, Variant& document, Variant* line, Variant& name,
                 Variant& purpose);
    bool update(const std::shared_ptr<IKxSession>& session, std::int32_t document, std::int32_t attachment,
                const std::string& purpose, bool sendToSupplier);

    // The read question of `of`'s records (its read code against its document's owner), refused with
    // its GetAllAttachments message at the member: what a question about a document's records asks.
    void requireRead(const std::shared_ptr<IKxSession>& session, const AttachmentKind& of, std::int32_t document,
                     std::string_view member);

    const AttachmentKind& kind() const { return kind_; }
    // The class's own name: the C++ name is the shared template's.
    std::string typeName() const override { return kind_.className; }
    // The members the four classes share, with the record's properties, to extend a class's table with.
    static DispatchTable attachmentMembers(const AttachmentKind& kind);

private:
    // The procedure "<Class><suffix>".
    std::string procedure(const char* suffix) const { return kind_.className + suffix; }
    // The key's values: the document's id, and the line number of a line's record.
    ParamArray keyOf(std::int32_t document, std::int32_t line) const;
    // Raises the member's message unless one of the codes, with its scope, covers the owner and
    // organization of `of`'s document (the class's own kind when not named).
    void require(const std::shared_ptr<IKxSession>& session, const std::vector<std::string>& codes,
                 std::int32_t document, const Message& refusal, std::string_view member);
    void require(const std::shared_ptr<IKxSession>& session, const AttachmentKind& of,
                 const std::vector<std::string>& codes, std::int32_t document, const Message& refusal,
                 std::string_view member);
    // Raises the class's own message with the member's location as source.
    [[noreturn]] void refuse(const std::shared_ptr<IKxSession>& session, const Message& message,
                             std::string_view member);
    // A change: the procedure run, its failure recorded at the member; whether it ran.
    bool change(std::string_view member, const std::shared_ptr<IKxSession>& session, const std::string& procedure,
                const ParamArray& values);
    // A read of records: the first row loaded into the properties.
    std::shared_ptr<ado::Recordset> read(std::string_view member, const std::shared_ptr<IKxSession>& session,
                                         const std::string& procedure, const ParamArray& values, std::int32_t document);

    const AttachmentKind& kind_;
};

}  // namespace kx::attach
