// What makes one attachment class differ from the other three: its names, procedures, privilege
// codes, messages and the few behaviours that vary. The four classes are entries of this table over
// one implementation (AttachmentRecord).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Server/KxUtility/DocumentAccess.h"
#include "Server/KxUtility/RecordFrame.h"

namespace kx::attach {

// One own message: its number less vbObjectError and its English text.
struct Message {
    std::int16_t id = 0;
    std::string text;
};

struct AttachmentKind {
    std::string className;                            // "ReqItemAttachment": locations and the procedures' prefix
    std::string idField;                              // "ReqItemAttachmentID"
    std::string documentField;                        // "ReqID"
    bool line = false;                                // records of a line: LineNumber in the key
    std::string nameCheck;                            // "ReqItem_CheckAttach_Exist"
    const utility::DocumentKind* document = nullptr;  // whose owner the privileges are asked against

    std::vector<std::string> createCodes;  // asked in order; one covering the document is enough
    std::string readCode;                  // GetAttachments, GetAllAttachments, GetList
    std::string deleteCode;                // Delete, DeleteAll
    std::string updateCode;                // Update

    Message addNew, deleteAll, deleteOne, getAttachments, getAllAttachments, update, getList;
    Message documentRequired, lineRequired, nameRequired, purposeRequired;  // IsValid, in its order

    // SendtoSupplier held as the 16-bit value written (1 reads 1) rather than as a Boolean.
    bool flagAsWritten = false;
    // GetAttachments and GetAllAttachments make the recordset their result before loading its first
    // row, so a row that fails to load still returns it.
    bool resultBeforeRow = false;

    std::vector<utility::FieldSpec> fields;  // the record's properties, in the class's order
};

extern const AttachmentKind kReqAttachment;
extern const AttachmentKind kReqItemAttachment;
extern const AttachmentKind kPOAttachment;
extern const AttachmentKind kPOItemAttachment;

}  // namespace kx::attach
