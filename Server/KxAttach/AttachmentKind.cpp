/*
 * Defines the constant records that make one shared attachment implementation behave as four
 * kinds: requisition or order, each for the whole document or for one line. A record holds the
 * field names, the privilege codes to check, the number and text of each refusal, and the field
 * list built by fieldsOf; the attachment class templates take a record as their template argument.
 * The message strings stand above the records because objects in one source file are initialised
 * in order of declaration, and the records are built from them. The document descriptors are
 * referred to by address only, so their own initialisation order does not matter here.
 */
#include "Server/KxAttach/AttachmentKind.h"

namespace kx::attach {
namespace {

using utility::FieldSpec;
using utility::FieldType;
using utility::TextRule;

// Names two privileges because createCodes of the requisition kinds lists two codes, ree and rec;
// a change to one needs the same change to the other.
const std::string kReqCreate = "User does not have Requisition Edit or Requisition Create privilege.";
const std::string kReqDelete = "User does not have Requisition Delete privilege.";
const std::string kReqEdit = "User does not have Requisition Edit privilege.";
const std::string kPOCreate = "User does not have Purchase Order Create privilege.";
// Also the text for refused deletes of order attachments, since those kinds check the same code,
// poe, for reading, updating and deleting.
const std::string kPOEdit = "User does not have Purchase Order Edit privilege.";
const std::string kReqRequired = "Requisition ID is required.";
const std::string kPORequired = "Purchase Order ID is required.";
const std::string kLineRequired = "Line number is required.";
const std::string kNameRequired = "Attachment name is required.";
const std::string kPurposeRequired = "Purpose is required.";

// The record's properties: its id, the document's id, the line number of a line's record, the two
// names, the purpose, Title and Language (held in the object only: no column) and SendtoSupplier.
std::vector<FieldSpec> fieldsOf(const std::string& id, const std::string& document, bool line, bool flagAsWritten) {
    // The order of the list is fixed here: a line's record has nine fields with the line number
    // third, a document's record has the other eight.
    std::vector<FieldSpec> fields{{id, FieldType::Long}, {document, FieldType::Long}};
    // The property and its column differ in name: callers use LineNumber, the column is LineNum.
    if (line) fields.emplace_back("LineNumber", "LineNum", FieldType::Long);
    fields.emplace_back("AttachmentName");
    fields.emplace_back("AttachmentNameUnique");
    fields.emplace_back("Purpose");
    // The empty second argument is the column name, which is what keeps this field and Language
    // out of the table.
    fields.emplace_back("Title", "", FieldType::Text, TextRule::KeepLeading);
    fields.emplace_back("Language", "", FieldType::Text, TextRule::KeepLeading);
    // The flag's type follows the kind: Integer for the two line kinds, Boolean for the two
    // document kinds.
    fields.emplace_back("SendtoSupplier", flagAsWritten ? FieldType::Integer : FieldType::Boolean);
    return fields;
}

}  // namespace

// clang-format off
const AttachmentKind kReqAttachment{
    .className = "ReqAttachment", .idField = "ReqAttachmentID", .documentField = "ReqID", .line = false,
    .nameCheck = "Req_CheckAttach_Exist", .document = &utility::documents::kRequisition,
    .createCodes = {"ree", "rec"}, .readCode = "ree", .deleteCode = "red", .updateCode = "ree",
    .addNew = {10022, kReqCreate}, .deleteAll = {10023, kReqDelete}, .deleteOne = {10024, kReqDelete},
    .getAttachments = {10025, kReqEdit}, .getAllAttachments = {10026, kReqEdit}, .update = {10027, kReqEdit},
    .getList = {10031, kReqEdit},
    .documentRequired = {10028, kReqRequired}, .lineRequired = {}, .nameRequired = {10029, kNameRequired},
    .purposeRequired = {10030, kPurposeRequired},
    .flagAsWritten = false, .resultBeforeRow = false,
    .fields = fieldsOf("ReqAttachmentID", "ReqID", false, false)};

// The refusal numbers run from 10001 to 10042 over the four kinds and none is used twice, so a
// number alone tells kind and operation. In the line kinds deleteOne has the lower number and
// deleteAll the higher (10033 and 10034 here), the reverse of the document kinds. This is the one
// kind with resultBeforeRow set.
const AttachmentKind kReqItemAttachment{
    .className = "ReqItemAttachment", .idField = "ReqItemAttachmentID", .documentField = "ReqID", .line = true,
    .nameCheck = "ReqItem_CheckAttach_Exist", .document = &utility::documents::kRequisitionLine,
    .createCodes = {"ree", "rec"}, .readCode = "ree", .deleteCode = "red", .updateCode = "ree",
    .addNew = {10032, kReqCreate}, .deleteAll = {10034, kReqDelete}, .deleteOne = {10033, kReqDelete},
    .getAttachments = {10035, kReqEdit}, .getAllAttachments = {10036, kReqEdit}, .update = {10037, kReqEdit},
    .getList = {10042, kReqEdit},
    .documentRequired = {10038, kReqRequired}, .lineRequired = {10039, kLineRequired},
    .nameRequired = {10040, kNameRequired}, .purposeRequired = {10041, kPurposeRequired},
    .flagAsWritten = true, .resultBeforeRow = true,
    .fields = fieldsOf("ReqItemAttachmentID", "ReqID", true, true)};

// Creating needs poc alone, with no second code as for requisitions. With no line number to
// require, lineRequired stays empty, and the final arguments of fieldsOf must repeat line and
// flagAsWritten.
const AttachmentKind kPOAttachment{
    .className = "POAttachment", .idField = "POAttachmentID", .documentField = "POID", .line = false,
    .nameCheck = "PO_CheckAttach_Exist", .document = &utility::documents::kOrder,
    .createCodes = {"poc"}, .readCode = "poe", .deleteCode = "poe", .updateCode = "poe",
    .addNew = {10001, kPOCreate}, .deleteAll = {10002, kPOEdit}, .deleteOne = {10003, kPOEdit},
    .getAttachments = {10004, kPOEdit}, .getAllAttachments = {10005, kPOEdit}, .update = {10006, kPOEdit},
    .getList = {10010, kPOEdit},
    .documentRequired = {10007, kPORequired}, .lineRequired = {}, .nameRequired = {10008, kNameRequired},
    .purposeRequired = {10009, kPurposeRequired},
    .flagAsWritten = false, .resultBeforeRow = false,
    .fields = fieldsOf("POAttachmentID", "POID", false, false)};

// Differs from the requisition line in more than names and numbers: resultBeforeRow is false here
// although flagAsWritten is true, so neither setting can be derived from the other or from line.
const AttachmentKind kPOItemAttachment{
    .className = "POItemAttachment", .idField = "POItemAttachmentID", .documentField = "POID", .line = true,
    .nameCheck = "POItem_CheckAttach_Exist", .document = &utility::documents::kOrderLine,
    .createCodes = {"poc"}, .readCode = "poe", .deleteCode = "poe", .updateCode = "poe",
    .addNew = {10011, kPOCreate}, .deleteAll = {10013, kPOEdit}, .deleteOne = {10012, kPOEdit},
    .getAttachments = {10014, kPOEdit}, .getAllAttachments = {10015, kPOEdit}, .update = {10016, kPOEdit},
    .getList = {10021, kPOEdit},
    .documentRequired = {10017, kPORequired}, .lineRequired = {10018, kLineRequired},
    .nameRequired = {10019, kNameRequired}, .purposeRequired = {10020, kPurposeRequired},
    .flagAsWritten = true, .resultBeforeRow = false,
    .fields = fieldsOf("POItemAttachmentID", "POID", true, true)};
// clang-format on

}  // namespace kx::attach
