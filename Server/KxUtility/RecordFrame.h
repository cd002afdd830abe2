// The frame of the record classes of every component: one row of a table held as properties, loaded
// by a "_Sel" procedure, lists handed out as recordsets, failures kept in Error.
//
// A class declares each property once, as a row of its field table (name, column, type, text rule,
// whether callers may write it); the frame stores the values, converts writes to the property's type,
// keeps IsDirty, copies a loaded row by column name and adds the properties to the class's dispatch
// table:
//
//     const std::vector<FieldSpec> kFields = {
//         {"MfrID", "MfrID", FieldType::Long},
//         {"MfrName", "MfrName"},
//     };
//     class Mfr : public RecordFrame, public IMfr {
//         Mfr() : RecordFrame({"Mfr", kComTitle}, kFields) {}
//         ... GetData: return load("IMfr_GetData", p_Session, "Mfr_Sel", {{field("MfrID")}});
//     };
#pragma once
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string>
#include <vector>

#include "Server/KxUtility/ClassFrame.h"

namespace kx::utility {

enum class FieldType {
    Text,
    Long,
    LongFlag,  // a Long that a load fills from a flag column (-1 for True, 0 for False)
    Integer,
    Boolean,
    BooleanInInteger,  // a Boolean held as the 16-bit value written: 1 and True both read True, yet differ
    Date,
    Currency,
    Single,
    SingleInCurrency,    // a Single held as Currency with four places, read as the nearest Single
    SingleFromCurrency,  // a Single that a load rounds to four places first; a caller's write keeps its precision
    Double,
    Decimal,  // a Variant holding a Decimal; Null and Empty are kept as written
};

// How a loaded text column is stored: leading blanks removed (the rule), or kept as they stand.
enum class TextRule { TrimLeading, KeepLeading };

// One property: a row of a class's field table.
struct FieldSpec {
    FieldSpec(std::string name_) : name(name_), column(std::move(name_)) {}
    FieldSpec(std::string name_, FieldType type_, bool exposed_ = true)
        : name(name_), column(std::move(name_)), type(type_), exposed(exposed_) {}
    FieldSpec(std::string name_, std::string column_, FieldType type_ = FieldType::Text,
              TextRule text_ = TextRule::TrimLeading, bool writable_ = true, bool exposed_ = true)
        : name(std::move(name_)),
          column(std::move(column_)),
          type(type_),
          text(text_),
          writable(writable_),
          exposed(exposed_) {}
    FieldSpec(const char* name_) : FieldSpec(std::string(name_)) {}

    std::string name;    // the property's name, as callers use it
    std::string column;  // the column a load copies it from; empty when no load fills it
    FieldType type = FieldType::Text;
    TextRule text = TextRule::TrimLeading;
    bool writable = true;  // whether the property has a let
    bool exposed = true;   // false: loaded and held, but no member of the interface
};

// A loaded column's value as the field's `FieldSpec` type holds it, Null giving the type's empty value.
Variant columnValue(const FieldSpec& spec, const Variant& value);
// Copies a row into a record of any class through its property writes, by the fields' columns in
// the table's order (fields without a column are left alone); a failure raises, the earlier fields
// written.
void copyRowInto(IRecord& record, ado::Recordset& row, const std::vector<FieldSpec>& fields);

class RecordFrame : public ClassFrame, public virtual IRecord {
public:
    // Which outcomes the class reports in Success.
    enum class Reporting {
        Operations,  // loads and lists report the executor's answer; a raised failure sets False
        ListsOnly,   // only lists report; a load and a raised failure leave Success as it was
    };

    Variant Property(const std::string& name) override;
    void LetProperty(const std::string& name, const Variant& value) override;
    bool IsDirty() const override { return dirty_; }

protected:
    // memory: where the values are held; a class whose records are made by the thousand may hand them an
    // arena (ado::BlockArena) that outlives them.
    RecordFrame(Identity identity, const std::vector<FieldSpec>& fields, Reporting reporting = Reporting::Operations,
                std::pmr::memory_resource* memory = std::pmr::new_delete_resource());

    // The held value of a property; the class's own code reads and writes fields through these.
    const Variant& field(std::string_view name) const;
    // A write as a caller's: converted to the property's type, IsDirty set when the value changes.
    void store(std::string_view name, const Variant& value);
    // Writes a field without looking at IsDirty, as a load does.
    void assign(std::string_view name, const Variant& value);
    // Every field back to its empty value (0, empty text, False, the zero date, Empty for a Decimal).
    void clearFields();
    // The same through the property writes: IsDirty where a value changes.
    void clearFieldsByWriting();
    void setDirty(bool value) { dirty_ = value; }
    const std::vector<FieldSpec>& fields() const { return fields_; }

    // The load of the record pattern: runs the procedure; a row found fills the fields by column in
    // the table's order (only those named in `columns` when given) and gives True; no row gives False.
    // A failure the executor reports is recorded at `member`. IsDirty ends False once the executor has
    // answered and the row is copied; a failure raised while copying leaves IsDirty and the fields
    // copied so far. throughWrites: the row is copied through the property writes, so a copy that
    // fails part-way leaves IsDirty True where a value changed.
    bool load(std::string_view member, const std::shared_ptr<IKxSession>& session, const std::string& procedure,
              const ParamArray& values, const std::vector<std::string>& columns = {}, bool throughWrites = false);
    // The same rules for a row an executor already read (a member whose access question read the row it
    // loads): called inside the member's own operation.
    bool loaded(std::string_view member, ICDataAccess& data, const std::shared_ptr<ado::Recordset>& row,
                const std::vector<std::string>& columns = {}, bool throughWrites = false);
    // A list: the executor's recordset; Success is the executor's, its failure recorded at `member`.
    // clearsDirty: the class's lists end with IsDirty False once the executor has answered.
    std::shared_ptr<ado::Recordset> list(std::string_view member, const std::shared_ptr<IKxSession>& session,
                                         const std::string& procedure, const ParamArray& values = {},
                                         bool clearsDirty = false);

    // An executor on the session's database.
    std::shared_ptr<ICDataAccess> dataFor(const std::shared_ptr<IKxSession>& session);

    // The frame's members and the properties of the field table, to extend a class's table with.
    static DispatchTable recordMembers(const std::vector<FieldSpec>& fields);
    // The properties of the field table alone, for the records that expose no Error, Success or IsDirty.
    static DispatchTable propertyMembers(const std::vector<FieldSpec>& fields);

    // Copies a row's columns into the fields, in the table's order (only `columns` when given); through
    // the property writes (IsDirty where a value changes) or directly.
    void copyRow(ado::Recordset& row, const std::vector<std::string>& columns = {}, bool throughWrites = false);

private:
    std::size_t indexOf(std::string_view name) const;
    void write(std::size_t index, const Variant& value);
    template <class Body, class R = std::invoke_result_t<Body&>>
    R operation(std::string_view member, Body&& body, R failure);

    const std::vector<FieldSpec>& fields_;
    const Reporting reporting_;
    std::pmr::vector<Variant> values_;
    bool dirty_ = false;
};

}  // namespace kx::utility
