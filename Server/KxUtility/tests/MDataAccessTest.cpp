// MDataAccess on both engines: the kept connection and its transactions, the parameters kept on
// the command between calls (refilled for the same procedure, built afresh for another), named
// parameters, and the members that work without a connection.
#include <gtest/gtest.h>

#include <tuple>

#include "Platform/ado/Recordset.h"
#include "Platform/com/Vb.h"
#include "Server/KxUtility/ClassFrame.h"
#include "Server/KxUtility/tests/ExecutorTesting.h"
#include "Testing/RaisedError.h"

namespace kx::test {
namespace {

using MDataAccessTest = ExecutorTest;

TEST_P(MDataAccessTest, CallsJoinTheCallersTransaction) {
    auto data = openMDataAccess();
    data->BeginTrans();
    EXPECT_TRUE(data->SqlExecSp("KxTest_Log", {{Variant("one")}})) << data->Error()->Description();
    EXPECT_TRUE(data->SqlExecSp("KxTest_Log", {{Variant("two")}}));
    EXPECT_FALSE(data->SqlExecSp("KxTest_LogThenFail", {{Variant("three")}}));
    EXPECT_TRUE(data->Error()->Location().starts_with("MDataAccess::SqlExecSp ")) << data->Error()->Location();
    data->RollbackTrans();
    EXPECT_EQ(logged(), 0) << "the owner's rollback undoes every call";

    data->BeginTrans();
    EXPECT_TRUE(data->SqlExecSp("KxTest_Log", {{Variant("kept")}}));
    data->CommitTrans();
    data->CommitTrans();  // without a transaction: ignored
    EXPECT_EQ(logged(), 1);
}

// A commit the database refuses is not reported as done: Success turns False with the database's
// error, and the caller's rollback leaves nothing behind. A deferred foreign key fails only at the
// commit, on both engines.
TEST_P(MDataAccessTest, ARefusedCommitIsRecorded) {
    auto data = openMDataAccess();
    ASSERT_TRUE(data->SqlExecString("CREATE TABLE KxTestParent (id INTEGER PRIMARY KEY)"));
    ASSERT_TRUE(
        data->SqlExecString("CREATE TABLE KxTestChild (parentId INTEGER REFERENCES KxTestParent (id) "
                            "DEFERRABLE INITIALLY DEFERRED)"));
    data->BeginTrans();
    EXPECT_TRUE(data->SqlExecSp("KxTest_Log", {{Variant("orphan")}}));
    EXPECT_TRUE(data->SqlExecString("INSERT INTO KxTestChild (parentId) VALUES (7)"));
    EXPECT_TRUE(data->Success());
    data->CommitTrans();
    EXPECT_FALSE(data->Success());
    EXPECT_TRUE(data->Error()->Location().starts_with("MDataAccess::CommitTrans")) << data->Error()->Location();
    data->RollbackTrans();
    EXPECT_EQ(logged(), 0) << "nothing of the refused transaction stays";

    data->BeginTrans();
    EXPECT_TRUE(data->SqlExecString("INSERT INTO KxTestParent (id) VALUES (7)"));
    EXPECT_TRUE(data->SqlExecString("INSERT INTO KxTestChild (parentId) VALUES (7)"));
    data->CommitTrans();
    EXPECT_TRUE(data->Success()) << data->Error()->Description();
}

// The components' one transaction bracket: work that completes is committed and its result given back;
// work that raises, and a commit the database refuses, roll back and reach the caller unchanged.
TEST_P(MDataAccessTest, TheTransactionBracketCommitsOrRollsBack) {
    const auto data = create<IMDataAccess>("MDataAccess");
    utility::openConnection(*data, db().connectionString());
    EXPECT_EQ(utility::inTransaction(*data,
                                     [&] {
                                         EXPECT_TRUE(data->SqlExecSp("KxTest_Log", {{Variant("kept")}}));
                                         return 7;
                                     }),
              7);
    EXPECT_EQ(logged(), 1);

    try {
        utility::inTransaction(*data, [&] {
            EXPECT_TRUE(data->SqlExecSp("KxTest_Log", {{Variant("dropped")}}));
            raiseError(vbObjectError + 42, "Here", "Refused.");
        });
        ADD_FAILURE() << "the work's failure is passed on";
    } catch (const ComError& e) {
        EXPECT_EQ(std::make_tuple(e.number(), e.source(), e.description()),
                  std::make_tuple(vbObjectError + 42, std::string("Here"), std::string("Refused.")));
    }
    EXPECT_EQ(logged(), 1) << "the failed work's write is rolled back";

    ASSERT_TRUE(data->SqlExecString("CREATE TABLE KxTestParent (id INTEGER PRIMARY KEY)"));
    ASSERT_TRUE(
        data->SqlExecString("CREATE TABLE KxTestChild (parentId INTEGER REFERENCES KxTestParent (id) "
                            "DEFERRABLE INITIALLY DEFERRED)"));
    const std::int32_t refused = raisedError([&] {
        utility::inTransaction(*data, [&] {
            EXPECT_TRUE(data->SqlExecSp("KxTest_Log", {{Variant("orphan")}}));
            EXPECT_TRUE(data->SqlExecString("INSERT INTO KxTestChild (parentId) VALUES (7)"));
        });
    });
    EXPECT_NE(refused, 0) << "a refused commit fails the work";
    EXPECT_TRUE(data->Error()->Location().starts_with("MDataAccess::CommitTrans")) << data->Error()->Location();
    EXPECT_EQ(logged(), 1) << "nothing of the refused transaction stays";

    const auto closed = create<IMDataAccess>("MDataAccess");
    EXPECT_NE(raisedError([&] { utility::openConnection(*closed, "Provider=SQLite;Data Source=/nonexistent/x/x.db"); }),
              0);
    EXPECT_EQ(closed->ConnString(), "Provider=SQLite;Data Source=/nonexistent/x/x.db");
}

// A statement that fails inside a transaction takes only itself back: the writes before it stay and
// the commit keeps them, on both engines. Failures the server finds in parsing, in planning and in
// running the statement alike.
TEST_P(MDataAccessTest, AFailedStatementKeepsTheEarlierWrites) {
    for (const char* failing : {"SELEC 1", "SELECT * FROM KxTestNoSuchTable", "SELECT 1 / (SELECT 0)"}) {
        SCOPED_TRACE(failing);
        auto data = openMDataAccess();
        const std::int32_t before = logged();
        data->BeginTrans();
        ASSERT_TRUE(data->SqlExecSp("KxTest_Log", {{Variant("kept")}})) << data->Error()->Description();
        if (data->SqlExecString(failing)) continue;  // an engine that answers the statement has nothing to test
        EXPECT_TRUE(data->SqlExecSp("KxTest_Log", {{Variant("after")}})) << data->Error()->Description();
        data->CommitTrans();
        EXPECT_TRUE(data->Success()) << data->Error()->Description();
        EXPECT_EQ(logged(), before + 2);
    }
}

// A BeginTrans that fails is not swallowed: the calls after it fail with its error instead of
// running outside the transaction their caller began, until the caller ends the transaction.
TEST_P(MDataAccessTest, FailedBeginTransFailsTheNextCalls) {
    auto data = openMDataAccess();
    data->BeginTrans();
    data->BeginTrans();  // a second transaction cannot begin
    EXPECT_FALSE(data->SqlExecSp("KxTest_Log", {{Variant("outside")}}));
    EXPECT_NE(data->Error()->Description().find("Only one transaction"), std::string::npos)
        << data->Error()->Description();
    EXPECT_FALSE(data->SqlExecSp("KxTest_Log", {{Variant("still outside")}}));
    data->RollbackTrans();
    EXPECT_EQ(logged(), 0);
    EXPECT_TRUE(data->SqlExecSp("KxTest_Log", {{Variant("after")}})) << data->Error()->Description();
    EXPECT_EQ(logged(), 1);
}

// The same procedure again refills the kept parameters by position; another procedure gets its
// own parameters, so the procedure named is the one that runs.
TEST_P(MDataAccessTest, KeptParametersFollowTheProcedureNamed) {
    auto data = openMDataAccess();
    std::vector<Variant> line{Variant(7), Variant(2), Variant(false)};
    auto list = refsTo(line);
    EXPECT_TRUE(data->SqlExecSpOut("KxTest_Outputs", list));
    EXPECT_TRUE(vb::CBool(line[2]));
    std::vector<Variant> next{Variant(8), Variant(3), Variant(false)};
    auto nextList = refsTo(next);
    EXPECT_TRUE(data->SqlExecSpOut("KXTEST_OUTPUTS", nextList)) << "the same procedure, in other case";
    EXPECT_TRUE(vb::CBool(next[2])) << "the output is read again from the refilled parameter";

    EXPECT_TRUE(data->SqlExecSp("KxTest_Log", {{Variant("logged")}}));
    EXPECT_EQ(logged(), 1) << "a different procedure runs, not the kept one";

    // A refill with more values than kept parameters fails; ParametersDelete starts afresh.
    EXPECT_FALSE(data->SqlExecSp("KxTest_Log", {{Variant("a"), Variant("b")}}));
    EXPECT_TRUE(data->ParametersDelete());
    EXPECT_TRUE(data->SqlExecSp("KxTest_Log", {{Variant("a"), Variant("b")}}));
    EXPECT_EQ(logged(), 2);

    // A refill without values sets only the first parameter, to 0.
    EXPECT_TRUE(data->ParametersDelete());
    ASSERT_TRUE(data->SqlExecSpRs("KxTest_Row", {{Variant(5), Variant("b")}}));
    const auto refilled = data->SqlExecSpRs("KxTest_Row", {});
    ASSERT_TRUE(refilled) << data->Error()->Description();
    EXPECT_EQ(vb::CLng(refilled->Collect(Variant(0))), 0);
    EXPECT_EQ(vb::CStr(refilled->Collect(Variant(1))), "b");

    // A refill accepts Null, which a build refuses.
    EXPECT_TRUE(data->ParametersDelete());
    EXPECT_FALSE(data->SqlExecSp("KxTest_Row", {{Variant::null()}}));
    EXPECT_EQ(data->Error()->Number(), 94);
    EXPECT_TRUE(data->ParametersDelete());
    std::int32_t identity = 0;
    EXPECT_TRUE(data->SqlExecSpID("KxTest_Row", identity, {{Variant(5)}}));
    EXPECT_TRUE(data->SqlExecSpID("KxTest_Row", identity, {{Variant::null()}}));
    EXPECT_EQ(identity, 0);
}

TEST_P(MDataAccessTest, NamedParametersGoWithTheStatement) {
    auto data = openMDataAccess();
    data->ParameterAdd("note", Variant("named"));
    data->ParameterAdd("note", Variant("ignored"));
    EXPECT_TRUE(data->ParametersDelete());
    data->ParameterAdd("note", Variant("named"));
    EXPECT_TRUE(data->SqlExecString("INSERT INTO KxTestLog (note) VALUES (?)"));
    EXPECT_EQ(logged(), 1);

    data->ParameterAdd("bad", Variant::null());
    EXPECT_EQ(data->Error()->Number(), 94);
    EXPECT_EQ(data->Error()->Location(), "MDataAccess::ParameterAdd ");

    EXPECT_TRUE(data->ParametersDelete());
    data->setCommandType(1);
    const auto notes = data->SqlExecStringRs("SELECT note FROM KxTestLog");
    ASSERT_TRUE(notes) << data->Error()->Description();
    EXPECT_EQ(vb::CStr(notes->Collect(Variant(0))), "named");
    EXPECT_EQ(data->SqlExecStringRs("SELECT note FROM KxTestLog WHERE note = 'none'"), nullptr);
    EXPECT_TRUE(data->Success() && data->NoRows());
}

TEST_P(MDataAccessTest, WithoutOrAfterTheConnection) {
    auto data = create<IMDataAccess>("MDataAccess");
    EXPECT_EQ(data->IsolationLevel(), 4096);
    EXPECT_FALSE(data->Prepared());
    data->setPrepared(true);
    EXPECT_FALSE(data->Prepared()) << "no kept command to hold it";
    data->BeginTrans();
    data->RollbackTrans();
    EXPECT_EQ(data->Error()->Number(), 0) << "transaction members record nothing";
    EXPECT_FALSE(data->SqlExecSp("KxTest_Log", {{Variant("x")}}));
    EXPECT_EQ(data->Error()->Number(), 91);
    EXPECT_FALSE(data->ParametersDelete());

    data->setConnString("Provider=SQLite;Data Source=/nonexistent/folder/x.db");
    EXPECT_FALSE(data->ConnectionOpen());
    EXPECT_TRUE(data->Error()->Location().starts_with("MDataAccess::ConnectionOpen ")) << data->Error()->Location();
    EXPECT_TRUE(data->ConnectionOpen("  " + db().connectionString() + "  ")) << "a given string is used trimmed";
    EXPECT_EQ(data->ConnString(), "Provider=SQLite;Data Source=/nonexistent/folder/x.db");
    EXPECT_FALSE(data->ConnectionClose());
    EXPECT_FALSE(data->SqlExecSp("KxTest_Log", {{Variant("x")}}));
    EXPECT_EQ(logged(), 0);

    // Clear keeps the connection, its transaction and the kept parameters.
    EXPECT_TRUE(data->ConnectionOpen(db().connectionString()));
    data->BeginTrans();
    EXPECT_TRUE(data->SqlExecSp("KxTest_Log", {{Variant("in")}}));
    EXPECT_TRUE(data->Clear());
    EXPECT_FALSE(data->Success());
    EXPECT_TRUE(data->SqlExecSp("KxTest_Log", {{Variant("again")}}));
    data->CommitTrans();
    EXPECT_EQ(logged(), 2);
}

TEST_P(MDataAccessTest, PublicSetError) {
    auto data = create<IMDataAccess>("MDataAccess");
    EXPECT_FALSE(data->SetError("X::Y", "12", "text", "src"));
    EXPECT_EQ(data->Error()->Number(), 12);
    EXPECT_EQ(data->Error()->Description(), "text");
    EXPECT_EQ(data->Error()->Location(), "X::Y src");
    data->SetError("A::B", "abc", "other", "s");
    EXPECT_EQ(data->Error()->Location(), "X::Y src") << "a number that is no number changes nothing";

    auto oracle = create<IMDataAccess>("MDataAccess", ";Extended Properties=ORACLE8");
    oracle->SetError("X::Y", "1", "[MERANT][Oracle]ORA-00942: table or view does not exist\nmore", "src");
    EXPECT_EQ(oracle->Error()->Description(), "table or view does not exist");
}

KX_INSTANTIATE_ENGINE_TESTS(MDataAccessTest);

}  // namespace
}  // namespace kx::test
