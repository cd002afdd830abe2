#include "Server/KxAttach/AttachmentKind.h"

namespace kx::attach {
namespace {

using utility::FieldSpec;
using utility::FieldType;
using utility::TextRule;

const std::string kReqCreate = "User does not have Requisition Edit or Requisition Create privilege.";
const std::string kReqDelete = "User does not have Requisition Delete privilege.";
const std::string kReqEdit = "User does not have Requisition Edit privilege.";
const std::string kPOCreate = "User does not have Purchase Order Create privilege.";
const std::string kPOEdit = "User does not have Purchase Order Edit privilege.";
const std::string kReqRequired = "Requisition ID is required.";
const std::string kPORequired = "Purchase Order ID is required.";
const std::string kLineRequired = "Line number is required.";
const std::string kNameRequired = "Attachment name is required.";
const std::string kPurposeRequired = "Purpose is required.";

// The record's properties: its id, the document's id, the line number of a line's record, the two
// names, the purpose, Title and Language (held in the object only: no column) and SendtoSupplier.
std::vector<FieldSpec> fieldsOf(const std::string& id, const std::string& document, bool line, bool flagAsWritten) {
    std::vector<FieldSpec> fields{{id, FieldType::Long}, {document, FieldType::Long}};
    if (line) fields.emplace_back("LineNumber", "LineNum", FieldType::Long);
    fields.emplace_back("AttachmentName");
    fields.emplace_back("AttachmentNameUnique");
    fields.emplace_back("Purpose");
    fields.emplace_back("Title", "", FieldType::Text, TextRule::KeepLeading);
    fields.emplace_back("Language", "", FieldType::Text, TextRule::KeepLeading);
    fields.emplace_back("SendtoSupplier", flagAsWritten ? FieldType::Integer : FieldType::Boolean);
    return fields;
}

}  // namespace

const AttachmentKind kReqAttachment{
    "ReqAttachment", "ReqAttachmentID", "ReqID", false, "Req_CheckAttach_Exist", Document::Requisition,
    {"ree", "rec"}, "ree", "red", "ree",
    {10022, kReqCreate}, {10023, kReqDelete}, {10024, kReqDelete}, {10025, kReqEdit}, {10026, kReqEdit},
    {10027, kReqEdit}, {10031, kReqEdit},
    {10028, kReqRequired}, {}, {10029, kNameRequired}, {10030, kPurposeRequired},
    false, false, fieldsOf("ReqAttachmentID", "ReqID", false, false)};

const AttachmentKind kReqItemAttachment{
    "ReqItemAttachment", "ReqItemAttachmentID", "ReqID", true, "ReqItem_CheckAttach_Exist", Document::Requisition,
    {"ree", "rec"}, "ree", "red", "ree",
    {10032, kReqCreate}, {10034, kReqDelete}, {10033, kReqDelete}, {10035, kReqEdit}, {10036, kReqEdit},
    {10037, kReqEdit}, {10042, kReqEdit},
    {10038, kReqRequired}, {10039, kLineRequired}, {10040, kNameRequired}, {10041, kPurposeRequired},
    true, true, fieldsOf("ReqItemAttachmentID", "ReqID", true, true)};

const AttachmentKind kPOAttachment{
    "POAttachment", "POAttachmentID", "POID", false, "PO_CheckAttach_Exist", Document::Order,
    {"poc"}, "poe", "poe", "poe",
    {10001, kPOCreate}, {10002, kPOEdit}, {10003, kPOEdit}, {10004, kPOEdit}, {10005, kPOEdit},
    {10006, kPOEdit}, {10010, kPOEdit},
    {10007, kPORequired}, {}, {10008, kNameRequired}, {10009, kPurposeRequired},
    false, false, fieldsOf("POAttachmentID", "POID", false, false)};

const AttachmentKind kPOItemAttachment{
    "POItemAttachment", "POItemAttachmentID", "POID", true, "POItem_CheckAttach_Exist", Document::Order,
    {"poc"}, "poe", "poe", "poe",
    {10011, kPOCreate}, {10013, kPOEdit}, {10012, kPOEdit}, {10014, kPOEdit}, {10015, kPOEdit},
    {10016, kPOEdit}, {10021, kPOEdit},
    {10017, kPORequired}, {10018, kLineRequired}, {10019, kNameRequired}, {10020, kPurposeRequired},
    true, false, fieldsOf("POItemAttachmentID", "POID", true, true)};

}  // namespace kx::attach
