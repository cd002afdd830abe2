// No line of an order, nor a cost row of one, holds a quantity, price or tax below zero, by any writer: the
// order's line saves and adds, each procedure that writes a line's or a cost row's figures, and the supplier
// response's back order refuse one with the figure's message and write nothing; an order holding one stored
// before the rule held is not copied into a requisition.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Platform/com/VbString.h"
#include "Testing/OrderTesting.h"
#include "Testing/ProcedureValues.h"

namespace kx::test {
namespace {

const std::string kGuid = "AAAAAAAA-0000-0000-0000-000000000009";

class OrderLineFiguresTest : public OrderTest {
protected:
    void SetUp() override {
        OrderTest::SetUp();
        if (IsSkipped()) return;
        po_ = acmeOrder(demo_, req_);
        demo = signedIn(demo_, kGuid);
        sql("INSERT INTO POCostDistrib (POID, LineNum, DistribNum, DistribQty, DistribAmt, DistribPct) "
            "VALUES (?, 1, 1, 2, 9, 100)",
            {Variant(po_)});
    }
    std::string everything() {
        return stored("SELECT POID, SubTotal, TotalSalesTaxAmt, TotalAmtDue FROM PO ORDER BY POID") +
               stored(
                   "SELECT POID, LineNum, OrderQty, BackOrderQty, UnitPrice, ActualPrice, SalesTaxAmt FROM POItem "
                   "ORDER BY POID, LineNum") +
               stored(
                   "SELECT POID, LineNum, DistribNum, DistribQty, DistribAmt, DistribPct FROM POCostDistrib "
                   "ORDER BY POID, LineNum, DistribNum") +
               stored("SELECT COUNT(*) FROM Req") + stored("SELECT COUNT(*) FROM ReqItem");
    }
    std::int32_t req_ = 0, po_ = 0;
    std::shared_ptr<IKxSession> demo;
};

const std::map<std::string, std::string> kMessages = {
    {"OrderQty", "10690 A negative quantity of the line is not allowed."},
    {"BackOrderQty", "10690 A negative quantity of the line is not allowed."},
    {"UnitPrice", "10691 A negative price of the line is not allowed."},
    {"ActualPrice", "10691 A negative price of the line is not allowed."},
    {"SalesTaxAmt", "10658 A negative tax amount is not allowed."},
    {"DistribQty", "10692 A cost distribution's quantity, amount or percentage may not be negative."},
    {"DistribAmt", "10692 A cost distribution's quantity, amount or percentage may not be negative."},
    {"DistribPct", "10692 A cost distribution's quantity, amount or percentage may not be negative."}};

// The order's own writers: a line saved or added with a figure below zero refuses the call, nothing written.
TEST_P(OrderLineFiguresTest, TheOrdersLineWritesRefuseAFigureBelowZero) {
    for (const char* field : {"OrderQty", "BackOrderQty", "UnitPrice", "ActualPrice"}) {
        for (const bool adds : {false, true}) {
            SCOPED_TRACE(std::string(field) + (adds ? " added" : " saved"));
            const std::string before = everything();
            const auto po = purchaseOrder();
            ASSERT_TRUE(po->GetDetails(demo, po_, Variant(false), 0)) << failure(*po);
            IPOItem& line = *po->Items()->Item(Variant(2));
            line.LetProperty(field, Variant(-880));
            std::int32_t costCentre = 0;
            EXPECT_FALSE(adds ? po->AddItems(demo, po->Items(), po_, costCentre) : po->UpdateItems(demo, po_));
            EXPECT_EQ(std::to_string(po->Error()->Number() - vbObjectError) + " " + po->Error()->Description(),
                      kMessages.at(field));
            EXPECT_EQ(everything(), before) << "nothing written";
        }
    }
}

// Each procedure that writes an order line's or a cost row's figures, as a direct call gives it: a figure below
// zero refused with its message and nothing written; zero taken.
TEST_P(OrderLineFiguresTest, EveryProcedureRefusesAFigureBelowZero) {
    struct Case {
        const char* procedure;
        std::vector<std::string> figures;
    };
    const Case cases[] = {
        {"POItem_Ins", {"OrderQty", "BackOrderQty", "UnitPrice", "ActualPrice"}},
        {"POItem_Upd", {"OrderQty", "BackOrderQty", "UnitPrice", "ActualPrice", "SalesTaxAmt"}},
        {"POCostDistrib_Ins", {"DistribQty", "DistribAmt", "DistribPct"}},
        {"POItem_Upd_OrderAccepted", {"BackOrderQty"}},
        {"POItem_Upd_OrderAccepted_Set", {"BackOrderQty"}},
    };
    std::int32_t distribution = 1;  // each distribution taken is a new one
    for (const Case& c : cases) {
        const std::string procedure = c.procedure;
        for (const std::string& figure : c.figures) {
            for (const double value : {-880.0, -0.0001, 0.0}) {
                SCOPED_TRACE(procedure + " " + figure + " " + std::to_string(value));
                std::map<std::string, Variant> named = {{"@POID", Variant(po_)}, {"@" + figure, Variant(value)}};
                if (procedure != "POItem_Ins") named["@LineNum"] = Variant(procedure == "POCostDistrib_Ins" ? 1 : 2);
                if (procedure == "POCostDistrib_Ins") named["@DistribNum"] = Variant(++distribution);
                if (procedure.rfind("POItem_", 0) == 0 && procedure.find("Accepted") == std::string::npos) {
                    named["@SupplierID"] = Variant(acme_);
                    named["@CurrencyCode"] = Variant("USD");
                }
                if (procedure == "POItem_Upd") named["@POStatusID"] = Variant(1);
                ParamArray values = procedureValues(procedure, named);
                // The order service's form of the insert: no commodity before the alias.
                if (procedure == "POItem_Ins") values.items.erase(values.items.begin() + 26);
                const std::string before = everything();
                const std::string answer = directCall(db().connectionString(), procedure, values);
                if (value < 0) {
                    EXPECT_EQ(answer, kMessages.at(figure));
                    EXPECT_EQ(everything(), before) << "nothing written";
                } else {
                    EXPECT_EQ(answer, "");
                }
            }
        }
    }
}

// An order holding a line below zero, stored before the rule held, is not copied into a requisition: the copy
// names the line and makes nothing. The line mended, it is copied.
TEST_P(OrderLineFiguresTest, AnOrderHoldingALineBelowZeroIsNotCopied) {
    sqlPastTriggers("POItem", "UPDATE POItem SET UnitPrice = -4.5 WHERE POID = ? AND LineNum = 2", {Variant(po_)});
    const std::string before = everything();
    const auto po = purchaseOrder();
    std::int32_t req = 0, lines = 0, copied = 0;
    EXPECT_FALSE(po->Copy(demo, po_, "Again", req, lines, copied));
    EXPECT_EQ(po->Error()->Number(), vbObjectError + 10693) << failure(*po);
    EXPECT_EQ(po->Error()->Description(),
              "Line 2 of this purchase order holds a unit price below zero (-4.5): change or delete the line first.");
    EXPECT_EQ(everything(), before) << "nothing written";

    sql("UPDATE POItem SET UnitPrice = 0.25 WHERE POID = ? AND LineNum = 2", {Variant(po_)});
    ASSERT_TRUE(po->Copy(demo, po_, "Again", req, lines, copied)) << failure(*po);
    EXPECT_EQ(copied, 2);
}

}  // namespace

KX_INSTANTIATE_ENGINE_TESTS(OrderLineFiguresTest);

}  // namespace kx::test
