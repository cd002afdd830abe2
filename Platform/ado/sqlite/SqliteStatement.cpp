/*
 * Runs one SQLite statement, turning parameters into SQLite values and cells into Variants. A
 * caller binds, then either steps and reads value row by row or lets fetchAll do both. Cells of a
 * column with a declared type are converted as they are read; those of a column without one are
 * taken as stored, and fetchAll settles the column's type once all rows are in. A statement lent
 * by the session takes the kept column descriptions along and returns them on destruction, so the
 * session must outlive it.
 */
#include "Platform/ado/sqlite/SqliteStatement.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/ado/AdoErrors.h"
#include "Platform/ado/IsoDate.h"
#include "Platform/ado/TypeMap.h"
#include "Platform/ado/sqlite/SqliteSession.h"
#include "Platform/com/ComError.h"
#include "Platform/com/SafeArray.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"

namespace kx::ado {
namespace {

constexpr std::int32_t kUndeclaredTextSize = 4000;
constexpr std::uint16_t kUndeclared = vtEmpty;  // TypeMap::variantTypeOf never gives Empty

// 2147483647 stays a 32-bit integer, while 2147483648 becomes a Decimal, so no digits are lost.
Variant integerValue(std::int64_t n) {
    if (n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max())
        return Variant(static_cast<int>(n));
    return Variant(Decimal::fromInt64(n));
}

// Cells are read through their sqlite3_value: one call into the statement per cell instead of one per
// question asked of it (type, then value, then length). The connection is never shared between threads.
std::string_view textOf(sqlite3_value* cell) {
    // The text is read first because that may convert the cell; the byte count then belongs to the
    // converted text. A null pointer must not reach the string_view, hence the empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(cell));
    return std::string_view(text ? text : "", static_cast<std::size_t>(sqlite3_value_bytes(cell)));
}

Variant blobOf(sqlite3_value* cell) {
    // An empty blob gives a null pointer with size 0, so the loop below never reads through it.
    const auto* data = static_cast<const unsigned char*>(sqlite3_value_blob(cell));
    const int size = sqlite3_value_bytes(cell);
    SafeArray bytes(vtUI1, {{0, size}});
    for (int i = 0; i < size; ++i) bytes.put(i, Variant(data[i]));
    return Variant(std::move(bytes));
}

// The value as SQLite holds it, without a declared type to follow.
Variant nativeValue(sqlite3_value* cell) {
    switch (sqlite3_value_type(cell)) {
        case SQLITE_INTEGER: return integerValue(sqlite3_value_int64(cell));
        case SQLITE_FLOAT: return Variant(sqlite3_value_double(cell));
        case SQLITE_TEXT: return Variant(std::string(textOf(cell)));
        case SQLITE_BLOB: return blobOf(cell);
        default: return Variant::null();
    }
}

// A stored value that does not fit its declared type comes back as it is stored, never lost.
Variant converted(const Variant& native, std::int32_t adoType) {
    try {
        return TypeMap::coerce(native, adoType);
    } catch (const ComError&) {
        return native;
    }
}

// The same for a value already in its row: one that has the type already is neither copied nor changed.
void keepOrConvert(Variant& value, std::int32_t adoType) {
    try {
        TypeMap::coerceInPlace(value, adoType);
    } catch (const ComError&) {}
}

// SQLite keeps numerics as 8-byte floats. A value written with at most `scale` decimals is recovered
// exactly by scaling and rounding, as long as the scaled value is a whole number a double holds exactly.
std::optional<std::int64_t> scaledWhole(double stored, int scale) {
    // For example, 19.99 at scale 2 scales to just under 1999 and rounds to 1999, which the caller
    // reads as 19.99 again. The table ends at 15 decimals, so larger scales give no result.
    static const double powers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (scale < 0 || scale > 15) return std::nullopt;
    const double scaled = stored * powers[scale];
    if (!(std::fabs(scaled) < 9007199254740992.0)) return std::nullopt;  // 2^53, and not NaN
    return std::llround(scaled);
}

// Integers convert exactly, and text or blobs take the general conversion. A float of -12.5 at
// scale 2 gives -1250, stored as magnitude 1250, scale 2 and a negative sign. Without a declared
// precision, or when the scaled value is too large, the Decimal is made from the double itself.
Variant decimalValue(sqlite3_value* cell, int stored, const FieldInfo& f) {
    if (stored == SQLITE_INTEGER) return Variant(Decimal::fromInt64(sqlite3_value_int64(cell)));
    if (stored != SQLITE_FLOAT) return converted(nativeValue(cell), f.type);
    const double d = sqlite3_value_double(cell);
    if (const auto whole = f.precision > 0 ? scaledWhole(d, f.numericScale) : std::nullopt) {
        const bool negative = *whole < 0;
        // Negating cannot overflow, because scaledWhole keeps its result within 2^53.
        const auto magnitude = static_cast<Decimal::Mantissa>(negative ? -*whole : *whole);
        return Variant(Decimal(magnitude, f.numericScale, negative));
    }
    return Variant(Decimal::fromDouble(d));
}

// Currency counts ten-thousandths, so a stored 2.5 becomes 25000. Whole amounts are bound as
// integers and therefore come back through the general conversion.
Variant currencyValue(sqlite3_value* cell, int stored) {
    if (stored == SQLITE_FLOAT) {
        if (const auto whole = scaledWhole(sqlite3_value_double(cell), 4)) return Variant(Currency{*whole});
    }
    return converted(nativeValue(cell), adCurrency);
}

// Dates are bound as ISO text, so this reverses bind. Text that does not parse still goes through
// the general conversion, and is returned as stored if that fails too.
Variant dateValue(sqlite3_value* cell, int stored) {
    if (stored == SQLITE_TEXT) {
        if (const auto d = IsoDate::parse(textOf(cell))) return Variant(*d);
    }
    return converted(nativeValue(cell), adDBTimeStamp);
}

// kind: the Variant type of the field (TypeMap::variantTypeOf), worked out once per column.
Variant declaredValue(sqlite3_value* cell, const FieldInfo& f, std::uint16_t kind) {
    // SQLite lets a cell hold another storage class than its column declares, so the choice rests
    // on both. Each case takes the classes it can read directly; a break leads to the general
    // conversion at the end.
    const int stored = sqlite3_value_type(cell);
    if (stored == SQLITE_NULL) return Variant::null();
    switch (kind) {
        case vtI4:
            // A column declared as integer can still yield a Decimal here, when the stored number
            // exceeds 32 bits.
            if (stored == SQLITE_INTEGER) return integerValue(sqlite3_value_int64(cell));
            break;
        case vtString:
            // Numbers in a text column are returned in SQLite's own text form.
            if (stored != SQLITE_BLOB) return Variant(std::string(textOf(cell)));
            break;
        case vtR8:
            if (stored != SQLITE_TEXT) return Variant(sqlite3_value_double(cell));
            break;
        case vtBool:
            if (stored == SQLITE_INTEGER) return Variant(sqlite3_value_int64(cell) != 0);
            break;
        case vtDecimal: return decimalValue(cell, stored, f);
        case vtCurrency: return currencyValue(cell, stored);
        case vtDate: return dateValue(cell, stored);
        default: break;
    }
    return converted(nativeValue(cell), f.type);
}

// The field an undeclared column gets from the values it holds: text wins over numbers, a fraction
// over whole numbers; a column of nothing but Null is an integer, as the servers report it.
FieldInfo inferField(const std::string& name, const RowList& rows, std::size_t col) {
    bool text = false, real = false, bytes = false, decimal = false;
    std::int32_t longest = 0;
    for (const auto row : rows) {
        const Variant& v = row[col];
        switch (v.valueType()) {
            case vtString:
                text = true;
                longest = std::max(longest, vb::Len(v.rawString()));
                break;
            case vtR8: real = true; break;
            case vtDecimal: decimal = true; break;
            case vtArray | vtUI1: bytes = true; break;
            default: break;
        }
    }
    // Values of 1 and 2.5 make the column a double, and 1 with 3000000000 makes it numeric, since
    // the large one arrived as a Decimal. Bytes win over everything else. Small integers and Null
    // set no flag and leave the type at integer.
    std::int32_t type = adInteger;
    if (bytes) type = adLongVarBinary;
    else if (text) type = longest > kUndeclaredTextSize ? adLongVarWChar : adVarWChar;
    else if (real) type = adDouble;
    else if (decimal) type = adNumeric;
    FieldInfo f = TypeMap::defaultsFor(type);
    f.name = name;
    // The size is the fixed limit and not the longest text found, so it does not vary with the
    // rows.
    if (type == adVarWChar) f.definedSize = kUndeclaredTextSize;
    return f;
}

}  // namespace

// Takes ownership of a statement the session does not keep. The current re-prepare count is the
// baseline that step compares with.
SqliteStatement::SqliteStatement(SqliteSession& session, sqlite3_stmt* statement)
    : session_(session),
      statement_(statement),
      reprepared_(sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_REPREPARE, 0)) {}

// The entry must already be marked in use: its descriptions are moved out and stay away until the
// destructor returns them. On the first loan they are empty and get filled on demand.
SqliteStatement::SqliteStatement(SqliteSession& session, SqliteSession::Kept kept)
    : session_(session),
      statement_(kept->statement),
      kept_(kept),
      reprepared_(kept->reprepared),
      columns_(std::move(kept->columns)),
      kinds_(std::move(kept->kinds)) {}

SqliteStatement::~SqliteStatement() {
    if (!kept_) {
        sqlite3_finalize(statement_);
        return;
    }
    // giveBack also resets the statement and clears its bindings, so the next borrower starts
    // afresh.
    session_.giveBack(*kept_, std::move(columns_), std::move(kinds_), reprepared_);
}

int SqliteStatement::parameterCount() const { return sqlite3_bind_parameter_count(statement_); }

void SqliteStatement::bind(int index, const Variant& value) {
    // Callers count parameters from 0, SQLite from 1.
    const int at = index + 1;
    const Variant& v = value.deref();
    int rc = SQLITE_OK;
    switch (v.valueType()) {
        case vtEmpty:
        case vtNull:
        case vtError: rc = sqlite3_bind_null(statement_, at); break;
        case vtI2:
        case vtI4:
        case vtUI1: rc = sqlite3_bind_int64(statement_, at, v.rawInt()); break;
        case vtBool: rc = sqlite3_bind_int(statement_, at, v.rawInt() != 0 ? 1 : 0); break;
        case vtR4:
        case vtR8: rc = sqlite3_bind_double(statement_, at, v.rawDouble()); break;
        case vtCurrency:
            // 50000 ten-thousandths are bound as the integer 5, and 125000 as the float 12.5,
            // which currencyValue scales back to 125000.
            rc = v.rawInt() % 10000 == 0
                     ? sqlite3_bind_int64(statement_, at, v.rawInt() / 10000)
                     : sqlite3_bind_double(statement_, at, static_cast<double>(v.rawInt()) / 10000.0);
            break;
        case vtDecimal: {
            const Decimal& d = v.rawDecimal();
            const auto whole = d.toInt64Rounded();
            // Only a value equal to its rounded form is bound as an integer: 3.00 becomes 3, while
            // 2.5 differs from its rounding and goes as a float. A value without a 64-bit rounding
            // goes as a float too.
            rc = whole && Decimal::fromInt64(*whole) == d ? sqlite3_bind_int64(statement_, at, *whole)
                                                          : sqlite3_bind_double(statement_, at, d.toDouble());
            break;
        }
        case vtDate: {
            const std::string text = IsoDate::format(Date{v.rawDouble()});
            // SQLite must copy the text, because the local string is gone before the statement
            // runs.
            rc = sqlite3_bind_text(statement_, at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            break;
        }
        case vtString:
            rc = sqlite3_bind_text(statement_, at, v.rawString().data(), static_cast<int>(v.rawString().size()),
                                   SQLITE_TRANSIENT);
            break;
        case vtArray | vtUI1: {
            // The string's data pointer is never null, so an empty array is bound as an empty blob
            // and not as NULL.
            std::string data;
            for (const Variant& b : v.array().elements()) data += static_cast<char>(b.rawInt());
            rc = sqlite3_bind_blob(statement_, at, data.data(), static_cast<int>(data.size()), SQLITE_TRANSIENT);
            break;
        }
        default: raiseAdoError(adErrDataConversion, "ADODB.Parameter");
    }
    if (rc != SQLITE_OK) session_.raiseLastError(rc);
}

bool SqliteStatement::step() {
    // SQLite would run a finished statement again if it were stepped once more. After the end or
    // an error, this returns false until reset is called.
    if (done_) return false;
    const bool first = !started_;
    if (first) {
        started_ = true;
        changesBefore_ = sqlite3_total_changes64(session_.handle());
        // The clock starts only at the first step, so the time limit covers the whole run,
        // including the caller's work between rows.
        session_.startClock();
    }
    const int rc = sqlite3_step(statement_);
    // A kept statement that the engine prepared afresh for a changed schema (which it does as it starts)
    // describes its columns anew.
    if (first && sqlite3_stmt_status(statement_, SQLITE_STMTSTATUS_REPREPARE, 0) != reprepared_) {
        columns_.clear();
        kinds_.clear();
        reprepared_ = sqlite3_stmt_status(statement_, SQLITE_STMTSTATUS_REPREPARE, 0);
    }
    if (rc == SQLITE_ROW) return true;
    done_ = true;
    if (rc != SQLITE_DONE) {
        // The reset ends the failed run and what it holds open, and leaves the error message in
        // place for raiseLastError.
        sqlite3_reset(statement_);
        session_.raiseLastError(rc);
    }
    // SQLite's change count keeps the figure of the last insert, update or delete, so a query or a
    // table definition would report an earlier statement's rows. The running total shows whether
    // this one changed anything: from 10 to 13 the count is used, at an unchanged 13 the result is
    // 0.
    const bool changed = sqlite3_total_changes64(session_.handle()) != changesBefore_;
    rowsAffected_ = changed ? sqlite3_changes64(session_.handle()) : 0;
    return false;
}

int SqliteStatement::columnCount() const { return sqlite3_column_count(statement_); }

void SqliteStatement::describeColumns() const {
    // The descriptions survive reset and later loans; step clears them when the schema has
    // changed, and the next call here fills them again.
    if (!columns_.empty()) return;
    const int n = columnCount();
    for (int i = 0; i < n; ++i) {
        const char* name = sqlite3_column_name(statement_, i);
        const char* declared = sqlite3_column_decltype(statement_, i);
        // An expression such as count(*) has no declared type. Inferring from no rows gives it the
        // name and a provisional integer type, while kUndeclared marks that its cells are read as
        // stored.
        columns_.push_back(declared ? TypeMap::fromDeclaredType(name ? name : "", declared)
                                    : inferField(name ? name : "", {}, 0));
        kinds_.push_back(declared ? TypeMap::variantTypeOf(columns_.back().type) : kUndeclared);
    }
}

FieldInfo SqliteStatement::column(int i) const {
    describeColumns();
    return columns_.at(static_cast<std::size_t>(i));
}

Variant SqliteStatement::value(int i) const {
    describeColumns();
    const auto col = static_cast<std::size_t>(i);
    sqlite3_value* cell = sqlite3_column_value(statement_, i);
    return kinds_.at(col) != kUndeclared ? declaredValue(cell, columns_[col], kinds_[col]) : nativeValue(cell);
}

namespace {

// Builds a value straight into its place in the row: a conversion to Variant that the row's
// emplace_back initialises the element from, without a temporary in between.
struct CellReader {
    sqlite3_stmt* statement;
    int column;
    // This refers to an element of columns_, which must not change while a row is being built.
    const FieldInfo& field;
    std::uint16_t kind;
    operator Variant() const {
        sqlite3_value* cell = sqlite3_column_value(statement, column);
        return kind != kUndeclared ? declaredValue(cell, field, kind) : nativeValue(cell);
    }
};

}  // namespace

ResultSet SqliteStatement::fetchAll() {
    ResultSet result;
    // The first step comes before any look at the columns, because SQLite may prepare the
    // statement again in it and change their number and types.
    bool more = step();
    const int n = columnCount();
    // A statement without columns has run to its end in that one step, so its row count is final.
    // The result then has no row set, unlike a query that finds no rows.
    if (n == 0) {
        result.recordsAffected = rowsAffected_;
        return result;
    }
    describeColumns();
    auto rows = std::make_shared<RowSet>();
    rows->rows = RowList(static_cast<std::size_t>(n));
    for (; more; more = step()) {
        rows->rows.appendRow([&](std::size_t col) {
            return CellReader{statement_, static_cast<int>(col), columns_[col], kinds_[col]};
        });
    }
    // The fields are a copy, because an inferred type holds for these rows only. columns_ keeps
    // its provisional entry for the next run, which may find other values.
    rows->fields = columns_;
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        if (kinds_[c] != kUndeclared) continue;
        rows->fields[c] = inferField(columns_[c].name, rows->rows, c);
        // The cells now follow the column's one type: in a column of 1 and 2.5 the 1 becomes a
        // double.
        for (const auto row : rows->rows) keepOrConvert(row[c], rows->fields[c].type);
    }
    result.rowSet = std::move(rows);
    return result;
}

// Bindings and column descriptions stay, so the statement can be run again with the same
// parameters or with new ones. The next step restarts the clock and takes a new change total.
void SqliteStatement::reset() {
    sqlite3_reset(statement_);
    done_ = false;
    started_ = false;
    rowsAffected_ = 0;
}

}  // namespace kx::ado
