// The attachment records of requisitions, requisition lines, orders and order lines: one family of
// procedures per kind, written once over a table of the four kinds. Every procedure that names a
// record by its id matches the document id as well, so a call naming another document's record
// changes and shows nothing.
#include <string>
#include <vector>

#include "Platform/ado/IdList.h"
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/Vb.h"

namespace kx::db {
namespace {

struct Kind {
    std::string table;        // "ReqItemAttachment": the table and the procedures' prefix
    std::string check;        // "ReqItem": the prefix of the name check "<check>_CheckAttach_Exist"
    std::string idColumn;     // "ReqItemAttachmentID"
    std::string document;     // "Req" or "PO": the document's table
    std::string documentKey;  // "ReqID" or "POID"
    std::string owner;        // the document's owner column: "RequisitionerID" or "PurchaserID"
    bool line;                // records of a line, keyed by document and LineNum
};

const std::vector<Kind>& kinds() {
    static const std::vector<Kind> all = {
        {"ReqAttachment", "Req", "ReqAttachmentID", "Req", "ReqID", "RequisitionerID", false},
        {"ReqItemAttachment", "ReqItem", "ReqItemAttachmentID", "Req", "ReqID", "RequisitionerID", true},
        {"POAttachment", "PO", "POAttachmentID", "PO", "POID", "PurchaserID", false},
        {"POItemAttachment", "POItem", "POItemAttachmentID", "PO", "POID", "PurchaserID", true},
    };
    return all;
}

// The key of a document's records, or of a line's: "ReqID = ?" or "ReqID = ? AND LineNum = ?".
std::string keyOf(const Kind& k) { return k.documentKey + " = ?" + (k.line ? " AND LineNum = ?" : ""); }
std::size_t keyCount(const Kind& k) { return k.line ? 2 : 1; }
VariantList keyValues(const ado::ProcedureCall& call, const Kind& k) {
    VariantList values{call.arg(0)};
    if (k.line) values.push_back(Variant(vb::CLng(call.arg(1))));
    return values;
}
// The record's columns, in the order the classes read them; `t` prefixes each ("t.").
std::string columnsOf(const Kind& k, const std::string& t = "") {
    std::string list = t + k.idColumn + ", " + t + k.documentKey + (k.line ? ", " + t + "LineNum" : "");
    for (const char* column : {"AttachmentName", "AttachmentNameUnique", "Purpose", "SendtoSupplier"})
        list += ", " + t + column;
    return list;
}

// "<T>_Ins": the key, AttachmentName, AttachmentNameUnique, Purpose, SendtoSupplier. One row: the new
// id. A record for a document or line that does not exist is refused: it would pass to whatever
// later takes that number.
void insert(ado::ProcedureCall& call, const Kind& k) {
    const std::string owner = k.line ? (k.document == "Req" ? "ReqItem" : "POItem") : k.document;
    const VariantList key = keyValues(call, k);
    if (call.session().scalar("SELECT 1 FROM " + owner + " WHERE " + keyOf(k), key).isNull())
        call.raise("No " + std::string(k.line ? "line " + vb::CStr(key[1]) + " of " : "") + k.document + " " +
                   vb::CStr(key[0]) + " to attach to");
    VariantList values = key;
    const std::size_t first = keyCount(k);
    for (std::size_t i = first; i < first + 3; ++i) values.push_back(Variant(vb::CStr(call.arg(i))));
    values.push_back(Variant(vb::CBool(call.arg(first + 3))));
    call.returnRows("INSERT INTO " + k.table + " (" + k.documentKey + (k.line ? ", LineNum" : "") +
                        ", AttachmentName, AttachmentNameUnique, Purpose, SendtoSupplier) VALUES (" +
                        (k.line ? "?, ?, " : "?, ") + "?, ?, ?, ?) RETURNING " + k.idColumn,
                    values, {{k.idColumn, ado::adInteger}});
}

// "<T>_Del_All": the key.
void deleteAll(ado::ProcedureCall& call, const Kind& k) {
    call.execute("DELETE FROM " + k.table + " WHERE " + keyOf(k), keyValues(call, k));
}

// "<T>_Del": the key, the record's id.
void deleteOne(ado::ProcedureCall& call, const Kind& k) {
    VariantList values = keyValues(call, k);
    values.push_back(call.arg(keyCount(k)));
    call.execute("DELETE FROM " + k.table + " WHERE " + keyOf(k) + " AND " + k.idColumn + " = ?", values);
}

// "<T>_Sel": the document id, the record's id (no line number: the record's id names it).
void selectOne(ado::ProcedureCall& call, const Kind& k) {
    call.returnRows(
        "SELECT " + columnsOf(k) + " FROM " + k.table + " WHERE " + k.documentKey + " = ? AND " + k.idColumn + " = ?",
        {call.arg(0), call.arg(1)});
}

// "<T>_Sel_All": the key. In the order the records were added.
void selectAll(ado::ProcedureCall& call, const Kind& k) {
    call.returnRows("SELECT " + columnsOf(k) + " FROM " + k.table + " WHERE " + keyOf(k) + " ORDER BY " + k.idColumn,
                    keyValues(call, k));
}

// "<T>_Upd_PurStoS": the record's id, the document id, Purpose, SendtoSupplier.
void update(ado::ProcedureCall& call, const Kind& k) {
    call.execute("UPDATE " + k.table + " SET Purpose = ?, SendtoSupplier = ? WHERE " + k.idColumn + " = ? AND " +
                     k.documentKey + " = ?",
                 {Variant(vb::CStr(call.arg(2))), Variant(vb::CBool(call.arg(3))), call.arg(0), call.arg(1)});
}

// "<T>_Lst": @SysUserID, @BorgIdList: the records of the documents within a reader's scope (the
// filter that UserPrivilege.ReadAccess gives: a user id or 0 for any user, and the organizations).
void list(ado::ProcedureCall& call, const Kind& k) {
    const std::vector<std::int32_t> borgs = call.idList(1);
    VariantList values{Variant(vb::CLng(call.arg(0))), Variant(vb::CLng(call.arg(0)))};
    for (const Variant& id : ado::IdList::values(borgs)) values.push_back(id);
    call.returnRows("SELECT " + columnsOf(k, "t.") + " FROM " + k.table + " t JOIN " + k.document + " d ON d." +
                        k.documentKey + " = t." + k.documentKey + " WHERE (? = 0 OR d." + k.owner +
                        " = ?) AND d.BorgID IN " + ado::IdList::markers(borgs.size()) + " ORDER BY t." + k.documentKey +
                        ", t." + k.idColumn,
                    values);
}

// "<check>_CheckAttach_Exist": the key, AttachmentName, @Exists in-out: 1 when the document or
// line has a record of that name, else 0.
void nameExists(ado::ProcedureCall& call, const Kind& k) {
    VariantList values = keyValues(call, k);
    values.push_back(Variant(vb::CStr(call.arg(keyCount(k)))));
    const bool found =
        !call.session()
             .scalar("SELECT 1 FROM " + k.table + " WHERE " + keyOf(k) + " AND AttachmentName = ?", values)
             .isNull();
    call.setOutput(keyCount(k) + 1, Variant(static_cast<std::int16_t>(found ? 1 : 0)));
}

// "Attachment_Chk_DocID": @ID, @InReq, @InReqItem, @InPO, @InPOItem, @Exists in-out: 1 when a
// record of a kind asked for belongs to the document of that id, else 0.
void documentHasAttachments(ado::ProcedureCall& call) {
    bool found = false;
    for (std::size_t i = 0; i < kinds().size() && !found; ++i) {
        const Kind& k = kinds()[i];
        if (!vb::CBool(call.arg(i + 1))) continue;
        found = !call.session()
                     .scalar("SELECT 1 FROM " + k.table + " WHERE " + k.documentKey + " = ?",
                             {Variant(vb::CLng(call.arg(0)))})
                     .isNull();
    }
    call.setOutput(5, Variant(static_cast<std::int16_t>(found ? 1 : 0)));
}

using Body = void (*)(ado::ProcedureCall&, const Kind&);

std::vector<ado::ProcedureInfo> procedures() {
    using P = ado::ProcedureParameter;
    std::vector<ado::ProcedureInfo> all;
    for (const Kind& k : kinds()) {
        const std::vector<P> key =
            k.line ? std::vector<P>{{"@" + k.documentKey, ado::adInteger}, {"@LineNum", ado::adInteger}}
                   : std::vector<P>{{"@" + k.documentKey, ado::adInteger}};
        const P id{"@" + k.idColumn, ado::adInteger};
        const P document{"@" + k.documentKey, ado::adInteger};
        const P name{"@AttachmentName", ado::adVarWChar, ado::adParamInput, 255};
        auto with = [&](std::vector<P> list, std::initializer_list<P> more) {
            list.insert(list.end(), more);
            return list;
        };
        auto add = [&](const std::string& procedure, Body body, std::vector<P> parameters, const std::string& text,
                       ado::ProcedureAccess access = ado::ProcedureAccess::Writes) {
            all.emplace_back(
                procedure, [body, &k](ado::ProcedureCall& call) { body(call, k); }, std::move(parameters), text,
                access);
        };
        const auto reads = ado::ProcedureAccess::Reads;
        add(k.table + "_Ins", insert,
            with(key, {name,
                       {"@AttachmentNameUnique", ado::adVarWChar, ado::adParamInput, 255},
                       {"@Purpose", ado::adVarWChar, ado::adParamInput, 255},
                       {"@SendtoSupplier", ado::adBoolean}}),
            "Adds an attachment record; one row: its id");
        add(k.table + "_Del_All", deleteAll, key, "Deletes every attachment record of the document or line");
        add(k.table + "_Del", deleteOne, with(key, {id}), "Deletes one attachment record of the document or line");
        add(k.table + "_Sel", selectOne, {document, id}, "One attachment record of the document", reads);
        add(k.table + "_Sel_All", selectAll, key, "The attachment records of the document or line", reads);
        add(k.table + "_Upd_PurStoS", update,
            {id, document, {"@Purpose", ado::adVarWChar, ado::adParamInput, 255}, {"@SendtoSupplier", ado::adBoolean}},
            "Changes a record's purpose and whether it goes to the supplier");
        add(k.table + "_Lst", list,
            {{"@SysUserID", ado::adInteger}, {"@BorgIdList", ado::adVarWChar, ado::adParamInput, 4000}},
            "The attachment records of the documents within a reader's scope", reads);
        add(k.check + "_CheckAttach_Exist", nameExists,
            with(key, {name, {"@Exists", ado::adSmallInt, ado::adParamInputOutput}}),
            "Whether the document or line has an attachment of that name", reads);
    }
    all.emplace_back("Attachment_Chk_DocID", documentHasAttachments,
                     std::vector<P>{{"@ID", ado::adInteger},
                                    {"@InReq", ado::adInteger},
                                    {"@InReqItem", ado::adInteger},
                                    {"@InPO", ado::adInteger},
                                    {"@InPOItem", ado::adInteger},
                                    {"@Exists", ado::adSmallInt, ado::adParamInputOutput}},
                     "Whether a document has attachment records of the kinds asked for", ado::ProcedureAccess::Reads);
    return all;
}

[[maybe_unused]] const bool registered = ado::ProcedureCatalog::instance().addAll(procedures());

}  // namespace
}  // namespace kx::db
