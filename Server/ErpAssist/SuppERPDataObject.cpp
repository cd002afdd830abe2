/*
 * Turns the values held in a table's fields into parameterised Select, Insert, Update and Delete
 * statements, and loads the rows found back into those same fields. The field list is shared by
 * the operations and the caller, so a find that succeeds overwrites what the caller set. Building
 * SQL needs an open connection, because the quoting and the lookup of the table's name go through
 * it; the operations therefore connect first. One record set serves finds and walks alike, so a
 * find or a change made during a walk replaces the rows being walked. Finding and walking answer
 * failures with False or an empty reference, while adding and updating raise them.
 */
#include "Server/ErpAssist/SuppERPDataObject.h"

#include "Platform/ado/Command.h"
#include "Platform/ado/Connection.h"
#include "Platform/ado/Parameter.h"
#include "Platform/ado/Parameters.h"
#include "Platform/ado/Recordset.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Dispatch.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"
#include "Server/ErpAssist/ErpDatabase.h"
#include "Server/ErpAssist/SuppERPDataField.h"
#include "Server/ErpAssist/SuppERPDataFields.h"
#include "Server/ErpAssist/SuppERPError.h"

namespace kx::erpassist {

KX_REGISTER_CLASS("ErpAssist03.SuppERPDataObject", SuppERPDataObject);

namespace {

// The numbers also select the message texts: SuppERPError::raise loads the text by number and
// fills its places from the values passed, so the order of those values matters.
constexpr std::int32_t kRowExists = 50110;
constexpr std::int32_t kNoRow = 50111;
constexpr std::int32_t kNamedAlready = 50112;
constexpr std::int32_t kKeyValuesMissing = 50113;
constexpr std::int32_t kNoKey = 50114;

// The source of the row errors: the error's object name and method joined by "!", neither of which
// the operations set, as the gateway has always seen them.
constexpr const char* kRowErrorSource = "!";

// A field holds a value when its value is not Empty; Null counts as a value.
bool holdsValue(const SuppERPDataField& field) { return !field.Value().isEmpty(); }

// The size declared for a parameter, at least 1 because ADO rejects a variable-length parameter of
// size 0: "BOX" gives 3, an empty text gives 1.
std::int32_t textLength(const Variant& value) {
    try {
        return std::max<std::int32_t>(1, vb::Len(vb::CStr(value)));
    } catch (const ComError&) {
        return 1;  // Null: no text form
    }
}

// Swallows a ComError only; other exceptions pass through, and what the step did before failing
// stays done.
template <class F>
void quietly(F&& step) {
    try {
        step();
    } catch (const ComError&) {}
}

}  // namespace

SuppERPDataObject::~SuppERPDataObject() { ErpDatabase::closeQuietly(rows_, connection_); }

void SuppERPDataObject::setName(const std::string& value) {
    // The listed name and the field list are derived from the name and then kept, so a named
    // object cannot be pointed at another table. Setting the same name again raises too.
    if (!name_.empty()) SuppERPError::raise(kNamedAlready, "SuppERPDataObject!ERPDataObject_Name", {Variant(name_)});
    name_ = value;
}

// A field list that cannot be read is handed back as far as it was read: failures are not reported here.
std::shared_ptr<IERPDataFields> SuppERPDataObject::DataFields() {
    // The list is stored before it is read, so a failed read is not repeated by the next call;
    // only a later Refresh tries again.
    if (!fields_) {
        fields_ = std::make_shared<SuppERPDataFields>();
        fields_->setMsERPDataObject(name_);
        quietly([&] { fields_->Refresh(); });
    }
    return fields_;
}

// The reference shows the list as it stands. A Refresh puts new field objects in it, so do not
// hold fields or iterators across CloseCollection.
const SuppERPDataObject::FieldList& SuppERPDataObject::fields() {
    DataFields();
    return fields_->fields();
}

void SuppERPDataObject::connect() {
    if (connection_ && connection_->State() == ado::adStateOpen) return;
    connection_ = ErpDatabase::open(commandTimeout_);
}

// For the operations that answer a failed connection with False or an empty reference; AddObject
// and UpdateObject call connect directly so that the error reaches their caller.
bool SuppERPDataObject::openConnection() {
    try {
        connect();
        return true;
    } catch (const ComError&) {
        return false;
    }
}

std::string SuppERPDataObject::quotedTable() {
    // A failed lookup leaves listedName_ empty, so the next call looks again. The SQL gets the
    // list's spelling of the table, not the caller's.
    if (listedName_.empty()) listedName_ = ErpDatabase::listedTable(*connection_, name_);
    return connection_->session().quotedName(listedName_);
}

std::string SuppERPDataObject::quoted(const std::string& column) { return connection_->session().quotedName(column); }

std::shared_ptr<ado::Command> SuppERPDataObject::command(const std::string& sql) {
    auto command = std::make_shared<ado::Command>();
    command->setConnection(connection_);
    command->setCommandText(sql);
    command->setCommandTimeout(commandTimeout_);
    command->setCommandType(ado::adCmdText);
    return command;
}

void SuppERPDataObject::openRows(Condition condition) {
    std::string sql = "Select * From " + quotedTable();
    // The text is set after the loop because conditions and parameters are gathered together. The
    // markers are bound by position, so each "?" must be added in step with its parameter: BorgID
    // and SysUserID set give "Where BorgID = ? And SysUserID = ?", names quoted, with two
    // parameters in that order. A walk with no values set has no Where and covers the whole table.
    auto cmd = command("");
    std::string where;
    for (const auto& field : fields()) {
        if (!holdsValue(*field) || (condition == Condition::KeysWithValues && !field->IsKey())) continue;
        where += (where.empty() ? " Where " : " And ") + quoted(field->Name()) + " = ?";
        cmd->Parameters()->Append(cmd->CreateParameter(field->Name(), field->DataType(), ado::adParamInput,
                                                       textLength(field->Value()), field->Value()));
    }
    cmd->setCommandText(sql + where);
    rows_ = std::make_shared<ado::Recordset>();
    // PrevObject needs a cursor that can move backwards, which a forward-only one cannot.
    rows_->Open(Variant(ObjectPtr(cmd)), Variant::missing(), ado::adOpenDynamic, ado::adLockPessimistic,
                ado::adCmdUnspecified);
    bof_ = rows_->Bof();
    eof_ = rows_->Eof();
    // With no matching row both ends are true and nothing is loaded, so the fields keep the
    // caller's values.
    if (!bof_ && !eof_) loadFieldValues();
}

void SuppERPDataObject::loadFieldValues() {
    // Needs a current row. The loaded values count as set afterwards, so another OpenCollection
    // would take them as conditions unless CloseCollection has renewed the fields.
    for (const auto& field : fields()) field->setValue(rows_->Collect(Variant(field->Name())));
}

// An empty reference means no row or a failure; the two are not told apart. The result is the
// object's own field list, not a copy, so the next find or move changes it.
std::shared_ptr<IERPDataFields> SuppERPDataObject::FindObject() {
    if (!openConnection()) return nullptr;
    try {
        openRows(Condition::KeysWithValues);
        return bof_ || eof_ ? nullptr : fields_;
    } catch (const ComError&) {
        return nullptr;
    }
}

bool SuppERPDataObject::OpenCollection() {
    // Set first so that a failed open reads as being at both ends.
    bof_ = eof_ = true;
    if (!openConnection()) return false;
    try {
        openRows(Condition::FieldsWithValues);
        // True also when no row matched, which EOF shows. The first row is already loaded: with
        // three rows, NextObject gives the second, then the third, then an empty reference.
        return true;
    } catch (const ComError&) {
        return false;
    }
}

// Without an open collection there is no row to move to: an empty reference, as at either end.
std::shared_ptr<IERPDataFields> SuppERPDataObject::move(bool forward) {
    try {
        if (!rows_ || rows_->State() != ado::adStateOpen) return nullptr;
        if (forward) rows_->MoveNext();
        else rows_->MovePrevious();
        bof_ = rows_->Bof();
        eof_ = rows_->Eof();
        // Only the end in the direction of travel counts. Past it nothing is loaded, and the
        // fields still hold the last row read.
        if (forward ? eof_ : bof_) return nullptr;
        loadFieldValues();
        return fields_;
    } catch (const ComError&) {
        return nullptr;
    }
}

std::shared_ptr<IERPDataFields> SuppERPDataObject::NextObject() { return move(true); }

std::shared_ptr<IERPDataFields> SuppERPDataObject::PrevObject() { return move(false); }

// Comes back False, as it always has: callers do not read it.
bool SuppERPDataObject::CloseCollection() {
    // Only the record set is closed; the connection stays open for the next operation.
    ErpDatabase::closeQuietly(rows_, nullptr);
    rows_.reset();
    // The new field objects hold no values, so the next search starts without conditions. Fields
    // the caller took earlier no longer belong to the list.
    quietly([&] { DataFields()->Refresh(); });
    return false;
}

void SuppERPDataObject::requireKeys(const std::string& operation, bool everyValue) {
    std::string missing;
    bool keyed = false;
    for (const auto& field : fields()) {
        if (!field->IsKey()) continue;
        keyed = true;
        if (!holdsValue(*field)) missing += (missing.empty() ? "" : ", ") + field->Name();
    }
    const std::string source = "SuppERPDataObject!ERPDataObject_" + operation + "Object";
    // Checked before the missing values. A field list that could not be read has no key field
    // either and ends here.
    if (!keyed) SuppERPError::raise(kNoKey, source, {Variant(operation), Variant(name_)});
    if (everyValue && !missing.empty())
        SuppERPError::raise(kKeyValuesMissing, source, {Variant(operation), Variant(name_), Variant(missing)});
}

std::string SuppERPDataObject::keyCondition(
    std::vector<std::pair<std::shared_ptr<SuppERPDataField>, Variant>>& values) {
    std::string where;
    for (const auto& field : fields()) {
        if (!field->IsKey()) continue;
        where += (where.empty() ? "" : " And ") + quoted(field->Name()) + " = ?";
        // Appended, not inserted: a caller with markers ahead of the condition must add their
        // values first.
        values.emplace_back(field, field->Value());
    }
    return where;
}

std::int64_t SuppERPDataObject::run(const std::string& sql,
                                    const std::vector<std::pair<std::shared_ptr<SuppERPDataField>, Variant>>& values) {
    auto cmd = command(sql);
    for (const auto& [field, value] : values)
        cmd->Parameters()->Append(
            cmd->CreateParameter(field->Name(), field->DataType(), ado::adParamInput, textLength(value), value));
    std::int64_t changed = 0;
    // A statement can report several counts. Those not above zero are skipped, so 1, -1 and 1 make
    // 2.
    for (const auto& result : cmd->run(ado::adExecuteNoRecords).results)
        if (result.recordsAffected > 0) changed += result.recordsAffected;
    return changed;
}

// The new row takes the fields that hold a value; the others take their columns' defaults (an identity
// column its next number).
bool SuppERPDataObject::AddObject() {
    connect();
    // Called for its check alone: a name off the table list is raised here, before requireKeys
    // could report its empty field list as a missing key.
    quotedTable();
    requireKeys("Add", false);  // key values may be left to the table (an identity column)
    // When no row is found the fields are left alone, so the values inserted below are still the
    // caller's.
    if (FindObject()) SuppERPError::raise(kRowExists, kRowErrorSource, {Variant(name_), fields().front()->Value()});
    std::string columns;
    std::string markers;
    std::vector<std::pair<std::shared_ptr<SuppERPDataField>, Variant>> values;
    for (const auto& field : fields()) {
        if (!holdsValue(*field)) continue;
        columns += (columns.empty() ? "" : ", ") + quoted(field->Name());
        markers += markers.empty() ? "?" : ", ?";
        values.emplace_back(field, field->Value());
    }
    // An empty column list is not valid SQL, hence Default Values when no field holds a value.
    run(columns.empty() ? "Insert Into " + quotedTable() + " Default Values"
                        : "Insert Into " + quotedTable() + " (" + columns + ") Values (" + markers + ")",
        values);
    return true;
}

bool SuppERPDataObject::UpdateObject() {
    connect();
    quotedTable();
    requireKeys("Update", true);
    // The caller's values, by position, before the find loads the stored row over them.
    std::vector<Variant> given;
    for (const auto& field : fields()) given.push_back(field->Value());
    std::vector<std::pair<std::shared_ptr<SuppERPDataField>, Variant>> values;
    std::string assignments;
    for (std::size_t i = 0; i < fields().size(); ++i) {
        const auto& field = fields()[i];
        // Empty leaves the column as stored, while Null is written to it. If only key values were
        // given there is nothing to assign, and the find alone decides success.
        if (field->IsKey() || given[i].isEmpty()) continue;
        assignments += (assignments.empty() ? "" : ", ") + quoted(field->Name()) + " = ?";
        values.emplace_back(field, given[i]);
    }
    // Must follow the loop, as the Where markers come after the Set markers: BuyerDesc given for a
    // UOMID makes "Set BuyerDesc = ? Where UOMID = ?" with the values in that order.
    const std::string where = keyCondition(values);
    // Reports the first column as the caller gave it. requireKeys has raised for an empty field
    // list, so front() exists.
    const auto noRow = [&] { SuppERPError::raise(kNoRow, kRowErrorSource, {Variant(name_), given.front()}); };
    if (!FindObject()) noRow();
    // The key condition decides again as the row is written, so a row deleted meanwhile is no success.
    if (!assignments.empty() && run("Update " + quotedTable() + " Set " + assignments + " Where " + where, values) == 0)
        noRow();
    // Reads the row again so that the fields show what is now stored, including columns the caller
    // did not set.
    openRows(Condition::KeysWithValues);
    return true;
}

bool SuppERPDataObject::DeleteObject() {
    if (!openConnection()) return false;
    try {
        quotedTable();
    } catch (const ComError&) {
        return false;
    }
    // Kept outside both try blocks so that key errors reach the caller, while database failures
    // come back as False.
    requireKeys("Delete", true);
    try {
        if (!FindObject()) return false;
        std::vector<std::pair<std::shared_ptr<SuppERPDataField>, Variant>> values;
        const std::string where = keyCondition(values);
        // Deleted by another session since the find: nothing was deleted here.
        return run("Delete From " + quotedTable() + " Where " + where, values) > 0;
    } catch (const ComError&) {
        return false;
    }
}

// NextObject and PrevObject are offered as property reads, yet each read moves the record set.
const DispatchTable& SuppERPDataObject::dispatchTable() const {
    static const DispatchTable table = Dispatch<SuppERPDataObject>()
                                           .method("AddObject", &SuppERPDataObject::AddObject)
                                           .method("OpenCollection", &SuppERPDataObject::OpenCollection)
                                           .method("CloseCollection", &SuppERPDataObject::CloseCollection)
                                           .method("DeleteObject", &SuppERPDataObject::DeleteObject)
                                           .method("FindObject", &SuppERPDataObject::FindObject)
                                           .get("NextObject", &SuppERPDataObject::NextObject)
                                           .get("PrevObject", &SuppERPDataObject::PrevObject)
                                           .get("EOF", &SuppERPDataObject::EOF_)
                                           .get("BOF", &SuppERPDataObject::BOF)
                                           .get("DataFields", &SuppERPDataObject::DataFields)
                                           .prop("Name", &SuppERPDataObject::Name, &SuppERPDataObject::setName)
                                           .method("UpdateObject", &SuppERPDataObject::UpdateObject)
                                           .build();
    return table;
}

}  // namespace kx::erpassist
