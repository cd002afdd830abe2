#include "Platform/ado/SqlSession.h"

#include "Platform/ado/AdoErrors.h"

namespace kx::ado {

void SqlStatement::bindAll(const VariantList& values) {
    const int markers = parameterCount();
    if (static_cast<int>(values.size()) < markers)
        raiseProviderError(kProviderMissingParameters, "ADODB.Command",
                           "No value given for one or more required parameters.");
    for (int i = 0; i < markers; ++i) bind(i, values[static_cast<std::size_t>(i)]);
}

ResultSet SqlStatement::fetchAll() {
    ResultSet result;
    const bool hasRow = step();
    const int columns = columnCount();
    if (columns == 0) {
        result.recordsAffected = rowsAffected();
        return result;
    }
    auto rows = std::make_shared<RowSet>();
    for (int i = 0; i < columns; ++i) rows->fields.push_back(column(i));
    rows->rows = RowList(static_cast<std::size_t>(columns));
    for (bool more = hasRow; more; more = step())
        rows->rows.appendRow([&](std::size_t col) { return value(static_cast<int>(col)); });
    result.rowSet = std::move(rows);
    return result;
}

std::string SqlSession::quotedName(std::string_view name) const {
    std::string quoted = "\"";
    for (const char c : name) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

void SqlSession::begin(std::int32_t isolationLevel) {
    memo_.clear();
    beginTransaction(isolationLevel);
}

void SqlSession::commit() {
    memo_.endRun(*this);
    // From here the transaction's writes are all sent: whether the engine commits them or not, the memo
    // has nothing left of it.
    memo_.clear();
    commitTransaction();
}

void SqlSession::rollback() {
    memo_.clear();
    rollbackTransaction();
}

std::int64_t SqlSession::execute(std::string_view sql, const VariantList& params) {
    auto statement = prepare(sql);
    statement->bindAll(params);
    while (statement->step()) {}
    return statement->rowsAffected();
}

ResultSet SqlSession::query(std::string_view sql, const VariantList& params) {
    auto statement = prepare(sql);
    statement->bindAll(params);
    return statement->fetchAll();
}

Variant SqlSession::scalar(std::string_view sql, const VariantList& params) {
    auto statement = prepare(sql);
    statement->bindAll(params);
    if (!statement->step() || statement->columnCount() == 0) return Variant::null();
    return statement->value(0);
}

}  // namespace kx::ado
