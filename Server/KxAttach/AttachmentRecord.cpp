/*
 * Carries out the attachment operations for whichever class the kind describes. An operation
 * usually enters run under its member name, puts the privilege question through require, builds
 * its parameter values in order and calls a stored procedure named by the class and a suffix. A
 * refusal leaves as a raised error through refuse, while a procedure that fails is noted with
 * recordFailureOf on the same data object that ran it. Successful reads and inserts also store
 * values in the record's own properties, so an object carries state from one call to the next.
 */
#include "Server/KxAttach/AttachmentRecord.h"

#include "Platform/ado/Recordset.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbMath.h"
#include "Server/KxAttach/StoredFileName.h"
#include "Server/KxUtility/DocumentAccess.h"

namespace kx::attach {
namespace {

// Variant equality as the run-time's "=": Null compares as no match, Empty as 0 and as "".
bool equals(const Variant& value, const Variant& to) {
    // The Null test comes first, so Compare is not reached with a Null value, and a Null in
    // isValid matches neither 0 nor the empty string.
    return !value.deref().isNull() && vb::Compare(value.deref(), to) == 0;
}

}  // namespace

// The base is built before kind_ is bound, so its arguments come from the parameter. The kind is
// held by reference and must outlive the record.
AttachmentRecord::AttachmentRecord(const AttachmentKind& kind)
    : RecordFrame({kind.className, std::string(kAttachTitle)}, kind.fields, Reporting::ListsOnly), kind_(kind) {}

ParamArray AttachmentRecord::keyOf(std::int32_t document, std::int32_t line) const {
    ParamArray values{{Variant(document)}};
    if (kind_.line) values.items.emplace_back(line);
    return values;
}

void AttachmentRecord::refuse(const std::shared_ptr<IKxSession>& session, const Message& message,
                              std::string_view member) {
    // The message keeps its bare number, which finds the text; vbObjectError is added just for the
    // raised error, so 10044 is raised as vbObjectError + 10044.
    raiseError(vbObjectError + message.id, location(member), messageText(session, message.id, message.text));
}

void AttachmentRecord::require(const std::shared_ptr<IKxSession>& session, const std::vector<std::string>& codes,
                               std::int32_t document, const Message& refusal, std::string_view member) {
    require(session, kind_, codes, document, refusal, member);
}

void AttachmentRecord::require(const std::shared_ptr<IKxSession>& session, const AttachmentKind& of,
                               const std::vector<std::string>& codes, std::int32_t document, const Message& refusal,
                               std::string_view member) {
    // The owner is looked up once and then tried against each code in turn. If the second of two
    // codes covers it, the loop returns there; if none does, or the list is empty, control falls
    // through to the refusal.
    const utility::DocumentOwner owner = utility::ownerOrOwn(session, *of.document, document);
    for (const std::string& code : codes)
        if (utility::covers(session, {code}, owner)) return;
    refuse(session, refusal, member);
}

void AttachmentRecord::requireRead(const std::shared_ptr<IKxSession>& session, const AttachmentKind& of,
                                   std::int32_t document, std::string_view member) {
    // Code and message both come from the kind passed in, not from kind_, so one class can ask
    // about another class's records.
    require(session, of, {of.readCode}, document, of.getAllAttachments, member);
}

bool AttachmentRecord::change(std::string_view member, const std::shared_ptr<IKxSession>& session,
                              const std::string& procedure, const ParamArray& values) {
    const auto data = dataFor(session);
    if (data->SqlExecSp(procedure, values)) return true;
    recordFailureOf(member, *data);
    return false;
}

bool AttachmentRecord::addNew(const std::shared_ptr<IKxSession>& session, std::int32_t document, std::int32_t line,
                              const std::string& name, const std::string& uniqueName, const std::string& purpose,
                              bool sendToSupplier) {
    return run<Outcome::Untouched>("AddNew", [&] {
        // The privilege question precedes the field checks, so a caller without the right gets the
        // refusal and not a message about a field.
        require(session, kind_.createCodes, document, kind_.addNew, "AddNew");
        // isValid takes its values as modifiable Variant references, which the typed parameters
        // cannot bind to, hence these local copies.
        Variant id(document), lineNumber(line), shown(name), why(purpose);
        if (!isValid(session, id, kind_.line ? &lineNumber : nullptr, shown, why)) return false;
        if (!isBareFileName(uniqueName))
            refuse(session, {10044, "The stored file name must be a bare file name."}, "AddNew");

        // The procedure receives the key, then name, stored name, purpose and the supplier flag:
        // six values for a line's record, five for a document's.
        ParamArray values = keyOf(document, line);
        for (const std::string& text : {name, uniqueName, purpose}) values.items.emplace_back(text);
        values.items.emplace_back(sendToSupplier);
        const auto data = dataFor(session);
        std::int32_t newId = 0;
        if (!data->SqlExecSpID(procedure("_Ins"), newId, values)) {
            recordFailureOf("AddNew", *data);
            return false;
        }
        // No row back means no record was added: a failure, not the id 0.
        if (data->NoRows()) refuse(session, {10043, "The attachment record was not added."}, "AddNew");
        // The new id is the one property stored here; the name, purpose and flag just inserted are
        // not copied into the record.
        store(kind_.idField, Variant(newId));
        setDirty(false);
        return true;
    });
}

bool AttachmentRecord::nameExists(const std::shared_ptr<IKxSession>& session, std::int32_t document, std::int32_t line,
                                  const std::string& name) {
    return run<Outcome::Untouched>("CheckAttachmentNameExist", [&] {
        // Whether a document has a record of a name is a read of its records.
        requireRead(session, kind_, document, "CheckAttachmentNameExist");
        ParamArray values = keyOf(document, line);
        values.items.emplace_back(name);
        // This last value is the slot for the procedure's answer, which is read back from the end
        // of the list after the call.
        values.items.emplace_back(std::int16_t{0});
        const auto data = dataFor(session);
        const bool ran = data->SqlExecSpOut(kind_.nameCheck, values);
        setDirty(false);
        if (!ran) recordFailureOf("CheckAttachmentNameExist", *data);
        // False covers both an unused name and a procedure that did not run; the recorded failure
        // tells them apart.
        return ran && vb::CLng(values.items.back()) == 1;
    });
}

// Works on the properties in memory, with no session and no procedure. Text fields become the
// empty string and the other types a 32-bit 0.
bool AttachmentRecord::clear() {
    return run<Outcome::Untouched>("Clear", [&] {
        // Title and Language (no column) keep their values.
        for (const auto& spec : kind_.fields)
            if (!spec.column.empty())
                store(spec.name,
                      spec.type == utility::FieldType::Text ? Variant(std::string()) : Variant(std::int32_t{0}));
        return true;
    });
}

bool AttachmentRecord::deleteOne(const std::shared_ptr<IKxSession>& session, std::int32_t document, std::int32_t line,
                                 std::int32_t attachment) {
    return run<Outcome::Untouched>("Delete", [&] {
        require(session, {kind_.deleteCode}, document, kind_.deleteOne, "Delete");
        ParamArray values = keyOf(document, line);
        // The attachment id follows the key, so it is the third value for a line's record and the
        // second for a document's.
        values.items.emplace_back(attachment);
        return change("Delete", session, procedure("_Del"), values);
    });
}

bool AttachmentRecord::deleteAll(const std::shared_ptr<IKxSession>& session, std::int32_t document, std::int32_t line) {
    return run<Outcome::Untouched>("DeleteAll", [&] {
        require(session, {kind_.deleteCode}, document, kind_.deleteAll, "DeleteAll");
        return change("DeleteAll", session, procedure("_Del_All"), keyOf(document, line));
    });
}

std::shared_ptr<ado::Recordset> AttachmentRecord::read(std::string_view member,
                                                       const std::shared_ptr<IKxSession>& session,
                                                       const std::string& procedure, const ParamArray& values,
                                                       std::int32_t document) {
    // The member name selects the message as well as the error location, so a caller must pass
    // exactly "GetAttachments" to get that member's refusal.
    const Message& refusal = member == "GetAttachments" ? kind_.getAttachments : kind_.getAllAttachments;
    // Declared outside the lambda so that it keeps the recordset when loading the row fails inside
    // run.
    std::shared_ptr<ado::Recordset> result;
    auto loaded = run<Outcome::Untouched>(member, [&] {
        require(session, {kind_.readCode}, document, refusal, member);
        const auto data = dataFor(session);
        auto rows = data->SqlExecSpRs(procedure, values);
        if (!data->Success()) {
            recordFailureOf(member, *data);
            setDirty(false);
            return std::shared_ptr<ado::Recordset>();
        }
        if (rows) {
            // This must stay ahead of copyRow; set afterwards, it would be skipped by the very
            // failure it provides for.
            if (kind_.resultBeforeRow) result = rows;
            copyRow(*rows);
        }
        setDirty(false);
        return rows;
    });
    // A failed procedure returns before result is set, so both are null and the caller gets no
    // recordset.
    return loaded ? loaded : result;
}

std::shared_ptr<ado::Recordset> AttachmentRecord::one(const std::shared_ptr<IKxSession>& session, std::int32_t document,
                                                      std::int32_t attachment) {
    // The key here is document and attachment id without a line number, even for a line's kind, so
    // keyOf is not used.
    return read("GetAttachments", session, procedure("_Sel"), {{Variant(document), Variant(attachment)}}, document);
}

std::shared_ptr<ado::Recordset> AttachmentRecord::all(const std::shared_ptr<IKxSession>& session, std::int32_t document,
                                                      std::int32_t line) {
    return read("GetAllAttachments", session, procedure("_Sel_All"), keyOf(document, line), document);
}

std::shared_ptr<ado::Recordset> AttachmentRecord::list(const std::shared_ptr<IKxSession>& session) {
    return run<Outcome::Untouched>("GetList", [&] {
        // Only the records of documents within the reader's scope: the filter ReadAccess gives.
        const auto filter = utility::listFilter(session, kind_.readCode);
        // No filter means the reader has no scope for the read code at all, which is refused
        // instead of answered with an empty list.
        if (!filter) refuse(session, kind_.getList, "GetList");
        const auto data = dataFor(session);
        auto rows = data->SqlExecSpRs(procedure("_Lst"), {{Variant(filter->userId), Variant(filter->borgIds)}});
        // Unlike read, this passes the procedure's outcome to setSuccess, loads no row into the
        // properties and returns whatever rows came back.
        setSuccess(data->Success());
        if (!data->Success()) recordFailureOf("GetList", *data);
        setDirty(false);
        return rows;
    });
}

bool AttachmentRecord::isValid(const std::shared_ptr<IKxSession>& session, Variant& document, Variant* line,
                               Variant& name, Variant& purpose) {
    // The first failing check raises, so the order decides the message: document 0 with an empty
    // name reports the document. The lambda itself never returns false.
    return run<Outcome::Untouched>("IsValid", [&] {
        const Variant zero(std::int16_t{0}), empty{std::string()};
        if (equals(document, zero)) refuse(session, kind_.documentRequired, "IsValid");
        if (line && equals(*line, zero)) refuse(session, kind_.lineRequired, "IsValid");
        if (equals(name, empty)) refuse(session, kind_.nameRequired, "IsValid");
        if (equals(purpose, empty)) refuse(session, kind_.purposeRequired, "IsValid");
        return true;
    });
}

bool AttachmentRecord::update(const std::shared_ptr<IKxSession>& session, std::int32_t document,
                              std::int32_t attachment, const std::string& purpose, bool sendToSupplier) {
    return run<Outcome::Untouched>("Update", [&] {
        require(session, {kind_.updateCode}, document, kind_.update, "Update");
        // The attachment id goes before the document id here, the reverse of the order used by one
        // and deleteOne.
        const bool changed =
            change("Update", session, procedure("_Upd_PurStoS"),
                   {{Variant(attachment), Variant(document), Variant(purpose), Variant(sendToSupplier)}});
        setDirty(false);
        return changed;
    });
}

// Needs no object, since the classes build their tables once from the kind alone.
DispatchTable AttachmentRecord::attachmentMembers(const AttachmentKind& kind) { return recordMembers(kind.fields); }

}  // namespace kx::attach
