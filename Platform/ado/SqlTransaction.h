// A transaction scope on a session: a real transaction when none is open, a savepoint inside one, so
// scopes nest and an inner failure undoes only its own work, and with it what the work noted in the
// session's memo (TransactionMemo.h). Left without commit(), it rolls back.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "Platform/ado/AdoEnums.h"

namespace kx::ado {

class SqlSession;

class SqlTransaction {
public:
    explicit SqlTransaction(SqlSession& session, std::int32_t isolationLevel = adXactUnspecified);
    ~SqlTransaction();
    SqlTransaction(const SqlTransaction&) = delete;
    SqlTransaction& operator=(const SqlTransaction&) = delete;

    void commit();

private:
    SqlSession& session_;
    std::string savepoint_;  // empty: this scope owns the transaction
    std::size_t memoMark_ = 0;
    bool open_ = true;
};

}  // namespace kx::ado
