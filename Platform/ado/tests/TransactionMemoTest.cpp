// The session's memo on both engines: a figure derived from lines, noted by each line's procedure and
// written once as the run of such calls ends (before the commit, before any other statement of the
// transaction), a mark that holds for one run, and the memo's part in savepoints, rollbacks and a commit
// whose deferred write fails.
#include <gtest/gtest.h>

#include "Platform/ado/AdoErrors.h"
#include "Platform/ado/Command.h"
#include "Platform/ado/Connection.h"
#include "Platform/ado/Parameter.h"
#include "Platform/ado/Parameters.h"
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/ado/Recordset.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/ado/SqlTransaction.h"
#include "Platform/ado/TransactionMemo.h"
#include "Platform/com/Vb.h"
#include "Testing/RaisedError.h"
#include "Testing/TestDatabase.h"

namespace kx::ado {
namespace {

using kx::test::raisedError;

// A document's total moved by the sum of its noted lines, and its row's count of writes moved with it.
void writeTotal(SqlSession& session, std::int64_t doc, const MemoSums& sums) {
    session.execute("UPDATE MemoDoc SET Total = Total + ?, Writes = Writes + 1 WHERE DocID = ?",
                    {Variant(sums[0]), Variant(static_cast<std::int32_t>(doc))});
}
const MemoKind kDocTotal{"MemoTest.DocTotal", writeTotal};
const MemoKind kDocCounted{"MemoTest.DocCounted"};

// "KxMemo_Line"(@DocID, @Amount): a line, its amount noted for the document's total.
void addLine(ProcedureCall& call) {
    call.execute("INSERT INTO MemoLine (DocID, Amount) VALUES (?, ?)", {call.arg(0), call.arg(1)});
    call.session().memo().note(kDocTotal, vb::CLng(call.arg(0)), {vb::CDec(call.arg(1)), Decimal()});
}
// "KxMemo_LineFails": as "KxMemo_Line", then fails.
void addLineThenFail(ProcedureCall& call) {
    addLine(call);
    call.raise("The line is refused after it was noted");
}
// "KxMemo_Count"(@DocID): counts the document once a run.
void countOnce(ProcedureCall& call) {
    auto& memo = call.session().memo();
    if (memo.find(kDocCounted, vb::CLng(call.arg(0)))) return;
    call.execute("UPDATE MemoDoc SET Counted = Counted + 1 WHERE DocID = ?", {call.arg(0)});
    memo.note(kDocCounted, vb::CLng(call.arg(0)));
}
// "KxMemo_Read"(@DocID): the document's total, count of writes and count.
void readDoc(ProcedureCall& call) {
    call.returnRows("SELECT Total, Writes, Counted FROM MemoDoc WHERE DocID = ?", {call.arg(0)});
}

KX_REGISTER_PROCEDURES({
    {"KxMemo_Line", addLine, {}, "", ProcedureAccess::WritesDeferred},
    {"KxMemo_LineFails", addLineThenFail, {}, "", ProcedureAccess::WritesDeferred},
    {"KxMemo_Count", countOnce, {}, "", ProcedureAccess::WritesDeferred},
    {"KxMemo_Read", readDoc, {}, "", ProcedureAccess::Reads},
});

class TransactionMemoTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped()) return;
        // A total above 1,000 is refused by the table itself: a deferred write that fails at the commit.
        db().createTables(
            "CREATE TABLE MemoDoc (DocID INTEGER PRIMARY KEY, Total NUMERIC(19,4) NOT NULL CHECK (Total <= 1000), "
            "Writes INTEGER NOT NULL, Counted INTEGER NOT NULL);"
            "CREATE TABLE MemoLine (DocID INTEGER NOT NULL, Amount NUMERIC(19,4) NOT NULL);"
            "INSERT INTO MemoDoc VALUES (1, 0, 0, 0);");
        connection_ = db().connect();
    }

    void call(const std::string& name, const VariantList& values = {Variant(1)}) {
        auto command = std::make_shared<Command>();
        command->setActiveConnection(Variant(connection_));
        command->setCommandText(name);
        command->setCommandType(adCmdStoredProc);
        for (const auto& v : values)
            command->Parameters()->Append(command->CreateParameter("", adVariant, adParamInput, 0, v));
        Variant affected;
        command->Execute(affected);
    }
    // "total/writes/counted" of document 1, and the sum of its lines, as a session reads them (by default
    // another connection's, which sees what was committed).
    std::string doc(SqlSession* on = nullptr) {
        const auto row =
            (on ? *on : db().connect()->session())
                .query(
                    "SELECT Total, Writes, Counted, (SELECT SUM(Amount) FROM MemoLine) FROM MemoDoc WHERE DocID = 1");
        // The lines' sum is every document's; only document 1 is read.
        const auto& r = row.rowSet->rows[0];
        return vb::CStr(vb::CDbl(r[0])) + "/" + vb::CStr(r[1]) + "/" + vb::CStr(r[2]) + " of " +
               (r[3].isNull() ? std::string("none") : vb::CStr(vb::CDbl(r[3])));
    }

    std::shared_ptr<Connection> connection_;
};

// Lines of one transaction write the total once, at the commit; each on its own writes it with itself.
TEST_P(TransactionMemoTest, LinesOfOneTransactionWriteTheirTotalOnce) {
    connection_->BeginTrans();
    for (const int amount : {10, 20, 30}) call("KxMemo_Line", {Variant(1), Variant(amount)});
    EXPECT_EQ(doc(&connection_->session()), "0/0/0 of 60") << "the lines written, their total not yet";
    connection_->CommitTrans();
    EXPECT_EQ(doc(), "60/1/0 of 60");
    EXPECT_TRUE(connection_->session().memo().empty());

    call("KxMemo_Line", {Variant(1), Variant(5)});
    EXPECT_EQ(doc(), "65/2/0 of 65") << "a call in its own transaction";
}

// Any other statement of the transaction ends the run first: a reader there sees the total of the lines
// before it, and the lines after it are a run of their own; a mark holds for one run.
TEST_P(TransactionMemoTest, AnyOtherStatementEndsTheRun) {
    const auto readTotal = [&] {
        auto command = std::make_shared<Command>();
        command->setActiveConnection(Variant(connection_));
        command->setCommandText("KxMemo_Read");
        command->setCommandType(adCmdStoredProc);
        command->Parameters()->Append(command->CreateParameter("", adVariant, adParamInput, 0, Variant(1)));
        Variant affected;
        return vb::CDbl(command->Execute(affected)->fieldValue(0));
    };
    connection_->BeginTrans();
    call("KxMemo_Line", {Variant(1), Variant(10)});
    call("KxMemo_Count");
    call("KxMemo_Count");
    EXPECT_EQ(readTotal(), 10) << "a reading procedure";
    call("KxMemo_Line", {Variant(1), Variant(20)});
    call("KxMemo_Count");
    Variant affected;
    connection_->Execute("UPDATE MemoLine SET Amount = Amount WHERE DocID = 1", affected, adCmdText);
    call("KxMemo_Line", {Variant(1), Variant(30)});
    connection_->CommitTrans();
    EXPECT_EQ(doc(), "60/3/2 of 60") << "three runs: ended by the reader, the text, the commit";
}

// A call that fails takes back what it noted with its savepoint; a rollback forgets the run.
TEST_P(TransactionMemoTest, WhatAFailedCallOrARollbackTakesBackLeavesNoNote) {
    connection_->BeginTrans();
    call("KxMemo_Line", {Variant(1), Variant(10)});
    EXPECT_NE(raisedError([&] { call("KxMemo_LineFails", {Variant(1), Variant(500)}); }), 0);
    call("KxMemo_Line", {Variant(1), Variant(20)});
    connection_->CommitTrans();
    EXPECT_EQ(doc(), "30/1/0 of 30");

    connection_->BeginTrans();
    EXPECT_NE(raisedError([&] { call("KxMemo_LineFails", {Variant(1), Variant(1)}); }), 0);
    call("KxMemo_Count");
    call("KxMemo_Line", {Variant(1), Variant(40)});
    connection_->RollbackTrans();
    EXPECT_TRUE(connection_->session().memo().empty());
    connection_->BeginTrans();
    call("KxMemo_Count");
    connection_->CommitTrans();
    EXPECT_EQ(doc(), "30/1/1 of 30") << "the rolled-back run's mark is gone with it";
}

// A transaction the engine ends by itself (SQLite rolls one back on an interrupted statement) leaves its notes
// behind the session's back: the next transaction begins without them, and writes none of them.
TEST_P(TransactionMemoTest, ATransactionTheEngineEndedLeavesNothingToTheNext) {
    connection_->BeginTrans();
    call("KxMemo_Line", {Variant(1), Variant(10)});
    connection_->session().executeScript("ROLLBACK");
    ASSERT_FALSE(connection_->inTransaction());
    connection_->BeginTrans();
    call("KxMemo_Count");
    connection_->CommitTrans();
    EXPECT_EQ(doc(), "0/0/1 of none");
}

// A run ended inside a savepoint that is then rolled back: the database undoes the total's write, and the
// lines noted before the savepoint are the run's again, written at the commit.
TEST_P(TransactionMemoTest, ASavepointRolledBackTakesBackTheEndOfARunInsideIt) {
    connection_->BeginTrans();
    call("KxMemo_Line", {Variant(1), Variant(10)});
    {
        SqlTransaction inner(connection_->session());
        call("KxMemo_Read");  // ends the run: the total written inside the savepoint
        call("KxMemo_Line", {Variant(1), Variant(20)});
    }
    connection_->CommitTrans();
    EXPECT_EQ(doc(), "10/1/0 of 10");
}

// A deferred write that fails fails the commit, and the run's writes go all or none: the document written
// before the one refused is not written either. The caller's rollback then takes the lines back too.
TEST_P(TransactionMemoTest, ADeferredWriteThatFailsFailsTheCommit) {
    connection_->session().execute("INSERT INTO MemoDoc VALUES (2, 0, 0, 0)");
    connection_->BeginTrans();
    call("KxMemo_Line", {Variant(1), Variant(10)});
    call("KxMemo_Line", {Variant(2), Variant(600)});
    call("KxMemo_Line", {Variant(2), Variant(600)});
    EXPECT_NE(raisedError([&] { connection_->CommitTrans(); }), 0);
    ASSERT_TRUE(connection_->inTransaction()) << "left open for the caller's rollback";
    EXPECT_EQ(doc(&connection_->session()), "0/0/0 of 1210") << "nothing of the run written";
    connection_->RollbackTrans();
    EXPECT_EQ(doc(), "0/0/0 of none");
}

}  // namespace

KX_INSTANTIATE_ENGINE_TESTS(TransactionMemoTest);

}  // namespace kx::ado
