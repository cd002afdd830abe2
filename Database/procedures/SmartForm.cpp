// Smart forms: a form's field definitions and the name/value pairs kept with requisition lines and
// order lines. The smart-form library replaces a line's pairs by a delete and inserts inside one
// transaction; the delete takes the document's key lock, so two saves of one line take turns and the
// second replaces the first's set whole.
#include <string>
#include <vector>

#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"

namespace kx::db {
namespace {

constexpr std::int32_t kNameSize = 255;
constexpr std::int32_t kValueSize = 2000;

// The two tables of line values, by document.
struct Values {
    std::string table;  // "SmartFormReqItem"
    std::string key;    // "ReqID"
};
const Values kReq{"SmartFormReqItem", "ReqID"};
const Values kPO{"SmartFormPOItem", "POID"};

VariantList lineOf(const ado::ProcedureCall& call) {
    return {Variant(vb::CLng(call.arg(0))), Variant(vb::CLng(call.arg(1))), Variant(vb::CLng(call.arg(2)))};
}

// "SmartForm_Sel": @SmartFormID. The form's fields in their order.
void formSel(ado::ProcedureCall& call) {
    call.returnRows(
        "SELECT f.SmartFormID, s.SmartFormName, f.SeqNum, f.FieldName, f.Caption, f.FieldType, f.MaxLength, "
        "f.Required FROM SmartFormField f JOIN SmartForm s ON s.SmartFormID = f.SmartFormID "
        "WHERE f.SmartFormID = ? ORDER BY f.SeqNum",
        {call.arg(0)});
}

// "<T>_Sel": the document id, @LineNum, @SmartFormID. The line's pairs in the order they were saved.
void valuesSel(ado::ProcedureCall& call, const Values& v) {
    call.returnRows("SELECT " + v.key + ", LineNum, SmartFormID, Name, Value FROM " + v.table + " WHERE " + v.key +
                        " = ? AND LineNum = ? AND SmartFormID = ? ORDER BY " + v.table + "ID",
                    lineOf(call));
}

// "<T>_Del": the document id, @LineNum, @SmartFormID.
void valuesDel(ado::ProcedureCall& call, const Values& v) {
    call.lockKey(v.table, vb::CLng(call.arg(0)));
    call.execute("DELETE FROM " + v.table + " WHERE " + v.key + " = ? AND LineNum = ? AND SmartFormID = ?",
                 lineOf(call));
}

// "<T>_Ins": the document id, @LineNum, @SmartFormID, @Name, @Value. A blank name or a text longer
// than its column is refused on both engines alike.
void valuesIns(ado::ProcedureCall& call, const Values& v) {
    const std::string name = vb::CStr(call.arg(3));
    const std::string value = vb::CStr(call.arg(4));
    if (vb::Trim(name).empty()) call.raise("A smart-form value needs a name");
    if (vb::Len(name) > kNameSize || vb::Len(value) > kValueSize)
        call.raise("The smart-form value '" + vb::Left(name, 50) + "' is longer than its column");
    VariantList values = lineOf(call);
    values.push_back(Variant(name));
    values.push_back(Variant(value));
    call.execute(
        "INSERT INTO " + v.table + " (" + v.key + ", LineNum, SmartFormID, Name, Value) VALUES (?, ?, ?, ?, ?)",
        values);
}

std::vector<ado::ProcedureInfo> procedures() {
    using P = ado::ProcedureParameter;
    std::vector<ado::ProcedureInfo> all{{"SmartForm_Sel",
                                         formSel,
                                         {{"@SmartFormID", ado::adInteger}},
                                         "The fields of a smart form",
                                         ado::ProcedureAccess::Reads}};
    for (const Values* v : {&kReq, &kPO}) {
        const std::vector<P> line{
            {"@" + v->key, ado::adInteger}, {"@LineNum", ado::adInteger}, {"@SmartFormID", ado::adInteger}};
        std::vector<P> pair = line;
        pair.push_back({"@Name", ado::adVarWChar, ado::adParamInput, kNameSize});
        pair.push_back({"@Value", ado::adVarWChar, ado::adParamInput, kValueSize});
        all.emplace_back(
            v->table + "_Sel", [v](ado::ProcedureCall& call) { valuesSel(call, *v); }, line,
            "The smart-form values of a line", ado::ProcedureAccess::Reads);
        all.emplace_back(
            v->table + "_Del", [v](ado::ProcedureCall& call) { valuesDel(call, *v); }, line,
            "Deletes the smart-form values of a line");
        all.emplace_back(
            v->table + "_Ins", [v](ado::ProcedureCall& call) { valuesIns(call, *v); }, pair,
            "Adds one smart-form value of a line");
    }
    return all;
}

[[maybe_unused]] const bool registered = ado::ProcedureCatalog::instance().addAll(procedures());

}  // namespace
}  // namespace kx::db
