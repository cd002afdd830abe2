// The reconciliation data layer over the product database: every operation's answer, its own refusals
// and an executor's failure with where they are recorded; the values the procedures receive; the line
// writes that are all or nothing; acceptance into the order, and the reconciliation closed afterwards,
// also against a second acceptance at the same time.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "Database/procedures/POValueOrder.h"
#include "Platform/ado/Recordset.h"
#include "Server/KxRecPO/ReconcileAccess.h"
#include "Testing/ReconcileTesting.h"

namespace kx::test {
namespace {

using recpo::ReconcileAccess;

// Each operation as a caller makes it; True when it reports success.
struct Operation {
    // Must be the method's exact name where the failure test uses it, because that test builds the
    // expected start of the error location from it. In the refusal helper it merely labels a
    // failed expectation.
    const char* name;
    std::function<bool(ReconcileAccess&, const std::shared_ptr<IKxSession>&)> call;
};

class ReconcileAccessTest : public ReconcileTest {
protected:
    // Builds one order line per supplier id, in the order given. A supplier of 0 makes a line that
    // AddItems refuses, which is how the rollback test places a bad line after a good one.
    std::shared_ptr<IPOItems> newLines(std::initializer_list<std::int32_t> suppliers) {
        const auto items = make<IPOItems>("KxPO03.POItems");
        for (std::int32_t supplier : suppliers) {
            const auto line = make<IPOItem>("KxPO03.POItem");
            line->LetProperty("SupplierID", Variant(supplier));
            line->LetProperty("PartDesc", Variant("Alternate"));
            items->Add(line, "");
        }
        return items;
    }
    // The status has to be the one the order holds, or UpdateHeader refuses the header with 10926.
    // The percentage is deliberately a Single, and the lower-case currency lets a test tell a
    // written code from the order's own "USD".
    std::shared_ptr<IReconcileHeader> header(std::int32_t po, std::int32_t status) {
        const auto h = make<IReconcileHeader>("KxRecPO03.ReconcileHeader");
        h->LetProperty("POID", Variant(po));
        h->LetProperty("POStatusID", Variant(status));
        h->LetProperty("SalesTaxPct", Variant(7.3f));
        h->LetProperty("CurrencyCode", Variant("usd"));
        h->LetProperty("SupplierNote", Variant("Two weeks late"));
        return h;
    }
    // Line numbers may repeat or name lines that do not exist: {1, 2, 99, 1, 2} gives five items
    // to write. The same shipped quantity goes on each, by default 7, which differs from the 0 the
    // fixture's lines start with, so a write that was not rolled back shows.
    std::shared_ptr<IReconcileItems> lines(std::initializer_list<std::int32_t> numbers, const char* shipped = "7") {
        const auto items = make<IReconcileItems>("KxRecPO03.ReconcileItems");
        for (std::int32_t n : numbers) {
            const auto i = item(po_, n);
            i->LetProperty("ShippedQty", Variant(shipped));
            items->Add(i, "");
        }
        return items;
    }
    // Read as text so that two states stay apart: "0" is a reconciliation line with nothing
    // shipped, while "" is what comes back when the line has no reconciliation row.
    std::string shipped(std::int32_t line) {
        return value("SELECT ShippedQty FROM ReconcilePOItem WHERE POID = ? AND LineNum = ?",
                     {Variant(po_), Variant(line)});
    }
    // Counts the order's own lines, not the reconciliation's. The fixture's order starts with two,
    // which is the figure the rollback checks compare with.
    std::int32_t orderLines() { return number("SELECT COUNT(*) FROM POItem WHERE POID = ?", {Variant(po_)}); }
    // The table name also gives the id column, so "POStatus" reads POStatusID from POStatus. It is
    // joined into the text because a table or column name cannot be a bound parameter; the code
    // itself is bound.
    std::int32_t statusOf(const char* table, const char* code) {
        return number(std::string("SELECT ") + table + "ID FROM " + table + " WHERE VelmoraCode = ?", {Variant(code)});
    }
    // Every write of a closed reconciliation (its header sent with `headerStatus`) is refused with `message`.
    void expectEveryWriteRefused(std::int32_t headerStatus, std::int32_t message) {
        // The header's status matters to which refusal is seen. After acceptance the helper sends
        // 1 although the order has moved on, and still expects 10917, so the closed check has to
        // come before the comparison of statuses (10926). For a cancelled order it sends the
        // matching 10.
        const Operation writes[] = {
            {"Accept", [&](ReconcileAccess& a, const auto& s) { return a.Accept(s, po_); }},
            {"DeleteReconcileOrder", [&](ReconcileAccess& a, const auto& s) { return a.DeleteReconcileOrder(s, po_); }},
            {"UpdateHeader",
             [&](ReconcileAccess& a, const auto& s) { return a.UpdateHeader(s, header(po_, headerStatus)); }},
            {"UpdateItems", [&](ReconcileAccess& a, const auto& s) { return a.UpdateItems(s, lines({2}, "1")); }},
            {"AddItems",
             [&](ReconcileAccess& a, const auto& s) { return a.AddItems(s, po_, 0, newLines({acme_}), Variant(1)); }},
        };
        // A new ReconcileAccess for each write keeps an earlier refusal's Error from standing in
        // for one that the current write failed to record.
        for (const Operation& op : writes) {
            ReconcileAccess access;
            EXPECT_FALSE(op.call(access, demo)) << op.name;
            EXPECT_EQ(access.Error()->Number() - vbObjectError, message) << op.name << ": " << failure(access);
        }
    }
};

TEST_P(ReconcileAccessTest, EveryOperationAnswersAndRecordsItsFailures) {
    // A second order with its own reconciliation, so that DeleteReconcileOrder has something to
    // remove while po_ keeps its reconciliation for Accept.
    const std::int32_t bolt = orderOf(req_, bolt_);
    openReconciliation(bolt);
    const std::string borgs = std::to_string(root_);
    // The order of this table counts, since the calls share one database. Accept comes last
    // because it closes the reconciliation of po_, after which the header, line and adding writes
    // would be refused with 10917. Removal goes to the other order for the same reason.
    const Operation operations[] = {
        {"GetHeader",
         [&](ReconcileAccess& a, const auto& s) {
             // GetHeader answers twice, by its result and by the recordset it fills, so the
             // operation passes only if both agree and the row is the order asked for.
             std::shared_ptr<ado::Recordset> row;
             return a.GetHeader(s, row, po_, "") && row && vb::CLng(row->Collect(Variant("POID"))) == po_;
         }},
        {"GetItems", [&](ReconcileAccess& a, const auto& s) { return a.GetItems(s, po_) != nullptr; }},
        {"GetList",
         [&](ReconcileAccess& a, const auto& s) { return a.GetList(s, "", "", "", "", borgs, 0) != nullptr; }},
        {"UpdateHeader", [&](ReconcileAccess& a, const auto& s) { return a.UpdateHeader(s, header(po_, 1)); }},
        {"UpdateItems",
         [&](ReconcileAccess& a, const auto& s) {
             return a.UpdateItems(s, lines({1, 2}));
         }},
        {"AddItems",
         [&](ReconcileAccess& a, const auto& s) { return a.AddItems(s, po_, 0, newLines({acme_}), Variant(1)); }},
        {"UpdateItemsQtys",
         [&](ReconcileAccess& a, const auto& s) {
             return a.UpdateItemsQtys(s, po_, Variant("1,2"), Variant("3,4"), Variant("0,1"), ",");
         }},
        {"DeleteReconcileOrder", [&](ReconcileAccess& a, const auto& s) { return a.DeleteReconcileOrder(s, bolt); }},
        {"Accept", [&](ReconcileAccess& a, const auto& s) { return a.Accept(s, po_); }},
    };
    // The same user with a connection string that leads to no usable database. The arguments are
    // the ones that succeed with the good session, so the failure has to come from the executor
    // and not from a check on the values.
    auto broken = sessionOf(demo_, "");
    broken->setConnectionString("Provider=SQLite;Data Source=" + (home() / "missing.db").string());
    for (const Operation& op : operations) {
        ReconcileAccess access;
        EXPECT_TRUE(op.call(access, demo)) << op.name << ": " << failure(access);
        EXPECT_TRUE(access.Success()) << op.name;

        ReconcileAccess failing;
        EXPECT_FALSE(op.call(failing, broken)) << op.name;
        EXPECT_FALSE(failing.Success()) << op.name;
        const std::string where = failing.Error()->Location();
        // Searching backwards from position 0 can match only at the start, so this is a "begins
        // with" test. The blank after the name is needed: without it the prefix for UpdateItems
        // would also accept a location that begins with UpdateItemsQtys.
        EXPECT_EQ(where.rfind(std::string("ReconcileAccess::") + op.name + " ", 0), 0u) << where;
        EXPECT_NE(where.find("DataAccess::"), std::string::npos) << op.name << ": the executor's location, " << where;
    }
    EXPECT_EQ(number("SELECT COUNT(*) FROM PO WHERE POID = ?", {Variant(bolt)}), 1) << "the order stays";
    EXPECT_EQ(number("SELECT COUNT(*) FROM ReconcilePO WHERE POID = ?", {Variant(bolt)}), 0);
    EXPECT_EQ(number("SELECT COUNT(*) FROM ReconcilePOItem WHERE POID = ?", {Variant(bolt)}), 0);

    // No row: the messages, at their documented places.
    ReconcileAccess access;
    std::shared_ptr<ado::Recordset> row;
    EXPECT_FALSE(access.GetHeader(demo, row, 99999, ""));
    EXPECT_EQ(row, nullptr);
    // The number is vbObjectError, 0x80040000, plus the message: 10903 is 0x2A97, giving
    // 0x80042A97. The cast is needed because Number is signed and would otherwise compare as a
    // negative value.
    EXPECT_EQ(static_cast<std::uint32_t>(access.Error()->Number()), 0x80042A97u);
    EXPECT_EQ(failure(access), "10903 at [ReconcileAccess::GetHeader ReconcileAccess::GetHeader]");
    EXPECT_EQ(access.GetItems(demo, 99999), nullptr);
    EXPECT_EQ(static_cast<std::uint32_t>(access.Error()->Number()), 0x80042A98u);
    // The second part of the location is empty here, blank included, where GetHeader and GetList
    // repeat their own name. The whole text is compared, so tidying the location in the data layer
    // breaks this check.
    EXPECT_EQ(failure(access), "10904 at [ReconcileAccess::GetItems ]");
    EXPECT_EQ(access.GetList(demo, "", "", "", "", "", 0), nullptr) << "no organization, no reconciliation";
    EXPECT_EQ(static_cast<std::uint32_t>(access.Error()->Number()), 0x80042A9Au);
    EXPECT_EQ(failure(access), "10906 at [ReconcileAccess::GetList ReconcileAccess::GetList]");
    EXPECT_FALSE(access.Success());

    // Quantity lists that cannot be taken apart, refused before the connection opens.
    struct Refused {
        Variant lines, shipped;
        std::int32_t message;
    };
    // Three ways to fail: Null in place of a list gives 10902, a number in place of text gives
    // 10905, and two line numbers against one shipped quantity give 10925.
    const Refused lists[] = {{Variant::null(), Variant("1"), 10902},
                             {Variant(2.0), Variant("1"), 10905},
                             {Variant("1,2"), Variant("1"), 10925}};
    for (const Refused& r : lists) {
        // The broken session is what proves the order of the checks. Had the method tried to
        // connect first, the executor's failure would be recorded instead of the list's message.
        EXPECT_FALSE(access.UpdateItemsQtys(broken, po_, r.lines, r.shipped, Variant("0"), ","));
        EXPECT_EQ(failure(access), std::to_string(r.message) +
                                       " at [ReconcileAccess::UpdateItemsQtys ReconcileAccess::UpdateItemsQtys]");
    }
}

TEST_P(ReconcileAccessTest, WhatTheProceduresReceive) {
    ReconcileAccess access;
    {
        // The spy keeps the argument list of each call to the named procedure, so calls()[0][1] is
        // the second argument of the first call. The block ends its life before the list procedure
        // is watched.
        ProcedureSpy spy("ReconcilePOView_Sel_POID");
        std::shared_ptr<ado::Recordset> row;
        // Four characters longer than what is sent on: the procedure must receive the first 36 of
        // the 40.
        const std::string holder(40, 'G');
        ASSERT_TRUE(access.GetHeader(demo, row, po_, holder)) << failure(access);
        ASSERT_EQ(spy.calls().size(), 1u);
        EXPECT_EQ(vb::CStr(spy.calls()[0][1]), holder.substr(0, 36));
        EXPECT_EQ(value("SELECT LockGUID FROM PO WHERE POID = ?", {Variant(po_)}), "") << "the header read only reads";
    }

    sql("UPDATE PO SET SubmitterName = 'Pat O''Neil' WHERE POID = ?", {Variant(po_)});
    // The organization list goes whole: past 2048 characters it still names the order's organization.
    std::string borgs;
    // Each id adds eight characters, six digits and ", ", so the loop stops after 263 ids at 2104
    // characters. The order's organization is appended after that, so a list cut at 2048 would
    // lose it and the searches expected to find the order would fail.
    for (int id = 100000; borgs.size() < 2100; ++id) borgs += std::to_string(id) + ", ";
    borgs += std::to_string(root_);
    // 34 letters and an apostrophe make 35 characters, and doubling makes 36. Cutting to 35
    // afterwards drops the second apostrophe, so the text sent equals the text given. Cutting
    // before doubling would send all 36 and fail the comparison.
    const std::string name35 = std::string(34, 'x') + "'";
    struct Case {
        const char* what;
        std::string userName, borgName;
        std::string sentUser, sentBorg;
        bool found;
    };
    const Case cases[] = {
        {"an apostrophe is doubled", "O'Neil", "", "O''Neil", "", true},
        {"the cut comes after the doubling", name35, "Demonstration", name35, "Demonstration", false},
        {"the organization's name", "", "Demonstration Org", "", "Demonstration Org", true},
    };
    for (const Case& c : cases) {
        // Made anew for each case so that it holds that case's call alone; the check for exactly
        // one call depends on it.
        ProcedureSpy spy("ReconcilePOView_Lst");
        const auto rows = access.GetList(demo, c.userName, c.borgName, "PONum", "1", borgs, 0);
        EXPECT_EQ(rows != nullptr, c.found) << c.what << ": " << failure(access);
        ASSERT_EQ(spy.calls().size(), 1u) << c.what;
        const VariantList& sent = spy.calls()[0];
        EXPECT_EQ(vb::CStr(sent[0]), c.sentUser) << c.what;
        EXPECT_EQ(vb::CStr(sent[1]), c.sentBorg) << c.what;
        EXPECT_EQ(vb::CStr(sent[4]), borgs) << c.what;
        if (rows) {
            EXPECT_EQ(vb::CLng(rows->Collect(Variant("POID"))), po_) << c.what;
        }
    }
    // A purchaser named keeps that purchaser's orders only (0: every purchaser).
    for (const auto& [purchaser, found] : {std::pair{demo_, true}, std::pair{clerk_, false}}) {
        // The purchaser is the last argument, and the order belongs to demo_. A list with no rows
        // comes back as a null recordset with an error, not as an empty recordset, so null is what
        // the clerk's search expects.
        const auto rows = access.GetList(demo, "", "", "PONum", "", borgs, purchaser);
        EXPECT_EQ(rows != nullptr, found) << purchaser << ": " << failure(access);
    }
}

TEST_P(ReconcileAccessTest, AddingLinesIsAllOrNothing) {
    ReconcileAccess access;
    // The good line comes first on purpose: it is inserted before supplier 0 is refused, so a
    // count still at two shows a rollback and not merely a check made ahead of the writes.
    EXPECT_FALSE(access.AddItems(demo, po_, 5, newLines({acme_, 0}), Variant(1)));
    EXPECT_EQ(failure(access), "10901 at [ReconcileAccess::AddItems ]");
    EXPECT_EQ(orderLines(), 2) << "the first line's insert is rolled back";

    const auto items = newLines({acme_});
    items->Item(Variant(1))->LetProperty("CommodityID", Variant(42));
    items->Item(Variant(1))->LetProperty("CommodityAlias", Variant("Gloves"));
    // The cost center 5 is the method's argument and applies to the added line, while the
    // commodity id and alias come from the item. The query below joins all three so that one
    // comparison covers both sources.
    ASSERT_TRUE(access.AddItems(demo, po_, 5, items, Variant(1))) << failure(access);
    EXPECT_EQ(value("SELECT CostCenterID || ' ' || CommodityID || ' ' || CommodityAlias FROM POItem "
                    "WHERE POID = ? AND LineNum = 3",
                    {Variant(po_)}),
              "5 42 Gloves");
    EXPECT_EQ(shipped(3), "1") << "the new line joins the reconciliation, shipping 1";

    // The order service's 27 values: no commodity id, the alias last.
    ParamArray values{{Variant(po_)}};
    // The procedure takes its values by position, so the properties are read in the order of this
    // shared list, after the order id and before the cost center and alias. With no commodity id
    // among them the column stays Null, which the query shows as 0.
    for (const char* name : db::kPOInsertedLine) values.items.push_back(items->Item(Variant(1))->Property(name));
    values.items.push_back(Variant(6));
    values.items.push_back(Variant("Ties"));
    ASSERT_EQ(run("POItem_Ins", values), "");
    EXPECT_EQ(value("SELECT CostCenterID || ' ' || COALESCE(CommodityID, 0) || ' ' || CommodityAlias FROM POItem "
                    "WHERE POID = ? AND LineNum = 4",
                    {Variant(po_)}),
              "6 0 Ties");
    EXPECT_EQ(shipped(4), "");

    // No lines: the order's lines without a reconciliation line still get one, and it commits.
    ASSERT_TRUE(access.AddItems(demo, po_, 0, make<IPOItems>("KxPO03.POItems"), Variant("2.5"))) << failure(access);
    EXPECT_EQ(shipped(4), "2.5");
    EXPECT_EQ(orderLines(), 4);
}

TEST_P(ReconcileAccessTest, LineUpdatesAreAllOrNothing) {
    ReconcileAccess access;
    // The third of five names a line the reconciliation does not have.
    EXPECT_FALSE(access.UpdateItems(demo, lines({1, 2, 99, 1, 2})));
    EXPECT_EQ(access.Error()->Location().rfind("ReconcileAccess::UpdateItems ", 0), 0u) << failure(access);
    EXPECT_EQ(shipped(1), "0");
    EXPECT_EQ(shipped(2), "0");

    const auto both = lines({1, 2}, "1.5");
    both->Item(Variant(1))->LetProperty("Deleted", Variant(true));
    ASSERT_TRUE(access.UpdateItems(demo, both)) << failure(access);
    EXPECT_EQ(shipped(1), "1.5") << "a deleted line still sends its quantities";
    EXPECT_EQ(number("SELECT COUNT(*) FROM ReconcilePOItem WHERE POID = ? AND Deleted = TRUE", {Variant(po_)}), 1);
    const auto view = access.GetItems(demo, po_);
    ASSERT_TRUE(view);
    EXPECT_EQ(vb::CLng(view->Collect(Variant("LineNum"))), 2) << "the view leaves deleted lines out";

    EXPECT_TRUE(access.UpdateItems(demo, make<IReconcileItems>("KxRecPO03.ReconcileItems"))) << "nothing to write";
}

// Every writer of a reconciliation line's quantities refuses one its column cannot hold as stored (10927:
// a Double is received as a Decimal of 15 digits, 1E15 here), on both engines, and stores nothing: the
// line before the refused one rolls back, and lines being added are not added.
TEST_P(ReconcileAccessTest, AQuantityItsColumnCannotHoldStoresNothing) {
    // The Double itself is below 1E15 and reaches it only when rounded to 15 digits. A check made
    // on the value before that conversion would let it through.
    const Variant rounded(999999999999999.9);
    // Returns an operation that puts the quantity on the second line, leaving the first one valid
    // so that there is a write to roll back. The inner lambda copies its captures because it runs
    // after this call has returned, when references to the parameters would no longer be valid.
    const auto secondLineWith = [&](const char* property, const Variant& quantity) {
        return [=, this](ReconcileAccess& a) {
            const auto both = lines({1, 2});
            both->Item(Variant(2))->LetProperty(property, quantity);
            return a.UpdateItems(demo, both);
        };
    };
    const struct {
        const char* what;
        std::function<bool(ReconcileAccess&)> call;
    } cases[] = {
        {"a line's ordered quantity", secondLineWith("OrderQty", rounded)},
        {"a line's shipped quantity", secondLineWith("ShippedQty", rounded)},
        {"a line's back order", secondLineWith("BackOrderQty", rounded)},
        {"a line's quantity in stock", secondLineWith("InStockQty", rounded)},
        {"a negative 16-digit quantity in stock", secondLineWith("InStockQty", Variant(-1e15))},
        {"the shipped quantity of added lines",
         [&](ReconcileAccess& a) { return a.AddItems(demo, po_, 0, newLines({acme_}), rounded); }},
    };
    for (const auto& c : cases) {
        ReconcileAccess access;
        EXPECT_FALSE(c.call(access)) << c.what;
        EXPECT_EQ(access.Error()->Number(), vbObjectError + 10927) << c.what << ": " << failure(access);
        EXPECT_EQ(access.Error()->Description(), "A quantity is too large.") << c.what;
        EXPECT_EQ(shipped(1), "0") << c.what;
        EXPECT_EQ(orderLines(), 2) << c.what;
    }
}

TEST_P(ReconcileAccessTest, HeaderUpdateKeepsThePercentageAsItShows) {
    ReconcileAccess access;
    ASSERT_TRUE(access.UpdateHeader(demo, header(po_, 1))) << failure(access);
    // 7.3 as a Single is about 7.30000019 when widened to a Double. Reading the column as text
    // shows that the stored value is the 7.3 a user sees and not the widened figure.
    EXPECT_EQ(value("SELECT CAST(SalesTaxPct AS VARCHAR(30)) FROM ReconcilePO WHERE POID = ?", {Variant(po_)}), "7.3");
    std::shared_ptr<ado::Recordset> row;
    ASSERT_TRUE(access.GetHeader(demo, row, po_, ""));
    EXPECT_EQ(vb::CStr(row->Collect(Variant("CurrencyCode"))), "USD") << "the response names none: the order's";
    EXPECT_EQ(value("SELECT CurrencyCode FROM ReconcilePO WHERE POID = ?", {Variant(po_)}), "") << "never written";
    EXPECT_EQ(vb::CStr(row->Collect(Variant("SupplierNote"))), "Two weeks late");
    EXPECT_EQ(row->Collect(Variant("SalesTaxPct")).vt(), vtR4);

    // The order's status is its workflows': a header carrying another, one the code table holds or not, is
    // refused, and neither the order, its lines nor the reconciliation's values change.
    sql("UPDATE ReconcilePO SET SupplierNote = 'kept' WHERE POID = ?", {Variant(po_)});
    // Two statuses the code table holds and 4242, which it does not, have to end in the same
    // refusal. The header sent carries "Two weeks late", so a note that still reads "kept" shows
    // that no part of it was written.
    for (const std::int32_t other : {statusOf("POStatus", "ACCEPTED"), statusOf("POStatus", "CLOSED"), 4242}) {
        SCOPED_TRACE(other);
        EXPECT_FALSE(access.UpdateHeader(demo, header(po_, other)));
        EXPECT_EQ(access.Error()->Number(), vbObjectError + 10926);
        EXPECT_EQ(number("SELECT COUNT(*) FROM POItem WHERE POID = ? AND POStatusID <> 1", {Variant(po_)}), 0);
        EXPECT_EQ(number("SELECT POStatusID FROM PO WHERE POID = ?", {Variant(po_)}), 1);
        EXPECT_EQ(value("SELECT SupplierNote FROM ReconcilePO WHERE POID = ?", {Variant(po_)}), "kept");
    }
}

TEST_P(ReconcileAccessTest, AcceptanceCarriesTheReconciliationIntoTheOrder) {
    for (std::int32_t line : {1, 2}) {
        sql("INSERT INTO POCostDistrib (POID, LineNum, DistribNum) VALUES (?, ?, 1)", {Variant(po_), Variant(line)});
        sql("INSERT INTO POItemAttachment (POID, LineNum, AttachmentName, AttachmentNameUnique) VALUES (?, ?, 'a', ?)",
            {Variant(po_), Variant(line), Variant("u" + std::to_string(line))});
    }
    sql("UPDATE ReconcilePOItem SET Deleted = TRUE WHERE POID = ? AND LineNum = 1", {Variant(po_)});
    sql("UPDATE ReconcilePOItem SET ShippedQty = 8, BackOrderQty = 2, ActualPrice = 0.3 WHERE POID = ? AND LineNum = 2",
        {Variant(po_)});
    ReconcileAccess access;
    ASSERT_TRUE(access.Accept(demo, po_)) << failure(access);

    const std::int32_t accepted = statusOf("POStatus", "ACCEPTED");
    struct Expected {
        std::int32_t line;
        std::string orderLine;  // quantity, back order, actual price in cents and status; "" for no line
        std::int32_t hanging;   // cost distributions and attachment records
    };
    const Expected expected[] = {{1, "", 0}, {2, "8 2 30 " + std::to_string(accepted), 2}};
    for (const Expected& e : expected) {
        const VariantList key{Variant(po_), Variant(e.line)};
        // Quantities and price are cast to whole numbers so that the comparison does not depend on
        // how an engine writes its decimals.
        EXPECT_EQ(value("SELECT CAST(OrderQty AS INTEGER) || ' ' || CAST(BackOrderQty AS INTEGER) || ' ' || "
                        "CAST(ActualPrice * 100 AS INTEGER) || ' ' || POStatusID FROM POItem WHERE POID = ? AND "
                        "LineNum = ?",
                        key),
                  e.orderLine)
            << "line " << e.line;
        EXPECT_EQ(number("SELECT COUNT(*) FROM POCostDistrib WHERE POID = ? AND LineNum = ?", key) +
                      number("SELECT COUNT(*) FROM POItemAttachment WHERE POID = ? AND LineNum = ?", key),
                  e.hanging)
            << "line " << e.line;
    }
    EXPECT_EQ(number("SELECT POStatusID FROM PO WHERE POID = ?", {Variant(po_)}), accepted);
    EXPECT_EQ(number("SELECT ReconcileStatusID FROM ReconcilePO WHERE POID = ?", {Variant(po_)}),
              statusOf("ReconcileStatus", "RECONCILED"));
    EXPECT_EQ(number("SELECT COUNT(*) FROM ReconcilePOItem WHERE POID = ?", {Variant(po_)}), 1);

    // The accepted reconciliation is closed: every write is refused and changes nothing.
    expectEveryWriteRefused(1, 10917);
    EXPECT_EQ(orderLines(), 1);
    // The refused UpdateItems carried 1 for this line and the refused AddItems a further line, so
    // 8 here and a single order line show that neither left a trace.
    EXPECT_EQ(shipped(2), "8");
    EXPECT_EQ(number("SELECT POStatusID FROM PO WHERE POID = ?", {Variant(po_)}), accepted);

    // No reconciliation was opened for this order in this test, so it meets a different refusal
    // from the closed one.
    EXPECT_FALSE(access.Accept(demo, orderOf(req_, bolt_)));
    EXPECT_EQ(access.Error()->Number() - vbObjectError, 10918) << "an order without a reconciliation";
}

// A cancelled order is finished: its open reconciliation is closed with it, so no write or acceptance
// moves the order out of Cancelled or rewrites its lines.
TEST_P(ReconcileAccessTest, ACancelledOrdersReconciliationIsClosed) {
    sql("UPDATE PO SET POStatusID = 10 WHERE POID = ?", {Variant(po_)});
    // Puts the line count, total quantity and lowest status in one text, so that comparing it
    // before and after notices a line added or removed, a changed total, or a lowest status that
    // moved.
    const auto linesAsStored = [&] {
        return value(
            "SELECT COUNT(*) || ' ' || SUM(CAST(OrderQty AS INTEGER)) || ' ' || MIN(POStatusID) FROM "
            "POItem WHERE POID = ?",
            {Variant(po_)});
    };
    const std::string before = linesAsStored();
    expectEveryWriteRefused(10, 10928);
    EXPECT_EQ(number("SELECT POStatusID FROM PO WHERE POID = ?", {Variant(po_)}), 10);
    EXPECT_EQ(linesAsStored(), before);
    // Removal is among the refused writes, so the reconciliation's own row has to survive as well.
    EXPECT_EQ(number("SELECT COUNT(*) FROM ReconcilePO WHERE POID = ?", {Variant(po_)}), 1);
}

// The demonstration tenant's stored response, as the tour shows it: a shipment in part, a new price.
TEST_P(ReconcileAccessTest, TheDemonstrationResponseAwaitsReconciliation) {
    const std::int32_t order = number("SELECT POID FROM PO WHERE PONum = 'DEMO-R1'");
    ReconcileAccess access;
    std::shared_ptr<ado::Recordset> header;
    ASSERT_TRUE(access.GetHeader(demo, header, order, "")) << failure(access);
    EXPECT_EQ(vb::CStr(header->Collect(Variant("POStatus"))), "Awaiting Reconciliation");
    const auto rows = access.GetItems(demo, order);
    ASSERT_TRUE(rows) << failure(access);
    // The rows are joined in the order the view returns them, so the comparison also fixes that
    // order: first 8 shipped with 2 back ordered at an unchanged price, then 8 shipped with a
    // changed price.
    std::string seen;
    for (; !rows->Eof(); rows->MoveNext())
        seen += vb::CStr(rows->Collect(Variant("ShippedQty"))) + "+" +
                vb::CStr(rows->Collect(Variant("BackOrderQty"))) + " " +
                vb::CStr(rows->Collect(Variant("PriceErrorCode"))) + ";";
    EXPECT_EQ(seen, "8+2 NONE;8+0 PRICECHANGED;");
}

// Two sessions accept the same reconciliation at once: one does the work, the other is refused.
TEST_P(ReconcileAccessTest, TwoAcceptancesAtOnceAcceptOnce) {
    sql("UPDATE ReconcilePOItem SET Deleted = TRUE WHERE POID = ? AND LineNum = 1", {Variant(po_)});
    const auto other = signedIn(demo_, "AAAAAAAA-0000-0000-0000-0000000000A2");
    std::atomic<int> ready{0}, accepted{0}, refused{0};
    auto accept = [&](std::shared_ptr<IKxSession> s) {
        ReconcileAccess access;
        // Each thread reports in and then waits until both have, so that the two Accept calls
        // start as close together as possible. Without the wait the first could finish before the
        // second began, and the overlap would go untested.
        ++ready;
        while (ready < 2) std::this_thread::yield();
        // The loser has to be told that the reconciliation is closed. Any other failure, such as
        // one from the database about the competing transaction, fails the test instead of being
        // counted as a refusal.
        if (access.Accept(s, po_)) ++accepted;
        else if (access.Error()->Number() - vbObjectError == 10917) ++refused;
        else ADD_FAILURE() << failure(access);
    };
    std::thread first(accept, demo), second(accept, other);
    // Both threads hold references to the counters of this function, so they have to be joined
    // before the counters are read and before the function returns.
    first.join();
    second.join();
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(orderLines(), 1);
}

}  // namespace

// TEST_P only defines the tests; they run once they are instantiated with parameters, so a suite
// without this line would check nothing.
KX_INSTANTIATE_ENGINE_TESTS(ReconcileAccessTest);

}  // namespace kx::test
