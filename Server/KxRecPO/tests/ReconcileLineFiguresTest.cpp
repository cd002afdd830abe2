// No line of a reconciliation holds a quantity or price below zero, by any writer: the buyer's edits, the lines
// added for the order's lines, the supplier's response and the alternate parts the reconciliation adds to the
// order refuse one with the figure's message and write nothing. The buyer's acceptance makes the shipped
// quantity the order line's, so a shipped quantity of -880 would take the order below what it orders.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Testing/ProcedureValues.h"
#include "Testing/ReconcileTesting.h"

namespace kx::test {
namespace {

class ReconcileLineFiguresTest : public ReconcileTest {
protected:
    std::string everything() {
        return storedOrder(po_) + stored(
                                      "SELECT LineNum, OrderQty, ShippedQty, BackOrderQty, InStockQty, ActualPrice "
                                      "FROM ReconcilePOItem WHERE POID = ? ORDER BY LineNum",
                                      {Variant(po_)});
    }
};

// Each procedure that writes a reconciliation line's figures, or an alternate part's order line, as a direct
// call gives it: a figure below zero refused with its message and nothing written; zero taken.
TEST_P(ReconcileLineFiguresTest, EveryProcedureRefusesAFigureBelowZero) {
    const std::map<std::string, std::string> messages = {
        {"OrderQty", "10913 A negative order quantity is not allowed."},
        {"ShippedQty", "10913 A negative order quantity is not allowed."},
        {"BackOrderQty", "10915 A negative backordered quantity is not allowed."},
        {"InStockQty", "10935 A negative quantity in stock is not allowed."},
        {"ActualPrice", "10936 A negative price is not allowed."}};
    const std::map<std::string, std::string> alternates = {
        {"OrderQty", "10690 A negative quantity of the line is not allowed."},
        {"BackOrderQty", "10690 A negative quantity of the line is not allowed."},
        {"UnitPrice", "10691 A negative price of the line is not allowed."},
        {"ActualPrice", "10691 A negative price of the line is not allowed."}};
    const std::vector<std::string> all = {"OrderQty", "ShippedQty", "BackOrderQty", "InStockQty", "ActualPrice"};
    const struct {
        const char* procedure;
        std::vector<std::string> figures;
    } cases[] = {
        {"ReconcilePOItem_Upd", all},
        {"ReconcilePOItem_Upd_Qty", {"ShippedQty", "BackOrderQty"}},
        {"ReconcilePOItem_Ins_All", {"ShippedQty"}},
        {"ReconcilePOItem_Upd_Response", all},
        {"ReconcilePOItem_Upd_Response_Set", all},
        {"POItem_Ins", {"OrderQty", "BackOrderQty", "UnitPrice", "ActualPrice"}},
    };
    for (const auto& c : cases) {
        const std::string procedure = c.procedure;
        const bool alternate = procedure == "POItem_Ins";
        for (const std::string& figure : c.figures) {
            for (const double value : {-880.0, -0.0001, 0.0}) {
                SCOPED_TRACE(procedure + " " + figure + " " + std::to_string(value));
                std::map<std::string, Variant> named = {{"@POID", Variant(po_)}, {"@" + figure, Variant(value)}};
                if (alternate) {
                    named["@SupplierID"] = Variant(acme_);
                    named["@CurrencyCode"] = Variant("USD");
                } else if (procedure != "ReconcilePOItem_Ins_All") {
                    named["@LineNum"] = Variant(1);
                }
                const std::string before = everything();
                const std::string answer =
                    directCall(db().connectionString(), procedure, procedureValues(procedure, named));
                if (value < 0) {
                    EXPECT_EQ(answer, (alternate ? alternates : messages).at(figure));
                    EXPECT_EQ(everything(), before) << "nothing written";
                } else {
                    EXPECT_EQ(answer, "");
                }
            }
        }
    }
}

}  // namespace

KX_INSTANTIATE_ENGINE_TESTS(ReconcileLineFiguresTest);

}  // namespace kx::test
