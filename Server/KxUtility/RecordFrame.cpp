#include "Server/KxUtility/RecordFrame.h"

#include <algorithm>

#include "Platform/ado/Recordset.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbErrors.h"
#include "Platform/com/VbMath.h"
#include "Platform/com/VbString.h"
#include "Server/KxUtility/RowCopier.h"
#include "Server/KxUtility/Util.h"

namespace kx::utility {
namespace {

Variant emptyValue(FieldType type) {
    switch (type) {
        case FieldType::Text: return Variant(std::string());
        case FieldType::Long:
        case FieldType::LongFlag: return Variant(std::int32_t{0});
        case FieldType::Integer:
        case FieldType::BooleanInInteger: return Variant(std::int16_t{0});
        case FieldType::Boolean: return Variant(false);
        case FieldType::Date: return Variant(Date{});
        case FieldType::Currency:
        case FieldType::SingleInCurrency: return Variant(Currency{});
        case FieldType::Single:
        case FieldType::SingleFromCurrency: return Variant(0.0f);
        case FieldType::Double: return Variant(0.0);
        case FieldType::Decimal: return Variant();
    }
    return Variant();
}

// A Single held as Currency: four places, halves to even; 6 outside the Currency range.
Variant singleAsCurrency(float value) { return Variant(vb::CCur(Variant(value))); }

// A held value as a read returns it.
Variant forReading(FieldType type, const Variant& held) {
    switch (type) {
        case FieldType::BooleanInInteger: return Variant(vb::CInt(held) != 0);
        case FieldType::SingleInCurrency: return Variant(vb::CSng(held));
        case FieldType::Decimal: return Util::NullToDecimal(held);
        default: return held;
    }
}

// A Boolean written to a 16-bit field keeps its value: 1 and True are both True, yet differ.
std::int16_t integerFlag(const Variant& value) {
    return value.isString() ? static_cast<std::int16_t>(vb::CBool(value) ? -1 : 0) : vb::CInt(value);
}

// A written value converted as a property of the type takes it: Null, text that is no number and a
// value out of range raise to the writer.
Variant converted(FieldType type, const Variant& value) {
    switch (type) {
        case FieldType::Text: return Variant(vb::CStr(value));
        case FieldType::Long:
        case FieldType::LongFlag: return Variant(vb::CLng(value));
        case FieldType::Integer: return Variant(vb::CInt(value));
        case FieldType::Boolean: return Variant(vb::CBool(value));
        case FieldType::BooleanInInteger: return Variant(integerFlag(value));
        case FieldType::Date: return Variant(vb::CDate(value));
        case FieldType::Currency: return Variant(vb::CCur(value));
        case FieldType::Single:
        case FieldType::SingleFromCurrency: return Variant(vb::CSng(value));
        case FieldType::SingleInCurrency: return singleAsCurrency(vb::CSng(value));
        case FieldType::Double: return Variant(vb::CDbl(value));
        case FieldType::Decimal: return Util::NullToDecimal(value);
    }
    return value;
}

// Whether a write changes the held value, compared as written, before the conversion that may
// still fail: a Single at its own precision (writing back what a read gave is no change); a Decimal
// with Null as no change, and text against a number always different (a number orders before any
// text).
bool changesAsWritten(FieldType type, const Variant& written, const Variant& held) {
    if (type == FieldType::SingleInCurrency) return vb::CSng(written) != vb::CSng(held);
    return !written.isNull() && ((written.isString() && !held.isEmpty()) || vb::Compare(written, held) != 0);
}

// A loaded text as the rule stores it; a column's text (the usual case) is copied once, where it stands.
Variant columnText(TextRule rule, const Variant& value) {
    if (!value.isString()) {
        const std::string text = vb::NullToString(value);
        return Variant(rule == TextRule::KeepLeading ? text : vb::LTrim(text));
    }
    std::string_view text = value.rawString();
    if (rule == TextRule::TrimLeading) text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    return Variant(std::string(text));
}

// What a property of the type takes and gives, as a typed property would declare it (the class reference
// reads it).
Signature propertySignature(FieldType type, bool write) {
    switch (type) {
        case FieldType::Text: return Signature::property<std::string>(write);
        case FieldType::Long:
        case FieldType::LongFlag: return Signature::property<std::int32_t>(write);
        case FieldType::Integer: return Signature::property<std::int16_t>(write);
        case FieldType::Boolean:
        case FieldType::BooleanInInteger: return Signature::property<bool>(write);
        case FieldType::Date: return Signature::property<Date>(write);
        case FieldType::Currency: return Signature::property<Currency>(write);
        case FieldType::Single:
        case FieldType::SingleInCurrency:
        case FieldType::SingleFromCurrency: return Signature::property<float>(write);
        case FieldType::Double: return Signature::property<double>(write);
        case FieldType::Decimal: return Signature::property<Variant>(write);
    }
    return Signature::property<Variant>(write);
}

}  // namespace

Variant columnValue(const FieldSpec& spec, const Variant& value) {
    switch (spec.type) {
        case FieldType::Text: return columnText(spec.text, value);
        case FieldType::Long: return Variant(Util::NullToLong(value));
        case FieldType::LongFlag: return Variant(std::int32_t{Util::NullToBoolean(value) ? -1 : 0});
        case FieldType::Integer: return Variant(Util::NullToInteger(value));
        case FieldType::Boolean: return Variant(Util::NullToBoolean(value));
        case FieldType::BooleanInInteger:
            return Variant(static_cast<std::int16_t>(Util::NullToBoolean(value) ? -1 : 0));
        case FieldType::Date: return Variant(Util::NullToDate(value));
        case FieldType::Currency: return Variant(Util::NullToCurrency(value));
        case FieldType::Single: return Variant(Util::NullToSingle(value));
        case FieldType::SingleFromCurrency: return Variant(vb::CSng(Variant(Util::NullToCurrency(value))));
        case FieldType::SingleInCurrency: return singleAsCurrency(Util::NullToSingle(value));
        case FieldType::Double: return Variant(Util::NullToDouble(value));
        case FieldType::Decimal: return Util::NullToDecimal(value);
    }
    return value;
}

void copyRowInto(IRecord& record, ado::Recordset& row, const std::vector<FieldSpec>& fields) {
    RowCopier(fields).copy(row, record);
}

RecordFrame::RecordFrame(Identity identity, const std::vector<FieldSpec>& fields, Reporting reporting,
                         std::pmr::memory_resource* memory)
    : ClassFrame(std::move(identity)), fields_(fields), reporting_(reporting), values_(memory) {
    // Each empty value is moved into its place once, not written over a default one.
    values_.reserve(fields.size());
    for (const FieldSpec& spec : fields) values_.push_back(emptyValue(spec.type));
}

// A class's property names differ by more than case, so a name spelt as declared (the usual case) is
// found by plain comparison first; only another spelling needs the comparison without regard to case.
std::size_t RecordFrame::indexOf(std::string_view name) const {
    const auto exact = std::find_if(fields_.begin(), fields_.end(), [&](const FieldSpec& f) { return f.name == name; });
    if (exact != fields_.end()) return static_cast<std::size_t>(exact - fields_.begin());
    const auto found =
        std::find_if(fields_.begin(), fields_.end(), [&](const FieldSpec& f) { return vb::EqualsText(f.name, name); });
    if (found == fields_.end()) raiseVbError(vbErrMemberNotSupported);
    return static_cast<std::size_t>(found - fields_.begin());
}

Variant RecordFrame::Property(const std::string& name) {
    const std::size_t i = indexOf(name);
    if (!fields_[i].exposed) raiseVbError(vbErrMemberNotSupported);
    return forReading(fields_[i].type, values_[i]);
}

void RecordFrame::LetProperty(const std::string& name, const Variant& value) {
    const std::size_t i = indexOf(name);
    if (!fields_[i].writable || !fields_[i].exposed) raiseVbError(vbErrMemberNotSupported);
    write(i, value);
}

// A write compares the converted value with the held one (numbers and dates by value, texts exactly),
// so a conversion that raises leaves both the value and IsDirty; Single limits and Decimals compare
// as written.
void RecordFrame::write(std::size_t index, const Variant& value) {
    const FieldType type = fields_[index].type;
    Variant& held = values_[index];
    if (type == FieldType::SingleInCurrency || type == FieldType::Decimal) {
        if (changesAsWritten(type, value, held)) dirty_ = true;
        held = converted(type, value);
        return;
    }
    Variant next = converted(type, value);
    if (vb::Compare(next, held) != 0) dirty_ = true;
    held = std::move(next);
}

const Variant& RecordFrame::field(std::string_view name) const { return values_[indexOf(name)]; }

void RecordFrame::store(std::string_view name, const Variant& value) { write(indexOf(name), value); }

void RecordFrame::assign(std::string_view name, const Variant& value) {
    const std::size_t i = indexOf(name);
    values_[i] = converted(fields_[i].type, value);
}

void RecordFrame::clearFields() {
    for (std::size_t i = 0; i < fields_.size(); ++i) values_[i] = emptyValue(fields_[i].type);
}

void RecordFrame::clearFieldsByWriting() {
    for (std::size_t i = 0; i < fields_.size(); ++i) write(i, emptyValue(fields_[i].type));
}

void RecordFrame::copyRow(ado::Recordset& row, const std::vector<std::string>& columns, bool throughWrites) {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const FieldSpec& spec = fields_[i];
        if (spec.column.empty()) continue;
        if (!columns.empty() && std::find(columns.begin(), columns.end(), spec.column) == columns.end()) continue;
        Variant value = columnValue(spec, row.heldValue(row.fieldIndexByName(spec.column)));
        if (throughWrites) write(i, value);
        else values_[i] = std::move(value);
    }
}

std::shared_ptr<ICDataAccess> RecordFrame::dataFor(const std::shared_ptr<IKxSession>& session) {
    auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
    data->setConnString(required(session).ConnectionString());
    return data;
}

// A raised failure is recorded at the member; it sets Success False where the class reports loads.
template <class Body, class R>
R RecordFrame::operation(std::string_view member, Body&& body, R failure) {
    if (reporting_ == Reporting::ListsOnly) return run<Outcome::Untouched>(member, body, std::move(failure));
    return run<Outcome::FailureOnly>(member, body, std::move(failure));
}

bool RecordFrame::load(std::string_view member, const std::shared_ptr<IKxSession>& session,
                       const std::string& procedure, const ParamArray& values, const std::vector<std::string>& columns,
                       bool throughWrites) {
    return operation(
        member,
        [&] {
            const auto data = dataFor(session);
            const auto row = data->SqlExecSpRs(procedure, values);
            return loaded(member, *data, row, columns, throughWrites);
        },
        false);
}

bool RecordFrame::loaded(std::string_view member, ICDataAccess& data, const std::shared_ptr<ado::Recordset>& row,
                         const std::vector<std::string>& columns, bool throughWrites) {
    const bool reports = reporting_ == Reporting::Operations;
    if (!data.Success()) {
        dirty_ = false;
        recordFailureOf(member, data);
        if (reports) setSuccess(false);
        return false;
    }
    if (reports) setSuccess(true);
    if (!data.NoRows()) copyRow(required(row), columns, throughWrites);
    dirty_ = false;
    return !data.NoRows();
}

std::shared_ptr<ado::Recordset> RecordFrame::list(std::string_view member, const std::shared_ptr<IKxSession>& session,
                                                  const std::string& procedure, const ParamArray& values,
                                                  bool clearsDirty) {
    return operation(
        member,
        [&] {
            const auto data = dataFor(session);
            auto rows = data->SqlExecSpRs(procedure, values);
            if (clearsDirty) dirty_ = false;
            setSuccess(data->Success());
            if (!data->Success()) recordFailureOf(member, *data);
            return rows;
        },
        std::shared_ptr<ado::Recordset>());
}

DispatchTable RecordFrame::recordMembers(const std::vector<FieldSpec>& fields) {
    DispatchTable table;
    table.merge(frameMembers());
    table.add(
        InvokeKind::PropertyGet, "IsDirty",
        [](Object& self, VariantList&) { return Variant(dynamic_cast<RecordFrame&>(self).IsDirty()); },
        Signature::property<bool>(false));
    table.merge(propertyMembers(fields));
    return table;
}

DispatchTable RecordFrame::propertyMembers(const std::vector<FieldSpec>& fields) {
    DispatchTable table;
    for (const FieldSpec& spec : fields) {
        if (!spec.exposed) continue;
        const std::string name = spec.name;
        table.add(
            InvokeKind::PropertyGet, name,
            [name](Object& self, VariantList& args) {
                if (!args.empty()) raiseVbError(vbErrWrongArgumentCount);
                return dynamic_cast<RecordFrame&>(self).Property(name);
            },
            propertySignature(spec.type, false));
        if (!spec.writable) continue;
        table.add(
            InvokeKind::PropertyLet, name,
            [name](Object& self, VariantList& args) {
                if (args.size() != 1) raiseVbError(vbErrWrongArgumentCount);
                dynamic_cast<RecordFrame&>(self).LetProperty(name, args[0].deref());
                return Variant();
            },
            propertySignature(spec.type, true));
    }
    return table;
}

}  // namespace kx::utility
