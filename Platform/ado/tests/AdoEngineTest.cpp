// The ADO objects on a real engine: every test runs once on SQLite and once on PostgreSQL.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>

#include "Platform/ado/AdoErrors.h"
#include "Platform/ado/Command.h"
#include "Platform/ado/Connection.h"
#include "Platform/ado/Field.h"
#include "Platform/ado/Fields.h"
#include "Platform/ado/IsoDate.h"
#include "Platform/ado/Parameter.h"
#include "Platform/ado/Parameters.h"
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/ado/ReadAhead.h"
#include "Platform/ado/Recordset.h"
#include "Platform/ado/SessionPool.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/ado/SqlTransaction.h"
#include "Platform/ado/postgres/PgSession.h"
#include "Platform/com/SafeArray.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbDate.h"
#include "Platform/com/VbString.h"
#include "Testing/RaisedError.h"
#include "Testing/TestDatabase.h"

namespace kx::ado {
namespace {

using kx::test::raisedError;
using test::errorTextOf;

const char* const kSchema = R"(
CREATE TABLE Item (
    ItemID INTEGER PRIMARY KEY,
    Name VARCHAR(40) NOT NULL UNIQUE,
    Price CURRENCY,
    Qty NUMERIC(19,4),
    Created TIMESTAMP,
    Active BOOLEAN,
    Notes TEXT,
    Small SMALLINT,
    Ratio DOUBLE PRECISION
);
INSERT INTO Item (ItemID, Name, Price, Qty) VALUES (1, 'Bolt', 0.25, 100);
INSERT INTO Item (ItemID, Name, Price, Qty) VALUES (2, 'Nut', 0.1, 250);
INSERT INTO Item (ItemID, Name, Price, Qty) VALUES (3, 'Washer', 0.05, 0);
)";

// Test procedures, written once over the session API.
void itemsFrom(ProcedureCall& call) {
    call.returnRows("SELECT ItemID, Name, Price FROM Item WHERE Price >= ? ORDER BY ItemID", {call.arg(0)});
}

// @P0 item, @P1 quantity to add, @P2 in-out: the new quantity, @P3 out: the item's name; returns 7.
void addStock(ProcedureCall& call) {
    call.execute("UPDATE Item SET Qty = Qty + ? WHERE ItemID = ?", {call.arg(1), call.arg(0)});
    const Variant qty = call.session().scalar("SELECT Qty FROM Item WHERE ItemID = ?", {call.arg(0)});
    if (qty.isNull()) call.raise("No item " + vb::CStr(call.arg(0)));
    call.setOutput(2, qty);
    call.setOutput(3, call.session().scalar("SELECT Name FROM Item WHERE ItemID = ?", {call.arg(0)}));
    call.setReturnValue(7);
}

// Two result sets, and the number of items as output @P1.
void twoSets(ProcedureCall& call) {
    call.returnRows("SELECT ItemID, Name FROM Item WHERE ItemID <= ? ORDER BY ItemID", {call.arg(0)});
    call.returnRows("SELECT COUNT(*) AS ItemCount, CURRENT_TIMESTAMP AS Now FROM Item", {},
                    {{"ItemCount", adInteger}, {"Now", adDBTimeStamp}});
    call.setOutput(1, call.session().scalar("SELECT COUNT(*) FROM Item"));
}

// @P0 item, @P1 its creation date, @P2 whether active: a new item.
void addItem(ProcedureCall& call) {
    call.execute("INSERT INTO Item (ItemID, Name, Created, Active) VALUES (?, ?, ?, ?)",
                 {call.arg(0), Variant("New " + vb::CStr(call.arg(0))), call.arg(1), call.arg(2)});
}

void failHalfWay(ProcedureCall& call) {
    call.execute("INSERT INTO Item (ItemID, Name) VALUES (?, 'Half')", {call.arg(0)});
    call.raise("Stopped half-way");
}

// @P0 1: the writes go unwaited, 0: each waits; @P1 what follows them: 0 a read of the quantities (their
// sum in @P2), 1 a write of a name taken and a read, 2 that write and a failure of the procedure's own,
// 3 that write last.
void writeThenRead(ProcedureCall& call) {
    const auto write = [&](std::string_view sql, const VariantList& values) {
        if (vb::CLng(call.arg(0)) == 1) return call.executeUnwaited(sql, values);
        call.execute(sql, values);
    };
    const std::int32_t then = vb::CLng(call.arg(1));
    write("UPDATE Item SET Qty = Qty + 1 WHERE ItemID = ?", {Variant(1)});
    write("UPDATE Item SET Qty = Qty + 1 WHERE ItemID IN (2, 3)", {});
    if (then > 0) write("INSERT INTO Item (ItemID, Name) VALUES (?, 'Bolt')", {Variant(9)});
    if (then == 2) call.raise("Stopped after the writes");
    if (then == 3) return;
    call.setOutput(2, call.session().scalar("SELECT SUM(Qty) FROM Item"));
}

// Reads that can be named ahead: an item's name, and a read of a table that does not exist.
AheadRead itemNameRead(const VariantList& values) { return {"SELECT Name FROM Item WHERE ItemID = ?", values}; }
AheadRead missingTableRead(const VariantList& values) {
    return {"SELECT Name FROM NoSuchTable WHERE ItemID = ?", values};
}

void itemName(ProcedureCall& call) {
    const AheadRead read = itemNameRead({call.arg(0)});
    call.returnRows(read.sql, read.values);
}

void missingTable(ProcedureCall& call) {
    const AheadRead read = missingTableRead({call.arg(0)});
    call.returnRows(read.sql, read.values);
}

KX_REGISTER_PROCEDURES(
    {{"Test_Item_Name", itemName, {{"@P0", adInteger}}, "", ProcedureAccess::Reads, itemNameRead},
     {"Test_Missing_Sel", missingTable, {{"@P0", adInteger}}, "", ProcedureAccess::Reads, missingTableRead},
     {"Test_Items_Lst", itemsFrom},
     {"Test_Write_Read",
      writeThenRead,
      {{"@P0", adInteger}, {"@P1", adInteger}, {"@P2", adDecimal, adParamInputOutput}}},
     {"Test_Stock_Upd",
      addStock,
      {{"Return", adInteger, adParamReturnValue},
       {"@P0", adInteger},
       {"@P1", adDecimal},
       {"@P2", adDecimal, adParamInputOutput},
       {"@P3", adVarWChar, adParamInputOutput, 40}}},
     {"Test_TwoSets", twoSets},
     {"Test_Item_Ins", addItem, {{"@P0", adInteger}, {"@P1", adDBTimeStamp}, {"@P2", adBoolean}}},
     {"Test_Fail", failHalfWay}});

class AdoEngine : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped()) return;
        db().createTables(kSchema);
        conn = db().connect();
    }

    std::shared_ptr<Command> command(const std::string& text, std::int32_t type) {
        auto cmd = std::make_shared<Command>();
        cmd->setConnection(conn);
        cmd->setCommandText(text);
        cmd->setCommandType(type);
        return cmd;
    }

    void add(Command& cmd, std::int32_t type, std::int32_t direction, std::int32_t size, const Variant& value) {
        cmd.Parameters()->Append(
            cmd.CreateParameter("@P" + std::to_string(cmd.Parameters()->Count()), type, direction, size, value));
    }

    std::shared_ptr<Recordset> query(const std::string& sql, std::int32_t location = adUseClient) {
        auto rs = std::make_shared<Recordset>();
        rs->setCursorLocation(location);
        rs->Open(Variant(sql), Variant(conn), adOpenStatic, adLockReadOnly, adCmdText);
        return rs;
    }

    std::int32_t count(const std::string& where = "1 = 1") {
        return vb::CLng(query("SELECT COUNT(*) AS N FROM Item WHERE " + where)->Collect(Variant(0)));
    }

    std::shared_ptr<Connection> conn;
};

// A value of another type than its procedure parameter declares is converted as the platform converts
// it, or refused with 13, the same on both engines (SQLite would store it as it came).
TEST_P(AdoEngine, ProcedureValuesTakeTheirDeclaredTypes) {
    const struct Case {
        Variant id, created, active;
        std::int32_t error;  // 0: stored
        const char* stored;  // Created as text, Active
    } cases[] = {
        {Variant(10), Variant(static_cast<short>(3)), Variant(-1), 0, "1900-01-02 00:00:00|True"},
        {Variant("11"), Variant("2026-05-01 08:30:00"), Variant("False"), 0, "2026-05-01 08:30:00|False"},
        {Variant(12.0), Variant(Date{46000.5}), Variant(true), 0, "2025-12-09 12:00:00|True"},
        {Variant(13), Variant("not a date"), Variant(true), vbErrTypeMismatch, ""},
        {Variant("x"), Variant(3), Variant(true), vbErrTypeMismatch, ""},
        {Variant(14), Variant(3), Variant("maybe"), vbErrTypeMismatch, ""},
    };
    for (const auto& c : cases) {
        auto call = command("Test_Item_Ins", adCmdStoredProc);
        Variant affected;
        const auto values = Variant(SafeArray::ofVariants({c.id, c.created, c.active}));
        if (c.error) {
            EXPECT_EQ(raisedError([&] { call->Execute(affected, values); }), c.error) << vb::CStr(c.id);
            continue;
        }
        call->Execute(affected, values);
        auto rs = query("SELECT Created, Active FROM Item WHERE ItemID = " + vb::CStr(vb::CLng(c.id)));
        ASSERT_FALSE(rs->Eof()) << vb::CStr(c.id);
        EXPECT_EQ(IsoDate::format(vb::CDate(rs->Collect(Variant("Created")))) + "|" +
                      vb::CStr(rs->Collect(Variant("Active"))),
                  c.stored)
            << vb::CStr(c.id);
    }
    EXPECT_EQ(count("ItemID >= 13"), 0) << "a refused value stores nothing";
}

TEST_P(AdoEngine, ValuesComeBackAsTheDeclaredTypes) {
    const std::string notes = vb::String(100000, 'x') + "\xC3\xA9";  // long text, ending in a non-ASCII letter
    auto insert = command(
        "INSERT INTO Item (ItemID, Name, Price, Qty, Created, Active, Notes, Small, Ratio) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        adCmdText);
    add(*insert, adInteger, adParamInput, 4, Variant(10));
    add(*insert, adVarWChar, adParamInput, 40, Variant("Gear"));
    add(*insert, adCurrency, adParamInput, 8, Variant(Currency{12345678912}));
    add(*insert, adDecimal, adParamInput, 20, Variant(*Decimal::parse("-98765432109.8765")));
    add(*insert, adDBTimeStamp, adParamInput, 16,
        Variant(Date{vb::DateSerial(2026, 3, 1).value + vb::TimeSerial(14, 5, 9).value}));
    add(*insert, adBoolean, adParamInput, 2, Variant(true));
    add(*insert, adLongVarWChar, adParamInput, 200000, Variant(notes));
    add(*insert, adSmallInt, adParamInput, 2, Variant(short{12}));
    add(*insert, adDouble, adParamInput, 8, Variant(0.125));
    insert->Parameters()->Item(Variant(3))->setPrecision(19);
    insert->Parameters()->Item(Variant(3))->setNumericScale(4);
    Variant affected;
    insert->Execute(affected, Variant::missing(), adCmdText | adExecuteNoRecords);
    EXPECT_EQ(vb::CLng(affected), 1);

    auto rs =
        query("SELECT ItemID, Name, Price, Qty, Created, Active, Notes, Small, Ratio FROM Item ORDER BY ItemID DESC");
    struct Case {
        const char* field;
        std::int32_t type;
        std::uint16_t vt;
        std::string text;
    } cases[] = {
        {"ItemID", adInteger, vtI4, "10"},
        {"Name", adVarWChar, vtString, "Gear"},
        {"Price", adCurrency, vtCurrency, "1234567.8912"},
        {"Qty", adNumeric, vtDecimal, "-98765432109.8765"},
        {"Created", adDBTimeStamp, vtDate, "3/1/2026 2:05:09 PM"},
        {"Active", adBoolean, vtBool, "True"},
        {"Notes", adLongVarWChar, vtString, notes},
        {"Small", adSmallInt, vtI2, "12"},
        {"Ratio", adDouble, vtR8, "0.125"},
    };
    for (const auto& c : cases) {
        const auto field = rs->Fields()->Item(Variant(c.field));
        EXPECT_EQ(field->Type(), c.type) << c.field;
        const Variant value = field->Value();
        EXPECT_EQ(value.vt(), c.vt) << c.field;
        EXPECT_EQ(vb::CStr(value), c.text) << c.field;
    }
    EXPECT_EQ(rs->Fields()->Item(Variant("Name"))->DefinedSize(), 40);
    EXPECT_EQ(rs->Fields()->Item(Variant("Qty"))->Precision(), 19);
    EXPECT_EQ(rs->Fields()->Item(Variant("Qty"))->NumericScale(), 4);
    rs->MoveLast();
    EXPECT_TRUE(rs->Collect(Variant("Created")).isNull()) << "SQL NULL comes back as Null";
    EXPECT_TRUE(rs->Collect(Variant("Active")).isNull());
}

TEST_P(AdoEngine, TextCommandsBindMarkersInOrder) {
    auto select = command("SELECT Name FROM Item WHERE ItemID = ? OR Name = ? ORDER BY ItemID", adCmdText);
    Variant affected;
    auto rs = select->Execute(affected, Variant(SafeArray::ofVariants({Variant(1), Variant("Washer")})));
    EXPECT_EQ(vb::CStr(rs->Collect(Variant("Name"))), "Bolt");
    rs->MoveNext();
    EXPECT_EQ(vb::CStr(rs->Collect(Variant("Name"))), "Washer");

    auto byString = std::make_shared<Recordset>();
    byString->Open(Variant("SELECT COUNT(*) AS N FROM Item"), Variant(db().connectionString()));
    EXPECT_EQ(vb::CLng(byString->Collect(Variant("N"))), 3) << "opened on a connection string";
    EXPECT_NE(objectAs<Connection>(byString->ActiveConnection()), conn);

    auto missing = command("SELECT Name FROM Item WHERE ItemID = ? AND Name = ?", adCmdText);
    add(*missing, adInteger, adParamInput, 4, Variant(1));
    EXPECT_EQ(raisedError([&] { missing->Execute(affected); }), kProviderMissingParameters);
}

TEST_P(AdoEngine, TransactionsCommitRollBackAndEndWithTheConnection) {
    Variant affected;
    conn->BeginTrans();
    conn->Execute("DELETE FROM Item WHERE ItemID = 1", affected);
    conn->RollbackTrans();
    EXPECT_EQ(count(), 3) << "rollback undoes";

    EXPECT_EQ(conn->BeginTrans(), 1);
    conn->Execute("DELETE FROM Item WHERE ItemID = 1", affected);
    EXPECT_EQ(raisedError([&] { conn->BeginTrans(); }), kProviderTransactionActive);
    EXPECT_EQ(raisedError([&] { conn->Close(); }), adErrInTransaction);
    conn->CommitTrans();
    EXPECT_EQ(count(), 2) << "commit keeps";

    EXPECT_EQ(raisedError([&] { conn->CommitTrans(); }), kProviderNoTransaction);
    EXPECT_EQ(raisedError([&] { conn->RollbackTrans(); }), kProviderNoTransaction);

    {
        auto other = db().connect();
        other->BeginTrans();
        other->Execute("DELETE FROM Item", affected);
    }  // released without commit
    EXPECT_EQ(count(), 2) << "a connection that ends inside a transaction rolls it back";
}

// On PostgreSQL a transaction's BEGIN and its savepoints travel with the next statement; what they ask
// for still holds from that statement on, and a transaction or scope that ran nothing leaves nothing.
TEST_P(AdoEngine, TransactionControlHoldsFromTheNextStatement) {
    SqlSession& session = conn->session();
    session.begin(adXactSerializable);
    EXPECT_TRUE(session.inTransaction());
    if (engine() == test::Engine::PostgreSQL) {
        EXPECT_EQ(vb::CStr(session.scalar("SHOW transaction_isolation")), "serializable");
    }
    session.commit();
    EXPECT_FALSE(session.inTransaction());

    for (const bool commit : {true, false}) {
        session.begin(adXactReadCommitted);
        {
            SqlTransaction empty(session);
            empty.commit();
        }
        { SqlTransaction abandoned(session); }
        commit ? session.commit() : session.rollback();
        EXPECT_FALSE(session.inTransaction()) << commit;
    }

    {
        SqlTransaction outer(session);
        session.execute("UPDATE Item SET Qty = 7 WHERE ItemID = 1");
        {
            SqlTransaction inner(session);
            session.execute("UPDATE Item SET Qty = 7 WHERE ItemID = 2");
        }  // left without commit: its work is undone, the outer scope's kept
        {
            SqlTransaction failing(session);
            EXPECT_EQ(raisedError([&] { session.execute("INSERT INTO Item (ItemID, Name) VALUES (1, 'Again')"); }),
                      kProviderIntegrityViolation);
        }
        session.execute("UPDATE Item SET Qty = 7 WHERE ItemID = 3");
        outer.commit();
    }
    EXPECT_EQ(count("Qty = 7"), 2);

    session.begin(adXactReadCommitted);
    EXPECT_EQ(raisedError([&] { session.execute("INSERT INTO Item (ItemID, Name) VALUES (1, 'Again')"); }),
              kProviderIntegrityViolation);
    EXPECT_TRUE(session.inTransaction()) << "a failed first statement still opened the transaction";
    session.rollback();
    EXPECT_FALSE(session.inTransaction());
    EXPECT_EQ(count(), 3);
}

// On PostgreSQL transaction control, a local setting and the clock read go by names prepared in the
// pipeline they travel in, from their second time on: no round trip more, and the server parses them
// once per session. A name the server forgot fails its transaction once and is prepared afresh.
TEST_P(AdoEngine, TransactionControlGoesByNamesPreparedOnTheWay) {
    if (engine() != test::Engine::PostgreSQL) return;
    conn->Close();
    SessionPool::instance().clear();
    conn = db().connect();
    SqlSession& session = conn->session();
    auto other = db().connect();
    const auto transaction = [&](int qty) {
        session.begin(adXactReadCommitted);
        try {
            SqlTransaction scope(session);
            session.executeBatch("SET LOCAL statement_timeout = 4321", {});
            session.control("SELECT pg_advisory_xact_lock(-7, " + std::to_string(qty) + ")");
            session.execute("UPDATE Item SET Qty = ? WHERE ItemID = 1", {Variant(qty)});
            EXPECT_EQ(vb::CStr(session.scalar("SHOW statement_timeout")), "4321ms");
            EXPECT_FALSE(vb::CBool(other->session().scalar("SELECT pg_try_advisory_xact_lock(-7, ?)", {Variant(qty)})));
            EXPECT_GT(vb::CDate(session.currentTime()).value, 46000.0);
            scope.commit();
            session.commit();
        } catch (...) {
            session.rollback();
            throw;
        }
    };
    std::vector<std::uint64_t> trips;
    for (int i = 0; i < 4; ++i) {
        const std::uint64_t before = PgSession::roundTrips();
        transaction(10 + i);
        trips.push_back(PgSession::roundTrips() - before);
    }
    // The statements run by text are prepared at their second run, a round trip of their own.
    EXPECT_EQ(trips[2], trips[3]);
    EXPECT_LE(trips[3], trips[0]);
    const ResultSet prepared =
        session.query("SELECT statement FROM pg_prepared_statements WHERE name LIKE 'kx_piped_%'");
    std::set<std::string> texts;
    for (const auto row : prepared.rowSet->rows) texts.insert(vb::CStr(row[0]));
    EXPECT_EQ(texts, (std::set<std::string>{"BEGIN ISOLATION LEVEL READ COMMITTED", "SELECT CURRENT_TIMESTAMP",
                                            "SAVEPOINT kx_scope_0", "SET LOCAL statement_timeout = 4321",
                                            "SELECT pg_advisory_xact_lock($1, $2)"}));

    session.executeScript("DEALLOCATE ALL");
    EXPECT_EQ(raisedError([&] { transaction(20); }), kProviderCommandError);
    EXPECT_EQ(count("Qty = 20"), 0);
    for (const int qty : {21, 22}) {
        transaction(qty);
        EXPECT_EQ(count("Qty = " + std::to_string(qty)), 1);
    }
}

// The time PostgreSQL reads with a transaction's BEGIN stands for the whole transaction, as the server's
// CURRENT_TIMESTAMP does; outside a transaction and on SQLite every answer is read anew.
TEST_P(AdoEngine, CurrentTimeIsTheServersClockOfTheMoment) {
    SqlSession& session = conn->session();
    const auto server = [&] { return vb::CDate(session.scalar("SELECT CURRENT_TIMESTAMP")).value; };
    const auto current = [&] { return vb::CDate(session.currentTime()).value; };
    EXPECT_GT(current(), 46000.0);
    if (engine() != test::Engine::PostgreSQL) return;

    double before = current();
    for (const bool timeFirst : {true, false}) {
        session.begin(adXactReadCommitted);
        if (!timeFirst) session.execute("UPDATE Item SET Qty = Qty WHERE ItemID = 1");
        const double started = current();
        session.execute("SELECT pg_sleep(0.02)");
        EXPECT_EQ(current(), started) << timeFirst;
        EXPECT_EQ(server(), started) << timeFirst;
        EXPECT_GT(started, before) << timeFirst;
        timeFirst ? session.commit() : session.rollback();
        before = started;
    }
    session.execute("SELECT pg_sleep(0.02)");
    EXPECT_GT(current(), before) << "outside a transaction the clock moves on";
}

// PostgreSQL sends a SET LOCAL with the transaction's next statement.
TEST_P(AdoEngine, ALocalSettingHoldsForTheRestOfItsTransaction) {
    if (engine() != test::Engine::PostgreSQL) return;
    Variant affected;
    const auto timeout = [&] { return vb::CStr(conn->session().scalar("SHOW statement_timeout")); };
    const std::string before = timeout();
    conn->BeginTrans();
    conn->Execute("SET LOCAL statement_timeout = 4321", affected);
    EXPECT_EQ(timeout(), "4321ms");
    conn->CommitTrans();
    EXPECT_EQ(timeout(), before);

    conn->BeginTrans();
    conn->Execute("UPDATE Item SET Qty = 9 WHERE ItemID = 1", affected);
    EXPECT_NE(raisedError([&] {
                  conn->Execute("SET LOCAL statement_timeout = 'soon'", affected);
                  conn->Execute("UPDATE Item SET Qty = 9 WHERE ItemID = 2", affected);
              }),
              0)
        << "a refused setting is raised by the next statement at the latest";
    conn->RollbackTrans();
    EXPECT_EQ(count("Qty = 9"), 0);
    EXPECT_EQ(timeout(), before);
}

// On PostgreSQL the COMMIT of a transaction that only read goes without waiting for the server, whose
// answer the session takes before its next statement; one that wrote, locked, called a function that
// might write or ran serializable waits for its answer, as before.
TEST_P(AdoEngine, OnlyATransactionThatReadCommitsWithoutWaiting) {
    if (engine() != test::Engine::PostgreSQL) return;
    SqlSession& session = conn->session();
    const auto read = [&] { session.query("SELECT Name FROM Item WHERE ItemID = ?", {Variant(1)}); };
    struct Case {
        const char* what;
        std::int32_t isolation;
        std::function<void()> body;
        bool waits;
    } cases[] = {
        {"reads", adXactReadCommitted, read, false},
        {"reads in a scope, with a local setting", adXactReadUncommitted,
         [&] {
             session.executeBatch("SET LOCAL statement_timeout = 4321", {});
             SqlTransaction scope(session);
             read();
             scope.commit();
         },
         false},
        {"writes", adXactReadCommitted, [&] { session.execute("UPDATE Item SET Qty = Qty + 1 WHERE ItemID = 1"); },
         true},
        {"locks rows", adXactReadCommitted, [&] { session.query("SELECT Name FROM Item FOR UPDATE"); }, true},
        {"calls a function it does not know", adXactReadCommitted, [&] { session.scalar("SELECT pg_sleep(0)"); }, true},
        {"reads serializable", adXactSerializable, read, true},
    };
    const Variant timeout = session.scalar("SHOW statement_timeout");
    for (const auto& c : cases) {
        session.begin(c.isolation);
        c.body();
        const std::uint64_t before = PgSession::roundTrips();
        session.commit();
        EXPECT_EQ(PgSession::roundTrips() - before, c.waits ? 1u : 0u) << c.what;
        EXPECT_FALSE(session.inTransaction()) << c.what;
        EXPECT_EQ(vb::CStr(session.scalar("SHOW statement_timeout")), vb::CStr(timeout)) << c.what;
    }
    EXPECT_EQ(count("Qty = 101"), 1) << "the write was committed";

    // A session whose commit is still unanswered goes back to the pool and serves the next connection.
    const Variant server = session.scalar("SELECT pg_backend_pid()");
    session.begin(adXactReadCommitted);
    read();
    session.commit();
    conn->Close();
    conn = db().connect();
    EXPECT_EQ(vb::CLng(conn->session().scalar("SELECT pg_backend_pid()")), vb::CLng(server));
    EXPECT_EQ(count(), 3);
}

// Writes a procedure sends unwaited count, read back and fail as writes that wait: the same records
// affected and rows, the same error (number and text) for the call, nothing of the call kept; on
// PostgreSQL they travel with the procedure's next statement.
TEST_P(AdoEngine, WritesSentUnwaitedActAsWritesThatWait) {
    struct Outcome {
        std::string error;
        std::int32_t affected = 0;
        std::string sum, stored;
        std::uint64_t trips = 0;
    };
    const auto run = [&](std::int32_t unwaited, std::int32_t then) {
        auto call = command("Test_Write_Read", adCmdStoredProc);
        call->Parameters()->Refresh();
        Outcome outcome;
        const std::uint64_t before = PgSession::roundTrips();
        Variant affected;
        try {
            call->Execute(affected, Variant(SafeArray::ofVariants({Variant(unwaited), Variant(then), Variant(0)})));
            outcome.affected = vb::CLng(affected);
            outcome.sum = vb::CStr(call->Parameters()->Item(Variant(2))->Value());
        } catch (const ComError& e) {
            outcome.error = std::to_string(e.number()) + " " + e.source() + ": " + e.description();
        }
        outcome.trips = PgSession::roundTrips() - before;
        outcome.stored = vb::CStr(query("SELECT SUM(Qty) AS S FROM Item")->Collect(Variant(0)));
        return outcome;
    };
    run(0, 0);  // each text is prepared on the server at its second run
    run(1, 0);
    for (const std::int32_t then : {0, 1, 2, 3}) {
        const Outcome waited = run(0, then);
        const std::string afterWaited = waited.stored;
        const Outcome unwaited = run(1, then);
        const std::string what = "then " + std::to_string(then);
        EXPECT_EQ(unwaited.error, waited.error) << what;
        EXPECT_EQ(unwaited.affected, waited.affected) << what;
        if (then == 0) {
            EXPECT_TRUE(waited.error.empty()) << waited.error;
            EXPECT_EQ(waited.affected, 3);
            EXPECT_EQ(waited.sum, waited.stored);
            EXPECT_EQ(unwaited.sum, unwaited.stored);
            EXPECT_EQ(vb::CDbl(unwaited.stored) - vb::CDbl(afterWaited), 3.0) << "the unwaited writes were kept";
        } else {
            EXPECT_FALSE(waited.error.empty()) << what;
            EXPECT_EQ(unwaited.stored, afterWaited) << what << ": nothing of the failed call is kept";
        }
        if (engine() == test::Engine::PostgreSQL && then == 0) {
            EXPECT_EQ(unwaited.trips + 2, waited.trips) << "two writes went with the read";
        }
    }
    EXPECT_EQ(count(), 3);
}

// A read named ahead answers as the read made then: taken along by the next statement outside a
// transaction (one round trip fewer on PostgreSQL), its answer given only to the very next statement while
// the name lives and only when it is the same read; otherwise, and on SQLite, the read runs as always,
// seeing what was written meanwhile, and a read that fails raises its own error without touching the
// statement that took it along.
TEST_P(AdoEngine, ReadsNamedAheadAnswerAsTheReadMadeThen) {
    // Sessions of their own, whose statements the server forgets none of in between (which would cost
    // a round trip of its own).
    conn->Close();
    SessionPool::instance().clear();
    conn = db().connect();
    auto writer = db().connect();
    SqlSession& session = conn->session();
    const auto answer = [&](const char* procedure, std::int32_t id) {
        auto call = command(procedure, adCmdStoredProc);
        call->Parameters()->Refresh();
        Variant affected;
        try {
            return vb::CStr(
                call->Execute(affected, Variant(SafeArray::ofVariants({Variant(id)})))->Collect(Variant(0)));
        } catch (const ComError& e) {
            return std::to_string(e.number()) + " " + e.source() + ": " + e.description();
        }
    };
    const auto rename = [&](const char* name) {
        writer->session().execute("UPDATE Item SET Name = ? WHERE ItemID = 1", {Variant(std::string(name))});
    };
    struct Case {
        const char* what;
        const char* procedure;
        std::int32_t named, asked;
        bool inTransaction, otherStatement, scopeEnds;
        const char* renamed;  // written by another session after the first statement
        bool saves;           // a round trip fewer on PostgreSQL
    } cases[] = {
        {"the next statement", "Test_Item_Name", 1, 1, false, false, false, nullptr, true},
        {"other values", "Test_Item_Name", 1, 2, false, false, false, nullptr, false},
        {"another statement between", "Test_Item_Name", 1, 1, false, true, false, "Bolt B", false},
        {"the name ended", "Test_Item_Name", 1, 1, false, false, true, "Bolt C", false},
        {"in a transaction", "Test_Item_Name", 1, 1, true, false, false, nullptr, false},
        {"a read that fails", "Test_Missing_Sel", 1, 1, false, false, false, nullptr, false},
    };
    for (const auto& c : cases) {
        std::uint64_t plainTrips = 0;
        // Plain three times: a text is prepared on the server at its second run, which costs a round trip
        // of its own, so the third is the one the read named ahead compares with. Named ahead twice: the
        // second time it goes by a name prepared in its own pipeline segment.
        for (const bool ahead : {false, false, false, true, true}) {
            rename("Bolt");
            session.scalar("SELECT 1");  // takes the answer of a commit sent without waiting, if any
            const std::uint64_t before = PgSession::roundTrips();
            std::optional<ReadAhead> named;
            if (ahead) named.emplace(c.procedure, VariantList{Variant(c.named)});
            if (c.inTransaction) session.begin(adXactReadCommitted);
            const std::string first = vb::CStr(session.scalar("SELECT Price FROM Item WHERE ItemID = ?", {Variant(2)}));
            if (c.renamed) rename(c.renamed);
            if (c.otherStatement) session.scalar("SELECT COUNT(*) FROM Item");
            if (c.scopeEnds) named.reset();
            const std::string read = answer(c.procedure, c.asked);
            if (c.inTransaction) session.commit();
            const std::uint64_t trips = PgSession::roundTrips() - before;
            named.reset();
            const std::string plain = answer(c.procedure, c.asked);  // the same read made afresh
            const std::string what = std::string(c.what) + (ahead ? ", named ahead" : "");
            EXPECT_EQ(first, "0.1") << what;
            EXPECT_EQ(read, plain) << what;
            if (!ahead) {
                plainTrips = trips;
            } else if (engine() == test::Engine::PostgreSQL) {
                EXPECT_EQ(trips + (c.saves ? 1 : 0), plainTrips) << what;
            }
        }
    }
    EXPECT_EQ(answer("Test_Item_Name", 1), "Bolt");
    EXPECT_NE(vb::LCase(answer("Test_Missing_Sel", 1)).find("nosuchtable"), std::string::npos);
}

// On PostgreSQL a statement's fields are described again when its result changes shape (a table made
// anew with another type) or a spelling was learned since, and taken as they were otherwise.
TEST_P(AdoEngine, FieldsFollowTheShapeOfEachResult) {
    if (engine() != test::Engine::PostgreSQL) return;
    SqlSession& session = conn->session();
    session.executeBatch("CREATE TABLE Reshaped (lowname INTEGER)", {});
    session.execute("INSERT INTO Reshaped (lowname) VALUES (?)", {Variant(4)});
    const auto field = [&] {
        const ResultSet read = session.query("SELECT * FROM Reshaped", {});
        return read.rowSet->fields.at(0).name + " " + std::to_string(read.rowSet->fields.at(0).type);
    };
    const std::string integer = "lowname " + std::to_string(adInteger);
    EXPECT_EQ(field(), integer);
    EXPECT_EQ(field(), integer) << "the second run, prepared on the server";
    EXPECT_EQ(field(), integer) << "the third, from the fields kept";
    session.executeBatch("DROP TABLE Reshaped; CREATE TABLE Reshaped (lowname VARCHAR(10))", {});
    session.execute("INSERT INTO Reshaped (lowname) VALUES (?)", {Variant("x")});
    EXPECT_EQ(field(), "lowname " + std::to_string(adVarWChar)) << "the table made anew";
    PgSession::learnSpellings("CREATE TABLE Reshaped (LowName VARCHAR(10))");
    EXPECT_EQ(field(), "LowName " + std::to_string(adVarWChar)) << "a spelling learned since";
}

// SQLite splits text into the full-text index's words for SQL: folded case and accents, separators
// dropped, JSON-quoted, and a missing text has none.
TEST_P(AdoEngine, FullTextWordsAreTheIndexsWords) {
    if (engine() != test::Engine::SQLite) return;
    SqlSession& session = conn->session();
    session.execute("CREATE VIRTUAL TABLE Words USING fts5(Body)");
    const struct {
        Variant text;
        const char* words;
    } cases[] = {
        {Variant("Caf\u00e9-Table, x2 1.5"), R"(["cafe","table","x2","1","5"])"},
        {Variant("A \"quoted\" \\ back"), R"(["a","quoted","back"])"},
        {Variant("  ..  "), "[]"},
        {Variant::null(), "[]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vb::CStr(session.scalar("SELECT fts_words(?)", {c.text})), c.words);
        if (c.text.isNull()) continue;
        session.execute("DELETE FROM Words");
        session.execute("INSERT INTO Words (Body) VALUES (?)", {c.text});
        const Variant indexed = session.scalar(
            "SELECT count(*) FROM json_each(fts_words(?)) w WHERE EXISTS (SELECT 1 FROM Words WHERE Words MATCH "
            "'\"' || w.value || '\"')",
            {c.text});
        EXPECT_EQ(vb::CLng(indexed), vb::CLng(session.scalar("SELECT json_array_length(fts_words(?))", {c.text})))
            << "every word is one the index finds";
    }
}

TEST_P(AdoEngine, AFailedStatementLeavesTheTransactionUsable) {
    Variant affected;
    conn->BeginTrans();
    conn->Execute("UPDATE Item SET Qty = 1 WHERE ItemID = 1", affected);
    EXPECT_EQ(raisedError([&] { conn->Execute("INSERT INTO Item (ItemID, Name) VALUES (2, 'Nut')", affected); }),
              kProviderIntegrityViolation);
    conn->Execute("UPDATE Item SET Qty = 2 WHERE ItemID = 2", affected);
    conn->CommitTrans();
    EXPECT_EQ(count("Qty < 3"), 3);
}

TEST_P(AdoEngine, ProcedureWithInputOutputParametersAndReturnValue) {
    auto call = command("test_stock_upd", adCmdStoredProc);  // names match without regard to case
    add(*call, adInteger, adParamReturnValue, 4, Variant());
    add(*call, adInteger, adParamInput, 4, Variant(2));
    add(*call, adDecimal, adParamInput, 20, Variant(*Decimal::parse("5.5")));
    add(*call, adDecimal, adParamInputOutput, 20, Variant(Decimal()));
    add(*call, adVarWChar, adParamInputOutput, 2, Variant("  "));
    Variant affected;
    call->Execute(affected, Variant::missing(), adCmdStoredProc | adExecuteNoRecords);
    const auto& p = *call->Parameters();
    EXPECT_EQ(vb::CLng(p.Item(Variant(0))->Value()), 7);
    EXPECT_EQ(vb::CStr(p.Item(Variant(3))->Value()), "255.5");
    EXPECT_EQ(vb::CStr(p.Item(Variant(4))->Value()), "Nu") << "text output is cut to the parameter's size";
    EXPECT_EQ(vb::CLng(affected), 1);
    EXPECT_EQ(count("Qty = 255.5"), 1);

    p.Item(Variant(1))->setValue(Variant(42));
    EXPECT_EQ(errorTextOf([&] { call->Execute(affected); }), "No item 42");

    auto described = command("Test_Stock_Upd", adCmdStoredProc);
    described->Parameters()->Refresh();
    ASSERT_EQ(described->Parameters()->Count(), 5);
    EXPECT_EQ(described->Parameters()->Item(Variant("@P2"))->Direction(), adParamInputOutput);
    EXPECT_EQ(described->Parameters()->Item(Variant(4))->Size(), 40);
}

TEST_P(AdoEngine, ProcedureWithTwoResultSets) {
    auto call = command("Test_TwoSets", adCmdStoredProc);
    add(*call, adInteger, adParamInput, 4, Variant(2));
    add(*call, adInteger, adParamInputOutput, 4, Variant(0));
    auto rs = std::make_shared<Recordset>();
    rs->Open(Variant(call), Variant::missing(), adOpenForwardOnly, adLockReadOnly, adCmdStoredProc);
    EXPECT_EQ(vb::CStr(rs->Collect(Variant("Name"))), "Bolt");
    Variant affected;
    auto second = rs->NextRecordset(affected);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(rs->State(), adStateClosed);
    EXPECT_EQ(second->Fields()->Item(Variant(0))->Type(), adInteger);
    EXPECT_EQ(vb::CLng(second->Collect(Variant("ItemCount"))), 3);
    EXPECT_EQ(second->Collect(Variant("Now")).vt(), vtDate) << "a computed column typed by the procedure";
    EXPECT_EQ(second->NextRecordset(affected), nullptr);
    EXPECT_EQ(vb::CLng(call->Parameters()->Item(Variant(1))->Value()), 3);
}

TEST_P(AdoEngine, ProcedureFailureUndoesItsWorkAndKeepsTheTransaction) {
    Variant affected;
    auto unknown = command("No_Such_Proc", adCmdStoredProc);
    EXPECT_EQ(errorTextOf([&] { unknown->Execute(affected); }), "Could not find stored procedure 'No_Such_Proc'.");

    conn->BeginTrans();
    conn->Execute("UPDATE Item SET Qty = 9 WHERE ItemID = 1", affected);
    auto fail = command("Test_Fail", adCmdStoredProc);
    add(*fail, adInteger, adParamInput, 4, Variant(50));
    EXPECT_EQ(raisedError([&] { fail->Execute(affected); }), kProviderCommandError);
    conn->Execute("UPDATE Item SET Qty = 9 WHERE ItemID = 2", affected);
    conn->CommitTrans();
    EXPECT_EQ(count("Qty = 9"), 2);
    EXPECT_EQ(count("Name = 'Half'"), 0);

    auto items = command("Test_Items_Lst", adCmdStoredProc);
    EXPECT_NE(errorTextOf([&] { items->Execute(affected); }).find("expects parameter '@P0'"), std::string::npos);
}

TEST_P(AdoEngine, ResultsThatAreNoRowSetsGiveClosedRecordsets) {
    Variant affected;
    auto rs = conn->Execute("UPDATE Item SET Qty = 0", affected);
    EXPECT_EQ(vb::CLng(affected), 3);
    EXPECT_EQ(rs->State(), adStateClosed);
    EXPECT_EQ(raisedError([&] { rs->Bof(); }), adErrObjectClosed);
    EXPECT_EQ(raisedError([&] { rs->Eof(); }), adErrObjectClosed);
    EXPECT_EQ(conn->Execute("DELETE FROM Item WHERE ItemID = 3", affected, adCmdText | adExecuteNoRecords), nullptr);

    auto batch = std::make_shared<Recordset>();
    batch->Open(Variant("UPDATE Item SET Qty = 5 WHERE ItemID = 1; SELECT Qty FROM Item WHERE ItemID = 1"),
                Variant(conn));
    EXPECT_EQ(batch->State(), adStateClosed);
    auto rows = batch->NextRecordset(affected);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(vb::CLng(rows->Collect(Variant("Qty"))), 5);
}

TEST_P(AdoEngine, RecordCountFollowsTheCursor) {
    struct Case {
        std::int32_t location, cursorType, count, cursorAfterOpen;
    } cases[] = {
        {adUseServer, adOpenForwardOnly, -1, adOpenForwardOnly},
        {adUseServer, adOpenStatic, 3, adOpenStatic},
        {adUseServer, adOpenKeyset, 3, adOpenKeyset},
        {adUseServer, adOpenDynamic, -1, adOpenDynamic},
        {adUseClient, adOpenForwardOnly, 3, adOpenStatic},
        {adUseClient, adOpenDynamic, 3, adOpenStatic},
    };
    for (const auto& c : cases) {
        auto rs = std::make_shared<Recordset>();
        rs->setCursorLocation(c.location);
        rs->Open(Variant("SELECT ItemID FROM Item"), Variant(conn), c.cursorType);
        EXPECT_EQ(rs->RecordCount(), c.count) << c.location << "/" << c.cursorType;
        EXPECT_EQ(rs->CursorType(), c.cursorAfterOpen) << c.location << "/" << c.cursorType;
    }
    auto forward = query("SELECT ItemID FROM Item", adUseServer);
    forward->Close();
    forward->Open(Variant("SELECT ItemID FROM Item"), Variant(conn), adOpenForwardOnly);
    EXPECT_EQ(raisedError([&] { forward->AbsolutePosition(); }), adErrFeatureNotAvailable);
    forward->MoveNext();
    EXPECT_NE(raisedError([&] { forward->MovePrevious(); }), 0);
    forward->MoveFirst();  // allowed: the command is read again from the start
    EXPECT_EQ(vb::CLng(forward->Collect(Variant(0))), 1);
}

TEST_P(AdoEngine, RecordsetsStayReadableAfterTheirConnectionMovesOn) {
    auto openOnCall = [&] {
        // As the per-call executor does: its own connection and command, released before returning.
        auto own = db().connect();
        own->setCursorLocation(adUseClient);
        auto cmd = std::make_shared<Command>();
        cmd->setConnection(own);
        cmd->setCommandText("Test_Items_Lst");
        cmd->setCommandType(adCmdStoredProc);
        cmd->Parameters()->Append(cmd->CreateParameter("@P0", adCurrency, adParamInput, 8, Variant(Currency{1000})));
        auto rs = std::make_shared<Recordset>();
        rs->Open(Variant(cmd), Variant::missing(), adOpenStatic, adLockReadOnly, adCmdStoredProc);
        return rs;
    };
    auto rs = openOnCall();
    EXPECT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(objectAs<Connection>(rs->ActiveConnection())->State(), adStateOpen)
        << "the recordset keeps its connection";

    conn->BeginTrans();
    auto inTransaction = query("SELECT Name FROM Item ORDER BY ItemID");
    Variant affected;
    conn->Execute("DELETE FROM Item", affected);
    conn->RollbackTrans();
    EXPECT_EQ(inTransaction->RecordCount(), 3);
    EXPECT_EQ(vb::CStr(inTransaction->Collect(Variant("Name"))), "Bolt");

    conn->Close();
    EXPECT_EQ(raisedError([&] { inTransaction->Bof(); }), adErrObjectClosed)
        << "closing the connection closes its recordsets";
}

// A session reuses the statements it runs again and again (SQLite keeps them prepared, the server
// prepares them on PostgreSQL): each use starts without values, two uses of one text at once stay apart,
// a table made anew is read as it is now, and statements the server was told to forget are made again.
TEST_P(AdoEngine, RepeatedStatementsStartAfreshAndFollowTheSchema) {
    SqlSession& session = conn->session();
    constexpr const char* echo = "SELECT CAST(? AS INTEGER) AS V";
    {
        auto first = session.prepare(echo);
        first->bind(0, Variant(5));
        ASSERT_TRUE(first->step());
        auto second = session.prepare(echo);
        second->bind(0, Variant(7));
        ASSERT_TRUE(second->step());
        EXPECT_EQ(vb::CLng(first->value(0)), 5);
        EXPECT_EQ(vb::CLng(second->value(0)), 7);
    }
    auto again = session.prepare(echo);
    ASSERT_TRUE(again->step());
    EXPECT_TRUE(again->value(0).isNull());

    constexpr const char* all = "SELECT * FROM Shape WHERE ShapeID = ?";
    session.executeScript("CREATE TABLE Shape (ShapeID INTEGER PRIMARY KEY, Name VARCHAR(20))");
    session.execute("INSERT INTO Shape (ShapeID, Name) VALUES (1, 'disc')");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(session.query(all, {Variant(1)}).rowSet->rows[0][1].valueType(), vtString);
    session.executeScript("DROP TABLE Shape");
    session.executeScript("CREATE TABLE Shape (ShapeID INTEGER PRIMARY KEY, Sides SMALLINT, Name VARCHAR(20))");
    session.execute("INSERT INTO Shape (ShapeID, Sides, Name) VALUES (1, 4, 'square')");
    for (int i = 0; i < 3; ++i) {
        const ResultSet now = session.query(all, {Variant(1)});
        ASSERT_EQ(now.rowSet->fields.size(), 3u);
        EXPECT_EQ(now.rowSet->fields[1].type, adSmallInt);
        EXPECT_EQ(now.rowSet->rows[0][1].valueType(), vtI2);
        EXPECT_EQ(now.rowSet->rows[0][2].rawString(), "square");
    }

    if (engine() == test::Engine::PostgreSQL) session.executeScript("DEALLOCATE ALL");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(vb::CLng(session.scalar(echo, {Variant(i)})), i);
}

// Each repeated statement is its own text with its own value types: texts of one length and one text
// with values of other types, taken in turns until all run prepared, each answer its own statement's.
TEST_P(AdoEngine, RepeatedStatementsAreTheirTextWithTheirValueTypes) {
    SqlSession& session = conn->session();
    struct Case {
        const char* sql;
        Variant value;
        const char* answer;
        int type;  // the answer's
    };
    const Case cases[] = {
        {"SELECT 'a' AS v, ? AS w", Variant(1), "a", vtString},
        {"SELECT 'b' AS v, ? AS w", Variant(1), "b", vtString},
        {"SELECT 'c' AS v, ? AS w", Variant("text"), "c", vtString},
        {"SELECT ? AS v", Variant(12), "12", vtI4},
        {"SELECT ? AS v", Variant("twelve"), "twelve", vtString},
        {"SELECT ? AS v", Variant(2.5), "2.5", vtR8},
    };
    for (int round = 0; round < 3; ++round)
        for (const Case& c : cases) {
            const Variant answer = session.query(c.sql, {c.value}).rowSet->rows[0][0];
            EXPECT_EQ(vb::CStr(answer), c.answer) << c.sql << " with " << vb::CStr(c.value) << ", round " << round;
            EXPECT_EQ(static_cast<int>(answer.valueType()), c.type) << c.sql << " with " << vb::CStr(c.value);
        }
}

// Kept statements are found by a hash that reads only some of a long text's bytes: long texts that
// differ in one character anywhere each run as themselves, again and again.
TEST_P(AdoEngine, LongTextsThatDifferInOneCharacterAreEachTheirOwn) {
    SqlSession& session = conn->session();
    const std::string literal(240, 'a');
    std::vector<std::string> answers;
    for (std::size_t at = 0; at < literal.size(); at += 7) {
        std::string answer = literal;
        answer[at] = 'b';
        answers.push_back(std::move(answer));
    }
    for (int round = 0; round < 3; ++round)
        for (const std::string& answer : answers) {
            const std::string sql = "SELECT '" + answer + "' AS v, ? AS w";
            EXPECT_EQ(vb::CStr(session.scalar(sql, {Variant(round)})), answer) << "round " << round;
        }
}

// On PostgreSQL a statement's fields stay its own result's when a later run of its text has another shape.
TEST_P(AdoEngine, FieldsOfAResultOutliveTheTextsNextShape) {
    if (engine() != test::Engine::PostgreSQL) return;
    SqlSession& session = conn->session();
    constexpr const char* all = "SELECT * FROM Resized";
    session.executeScript("CREATE TABLE Resized (Width INTEGER)");
    session.execute("INSERT INTO Resized (Width) VALUES (3)");
    for (int i = 0; i < 2; ++i) session.query(all);  // prepared, and its fields kept
    auto before = session.prepare(all);
    ASSERT_TRUE(before->step());
    session.executeScript("DROP TABLE Resized");
    session.executeScript("CREATE TABLE Resized (Height SMALLINT, Label VARCHAR(20))");
    session.execute("INSERT INTO Resized (Height, Label) VALUES (4, 'tall')");
    EXPECT_EQ(session.query(all).rowSet->fields.size(), 2u);
    ASSERT_EQ(before->columnCount(), 1);
    EXPECT_EQ(before->column(0).type, adInteger);
    EXPECT_EQ(vb::CLng(before->value(0)), 3);
}

// A statement in use outlives many more texts than a session keeps: the kept ones make room by
// finalizing those no one uses, and the one in use still reads its row and is reused afterwards.
TEST_P(AdoEngine, StatementInUseSurvivesTheKeptStatementsMakingRoom) {
    SqlSession& session = conn->session();
    constexpr const char* echo = "SELECT CAST(? AS INTEGER) AS V";
    {
        auto held = session.prepare(echo);
        held->bind(0, Variant(41));
        for (int i = 0; i < 300; ++i) EXPECT_EQ(vb::CLng(session.scalar("SELECT " + std::to_string(i) + " AS N")), i);
        ASSERT_TRUE(held->step());
        EXPECT_EQ(vb::CLng(held->value(0)), 41);
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(vb::CLng(session.scalar(echo, {Variant(i)})), i);
    EXPECT_EQ(vb::CLng(session.scalar("SELECT 299 AS N")), 299);
}

// Statements run inside transactions are reused too. On PostgreSQL a reused statement whose table was
// made anew with other columns, or that the server was told to forget, fails its transaction once (the
// server has aborted it: the work rolls back, nothing half-written), and is made afresh at the next use.
TEST_P(AdoEngine, RepeatedStatementsInsideTransactionsFailOnceWhenTheServerForgetsThem) {
    SqlSession& session = conn->session();
    constexpr const char* all = "SELECT * FROM Shape WHERE ShapeID = ?";
    const auto inTransaction = [&](auto body) {
        session.begin(adXactReadCommitted);
        try {
            body();
            session.commit();
        } catch (...) {
            session.rollback();
            throw;
        }
    };
    const auto columns = [&] {
        std::size_t count = 0;
        inTransaction([&] { count = session.query(all, {Variant(1)}).rowSet->fields.size(); });
        return count;
    };
    session.executeScript("CREATE TABLE Shape (ShapeID INTEGER PRIMARY KEY, Name VARCHAR(20))");
    session.execute("INSERT INTO Shape (ShapeID, Name) VALUES (1, 'disc')");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(columns(), 2u);
    session.executeScript("DROP TABLE Shape");
    session.executeScript("CREATE TABLE Shape (ShapeID INTEGER PRIMARY KEY, Sides SMALLINT, Name VARCHAR(20))");
    session.execute("INSERT INTO Shape (ShapeID, Sides, Name) VALUES (1, 4, 'square')");
    const bool server = engine() == test::Engine::PostgreSQL;
    if (server) {
        EXPECT_EQ(raisedError([&] {
                      inTransaction([&] {
                          session.execute("INSERT INTO Shape (ShapeID, Sides, Name) VALUES (2, 3, 'triangle')");
                          session.query(all, {Variant(1)});
                      });
                  }),
                  kProviderCommandError);
        EXPECT_EQ(vb::CLng(session.scalar("SELECT COUNT(*) FROM Shape")), 1) << "the transaction rolled back";
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(columns(), 3u);

    constexpr const char* echo = "SELECT CAST(? AS INTEGER) AS V";
    const auto echoed = [&](int value) {
        std::int32_t back = 0;
        inTransaction([&] { back = vb::CLng(session.scalar(echo, {Variant(value)})); });
        return back;
    };
    for (int i = 0; i < 3; ++i) EXPECT_EQ(echoed(i), i);
    if (server) {
        session.executeScript("DEALLOCATE ALL");
        EXPECT_EQ(raisedError([&] { echoed(7); }), kProviderCommandError);
        EXPECT_EQ(columns(), 3u) << "every statement the server forgot is made afresh, not only the one that failed";
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(echoed(i), i);
}

TEST_P(AdoEngine, EngineErrorsBecomeProviderErrors) {
    Variant affected;
    struct Case {
        const char* sql;
        std::int32_t number;
    } cases[] = {
        {"INSERT INTO Item (ItemID, Name) VALUES (9, 'Bolt')", kProviderIntegrityViolation},
        {"SELEKT 1", kProviderCommandError},
        {"SELECT Missing FROM Item", kProviderCommandError},
    };
    for (const auto& c : cases) {
        try {
            conn->Execute(c.sql, affected);
            ADD_FAILURE() << c.sql;
        } catch (const ComError& e) {
            EXPECT_EQ(e.number(), c.number) << c.sql;
            EXPECT_EQ(e.source(), engine() == test::Engine::SQLite ? "SQLite" : "PostgreSQL") << c.sql;
            EXPECT_FALSE(e.description().empty()) << c.sql;
        }
    }
}

TEST_P(AdoEngine, PasswordsStayOutOfErrorsAndConnectionStrings) {
    const std::string secret = "Sup3r;Secret";
    const std::string withPassword = db().connectionString() + ";Password=\"" + secret + "\"";
    auto open = std::make_shared<Connection>();
    open->Open(withPassword);
    EXPECT_EQ(open->ConnectionString().find("Sup3r"), std::string::npos);
    EXPECT_NE(kx::ado::ConnectionString(withPassword).redacted().find("Password=***"), std::string::npos);

    const std::string unreachable =
        engine() == test::Engine::SQLite
            ? "Provider=SQLite;Data Source=/nonexistent/folder/x.db;Password=\"" + secret + "\""
            : db().connectionString() + ";Database=no_such_db;Password=\"" + secret + "\"";
    const std::string text = errorTextOf([&] { std::make_shared<Connection>()->Open(unreachable); });
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find("Sup3r"), std::string::npos) << text;
    EXPECT_EQ(raisedError([&] { std::make_shared<Connection>()->Open(unreachable); }), kProviderConnectFailed);
    EXPECT_EQ(raisedError([&] { std::make_shared<Connection>()->Open("Provider=Oracle8;Data Source=x"); }),
              adErrProviderNotFound);
    for (const char* provider : {"MSDAORA", "SQLOLEDB"}) {
        const std::string refused = errorTextOf(
            [&] { std::make_shared<Connection>()->Open(std::string("Provider=") + provider + ";Data Source=x"); });
        EXPECT_NE(refused.find("Only the SQLite and PostgreSQL providers are supported, not '" + std::string(provider)),
                  std::string::npos)
            << refused;
    }
}

TEST_P(AdoEngine, CommandTimeoutEndsAStatementThatWaits) {
    Variant affected;
    conn->BeginTrans();
    conn->Execute("UPDATE Item SET Qty = 1 WHERE ItemID = 1", affected);
    auto waiting = db().connect();
    waiting->setCommandTimeout(1);
    EXPECT_EQ(raisedError([&] { waiting->Execute("UPDATE Item SET Qty = 2 WHERE ItemID = 1", affected); }),
              kProviderTimeout);
    conn->RollbackTrans();
}

TEST_P(AdoEngine, FieldNamesKeepTheSpellingOfTheText) {
    auto rs = query("SELECT ItemID, Name AS ItemName, Qty * 2 AS DoubleQty FROM Item");
    EXPECT_EQ(rs->Fields()->Item(Variant(0))->Name(), "ItemID");
    EXPECT_EQ(rs->Fields()->Item(Variant(1))->Name(), "ItemName");
    EXPECT_EQ(rs->Fields()->Item(Variant(2))->Name(), "DoubleQty");
    auto all = query("SELECT * FROM Item");
    EXPECT_EQ(all->Fields()->Item(Variant(0))->Name(), "ItemID");
}

// The table listing: the schema's tables and views under the schema's spelling, with the engine's own
// tables as system tables; a restriction on the type keeps the tables alone.
TEST_P(AdoEngine, OpenSchemaListsTablesAndViewsUnderTheirSpelling) {
    conn->session().executeScript("CREATE VIEW CheapItem AS SELECT ItemID, Name FROM Item WHERE Price < 1");
    const auto listed = [&](const Variant& restrictions) {
        std::vector<std::string> rows;
        auto rs = conn->OpenSchema(adSchemaTables, restrictions);
        for (; !rs->Eof(); rs->MoveNext()) {
            const std::string type = vb::CStr(rs->Collect(Variant("TABLE_TYPE")));
            if (!type.starts_with("SYSTEM")) rows.push_back(type + " " + vb::CStr(rs->Collect(Variant("TABLE_NAME"))));
        }
        return rows;
    };
    EXPECT_EQ(listed(Variant::missing()), (std::vector<std::string>{"TABLE Item", "VIEW CheapItem"}));
    const VariantList tablesOnly{Variant(), Variant(), Variant(), Variant("TABLE")};
    EXPECT_EQ(listed(Variant(SafeArray::ofVariants(tablesOnly))), (std::vector<std::string>{"TABLE Item"}));
    EXPECT_EQ(raisedError([&] { conn->OpenSchema(4); }), adErrFeatureNotAvailable);
}

// Quoted names reach the table and column as listed; a name that tries to end the quoting is one odd
// name that no table has, and nothing runs after it.
TEST_P(AdoEngine, QuotedNamesFindListedTablesAndKeepOtherTextInside) {
    SqlSession& session = conn->session();
    EXPECT_EQ(vb::CLng(session.scalar("SELECT COUNT(" + session.quotedName("ItemID") + ") FROM " +
                                      session.quotedName("Item"))),
              3);
    EXPECT_EQ(session.quotedName("a\"b"), "\"a\"\"b\"");
    EXPECT_NE(
        raisedError([&] { session.execute("DELETE FROM " + session.quotedName("Item\"; DELETE FROM Item; --")); }), 0);
    EXPECT_EQ(count(), 3);
}

KX_INSTANTIATE_ENGINE_TESTS(AdoEngine);

}  // namespace
}  // namespace kx::ado
