// SuppERPDataObject: one table of the ERP's table list. The gateway sets field values and asks for a
// row by its key (FindObject), a walk over the rows matching the values set (OpenCollection, NextObject,
// PrevObject), or a change of one row (AddObject, UpdateObject, DeleteObject). Changes are keyed INSERT,
// UPDATE and DELETE statements with bound values; a row is changed or deleted only when the caller gave
// every key value, and a table without a key is read-only.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Outside/ERPImpl02/ERPImpl02.h"

namespace kx::ado {
class Command;
class Connection;
class Recordset;
}  // namespace kx::ado

namespace kx::erpassist {

class SuppERPDataField;
class SuppERPDataFields;

class SuppERPDataObject : public IERPDataObject {
public:
    ~SuppERPDataObject() override;

    bool AddObject() override;
    bool OpenCollection() override;
    bool CloseCollection() override;
    bool DeleteObject() override;
    std::shared_ptr<IERPDataFields> FindObject() override;
    std::shared_ptr<IERPDataFields> NextObject() override;
    std::shared_ptr<IERPDataFields> PrevObject() override;
    bool EOF_() const override { return eof_; }
    bool BOF() const override { return bof_; }
    std::shared_ptr<IERPDataFields> DataFields() override;
    std::string Name() const override { return name_; }
    void setName(const std::string& value) override;
    bool UpdateObject() override;

    const DispatchTable& dispatchTable() const override;

private:
    using FieldList = std::vector<std::shared_ptr<SuppERPDataField>>;
    // Which fields a statement's conditions take.
    enum class Condition { KeysWithValues, FieldsWithValues };

    // Opens the object's connection when it is not open; raises the failure.
    void connect();
    bool openConnection();
    // The table's listed name, quoted; raises 50115 for a name off the table list.
    std::string quotedTable();
    std::string quoted(const std::string& column);
    const FieldList& fields();
    // Opens the rows matching the chosen fields' values as the object's record set and loads the first.
    void openRows(Condition condition);
    void loadFieldValues();
    // Moves the record set one row on or back and loads it; an empty reference past either end.
    std::shared_ptr<IERPDataFields> move(bool forward);
    // Raises 50114 for a table without a key and, when every value is asked for, 50113 when a key field
    // holds no value.
    void requireKeys(const std::string& operation, bool everyValue);
    // Runs a statement with its values (typed by their fields) and returns the rows it changed.
    std::int64_t run(const std::string& sql,
                     const std::vector<std::pair<std::shared_ptr<SuppERPDataField>, Variant>>& values);
    // "A = ? And B = ?" over the key fields, with their values appended to `values`.
    std::string keyCondition(std::vector<std::pair<std::shared_ptr<SuppERPDataField>, Variant>>& values);
    std::shared_ptr<ado::Command> command(const std::string& sql);

    std::string name_;
    std::string listedName_;  // the table list's spelling, once known
    std::shared_ptr<SuppERPDataFields> fields_;
    std::shared_ptr<ado::Connection> connection_;
    std::shared_ptr<ado::Recordset> rows_;
    bool bof_ = false;
    bool eof_ = false;
    std::int16_t commandTimeout_ = 30;
};

}  // namespace kx::erpassist
