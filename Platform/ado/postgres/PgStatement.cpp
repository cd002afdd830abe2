#include "Platform/ado/postgres/PgStatement.h"

#include <libpq-fe.h>

#include "Platform/ado/AdoErrors.h"
#include "Platform/ado/postgres/PgSession.h"

namespace kx::ado {

PgStatement::PgStatement(PgSession& session, std::string_view sql) : session_(session), text_(session.serverText(sql)) {
    params_.resize(static_cast<std::size_t>(text_->markers), PgParam{"", 0, true});
}

PgStatement::~PgStatement() { clear(); }

void PgStatement::clear() {
    PQclear(result_);
    result_ = nullptr;
    fields_.reset();
    row_ = -1;
}

const std::vector<FieldInfo>& PgStatement::fields() const {
    static const std::vector<FieldInfo> none;
    return fields_ ? *fields_ : none;
}

void PgStatement::bind(int index, const Variant& value) {
    if (index < 0 || index >= text_->markers) raiseAdoError(adErrInvalidArgument, "ADODB.Parameter");
    params_[static_cast<std::size_t>(index)] = PgTypes::param(value);
}

bool PgStatement::step() {
    if (!result_) {
        result_ = session_.run(text_->sql, params_, text_->reads);
        fields_ = session_.describe(result_, *text_);
    }
    if (row_ < PQntuples(result_)) ++row_;
    return row_ < PQntuples(result_);
}

int PgStatement::columnCount() const {
    return result_ && PQresultStatus(result_) == PGRES_TUPLES_OK ? PQnfields(result_) : 0;
}

FieldInfo PgStatement::column(int i) const { return fields().at(static_cast<std::size_t>(i)); }

Variant PgStatement::value(int i) const {
    if (!result_ || row_ < 0 || row_ >= PQntuples(result_)) raiseAdoError(adErrNoCurrentRecord, "ADODB.Recordset");
    return PgSession::cell(result_, row_, i, PQftype(result_, i), fields().at(static_cast<std::size_t>(i)));
}

ResultSet PgStatement::fetchAll() {
    step();
    if (columnCount() == 0) return ResultSet{nullptr, rowsAffected()};
    return PgSession::toResultSet(result_, fields(), row_);
}

std::int64_t PgStatement::rowsAffected() const {
    if (!result_) return 0;
    const std::string count = PQcmdTuples(result_);
    return count.empty() ? 0 : std::stoll(count);
}

void PgStatement::reset() { clear(); }

void PgStatement::runUnwaited(const std::function<void(std::int64_t)>& counted) {
    session_.runUnwaited(text_->sql, params_, text_->reads, counted);
}

}  // namespace kx::ado
