// A PostgreSQL statement: its "?" markers numbered for the server, values sent in text form, the
// whole result fetched on the first step.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Platform/ado/SqlStatement.h"
#include "Platform/ado/postgres/PgSession.h"
#include "Platform/ado/postgres/PgTypes.h"

struct pg_result;

namespace kx::ado {

class PgStatement : public SqlStatement {
public:
    PgStatement(PgSession& session, std::string_view sql);
    ~PgStatement() override;
    PgStatement(const PgStatement&) = delete;
    PgStatement& operator=(const PgStatement&) = delete;

    int parameterCount() const override { return text_->markers; }
    void bind(int index, const Variant& value) override;
    bool step() override;
    int columnCount() const override;
    FieldInfo column(int i) const override;
    Variant value(int i) const override;
    std::int64_t rowsAffected() const override;
    ResultSet fetchAll() override;
    void reset() override;
    // Sends the bound statement without waiting (PgSession::runUnwaited).
    void runUnwaited(const std::function<void(std::int64_t)>& counted);

private:
    void clear();
    // The fields of the result, none before it has run.
    const std::vector<FieldInfo>& fields() const;

    PgSession& session_;
    std::shared_ptr<const PgSession::ServerText> text_;
    std::vector<PgParam> params_;
    pg_result* result_ = nullptr;
    PgSession::Fields fields_;
    int row_ = -1;
};

}  // namespace kx::ado
