#include "Platform/ado/SqlTransaction.h"

#include "Platform/ado/SqlSession.h"

namespace kx::ado {

SqlTransaction::SqlTransaction(SqlSession& session, std::int32_t isolationLevel) : session_(session) {
    if (!session_.inTransaction()) {
        session_.begin(isolationLevel);
    } else {
        savepoint_ = "kx_scope_" + std::to_string(session_.transactionDepth());
        session_.control("SAVEPOINT " + savepoint_);
        memoMark_ = session_.memo().mark();
    }
    ++session_.transactionDepth();
}

SqlTransaction::~SqlTransaction() {
    if (!open_) return;
    --session_.transactionDepth();
    try {
        if (savepoint_.empty()) {
            if (session_.inTransaction()) session_.rollback();
            else session_.memo().clear();
        } else {
            session_.memo().rollbackTo(memoMark_);
            session_.control("ROLLBACK TO SAVEPOINT " + savepoint_ + "; RELEASE SAVEPOINT " + savepoint_);
        }
    } catch (...) {
        // The scope is being left because of an earlier failure; that one is what the caller sees.
    }
}

void SqlTransaction::commit() {
    if (!open_) return;
    if (savepoint_.empty()) session_.commit();
    else session_.control("RELEASE SAVEPOINT " + savepoint_);
    open_ = false;
    --session_.transactionDepth();
}

}  // namespace kx::ado
