// The order-response data layer over the product database, on both engines: the values its procedures
// receive and what they leave in the order and its reconciliation, its own refusal, an executor's
// failure with where it is recorded, every series all or nothing, and the caller's transaction joined.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "Platform/ado/Field.h"
#include "Platform/ado/Fields.h"
#include "Platform/ado/Recordset.h"
#include "Server/KxPOResAck/ResAckAccess.h"
#include "Server/KxPOResAck/tests/ResponseTesting.h"
#include "Testing/RowSource.h"

namespace kx::test {
namespace {

using poresack::ResAckAccess;

class ResAckAccessTest : public ResponseTest {
protected:
    // One column of one line and the value it should hold.
    struct LineValue {
        std::int32_t line;
        const char* column;
        std::string expected;
    };
    std::string line(std::int32_t number, const char* column) {
        return value(std::string("SELECT ") + column + " FROM ReconcilePOItem WHERE POID = ? AND LineNum = ?",
                     {Variant(po_), Variant(number)});
    }
    std::string orderLine(std::int32_t number, const char* column) {
        return value(std::string("SELECT ") + column + " FROM POItem WHERE POID = ? AND LineNum = ?",
                     {Variant(po_), Variant(number)});
    }
    // The fixture's order has lines 1 and 2; the long-response cases need it up to `last`.
    void addOrderLinesUpTo(int last) {
        sql("INSERT INTO POItem (POID, LineNum, SupplierID, UOMID, OrderQty, BackOrderQty, UnitPrice, ActualPrice, "
            "CurrencyCode) " +
                numbers(last) +
                "SELECT p.POID, n.i, p.SupplierID, 'EA', 4, 0, 10, 10, 'USD' FROM n, PO p WHERE p.POID = ? AND n.i > 2",
            {Variant(po_)});
    }
};

TEST_P(ResAckAccessTest, AcceptsTheOrderAndItsLinesAsTheyStand) {
    ResAckAccess data;
    EXPECT_TRUE(
        data.AcceptOrderAsIs(demo, po_, header("AcceptedAsIs", "", "S-77"), lines({{"1", 2, -0.5}, {"2", 10, 0}})))
        << failure(data);
    EXPECT_TRUE(data.Success());
    EXPECT_EQ(orderStatus(), "ACCEPTED");
    EXPECT_EQ(value("SELECT SupplierRefNum FROM PO WHERE POID = ?", {Variant(po_)}), "S-77");
    EXPECT_EQ(orderLine(1, "BackOrderQty"), "0.5") << "the variance negated";
    EXPECT_EQ(orderLine(1, "OrderQty"), "2");
    EXPECT_EQ(value("SELECT COUNT(*) FROM POItem WHERE POID = ? AND POStatusID = 67", {Variant(po_)}), "2");
    EXPECT_EQ(value("SELECT COUNT(*) FROM ReconcilePO WHERE POID = ?", {Variant(po_)}), "0");

    // No lines: the order alone.
    ResAckAccess again;
    EXPECT_TRUE(again.AcceptOrderAsIs(demo, po_, header("AcceptedAsIs", "", "S-78"), lines({}))) << failure(again);
    EXPECT_EQ(value("SELECT SupplierRefNum FROM PO WHERE POID = ?", {Variant(po_)}), "S-78");
}

TEST_P(ResAckAccessTest, StoresAResponseForReconciliation) {
    ResAckAccess data;
    const auto h = header("Changed", "Two weeks");
    h->let("OrderError", Variant("E1"));
    ASSERT_TRUE(data.InsrtIntoReconcileTables(
        demo, po_, h, lines({{"1", 10, -2, 4.75, "23", "2", "dearer", " BX "}, {"2", 10, 0, 0, "", "", ""}})))
        << failure(data);
    EXPECT_EQ(orderStatus(), "RECONCILE");
    EXPECT_EQ(value("SELECT SupplierNote FROM ReconcilePO WHERE POID = ?", {Variant(po_)}), "Two weeks");
    EXPECT_EQ(value("SELECT OrderError FROM ReconcilePO WHERE POID = ?", {Variant(po_)}), "E1");
    const LineValue cases[] = {
        {1, "OrderQty", "10"},
        {1, "ShippedQty", "10"},
        {1, "BackOrderQty", "2"},
        {1, "InStockQty", "8"},
        {1, "ActualPrice", "4.75"},
        {1, "PriceErrorID", "23"},
        {1, "QtyErrorID", "2"},
        {1, "UOMID", "BX"},
        {1, "SupplierNote", "dearer"},
        // No price given keeps the order line's; no unit the line's; no error codes are 0.
        {2, "ActualPrice", "0.25"},
        {2, "UOMID", orderLine(2, "UOMID")},
        {2, "PriceErrorID", "0"},
        {2, "QtyErrorID", "0"},
    };
    for (const LineValue& c : cases) EXPECT_EQ(line(c.line, c.column), c.expected) << c.line << " " << c.column;

    // A second response starts the open reconciliation afresh.
    ResAckAccess second;
    ASSERT_TRUE(second.InsrtIntoReconcileTables(demo, po_, header("Changed", "Again"),
                                                lines({{"2", 9, -1, 0, "", "PARTAVAILABLE"}})))
        << failure(second);
    EXPECT_EQ(line(1, "PriceErrorID"), "0");
    EXPECT_EQ(line(2, "QtyErrorID"), "2") << "a code by its name";
    EXPECT_EQ(line(2, "InStockQty"), "8");
}

// Each series is all or nothing: a line the order does not have fails the whole operation.
TEST_P(ResAckAccessTest, AFailingLineLeavesNothing) {
    const std::string before = orderStatus();
    ResAckAccess data;
    EXPECT_FALSE(data.InsrtIntoReconcileTables(demo, po_, header("Changed"), lines({{"1", 2}, {"2", 10}, {"9", 1}})));
    EXPECT_FALSE(data.Success());
    EXPECT_EQ(data.Error()->Location().rfind("ResAckAccess::InsrtIntoReconcileTables ", 0), 0u)
        << data.Error()->Location();
    EXPECT_EQ(value("SELECT COUNT(*) FROM ReconcilePO WHERE POID = ?", {Variant(po_)}), "0");
    EXPECT_EQ(orderStatus(), before);

    EXPECT_FALSE(data.AcceptOrderAsIs(demo, po_, header("AcceptedAsIs"), lines({{"1", 2}, {"9", 1}})));
    EXPECT_EQ(data.Error()->Location().rfind("ResAckAccess::AcceptOrderAsIs ", 0), 0u);
    EXPECT_EQ(orderStatus(), before);
    EXPECT_EQ(value("SELECT SupplierRefNum FROM PO WHERE POID = ?", {Variant(po_)}), "");
}

// A response accepted as is keeps the order line's quantity, so its back order is bounded by that quantity,
// not by the quantity the supplier wrote: up to the whole line is taken, beyond it (in a set, or through
// the one-line procedure) is refused with 11408 and the order stays as it was.
TEST_P(ResAckAccessTest, AcceptedBackOrdersAreBoundedByTheOrderLine) {
    struct Case {
        const char* what;
        std::vector<ResponseLine> sent;
        std::string refusal;  // "" when accepted
    };
    const Case cases[] = {
        {"the whole of both lines", {{"1", 2, -2}, {"2", 10, -10}}, ""},
        {"a supplier's quantity of 500 and a back order of 250 on a line of 2",
         {{"1", 500, -250}},
         "Line 1: the back order 250 is more than the line's ordered quantity."},
        {"just beyond the line",
         {{"2", 10, 0}, {"1", 2, -2.0001}},
         "Line 1: the back order 2.0001 is more than the line's ordered quantity."},
        {"the second line beyond, the first within",
         {{"1", 2, -1}, {"2", 10, -11}},
         "Line 2: the back order 11 is more than the line's ordered quantity."},
    };
    for (const Case& c : cases) {
        sql("UPDATE POItem SET BackOrderQty = 0 WHERE POID = ?", {Variant(po_)});
        sql("UPDATE PO SET SupplierRefNum = NULL WHERE POID = ?", {Variant(po_)});
        ResAckAccess data;
        const bool accepted = data.AcceptOrderAsIs(demo, po_, header("AcceptedAsIs", "", "S-80"), lines(c.sent));
        EXPECT_EQ(accepted, c.refusal.empty()) << c.what << ": " << failure(data);
        if (c.refusal.empty()) continue;
        EXPECT_EQ(data.Error()->Number(), vbObjectError + 11408) << c.what;
        EXPECT_NE(data.Error()->Description().find(c.refusal), std::string::npos)
            << c.what << ": " << data.Error()->Description();
        EXPECT_EQ(value("SELECT SupplierRefNum FROM PO WHERE POID = ?", {Variant(po_)}), "") << c.what;
        EXPECT_EQ(value("SELECT COUNT(*) FROM POItem WHERE POID = ? AND BackOrderQty <> 0", {Variant(po_)}), "0")
            << c.what;
    }
    // The one-line procedure bounds it alike.
    const auto direct = make<ICDataAccess>("KxUtility03.CDataAccess");
    direct->setConnString(db().connectionString());
    direct->setEnableTransAction(true);
    EXPECT_FALSE(
        direct->SqlExecSp("POItem_Upd_OrderAccepted", {{Variant(po_), Variant(1), Variant(500), Variant(250)}}));
    EXPECT_TRUE(direct->SqlExecSp("POItem_Upd_OrderAccepted", {{Variant(po_), Variant(1), Variant(2), Variant(2)}}));
    EXPECT_EQ(orderLine(1, "BackOrderQty"), "2");
}

// Response lines stored on their own, one line or a set: refused while the reconciliation is missing
// or accepted (its own refusals before the line's), stored while it is open.
TEST_P(ResAckAccessTest, StoresAResponseLineOnlyInAnOpenReconciliation) {
    ResAckAccess opened;
    ASSERT_TRUE(opened.InsrtIntoReconcileTables(demo, po_, header("Changed"), lines({{"1", 2}}))) << failure(opened);
    const auto store = [&](const std::string& procedure, const std::vector<std::int32_t>& numbers) {
        const auto data = make<IMDataAccess>("KxUtility03.MDataAccess");
        data->setConnString(db().connectionString());
        EXPECT_TRUE(data->ConnectionOpen(" "));
        data->BeginTrans();
        VariantList values{Variant(po_)};
        for (const std::int32_t line : numbers)
            values.insert(values.end(), {Variant(line), Variant(2), Variant(2), Variant(0), Variant(2), Variant(4.75),
                                         Variant(""), Variant("23"), Variant(""), Variant("")});
        const bool stored = data->SqlExecSp(procedure, {values});
        const std::string error = stored ? "" : data->Error()->Description();
        if (stored) data->CommitTrans();
        else data->RollbackTrans();
        return error;
    };
    const std::string accepted =
        "UPDATE ReconcilePO SET ReconcileStatusID = (SELECT ReconcileStatusID FROM ReconcileStatus "
        "WHERE VelmoraCode = 'RECONCILED') WHERE POID = ?";
    struct Case {
        const char* name;
        std::vector<std::string> arrange;
        std::int32_t line;
        const char* error;  // the start of the refusal; "" stored
    };
    const Case cases[] = {
        {"open", {}, 1, ""},
        {"open, no such line", {}, 9, "No reconciliation line 9 "},
        {"accepted", {accepted}, 1, "The reconciliation of this purchase order has been accepted"},
        {"accepted, no such line", {}, 9, "The reconciliation of this purchase order has been accepted"},
        {"missing",
         {"DELETE FROM ReconcilePOItem WHERE POID = ?", "DELETE FROM ReconcilePO WHERE POID = ?"},
         1,
         "This purchase order has no reconciliation."},
    };
    for (const Case& c : cases) {
        for (const std::string& statement : c.arrange) sql(statement, {Variant(po_)});
        // One line alone, and the same line after one the reconciliation has.
        for (const auto& [procedure, numbers] :
             {std::pair{"ReconcilePOItem_Upd_Response", std::vector<std::int32_t>{c.line}},
              {"ReconcilePOItem_Upd_Response_Set", std::vector<std::int32_t>{2, c.line}}}) {
            const std::string error = store(procedure, numbers);
            if (*c.error) EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.name << ", " << procedure << ": " << error;
            else EXPECT_EQ(error, "") << c.name << ", " << procedure;
        }
    }
}

// The procedures the response reader feeds keep the quantity columns' bound as the reader does: a caller
// passing a quantity its column cannot hold as stored (a Double is received as a Decimal of 15 digits,
// 1E15 here) is refused with 11409, alike on both engines, and no line is written, the valid line sent
// before it neither.
TEST_P(ResAckAccessTest, TheResponseProceduresRefuseAQuantityItsColumnCannotHold) {
    ResAckAccess opened;
    ASSERT_TRUE(opened.InsrtIntoReconcileTables(demo, po_, header("Changed"), lines({{"1", 2}}))) << failure(opened);
    const Variant rounded(999999999999999.9), two(2), zero(0);
    const auto response = [&](std::int32_t line, std::size_t at) {
        VariantList values{Variant(line), two,         two,         zero,        two,
                           Variant(4.75), Variant(""), Variant(""), Variant(""), Variant("")};
        // The line without a refused quantity ships 1, so its write would show.
        values[at ? at : 2] = at ? rounded : Variant(1);
        return values;
    };
    const auto join = [&](std::initializer_list<VariantList> lines) {
        VariantList all{Variant(po_)};
        for (const VariantList& line : lines) all.insert(all.end(), line.begin(), line.end());
        return ParamArray{all};
    };
    const struct {
        const char* what;
        const char* procedure;
        ParamArray values;
    } cases[] = {
        {"a response line's ordered quantity", "ReconcilePOItem_Upd_Response", join({response(1, 1)})},
        {"a response line's quantity in stock", "ReconcilePOItem_Upd_Response", join({response(1, 4)})},
        {"the second response line's shipped quantity", "ReconcilePOItem_Upd_Response_Set",
         join({response(1, 0), response(2, 2)})},
        {"an accepted line's back order", "POItem_Upd_OrderAccepted", join({{Variant(1), two, rounded}})},
        {"an accepted line's quantity", "POItem_Upd_OrderAccepted_Set",
         join({{Variant(2), two, two}, {Variant(1), rounded, zero}})},
    };
    for (const auto& c : cases) {
        const auto direct = make<ICDataAccess>("KxUtility03.CDataAccess");
        direct->setConnString(db().connectionString());
        EXPECT_FALSE(direct->SqlExecSp(c.procedure, c.values)) << c.what;
        EXPECT_EQ(direct->Error()->Number(), vbObjectError + 11409) << c.what << ": " << failure(*direct);
        EXPECT_NE(direct->Error()->Description().find("the quantity 1000000000000000 is too large."), std::string::npos)
            << c.what << ": " << direct->Error()->Description();
        EXPECT_EQ(value("SELECT COUNT(*) FROM ReconcilePOItem WHERE POID = ? AND ShippedQty = 2", {Variant(po_)}), "1")
            << c.what;
        EXPECT_EQ(value("SELECT COUNT(*) FROM POItem WHERE POID = ? AND BackOrderQty = 2", {Variant(po_)}), "0")
            << c.what;
    }
}

// A response longer than one call of the set procedure: every line stored with its own values, a line sent
// twice as two updates leave it (its unit kept from the first, the rest the second's); a line the order lacks
// in a later call stores nothing of the response.
TEST_P(ResAckAccessTest, StoresALongResponseInSetsAllOrNothing) {
    constexpr int kLines = 2105;
    addOrderLinesUpTo(kLines);
    std::vector<ResponseLine> sent;
    for (int i = kLines; i >= 1; --i)
        sent.push_back({std::to_string(i), 4, -static_cast<double>(i % 3), 10 + i / 100.0, i % 2 ? "23" : ""});
    sent.insert(sent.begin() + 5, ResponseLine{"7", 9, -9, 99, "", "PARTAVAILABLE", "first", "BX"});
    ResAckAccess data;
    ASSERT_TRUE(data.InsrtIntoReconcileTables(demo, po_, header("Changed"), lines(sent))) << failure(data);
    EXPECT_EQ(value("SELECT COUNT(*) FROM ReconcilePOItem WHERE POID = ?", {Variant(po_)}), std::to_string(kLines));
    const LineValue cases[] = {
        {2105, "BackOrderQty", "2"},  {2105, "InStockQty", "2"},   {2105, "ActualPrice", "31.05"},
        {2105, "PriceErrorID", "23"}, {2104, "PriceErrorID", "0"}, {2001, "ActualPrice", "30.01"},
        {1, "ActualPrice", "10.01"},  {1, "BackOrderQty", "1"},    {7, "ActualPrice", "10.07"},
        {7, "QtyErrorID", "0"},       {7, "UOMID", "BX"},          {7, "SupplierNote", ""},
    };
    for (const LineValue& c : cases) EXPECT_EQ(line(c.line, c.column), c.expected) << c.line << " " << c.column;
    EXPECT_EQ(value("SELECT COUNT(*) FROM ReconcilePOItem WHERE POID = ? AND ShippedQty = 4 AND OrderQty = 4",
                    {Variant(po_)}),
              std::to_string(kLines));

    sent[2050].line = "9999";
    sent[0].price = 55;
    ResAckAccess again;
    EXPECT_FALSE(again.InsrtIntoReconcileTables(demo, po_, header("Changed"), lines(sent)));
    EXPECT_NE(again.Error()->Description().find("No reconciliation line 9999 "), std::string::npos)
        << again.Error()->Description();
    EXPECT_EQ(line(2105, "ActualPrice"), "31.05") << "the first response stands";
    EXPECT_EQ(value("SELECT COUNT(*) FROM ReconcilePOItem WHERE POID = ?", {Variant(po_)}), std::to_string(kLines));
}

// A response accepted as is, longer than one call of the set procedure: every line's back order its own,
// a line sent twice as two updates leave it (the later back order); a line the order lacks in a later
// call leaves the order as it was.
TEST_P(ResAckAccessTest, AcceptsALongResponseInSetsAllOrNothing) {
    constexpr int kLines = 2105;
    addOrderLinesUpTo(kLines);
    std::vector<ResponseLine> sent;
    for (int i = kLines; i >= 1; --i) sent.push_back({std::to_string(i), 4, -static_cast<double>(i % 3)});
    sent.insert(sent.begin() + 5, ResponseLine{"7", 9, -2.5});
    ResAckAccess data;
    ASSERT_TRUE(data.AcceptOrderAsIs(demo, po_, header("AcceptedAsIs", "", "S-90"), lines(sent))) << failure(data);
    EXPECT_EQ(orderStatus(), "ACCEPTED");
    const LineValue cases[] = {
        {2105, "BackOrderQty", "2"}, {2104, "BackOrderQty", "1"}, {2001, "BackOrderQty", "0"},
        {1, "BackOrderQty", "1"},    {7, "BackOrderQty", "1"},    {7, "OrderQty", "4"},
    };
    for (const LineValue& c : cases) EXPECT_EQ(orderLine(c.line, c.column), c.expected) << c.line << " " << c.column;

    sent[2050].line = "9999";
    sent[0].variance = -3;
    ResAckAccess again;
    EXPECT_FALSE(again.AcceptOrderAsIs(demo, po_, header("AcceptedAsIs", "", "S-91"), lines(sent)));
    EXPECT_NE(again.Error()->Description().find("No line 9999 in purchase order "), std::string::npos)
        << again.Error()->Description();
    EXPECT_EQ(orderLine(2105, "BackOrderQty"), "2") << "the first response stands";
    EXPECT_EQ(value("SELECT SupplierRefNum FROM PO WHERE POID = ?", {Variant(po_)}), "S-90");
}

TEST_P(ResAckAccessTest, MarksLogsAndFindsOrders) {
    struct Case {
        const char* name;
        std::function<bool(ResAckAccess&)> call;
        std::string status;
    };
    const Case cases[] = {
        {"Accept", [&](ResAckAccess& d) { return d.Accept(demo, po_); }, "RESEND"},
        {"UpdatePOForAdjust", [&](ResAckAccess& d) { return d.UpdatePOForAdjust(demo, po_); }, "ADJUST"},
    };
    for (const Case& c : cases) {
        ResAckAccess data;
        EXPECT_TRUE(c.call(data)) << c.name << ": " << failure(data);
        EXPECT_EQ(orderStatus(), c.status) << c.name;
    }
    ResAckAccess data;
    EXPECT_TRUE(data.UpdatePOLog(demo, po_, Variant("Reconcilation"), Variant("Notes"), Variant("Hello")));
    EXPECT_EQ(logOf(), "Hello");

    const std::string number = value("SELECT PONum FROM PO WHERE POID = ?", {Variant(po_)});
    const auto rows = data.GetPOInfoForPONum(demo, number);
    ASSERT_NE(rows, nullptr) << failure(data);
    EXPECT_EQ(vb::CLng(rows->Collect(Variant("POID"))), po_);
    EXPECT_EQ(data.GetPOInfoForPONum(demo, "NO-SUCH"), nullptr);
    EXPECT_FALSE(data.Success());
    EXPECT_EQ(data.Error()->Number(), static_cast<std::int32_t>(0x80042C8C));
    EXPECT_EQ(data.Error()->Description(), "Could not find a PO for this PO Number");
    EXPECT_EQ(data.Error()->Location(), "ResAckAccess::GetPOInfoForPONum ResAckAccess::GetPOInfoForPONum");

    // An order that does not exist: the executor's failure, under the operation's location.
    EXPECT_FALSE(data.Accept(demo, 999999));
    EXPECT_EQ(data.Error()->Location().rfind("ResAckAccess::Accept ", 0), 0u) << data.Error()->Location();
}

// The rule of the line's commodity first, else the organization's rule for every commodity; none is an
// empty recordset and a success.
TEST_P(ResAckAccessTest, FindsTheToleranceRuleOfALine) {
    sql("INSERT INTO Commodity (ParentID, LNum, RNum, Description) VALUES (NULL, 1, 2, 'Paper')");
    const std::int32_t paper = number("SELECT MAX(CommodityID) FROM Commodity");
    sql("UPDATE POItem SET CommodityID = ? WHERE POID = ? AND LineNum = 1", {Variant(paper), Variant(po_)});
    const auto ruleOf = [&](std::int16_t line) {
        ResAckAccess data;
        const auto rows = data.GetTolerances(demo, po_, line);
        EXPECT_TRUE(data.Success()) << failure(data);
        return rows && !rows->Eof() ? vb::CStr(rows->Collect(Variant("ToleranceName"))) : std::string("none");
    };
    sql("DELETE FROM BorgCommodityTolerance");
    EXPECT_EQ(ruleOf(1), "none");
    rule(0, 2);
    EXPECT_EQ(ruleOf(1), "Five Percent");
    rule(paper, 3);
    EXPECT_EQ(ruleOf(1), "Small Amounts");
    EXPECT_EQ(ruleOf(2), "Five Percent");
    ResAckAccess data;
    const auto rows = data.GetTolerances(demo, po_, 1);
    EXPECT_EQ(rows->Fields()->Item(Variant("PriceToleranceMinValue"))->Value().vt(), vtCurrency);
}

// Made with the caller's transaction, the operations leave commit and rollback to the caller.
TEST_P(ResAckAccessTest, JoinsTheCallersTransaction) {
    const auto transaction = make<IMDataAccess>("KxUtility03.MDataAccess");
    transaction->setConnString(db().connectionString());
    ASSERT_TRUE(transaction->ConnectionOpen(" "));
    transaction->BeginTrans();
    ResAckAccess data(transaction);
    ASSERT_TRUE(data.InsrtIntoReconcileTables(demo, po_, header("Changed"), lines({{"1", 2, 0, 5, "23"}})))
        << failure(data);
    const auto rows = transaction->SqlExecSpRs("ReconcilePOItemView_Sel", {{Variant(po_), Variant(0)}});
    ASSERT_TRUE(transaction->Success());
    EXPECT_EQ(vb::CLng(rows->Collect(Variant("PriceErrorID"))), 23) << "seen on the transaction's connection";
    EXPECT_TRUE(data.Accept(demo, po_));
    transaction->RollbackTrans();
    EXPECT_EQ(value("SELECT COUNT(*) FROM ReconcilePO WHERE POID = ?", {Variant(po_)}), "0");
    EXPECT_NE(orderStatus(), "RESEND");
}

KX_INSTANTIATE_ENGINE_TESTS(ResAckAccessTest);

}  // namespace
}  // namespace kx::test
