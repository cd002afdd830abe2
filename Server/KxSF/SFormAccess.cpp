/*
 * Reads a smart form's fields, and reads or replaces the values stored for one requisition or
 * order line. The public operations share one path: require asks the privilege first, then a
 * stored procedure runs, through rows for a read or inside a transaction for a save. What differs
 * between requisitions and orders lies in the two FormLines tables, so the same code serves both.
 * A failure raised on the way ends in the run wrapper, and the caller gets a null recordset or
 * False.
 */
#include "Server/KxSF/SFormAccess.h"

#include "Platform/ado/Fields.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/SafeArray.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbErrors.h"
#include "Platform/com/VbString.h"
#include "Server/KxUtility/DocumentAccess.h"

namespace kx::sf {
namespace {

const std::string kReqText = "User does not have Requisition Edit or Requisition Create privilege.";
const std::string kPOText = "User does not have Purchase Order Edit privilege.";
// Used when the procedure hands back no recordset: rows gives these names to the empty one it
// builds, so a caller finds the same columns.
const std::vector<std::string> kFieldColumns = {"SmartFormID", "SmartFormName", "SeqNum",    "FieldName",
                                                "Caption",     "FieldType",     "MaxLength", "Required"};

// The array element at i as stored text: converted to text and trimmed of blanks. Null and a
// missing index raise, which fails the save as a whole.
std::string trimmedAt(const Variant& array, std::int32_t i) {
    if (!array.deref().isArray()) raiseVbError(vbErrTypeMismatch);
    return vb::Trim(vb::CStr(array.deref().array().at(i)));
}

}  // namespace

// Filled by position: the first pair of number and text refuses a read, the second a save, and
// swapping them would still compile. kReqText has to stay above, as objects in one file are
// initialized in order of definition.
const FormLines kReqLines{&utility::documents::kRequisitionLine,
                          "SmartFormReqItem",
                          {"ree", "rec"},
                          "GetValues",
                          "Save",
                          {11504, kReqText},
                          {11502, kReqText},
                          {"ReqID", "LineNum", "SmartFormID", "Name", "Value"}};
const FormLines kPOLines{&utility::documents::kOrderLine,
                         "SmartFormPOItem",
                         {"poe"},
                         "GetValuesFromPO",
                         "SaveToPO",
                         {11505, kPOText},
                         {11503, kPOText},
                         {"POID", "LineNum", "SmartFormID", "Name", "Value"}};

SFormAccess::SFormAccess() : ClassFrame({"SFormAccess", "Velmora Smart Forms 03"}) {}

void SFormAccess::require(const std::shared_ptr<IKxSession>& session, const utility::DocumentKind* document,
                          std::int32_t id, const std::vector<std::string>& codes, const Message& refusal,
                          const std::string& source) {
    const utility::DocumentOwner owner =
        document ? utility::ownerOrOwn(session, *document, id) : utility::ownOf(session);
    // Each code is asked alone and the first that covers ends the search: a user with only "rec"
    // fails on "ree" and passes on the second turn. An empty list of codes would refuse everyone.
    for (const std::string& code : codes)
        if (utility::covers(session, {code}, owner)) return;
    utility::refuse(session, {refusal.id, refusal.text, source});
}

std::shared_ptr<ado::Recordset> SFormAccess::rows(const std::shared_ptr<IKxSession>& session,
                                                  const std::string& procedure, const ParamArray& values,
                                                  const std::vector<std::string>& columns) {
    const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
    data->setConnString(utility::required(session).ConnectionString());
    auto found = data->SqlExecSpRs(procedure, values);
    // Asked before the null test below, since a null recordset alone does not tell a failure from
    // an empty result.
    if (!data->Success()) utility::raiseFailureOf(*data);
    if (found) return found;
    // Nothing stored is no failure: the caller gets a recordset without rows.
    auto empty = std::make_shared<ado::Recordset>();
    empty->setCursorLocation(ado::adUseClient);
    // ADO takes new fields only while the recordset is closed, so Open comes last. There are no
    // rows to hold, so each column is declared as text, SeqNum included.
    for (const std::string& column : columns) empty->Fields()->Append(column, ado::adVarWChar, 255);
    empty->Open();
    return empty;
}

std::shared_ptr<ado::Recordset> SFormAccess::GetDescription(const std::shared_ptr<IKxSession>& p_Session,
                                                            std::int32_t nSmartFormID) {
    return run("GetDescription", [&] {
        // A form's definition belongs to no document: the plain question, in the user's organization.
        require(p_Session, nullptr, 0, kReqLines.codes, {11501, kReqText}, location("GetDescription"));
        return rows(p_Session, "SmartForm_Sel", {{Variant(nSmartFormID)}}, kFieldColumns);
    });
}

std::shared_ptr<ado::Recordset> SFormAccess::values(const FormLines& lines,
                                                    const std::shared_ptr<IKxSession>& p_Session, std::int32_t document,
                                                    std::int32_t line, std::int32_t form) {
    return run(lines.read, [&] {
        require(p_Session, lines.document, document, lines.codes, lines.readRefusal, location(lines.read));
        return rows(p_Session, lines.values + "_Sel", {{Variant(document), Variant(line), Variant(form)}},
                    lines.columns);
    });
}

bool SFormAccess::save(const FormLines& lines, const std::shared_ptr<IKxSession>& p_Session, std::int32_t document,
                       std::int32_t line, std::int32_t form, const Variant& names, const Variant& values) {
    return runAt(
        "SForm::" + lines.save,
        [&] {
            const auto data = create<IMDataAccess>("KxUtility03.MDataAccess");
            require(p_Session, lines.document, document, lines.codes, lines.saveRefusal, location(lines.save));
            utility::openConnection(*data, utility::required(p_Session).ConnectionString());
            return utility::inTransaction(*data, [&] {
                // The delete takes the document's key lock: two saves of one line take turns.
                const ParamArray key{{Variant(document), Variant(line), Variant(form)}};
                if (!data->SqlExecSp(lines.values + "_Del", key)) utility::raiseFailureOf(*data);
                if (!data->ParametersDelete()) utility::raiseFailureOf(*data);
                // The arrays are examined after the delete but still within the transaction: a
                // raise from here on leaves inTransaction, and the old set is kept.
                if (!names.deref().isArray()) raiseVbError(vbErrTypeMismatch);
                const SafeArray& list = names.deref().array();
                // The index is a 16-bit number, as the callers' run-time counted it.
                if (list.lbound() < -32768 || list.ubound() >= 32767) raiseVbError(vbErrOverflow);
                // Only the bounds of names steer the loop. With names 0 to 1 and values 0 to 0,
                // the turn i = 1 raises in trimmedAt; with values 0 to 5, the last four are never
                // read.
                for (std::int32_t i = list.lbound(); i <= list.ubound(); ++i) {
                    const std::string name = trimmedAt(names, i);
                    const std::string value = trimmedAt(values, i);
                    // Comes after both conversions, so a Null value fails the save even beside a
                    // blank name. An empty value is stored.
                    if (name.empty()) continue;
                    // A copy, so key keeps its three entries for the next name. The insert gets
                    // document, line, form, name and value in that order.
                    ParamArray pair = key;
                    pair.items.insert(pair.items.end(), {Variant(name), Variant(value)});
                    if (!data->SqlExecSp(lines.values + "_Ins", pair)) utility::raiseFailureOf(*data);
                }
                return true;
            });
        },
        false);
}

const DispatchTable& SFormAccess::dispatchTable() const {
    static const DispatchTable table = Dispatch<SFormAccess>().extends(frameMembers()).build();
    return table;
}

}  // namespace kx::sf
