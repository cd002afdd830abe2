// The procedure-writing kit on both engines: named markers and "sp_executesql", id lists, chosen
// orders, LIKE searches, business errors, the clock, the key lock, and reading procedures that do
// not queue behind a writer.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Platform/ado/AdoErrors.h"
#include "Platform/ado/Clock.h"
#include "Platform/ado/Command.h"
#include "Platform/ado/Connection.h"
#include "Platform/ado/IdList.h"
#include "Platform/ado/LikePattern.h"
#include "Platform/ado/OrderBy.h"
#include "Platform/ado/Parameter.h"
#include "Platform/ado/Parameters.h"
#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/ado/Recordset.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/SafeArray.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"
#include "Testing/RaisedError.h"
#include "Testing/TestDatabase.h"

namespace kx::ado {
namespace {

using kx::test::raisedError;
using namespace std::chrono_literals;

// "KxKit_Ids"(@P0 id list): the parts whose ids are listed, by id.
void partsById(ProcedureCall& call) {
    const auto ids = call.idList(0);
    call.returnRows("SELECT PartID FROM Part WHERE PartID IN " + IdList::markers(ids.size()) + " ORDER BY PartID",
                    IdList::values(ids));
}

// "KxKit_Search"(@P0 text, @P1 order): parts whose name holds the text, in an order chosen by name.
void searchParts(ProcedureCall& call) {
    static const OrderBy orders({{"Id", "PartID"}, {"Name", "Name, PartID"}});
    const auto order = orders.clause(vb::CStr(call.arg(1)));
    if (!order) call.raise("Unknown order");
    call.returnRows("SELECT PartID FROM Part WHERE " + call.like("Name") + *order,
                    {Variant(LikePattern::contains(vb::CStr(call.arg(0))))});
}

// "KxKit_Named"(@P0 id): one part by a named marker.
void namedPart(ProcedureCall& call) {
    const auto bound = call.named("SELECT Name FROM Part WHERE PartID = @PartID", {{"partid", call.arg(0)}});
    call.returnRows(bound.sql, bound.values);
}

void refuseWithMessage(ProcedureCall& call) { call.raiseMessage(12345, "The part is on order."); }

// "KxKit_Now": the procedures' now, as a one-row result.
void now(ProcedureCall& call) { call.returnRows("SELECT ? AS Now", {Variant(call.now())}, {{"Now", adDBTimeStamp}}); }

// "KxKit_Next"(@P0 series): reads the highest number of a series, waits, writes the next one. The
// key lock makes two concurrent calls one after the other.
void nextNumber(ProcedureCall& call) {
    call.lockKey("Numbered", vb::CLng(call.arg(0)));
    const Variant top = call.session().scalar("SELECT MAX(Number) FROM Numbered WHERE Series = ?", {call.arg(0)});
    std::this_thread::sleep_for(5ms);
    call.execute("INSERT INTO Numbered (Series, Number) VALUES (?, ?)",
                 {call.arg(0), Variant(top.isNull() ? 1 : vb::CLng(top) + 1)});
}

void lockWhileReading(ProcedureCall& call) { call.lockKey("Numbered", 1); }

void countParts(ProcedureCall& call) { call.returnRows("SELECT COUNT(*) AS Parts FROM Part"); }

KX_REGISTER_PROCEDURES({
    {"KxKit_Ids", partsById, {}, "", ProcedureAccess::Reads},
    {"KxKit_Search", searchParts, {}, "", ProcedureAccess::Reads},
    {"KxKit_Named", namedPart, {}, "", ProcedureAccess::Reads},
    {"KxKit_Refuse", refuseWithMessage},
    {"KxKit_Now", now, {}, "", ProcedureAccess::Reads},
    {"KxKit_Next", nextNumber},
    {"KxKit_LockWhileReading", lockWhileReading, {}, "", ProcedureAccess::Reads},
    {"KxKit_Count", countParts, {}, "", ProcedureAccess::Reads},
    {"KxKit_CountWriting", countParts},
});

class ProcedureKitTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped()) return;
        db().createTables(
            "CREATE TABLE Part (PartID INTEGER PRIMARY KEY, Name VARCHAR(40) NOT NULL);"
            "INSERT INTO Part VALUES (1, 'Bolt 100%'), (2, 'a_b nut'), (3, 'Washer'), (4, 'BOLT head'), (5, "
            "'back\\slash');"
            "CREATE TABLE Numbered (Series INTEGER NOT NULL, Number INTEGER NOT NULL, PRIMARY KEY (Series, Number));");
    }

    // Runs a procedure with values by position and reads column 0 of every row.
    std::vector<Variant> call(const std::string& name, const VariantList& values,
                              std::shared_ptr<Connection> on = nullptr, std::int32_t timeout = 30) {
        auto command = std::make_shared<Command>();
        command->setActiveConnection(Variant(on ? on : db().connect()));
        command->setCommandText(name);
        command->setCommandType(adCmdStoredProc);
        command->setCommandTimeout(timeout);
        for (const auto& v : values)
            command->Parameters()->Append(command->CreateParameter("", adVariant, adParamInput, 0, v));
        Variant affected;
        auto rs = command->Execute(affected);
        std::vector<Variant> column;
        if (rs->State() != adStateOpen) return column;
        for (; !rs->Eof(); rs->MoveNext()) column.push_back(rs->fieldValue(0));
        return column;
    }
    std::vector<std::int32_t> ids(const std::string& name, const VariantList& values) {
        std::vector<std::int32_t> out;
        for (const auto& v : call(name, values)) out.push_back(vb::CLng(v));
        return out;
    }
};

TEST_P(ProcedureKitTest, ExecuteSqlBindsNamedMarkersOutsideLiteralsAndComments) {
    const auto rows =
        call("sp_executesql", {Variant("SELECT Name FROM Part WHERE PartID = @PartID AND Name <> '@partid' -- @PartID\n"
                                       "AND (Name = @Name OR @partid > 2) /* @Name */"),
                               Variant("@PartID int, @Name nvarchar(40)"), Variant("1"), Variant("Bolt 100%")});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(vb::CStr(rows[0]), "Bolt 100%");
    EXPECT_EQ(vb::CStr(call("KxKit_Named", {Variant(3)}).at(0)), "Washer");
}

TEST_P(ProcedureKitTest, ExecuteSqlRefusesWhatIsNotOneDeclaredStatement) {
    struct Case {
        const char* what;
        VariantList values;
        const char* text;
    } cases[] = {
        {"second statement",
         {Variant("SELECT PartID FROM Part WHERE PartID = @id; DELETE FROM Part"), Variant("@id int"), Variant(1)},
         "more than one statement"},
        {"undeclared name",
         {Variant("SELECT PartID FROM Part WHERE PartID = @other"), Variant("@id int"), Variant(1)},
         "@other"},
        {"too few values",
         {Variant("SELECT PartID FROM Part WHERE PartID = @id"), Variant("@id int")},
         "1 parameters but 0"},
        {"too many values", {Variant("SELECT 1"), Variant(""), Variant(1)}, "0 parameters but 1"},
        {"bad declaration", {Variant("SELECT 1"), Variant("id int"), Variant(1)}, "declaration"},
    };
    for (const auto& c : cases) {
        const std::string text = test::errorTextOf([&] { call("sp_executesql", c.values); });
        EXPECT_NE(text.find(c.text), std::string::npos) << c.what << ": " << text;
    }
    EXPECT_EQ(ids("KxKit_Count", {}).at(0), 5);  // nothing was deleted
}

TEST_P(ProcedureKitTest, TextWithValuesIsOneStatementOnBothEngines) {
    auto c = db().connect();
    auto command = Command::forText(c, "SELECT PartID FROM Part WHERE PartID = ?; DELETE FROM Part", adCmdText);
    command->Parameters()->Append(command->CreateParameter("", adInteger, adParamInput, 0, Variant(1)));
    Variant affected;
    EXPECT_EQ(raisedError([&] { command->Execute(affected); }), kProviderCommandError);
    EXPECT_EQ(ids("KxKit_Count", {}).at(0), 5);
}

TEST_P(ProcedureKitTest, IdListsAreBoundNeverSpliced) {
    EXPECT_EQ(ids("KxKit_Ids", {Variant(" 5, 1 ,3")}), (std::vector<std::int32_t>{1, 3, 5}));
    EXPECT_TRUE(ids("KxKit_Ids", {Variant("")}).empty());
    for (const char* hostile :
         {"1) OR (1=1", "1; DELETE FROM Part", "1,,2", "1 2", "0x10", "1e3", "99999999999", "1,"}) {
        EXPECT_EQ(raisedError([&] { call("KxKit_Ids", {Variant(hostile)}); }), kProviderCommandError) << hostile;
        EXPECT_FALSE(IdList::parse(hostile)) << hostile;
    }
    EXPECT_EQ(ids("KxKit_Count", {}).at(0), 5);
}

TEST_P(ProcedureKitTest, LikeSearchesEscapeTheTextAndIgnoreCaseAlike) {
    struct Case {
        const char* text;
        std::vector<std::int32_t> found;
    } cases[] = {
        {"bolt", {1, 4}}, {"0%", {1}}, {"_", {2}}, {"%", {1}}, {"\\", {5}}, {"WASH", {3}}, {"", {1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) EXPECT_EQ(ids("KxKit_Search", {Variant(c.text), Variant("Id")}), c.found) << c.text;
    EXPECT_EQ(ids("KxKit_Search", {Variant("b"), Variant("name desc")}), (std::vector<std::int32_t>{5, 2, 1, 4}));
    EXPECT_EQ(raisedError([&] {
                  call("KxKit_Search", {Variant(""), Variant("PartID; DROP TABLE Part")});
              }),
              kProviderCommandError);
}

TEST_P(ProcedureKitTest, BusinessErrorCarriesTheMessageNumberAndText) {
    try {
        call("KxKit_Refuse", {});
        FAIL() << "no error";
    } catch (const ComError& e) {
        EXPECT_EQ(e.number(), vbObjectError + 12345);
        EXPECT_EQ(e.description(), "The part is on order.");
    }
}

TEST_P(ProcedureKitTest, TheClockCanBeFixed) {
    const Date fixed = vb::CDate(Variant("2026-03-01 14:05:09"));
    Clock::set(fixed);
    const Variant seen = call("KxKit_Now", {}).at(0);
    Clock::set(std::nullopt);
    EXPECT_EQ(vb::CDate(seen).value, fixed.value);
    EXPECT_GT(vb::CDate(call("KxKit_Now", {}).at(0)).value, 46000.0);
}

TEST_P(ProcedureKitTest, KeyLockMakesReadThenWriteHoldUnderTwoSessions) {
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 5; ++i) {
                try {
                    call("KxKit_Next", {Variant(7)});
                } catch (const ComError&) {
                    ++failures;
                }
            }
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures, 0);
    auto c = db().connect();
    EXPECT_EQ(vb::CLng(c->session().scalar("SELECT COUNT(*) FROM Numbered")), 10);
    EXPECT_EQ(vb::CLng(c->session().scalar("SELECT MAX(Number) FROM Numbered")), 10);
    EXPECT_EQ(raisedError([&] { call("KxKit_LockWhileReading", {}); }), kProviderCommandError);
}

TEST_P(ProcedureKitTest, ReadersDoNotQueueBehindAWritersTransaction) {
    auto writer = db().connect();
    writer->BeginTrans();
    writer->session().execute("INSERT INTO Part VALUES (6, 'Pending')");
    auto reader = db().connect();
    EXPECT_EQ(vb::CLng(call("KxKit_Count", {}, reader, 1).at(0)), 5);
    if (engine() == test::Engine::SQLite) {
        EXPECT_EQ(raisedError([&] { call("KxKit_CountWriting", {}, reader, 1); }), kProviderTimeout);
    }
    writer->RollbackTrans();
}

KX_INSTANTIATE_ENGINE_TESTS(ProcedureKitTest);

// The bounds must hold every text the pattern matches under SQLite's case rule (ASCII letters only).
TEST(LikePatternTest, CaseFoldedRangeHoldsEveryMatch) {
    struct Case {
        std::string pattern, low, high;
    } cases[] = {
        {"DESK-1%", "desk-1", "desk-2"},
        {"aZ%", "az", "a{"},
        {"x\\%y%", "x%y", "x%z"},
        {"a\\\\b%", "a\\b", "a\\c"},
        {"%desk", "", ""},
        {"_esk%", "", ""},
        {"ab_d", "ab", "ac"},
        {"\xc3\xa9%", "\xc3\xa9", "\xc3\xaa"},
        {"a\xff%", "a\xff", "b"},
        {"\xff%", "\xff", ""},
    };
    for (const Case& c : cases) {
        const auto range = LikePattern::caseFoldedRange(c.pattern);
        EXPECT_EQ(range.low, c.low) << c.pattern;
        EXPECT_EQ(range.high, c.high) << c.pattern;
    }
}

TEST(OrderByTest, OnlyListedOrdersAreChosen) {
    const OrderBy orders({{"Date", "CreateDate, ReqID"}, {"Name", "Name"}});
    EXPECT_EQ(orders.clause(""), " ORDER BY CreateDate, ReqID");
    EXPECT_EQ(orders.clause("name"), " ORDER BY Name");
    EXPECT_EQ(orders.clause("Date DESC"), " ORDER BY CreateDate DESC, ReqID");
    EXPECT_EQ(orders.clause("Name asc"), " ORDER BY Name ASC");
    for (const char* bad : {"Name; DROP TABLE x", "Name DESC DESC", "1", "Name--"})
        EXPECT_FALSE(orders.clause(bad)) << bad;
}

// A procedure is found by its name in any case of its letters (the catalogue's key is the upper-cased
// name), whatever the name's length or characters; a name that differs otherwise finds nothing.
TEST(ProcedureCatalogTest, NamesAreFoundInAnyCase) {
    const std::string longName = "Test_" + std::string(70, 'q') + "_Sel";
    const struct {
        std::string registered, asked;
        bool found;
    } cases[] = {
        {"Test_Catalogue_Sel", "test_catalogue_sel", true},
        {"Test_Catalogue_Sel", "TEST_CATALOGUE_SEL", true},
        {"Test_Catalogue_Sel", "Test_Catalogue_Se", false},
        {"Test_Catalogue_Sel", "Test_Catalogue_Sel ", false},
        {longName, vb::UCase(longName), true},
        {longName, longName.substr(1), false},
        {"Test_Pr\xc3\xbc"
         "fung_Sel",
         "TEST_PR\xc3\x9c"
         "FUNG_SEL",
         true},
        {"Test_Pr\xc3\xbc"
         "fung_Sel",
         "TEST_PRUFUNG_SEL", false},
    };
    auto& catalog = ProcedureCatalog::instance();
    for (const auto& c : cases) {
        catalog.add(ProcedureInfo(c.registered, [](ProcedureCall&) {}));
        const auto found = catalog.find(c.asked);
        EXPECT_EQ(found != nullptr, c.found) << c.asked;
        EXPECT_EQ(found ? found->name : "", c.found ? c.registered : "") << c.asked;
        catalog.remove(c.registered);
    }
}

}  // namespace
}  // namespace kx::ado
