// Applying a supplier's response to its order, on both engines: the three outcomes with the log
// entries and traces each writes, the tolerance rules (each kind at, inside and outside its bounds,
// exactly), the pass ending at the first intolerable line, a failure leaving the order as it was, the
// service user's privilege with its scope, and two responses to one order at once.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <thread>

#include "Platform/com/Decimal.h"
#include "Server/KxPOResAck/PurchaseOrderService.h"
#include "Server/KxPOResAck/ToleranceCheck.h"
#include "Server/KxPOResAck/tests/ResponseTesting.h"
#include "Server/References/KxRecPO03.h"
#include "Testing/ProcedureDoubles.h"

namespace kx::test {
namespace {

using poresack::PurchaseOrderService;

class PurchaseOrderServiceTest : public ResponseTest {
protected:
    // Applies the response to the order as the intake does (tenant 1); "" when applied, else the error.
    std::string apply(const ObjectPtr& header, const ObjectPtr& lines, std::int32_t po = 0) {
        PurchaseOrderService service;
        if (service.ProcessPOAck(header, lines, 1, po == 0 ? po_ : po)) return "";
        return std::to_string(service.Error()->Number()) + " " + service.Error()->Description() + " at [" +
               service.Error()->Location() + "]";
    }
    std::int32_t reconciliations() { return number("SELECT COUNT(*) FROM ReconcilePO WHERE POID = ?", {Variant(po_)}); }
};

// Line 1 is ordered at 4.50 (2 pieces), line 2 at 0.25 (10 pieces); the organization's rule for every
// commodity is "Small Amounts" (1.00 below and above, price and quantity).
TEST_P(PurchaseOrderServiceTest, DecidesBetweenTheThreeOutcomes) {
    rule(0, 3);
    struct Case {
        const char* name;
        std::string status;
        std::vector<ResponseLine> lines;
        std::string note;
        std::string outcome;
        std::string log;  // the entries this response adds, " | " between them
    };
    const std::string prefix = "Supplier Note from Purchase Order Response : ";
    const Case cases[] = {
        {"accepted as is", "AcceptedAsIs", {{"1", 2}, {"2", 10}}, " Thanks ", "ACCEPTED", prefix + "Thanks"},
        {"accepted, blank note", "AcceptedAsIs", {{"1", 2}}, "   ", "ACCEPTED", ""},
        {"another letter case is no acceptance; no line in error",
         "acceptedAsIs",
         {{"1", 2}, {"2", 10}},
         "",
         "ADJUST",
         ""},
        {"a price change within the rule",
         "Changed",
         {{"1", 2, 0, 5.5, "23"}, {"2", 10}},
         "Dearer",
         "RESEND",
         prefix + "PO was rejected by the supplier but resent since it was tolereable | " + prefix + "Dearer"},
        {"a price change outside the rule",
         "Changed",
         {{"1", 2, 0, 5.51, "23"}},
         "Much dearer",
         "ADJUST",
         prefix + "Much dearer"},
        {"a part shipment within the rule",
         "Changed",
         {{"2", 10, -1, 0, "", "2"}},
         "",
         "RESEND",
         prefix + "PO was rejected by the supplier but resent since it was tolereable"},
        {"two lines under one rule, the second at its bound",
         "Changed",
         {{"1", 2, 0, 5.5, "23"}, {"2", 10, 0, 1.25, "23"}},
         "",
         "RESEND",
         prefix + "PO was rejected by the supplier but resent since it was tolereable"},
        {"two lines under one rule, the second outside it",
         "Changed",
         {{"1", 2, 0, 5.5, "23"}, {"2", 10, 0, 1.26, "23"}},
         "",
         "ADJUST",
         ""},
        {"nothing to be had", "Changed", {{"1", 2, -2, 0, "", "1"}}, "", "ADJUST", ""},
        {"an unknown error", "Changed", {{"1", 2, 0, 0, "OUT OF PAPER"}}, "", "ADJUST", ""},
    };
    for (const Case& c : cases) {
        const std::size_t before = logCount();
        EXPECT_EQ(apply(header(c.status, c.note), lines(c.lines)), "") << c.name;
        EXPECT_EQ(orderStatus(), c.outcome) << c.name;
        EXPECT_EQ(logOf(before), c.log) << c.name;
    }
    EXPECT_EQ(traced("PO Response has status accepeted"), 2u);
    EXPECT_EQ(traced("The PO is  tolerable, Updating PO " + std::to_string(po_) + " to Resend Status"), 3u);
    EXPECT_EQ(traced("Price is not tolerant for Line Number 1Toleranc Name : Small Amounts"), 1u);
    EXPECT_EQ(traced("Price is  tolerant for Line Number 2Toleranc Name : Small Amounts"), 1u);
    EXPECT_EQ(traced("Price is not tolerant for Line Number 2Toleranc Name : Small Amounts"), 1u);
}

// The first intolerable line ends the pass; no rule row, or a rule with an empty limit, sends the order
// to adjustment; a failing log entry is traced and the response goes on.
TEST_P(PurchaseOrderServiceTest, EndsThePassAtTheFirstIntolerableLine) {
    rule(0, 4);
    EXPECT_EQ(apply(header("Changed"), lines({{"1", 2, 0, 4.6, "23"}, {"2", 10, 0, 0.3, "23"}})), "");
    EXPECT_EQ(orderStatus(), "ADJUST");
    EXPECT_EQ(traced("Checking whether supplier sent any error for line item : 1"), 1u);
    EXPECT_EQ(traced("Checking whether supplier sent any error for line item : 2"), 0u) << "not examined";

    sql("DELETE FROM BorgCommodityTolerance");
    EXPECT_EQ(apply(header("Changed"), lines({{"1", 2, 0, 4.5, "23"}})), "");
    EXPECT_EQ(orderStatus(), "ADJUST");
    EXPECT_EQ(traced("Processing for tolerance failed but let us update the status as adjust and manually handle this"),
              1u)
        << "no rule row fails the pass";

    sql("UPDATE Tolerance SET UnitPriceMin = NULL WHERE ToleranceID = 3");
    rule(0, 3);
    EXPECT_EQ(apply(header("Changed"), lines({{"1", 2, 0, 4.5, "23"}})), "");
    EXPECT_EQ(orderStatus(), "ADJUST");
    EXPECT_EQ(traced("Processing for tolerance failed but let us update the status as adjust and manually handle this"),
              2u);

    const ReplacedProcedure failingLog("POLog_Ins_Dispatch", [](ado::ProcedureCall& call) { call.raise("log full"); });
    EXPECT_EQ(apply(header("AcceptedAsIs", "Note"), lines({{"1", 2}})), "");
    EXPECT_EQ(orderStatus(), "ACCEPTED");
    EXPECT_EQ(trace_->types.back(), "4");
    EXPECT_NE(std::find(trace_->types.begin(), trace_->types.end(), "1"), trace_->types.end()) << "traced as an error";
}

// Each line is checked against its own rule when the lines' commodities have different ones: line 1
// (paper) by "Small Amounts" (1.00 either way), line 2 by the organization's "Five Percent".
TEST_P(PurchaseOrderServiceTest, ChecksEachLineAgainstItsCommoditysRule) {
    sql("INSERT INTO Commodity (ParentID, LNum, RNum, Description) VALUES (NULL, 1, 2, 'Paper')");
    const std::int32_t paper = number("SELECT MAX(CommodityID) FROM Commodity");
    sql("UPDATE POItem SET CommodityID = ? WHERE POID = ? AND LineNum = 1", {Variant(paper), Variant(po_)});
    rule(paper, 3);
    rule(0, 2);
    struct Case {
        const char* name;
        std::vector<ResponseLine> lines;
        std::string outcome;
        std::string trace;
    };
    const Case cases[] = {
        {"line 1 by its commodity's amount",
         {{"1", 2, 0, 5.4, "23"}, {"2", 10, 0, 0.26, "23"}},
         "RESEND",
         "Price is  tolerant for Line Number 1Toleranc Name : Small Amounts"},
        {"line 2 by the organization's percentage",
         {{"1", 2, 0, 4.5, "23"}, {"2", 10, 0, 1.2, "23"}},
         "ADJUST",
         "Price is not tolerant for Line Number 2Toleranc Name : Five Percent"},
        {"line 1 outside its commodity's amount",
         {{"1", 2, 0, 5.51, "23"}, {"2", 10, 0, 0.26, "23"}},
         "ADJUST",
         "Price is not tolerant for Line Number 1Toleranc Name : Small Amounts"},
    };
    for (const Case& c : cases) {
        trace_->messages.clear();
        EXPECT_EQ(apply(header("Changed"), lines(c.lines)), "") << c.name;
        EXPECT_EQ(orderStatus(), c.outcome) << c.name;
        EXPECT_EQ(traced(c.trace), 1u) << c.name;
    }
}

// A failure anywhere, the last step included, leaves the order as it was: no reconciliation, no log.
TEST_P(PurchaseOrderServiceTest, AFailingStepChangesNothing) {
    rule(0, 1);
    const std::string before = orderStatus();
    {
        const ReplacedProcedure failingResend("PO_Upd_ReconcileOrder_Resend",
                                              [](ado::ProcedureCall& call) { call.raise("resend refused"); });
        const std::string error = apply(header("Changed", "Note"), lines({{"1", 2, 0, 9, "23"}}));
        EXPECT_NE(error.find("resend refused"), std::string::npos) << error;
        EXPECT_NE(error.find(" at [PurchaseOrderService:ProcessPOAck "), std::string::npos) << error;
        EXPECT_EQ(traced("Could not Update  PO " + std::to_string(po_) + " to Resend Status"), 1u);
    }
    EXPECT_EQ(reconciliations(), 0);
    EXPECT_EQ(logOf(), "");
    EXPECT_EQ(orderStatus(), before);

    const std::string error = apply(header("AcceptedAsIs"), lines({{"1", 2}, {"7", 1}}));
    EXPECT_NE(error.find("at [PurchaseOrderService:ProcessPOAck "), std::string::npos) << error;
    EXPECT_EQ(orderStatus(), before);
    EXPECT_EQ(traced("PO Response Status saving failed"), 1u);
}

// The service user asks "poe" with its scope against the order's purchaser and organization.
TEST_P(PurchaseOrderServiceTest, AsksThePrivilegeAsTheServiceUser) {
    const std::int32_t europe = number("SELECT POID FROM PO WHERE PONum = 'DEMO-R1'");
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::int32_t order;
        bool applied;
    };
    const Case cases[] = {
        {"scope 2: its organization's order", [] {}, po_, true},
        {"scope 2: a child organization's order", [] {}, europe, true},
        {"scope 1: not a child organization's",
         [&] { Privileges(db().connectionString()).grant(service_, root_, "poe", 1); }, europe, false},
        {"scope 0: not another user's", [&] { Privileges(db().connectionString()).grant(service_, root_, "poe", 0); },
         po_, false},
        {"no poe, only bac",
         [&] {
             Privileges(db().connectionString()).revoke(service_, root_, "poe");
             Privileges(db().connectionString()).grant(service_, root_, "bac", 2);
         },
         po_, false},
    };
    for (const Case& c : cases) {
        c.arrange();
        const std::string status = value("SELECT POStatusID FROM PO WHERE POID = ?", {Variant(c.order)});
        const std::string error = apply(header("AcceptedAsIs", "Note"), lines({}), c.order);
        EXPECT_EQ(error.empty(), c.applied) << c.name << ": " << error;
        if (c.applied) continue;
        EXPECT_EQ(error, std::to_string(vbObjectError + 11405) +
                             " User does not have Purchase Order Edit privilege. at [PurchaseOrderService:ProcessPOAck "
                             "PurchaseOrderService:ProcessPOAck]")
            << c.name;
        EXPECT_EQ(value("SELECT POStatusID FROM PO WHERE POID = ?", {Variant(c.order)}), status) << c.name;
    }
    // No service user in the settings: the setting's own error.
    sql("DELETE FROM AppIni WHERE Name = 'ServiceUser'");
    const std::string unnamed = apply(header("AcceptedAsIs"), lines({}));
    EXPECT_EQ(unnamed.rfind(std::to_string(vbObjectError + 11801) + " No row found in Appini", 0), 0u) << unnamed;
}

// A caller of its own writes a supplier note into an order's log only with "poe" over the order: its
// purchaser, and nobody else around it (a peer whose privilege covers only their own orders, a user of
// another organization, a user without privileges, an approver holding "bac"). A refusal writes nothing.
TEST_P(PurchaseOrderServiceTest, UpdatePOLogForSupplierNotesAsksPoeOfTheOrder) {
    sql("INSERT INTO SysUser (LoginID, Name, HomeBorgID) VALUES ('nobody', 'No Privileges', ?)", {Variant(root_)});
    const auto userOf = [&](const char* login) {
        return number("SELECT SysUserID FROM SysUser WHERE LoginID = ?", {Variant(login)});
    };
    auto abroad = signedIn(userOf("einkauf"), "EEEEEEEE-0000-0000-0000-000000000001");
    abroad->setBorgID(number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Europe'"));
    struct Row {
        const char* who;
        std::shared_ptr<IKxSession> session;
        bool written;
    };
    const Row rows[] = {
        {"the owner", demo, true},
        {"a peer at scope 0", signedIn(clerk_, "CCCCCCCC-0000-0000-0000-000000000001"), false},
        {"another organization", abroad, false},
        {"no privilege", signedIn(userOf("nobody"), "DDDDDDDD-0000-0000-0000-000000000001"), false},
        {"an approver (bac)", signedIn(userOf("manager"), "BBBBBBBB-0000-0000-0000-000000000001"), false},
    };
    for (const Row& r : rows) {
        const std::size_t before = logCount();
        PurchaseOrderService service;
        EXPECT_EQ(service.UpdatePOLogForSupplierNotes(r.session, po_, Variant(std::string("From ") + r.who)), r.written)
            << r.who;
        EXPECT_EQ(logCount(), before + (r.written ? 1u : 0u)) << r.who;
        if (r.written) continue;
        EXPECT_EQ(service.Error()->Number(), vbObjectError + 11405) << r.who;
        EXPECT_EQ(service.Error()->Location(),
                  "PurchaseOrderService:UpdatePOLogForSupplierNotes PurchaseOrderService:UpdatePOLogForSupplierNotes")
            << r.who;
    }
}

// Hostile input: an action the processing does not take is refused before anything is written (taken
// as a change it would resend or adjust the order); a change, an empty action and "AcceptedAsIs" in
// another letter case are stored for reconciliation as before.
TEST_P(PurchaseOrderServiceTest, RefusesAnActionItDoesNotTake) {
    rule(0, 1);
    const auto state = [&] {
        return orderStatus() + " " + std::to_string(reconciliations()) + " " + std::to_string(logCount()) + " " +
               value("SELECT SupplierRefNum FROM PO WHERE POID = ?", {Variant(po_)});
    };
    for (const char* action : {"Deleted", "Cancelled", "Rejected", "AcceptedAsIs ", "Changed2"}) {
        const std::string before = state();
        EXPECT_EQ(apply(header(action, "Gone"), lines({{"1", 2, 0, 5, "23"}})),
                  std::to_string(vbObjectError + 11406) + " The order response's action '" + action +
                      "' is not one this system takes. at [PurchaseOrderService:ProcessPOAck ]")
            << action;
        EXPECT_EQ(state(), before) << action << ": nothing written";
    }
    for (const char* action : {"Changed", "CHANGED", "acceptedasis", ""}) {
        EXPECT_EQ(apply(header(action), lines({{"1", 2, 0, 5, "23"}})), "") << action;
        EXPECT_EQ(orderStatus(), "RESEND") << action;
    }
}

// An order closed, cancelled, fully received or reconciled by the buyer takes no response any more: a
// late one is refused under the order's key lock and writes nothing (the supplier's reference, the back
// orders, the status and the log stay); a partly received order still takes one.
TEST_P(PurchaseOrderServiceTest, RefusesAResponseTheOrderNoLongerTakes) {
    rule(0, 1);
    const auto state = [&] {
        return value("SELECT POStatusID FROM PO WHERE POID = ?", {Variant(po_)}) + " " +
               value("SELECT SupplierRefNum FROM PO WHERE POID = ?", {Variant(po_)}) + " " +
               value("SELECT BackOrderQty FROM POItem WHERE POID = ? AND LineNum = 1", {Variant(po_)}) + " " +
               value("SELECT ReconcileStatusID FROM ReconcilePO WHERE POID = ?", {Variant(po_)}) + " " +
               std::to_string(logCount());
    };
    const std::string noLonger =
        std::to_string(vbObjectError + 11407) + " This purchase order no longer takes an order response.";
    const std::string reconciled =
        std::to_string(vbObjectError + 10917) +
        " The reconciliation of this purchase order has been accepted and can no longer be changed.";
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string refusal;  // "" when the order still takes the response
    };
    const Case cases[] = {
        {"partly received", [&] { sql("UPDATE PO SET ReceiveStatusID = 2 WHERE POID = ?", {Variant(po_)}); }, ""},
        {"fully received", [&] { sql("UPDATE PO SET ReceiveStatusID = 3 WHERE POID = ?", {Variant(po_)}); }, noLonger},
        {"closed", [&] { sql("UPDATE PO SET ReceiveStatusID = 1, POStatusID = 9 WHERE POID = ?", {Variant(po_)}); },
         noLonger},
        {"cancelled", [&] { sql("UPDATE PO SET POStatusID = 10 WHERE POID = ?", {Variant(po_)}); }, noLonger},
        {"reconciled by the buyer",
         [&] {
             sql("UPDATE PO SET POStatusID = 2 WHERE POID = ?", {Variant(po_)});
             ASSERT_EQ(apply(header("Changed"), lines({{"1", 2, 0, 5, "23"}, {"2", 10}})), "");
             const auto reconcile = make<IReconcileOrder>("KxRecPO03.ReconcileOrder");
             ASSERT_TRUE(reconcile->Accept(demo, po_)) << reconcile->Error()->Description();
         },
         reconciled},
    };
    for (const Case& c : cases) {
        c.arrange();
        for (const char* action : {"AcceptedAsIs", "Changed"}) {
            const std::string before = state();
            const std::string error =
                apply(header(action, "Late", "S-LATE"), lines({{"1", 2, -1, 5, "23"}, {"2", 10}}));
            if (c.refusal.empty()) {
                EXPECT_EQ(error, "") << c.name << ", " << action;
                continue;
            }
            EXPECT_EQ(error.substr(0, c.refusal.size()), c.refusal) << c.name << ", " << action;
            EXPECT_EQ(state(), before) << c.name << ", " << action << ": nothing written";
        }
    }
}

// The buyer's acceptance of a changed price carries it into the order's totals: the line's unit price is
// the accepted one, its tax follows its amount, and the order's totals are its lines'.
TEST_P(PurchaseOrderServiceTest, AnAcceptedPriceChangeCarriesIntoTheOrdersTotals) {
    rule(0, 1);
    // Line 1: 2 at 4.50 with 0.90 tax, now 5.00; line 2: 10 at 0.25 as it was.
    ASSERT_EQ(apply(header("Changed"), lines({{"1", 2, 0, 5, "23"}, {"2", 10}})), "");
    const auto totals = [&] {
        return value("SELECT UnitPrice FROM POItem WHERE POID = ? AND LineNum = 1", {Variant(po_)}) + "/" +
               value("SELECT ActualPrice FROM POItem WHERE POID = ? AND LineNum = 1", {Variant(po_)}) + "/" +
               value("SELECT SalesTaxAmt FROM POItem WHERE POID = ? AND LineNum = 1", {Variant(po_)}) + " " +
               value("SELECT UnitPrice FROM POItem WHERE POID = ? AND LineNum = 2", {Variant(po_)}) + " " +
               value("SELECT SubTotal FROM PO WHERE POID = ?", {Variant(po_)}) + "/" +
               value("SELECT TotalSalesTaxAmt FROM PO WHERE POID = ?", {Variant(po_)}) + "/" +
               value("SELECT TotalAmtDue FROM PO WHERE POID = ?", {Variant(po_)});
    };
    EXPECT_EQ(totals(), "4.5/4.5/0.9 0.25 11.5/0.9/12.4") << "the response alone changes no amount";
    const auto reconcile = make<IReconcileOrder>("KxRecPO03.ReconcileOrder");
    ASSERT_TRUE(reconcile->Accept(demo, po_)) << reconcile->Error()->Description();
    EXPECT_EQ(totals(), "5/5/1 0.25 12.5/1/13.5");
}

// Two responses to one order at once: one after the other, each whole.
TEST_P(PurchaseOrderServiceTest, TwoResponsesToOneOrderApplyOneAfterTheOther) {
    rule(0, 1);
    std::string errors[2];
    std::thread first([&] {
        errors[0] = apply(header("Changed", "A"), lines({{"1", 2, 0, 5, "23"}, {"2", 10, 0, 0.3, "23"}}));
    });
    std::thread second([&] {
        errors[1] = apply(header("Changed", "B"), lines({{"1", 2, 0, 6, "23"}, {"2", 10, 0, 0.4, "23"}}));
    });
    first.join();
    second.join();
    EXPECT_EQ(errors[0], "");
    EXPECT_EQ(errors[1], "");
    EXPECT_EQ(orderStatus(), "RESEND");
    const std::string note = value("SELECT SupplierNote FROM ReconcilePO WHERE POID = ?", {Variant(po_)});
    const std::string prices =
        value("SELECT ActualPrice FROM ReconcilePOItem WHERE POID = ? AND LineNum = 1", {Variant(po_)}) + "/" +
        value("SELECT ActualPrice FROM ReconcilePOItem WHERE POID = ? AND LineNum = 2", {Variant(po_)});
    EXPECT_EQ(prices, note == "A" ? "5/0.3" : "6/0.4") << "the lines of the response applied last, " << note;
    EXPECT_EQ(logCount(), 4u);
}

KX_INSTANTIATE_ENGINE_TESTS(PurchaseOrderServiceTest);

// The bounds of each kind of rule are inclusive and exact.
TEST(ToleranceCheck, JudgesEachKindOfRuleExactly) {
    const auto cy = [](const char* text) { return Variant(vb::CCur(Variant(text))); };
    const auto dec = [](const char* text) { return Variant(*Decimal::parse(text)); };
    struct Case {
        const char* name;
        Variant po, supplier, min, max;
        std::int32_t type;
        bool tolerable;
    };
    const Case cases[] = {
        {"accept anything", cy("10"), cy("99"), cy("0"), cy("0"), AUTOACCEPT, true},
        {"reject any change", cy("10"), cy("10"), cy("5"), cy("5"), AUTOREJECT, false},
        {"unknown kind", cy("10"), cy("10"), cy("5"), cy("5"), 9, false},
        {"relative, equal", cy("12.35"), cy("12.35"), cy("0"), cy("0"), RELATIVE, true},
        {"relative, at the upper bound", cy("12.35"), cy("12.55"), cy("0.10"), cy("0.20"), RELATIVE, true},
        {"relative, above it", cy("12.35"), cy("12.5501"), cy("0.10"), cy("0.20"), RELATIVE, false},
        {"relative, at the lower bound", cy("10"), cy("9"), cy("1"), cy("2"), RELATIVE, true},
        {"relative, below it", cy("10"), cy("8.99"), cy("1"), cy("2"), RELATIVE, false},
        {"relative, inside", cy("10"), cy("12"), cy("1"), cy("2"), RELATIVE, true},
        {"relative, above", cy("10"), cy("12.01"), cy("1"), cy("2"), RELATIVE, false},
        {"percentage, at the upper bound", cy("19.99"), dec("21.989"), cy("10"), cy("10"), PERCENTAGE, true},
        {"percentage, above it", cy("19.99"), dec("21.9891"), cy("10"), cy("10"), PERCENTAGE, false},
        {"percentage, at the lower bound", cy("10"), cy("9.5"), cy("5"), cy("10"), PERCENTAGE, true},
        {"percentage, below it", cy("10"), cy("9.49"), cy("5"), cy("10"), PERCENTAGE, false},
        {"percentage, upper 11", cy("10"), cy("11"), cy("5"), cy("10"), PERCENTAGE, true},
        {"quantities as Decimals", dec("10"), dec("8"), dec("2"), dec("0"), RELATIVE, true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> traces;
        EXPECT_EQ(poresack::tolerateField(c.po, c.supplier, c.min, c.max, c.type,
                                          [&](const std::string& t) { traces.push_back(t); }),
                  c.tolerable)
            << c.name;
        EXPECT_EQ(traces.front().rfind("Processing Tolerance :  Tolerance Type : ", 0), 0u) << c.name;
    }
    EXPECT_THROW(poresack::tolerateField(cy("10"), cy("11"), Variant::null(), cy("1"), RELATIVE, [](auto&) {}),
                 ComError);
}

}  // namespace
}  // namespace kx::test
