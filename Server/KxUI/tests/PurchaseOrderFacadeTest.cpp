// The order facade UIPO on one order: the page's in/out values after success and after failure, the
// edit lock between two sessions, the lines, the history and the orders of a requisition as display
// texts, cost distributions, substitute parts from the catalogue, and who reaches an order at all.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "Platform/ado/Field.h"
#include "Platform/ado/Fields.h"
#include "Platform/ado/Recordset.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/VarType.h"
#include "Platform/com/VbDate.h"
#include "Server/KxCat/PartSearch.h"
#include "Server/KxPO/POCostDistribs.h"
#include "Server/KxUI/UIPO.h"
#include "Testing/FacadeTesting.h"
#include "Testing/FakeLocalisation.h"
#include "Testing/OrderTesting.h"
#include "Testing/ScopedClass.h"

namespace kx::test {
namespace {

// The demonstration user's order to Acme (lines 1 and 2, USD 12.40 due), created 31 January 2026 at
// 23:00 universal time; line 1 to be delivered 1 March at 23:30, line 2 without a date. Beside the
// order's owner: a clerk of the same organization who sees only their own orders, a user of another
// organization with every order privilege there, a user without privileges and an approver ("bac").
class PurchaseOrderFacadeTest : public OrderTest {
protected:
    void SetUp() override {
        OrderTest::SetUp();
        if (IsSkipped()) return;
        europe_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Europe'");
        Privileges(db().connectionString()).grant(clerk_, root_, "pol", 0);
        foreigner_ = addUser("foreigner", europe_, {"pop", "poe", "poc", "pol"}, 2);
        nobody_ = addUser("nobody", root_, {}, 0);
        approver_ = addUser("approver", root_, {"bac"}, 2);
        po_ = order(req_);
    }

    std::int32_t addUser(const std::string& login, std::int32_t borg, std::initializer_list<const char*> codes,
                         std::int32_t scope) {
        sql("INSERT INTO SysUser (LoginID, Name, HomeBorgID, LanguageCode, CountryCode) VALUES (?, ?, ?, 'en', 'US')",
            {Variant(login), Variant(login), Variant(borg)});
        const std::int32_t user = number("SELECT SysUserID FROM SysUser WHERE LoginID = ?", {Variant(login)});
        sql("INSERT INTO BorgUser (BorgID, SysUserID) VALUES (?, ?)", {Variant(borg), Variant(user)});
        for (const char* code : codes) Privileges(db().connectionString()).grant(user, borg, code, scope);
        return user;
    }
    // A signed-in session of the user in en-US and the zone, as sign-in loads it.
    std::shared_ptr<IKxSession> as(std::int32_t user, std::int32_t borg, std::int32_t zone = 15) {
        sql("UPDATE SysUser SET LocaleID = 1033, TimeZoneID = ? WHERE SysUserID = ?", {Variant(zone), Variant(user)});
        const std::string guid = "DDDDDDDD-0000-0000-0000-" + std::to_string(100000000000 + ++sessions_);
        sql("INSERT INTO UserSession (SessionGUID, SysUserID) VALUES (?, ?)", {Variant(guid), Variant(user)});
        auto s = session();
        EXPECT_TRUE(s->GetCurrentSession(guid, 1, borg)) << s->Error()->Description();
        return s;
    }
    std::shared_ptr<IKxSession> demo(std::int32_t zone = 15) { return as(demo_, root_, zone); }

    // A new order as the fixture describes it; its requisition goes to `req`.
    std::int32_t order(std::int32_t& req) {
        const std::int32_t po = acmeOrder(demo_, req);
        sql("UPDATE PO SET CreateDate = ? WHERE POID = ?", {Variant(at(2026, 1, 31, 23 * 60)), Variant(po)});
        sql("UPDATE POItem SET ActualPrice = UnitPrice * OrderQty, POStatusDate = ?, DeliverByDate = NULL "
            "WHERE POID = ?",
            {Variant(at(2026, 2, 1, 10 * 60)), Variant(po)});
        sql("UPDATE POItem SET DeliverByDate = ? WHERE POID = ? AND LineNum = 1",
            {Variant(at(2026, 3, 1, 23 * 60 + 30)), Variant(po)});
        return po;
    }
    static Date at(int year, int month, int day, int minutes) {
        return vb::DateAdd("n", minutes, vb::DateSerial(year, month, day));
    }
    void logEntry(std::int32_t po, const Date& when) {
        sql("INSERT INTO POLog (POID, SysUserID, BorgID, Source, Category, Comment, DateLogged) "
            "VALUES (?, ?, ?, 'Tests', 'Note', 'Checked', ?)",
            {Variant(po), Variant(demo_), Variant(root_), Variant(when)});
    }
    Variant scalar(const std::string& query, const VariantList& params = {}) {
        return db().connect()->session().scalar(query, params);
    }
    std::string failureOf() { return recorded(ui_->Error()); }
    static std::string text(ado::Recordset& rs, const char* column) { return vb::CStr(rs.Collect(Variant(column))); }
    // The column's texts of every row, joined by "|"; the recordset is left on its first row.
    static std::string column(ado::Recordset& rs, const char* name) {
        std::string values;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) values += (values.empty() ? "" : "|") + text(rs, name);
        rs.MoveFirst();
        return values;
    }
    static std::shared_ptr<ado::Recordset> recordset(const Variant& value) {
        return value.isNothing() ? nullptr : queryInterface<ado::Recordset>(value.rawObject());
    }
    std::string distributions(std::int32_t po, std::int32_t line) {
        std::string values;
        const auto rows = db().connect()->session().query(
            "SELECT CostCenterID, DistribPct FROM POCostDistrib WHERE POID = ? AND LineNum = ? ORDER BY DistribNum",
            {Variant(po), Variant(line)});
        for (const auto& row : rows.rowSet->rows)
            values += (values.empty() ? "" : " ") + vb::CStr(row[0]) + ":" + vb::CStr(row[1]);
        return values;
    }

    std::shared_ptr<ui::UIPO> ui_ = facade<ui::UIPO>("KxUI03.UIPO");
    Variant custom_ = Variant("from the page");
    std::int32_t europe_ = 0, foreigner_ = 0, nobody_ = 0, approver_ = 0, req_ = 0, po_ = 0;
    int sessions_ = 0;
};

// Without an order id the page's own name is judged; an order's empty name is False without an error,
// a missing order False with the service's error under the requisition facade's location.
TEST_P(PurchaseOrderFacadeTest, GetPONameJudgesTheNameItHolds) {
    const auto s = demo();
    struct Case {
        const char* what;
        std::int32_t po;  // -1: the fixture's order
        const char* passed;
        const char* orderName;  // written to the order first, or nullptr
        bool result;
        const char* after;
        std::int32_t message;  // 0: Error untouched
    } cases[] = {
        {"id 0 with a name", 0, "Mine", nullptr, true, "Mine", 0},
        {"id 0 without a name", 0, "", nullptr, false, "", 0},
        {"an order", -1, "", nullptr, true, "Supplies", 0},
        {"an order with an empty name", -1, "Mine", "", false, "", 0},
        {"a missing order", 999999, "Mine", nullptr, false, "Mine", 10604},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.orderName) sql("UPDATE PO SET POName = ? WHERE POID = ?", {Variant(c.orderName), Variant(po_)});
        const auto ui = facade<ui::UIPO>("KxUI03.UIPO");
        Variant name(c.passed);
        EXPECT_EQ(ui->GetPOName(s, c.po < 0 ? po_ : c.po, name, custom_), c.result);
        EXPECT_EQ(vb::CStr(name), c.after);
        EXPECT_EQ(ui->Error()->Number(), c.message ? vbObjectError + c.message : 0);
        if (c.message) {
            EXPECT_TRUE(ui->Error()->Location().starts_with("UIReq::GetPOName PurchaseOrder::GetHeader"));
        }
    }
}

// What each member writes into the page's variables: on success the order's values, on failure (an
// order that is not there) what each member promises the page: some untouched, some reset.
TEST_P(PurchaseOrderFacadeTest, InOutValuesAfterSuccessAndAfterFailure) {
    FakeLocalisation fake;  // dates "YYYY-MM-DD", amounts "<code> <number>"
    const auto s = demo(17);
    logEntry(po_, at(2026, 2, 2, 9 * 60));
    using Values = std::vector<Variant>;
    struct Member {
        const char* name;
        std::size_t count;
        std::function<bool(ui::UIPO&, std::int32_t, Values&)> call;
        std::vector<std::string> success;  // "#": a whole number above 0
        std::vector<std::string> failure;  // "page": as the page passed it
    };
    const std::vector<Member> members = {
        {"CopyPO",
         3,
         [&](ui::UIPO& ui, std::int32_t po, Values& v) { return ui.CopyPO(s, po, "Again", v[0], v[1], v[2], custom_); },
         {"#", "2", "2"},
         {"page", "page", "page"}},
        {"GetPOName",
         1,
         [&](ui::UIPO& ui, std::int32_t po, Values& v) { return ui.GetPOName(s, po, v[0], custom_); },
         {"Supplies"},
         {"page"}},
        {"GetPOStatus",
         1,
         [&](ui::UIPO& ui, std::int32_t po, Values& v) { return ui.GetPOStatus(s, po, v[0], custom_); },
         {"True"},
         {"False"}},
        {"POIsReadOnly",
         1,
         [&](ui::UIPO& ui, std::int32_t po, Values& v) { return ui.POIsReadOnly(s, po, v[0], custom_); },
         {"False"},
         {"False"}},
        {"GetPOHeaderInfo",
         4,
         [&](ui::UIPO& ui, std::int32_t po, Values& v) {
             return ui.GetPOHeaderInfo(s, po, v[0], v[1], v[2], v[3], custom_);
         },
         {"PO" + std::to_string(po_), "Demonstration Organization", "Acme Paper", "Not Received"},
         {"", "", "", ""}},
        // The create date in zone 17 is the next day; the status text stands in the justification.
        {"GetLogPurchaseOrder",
         6,
         [&](ui::UIPO& ui, std::int32_t po, Values& v) {
             return ui.GetLogPurchaseOrder(s, po, v[0], v[1], v[2], v[3], v[4], v[5], custom_) != nullptr;
         },
         {"Supplies", vb::CStr(scalar("SELECT Name FROM SysUser WHERE SysUserID = ?", {Variant(demo_)})), "2026-02-01",
          "USD 12.4", "New", "USD"},
         {"page", "page", "page", "page", "page", "page"}},
    };
    for (const Member& m : members) {
        for (const bool succeeds : {true, false}) {
            SCOPED_TRACE(std::string(m.name) + (succeeds ? " on the order" : " on a missing order"));
            const auto ui = facade<ui::UIPO>("KxUI03.UIPO");
            Values values(m.count, Variant("page"));
            EXPECT_EQ(m.call(*ui, succeeds ? po_ : 999999, values), succeeds) << recorded(ui->Error());
            const std::vector<std::string>& expected = succeeds ? m.success : m.failure;
            for (std::size_t i = 0; i < m.count; ++i) {
                if (expected[i] == "#") {
                    EXPECT_EQ(values[i].vt(), vtI4);
                    EXPECT_GT(vb::CLng(values[i]), 0);
                    continue;
                }
                EXPECT_EQ(vb::CStr(values[i]), expected[i]) << "value " << i;
            }
            EXPECT_EQ(ui->Error()->Number() == 0, succeeds) << recorded(ui->Error());
        }
    }
    EXPECT_EQ(vb::CStr(custom_), "from the page");
}

// A status row without a usable "CanEdit" (a status the table does not know) cannot be read: False,
// p_bEditable False, the conversion's error recorded.
TEST_P(PurchaseOrderFacadeTest, GetPOStatusFailsOnAStatusWithoutItsFlags) {
    sql("UPDATE PO SET POStatusID = 77 WHERE POID = ?", {Variant(po_)});
    Variant editable(true);
    EXPECT_FALSE(ui_->GetPOStatus(demo(), po_, editable, custom_));
    EXPECT_EQ(editable.vt(), vtBool);
    EXPECT_FALSE(vb::CBool(editable));
    EXPECT_EQ(ui_->Error()->Number(), vbErrInvalidUseOfNull) << failureOf();
    EXPECT_TRUE(ui_->Error()->Location().starts_with("UIPO::GetPOStatus ")) << failureOf();
}

// The lock goes with the last session of the user that asked for it: the first session's lock is no
// longer valid (10650) and the page learns it; Reset frees the second's.
TEST_P(PurchaseOrderFacadeTest, IsValidLockAfterAnotherSessionTookTheOrder) {
    const auto first = demo();
    const auto second = demo();
    Variant readOnly;
    ASSERT_TRUE(ui_->POIsReadOnly(first, po_, readOnly, custom_)) << failureOf();
    EXPECT_FALSE(vb::CBool(readOnly));
    EXPECT_TRUE(ui_->IsValidLock(first, po_, custom_)) << failureOf();
    ASSERT_TRUE(ui_->POIsReadOnly(second, po_, readOnly, custom_)) << failureOf();
    EXPECT_FALSE(vb::CBool(readOnly)) << "the same user takes the lock over";
    struct Case {
        const char* what;
        std::shared_ptr<IKxSession> session;
        bool reset;  // the second session frees its locks first
        bool valid;
    } cases[] = {
        {"the second session", second, false, true},
        {"the first session", first, false, false},
        {"the second session after Reset", second, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.reset) {
            ASSERT_TRUE(ui_->Reset(second, custom_)) << failureOf();
        }
        const auto ui = facade<ui::UIPO>("KxUI03.UIPO");
        EXPECT_EQ(ui->IsValidLock(c.session, po_, custom_), c.valid);
        if (c.valid) continue;
        EXPECT_EQ(ui->Error()->Number(), vbObjectError + 10650);
        EXPECT_EQ(ui->Error()->Description(), "The Purchase Order lock is no longer valid.");
        EXPECT_TRUE(ui->Error()->Location().starts_with("UIPO::IsValidLock PurchaseOrder::IsValidLock"))
            << recorded(ui->Error());
    }
}

// The lines with three amounts, two dates in the user's zone and the quantity as text. A Null date is
// the empty text; a Null amount fails the whole list; a line that is not there is the service's 10606
// with an empty source.
TEST_P(PurchaseOrderFacadeTest, GetItemsRsShowsTheLinesForTheUser) {
    FakeLocalisation fake;  // zone n is n - 15 hours from universal time
    struct Case {
        const char* what;
        std::int32_t zone;
        const char* change;  // run on the order first (? is the order), or nullptr
        std::int32_t line;   // -1: left out, by name
        std::int32_t failure;
        const char* deliverBy;  // the lines' "UIDisplay_DeliverByDate", "|" between lines
        const char* quantities = "2|10";
        const char* actualPrices = "USD 9|USD 2.5";
    } cases[] = {
        {"all lines in zone 15", 15, nullptr, -1, 0, "2026-03-01|"},
        {"all lines two hours east", 17, nullptr, 0, 0, "2026-03-02|"},
        {"line 1 an hour west", 14, nullptr, 1, 0, "2026-03-01", "2", "USD 9"},
        {"half past midnight an hour west", 14, "UPDATE POItem SET DeliverByDate = ? WHERE POID = ? AND LineNum = 1", 1,
         0, "2026-03-01", "2", "USD 9"},
        {"a line that is not there", 15, nullptr, 3, 10606, ""},
        {"a Null price on line 2", 15, "UPDATE POItem SET UnitPrice = NULL WHERE POID = ? AND LineNum = 2", 0,
         vbErrInvalidUseOfNull, ""},
        {"a Null quantity on line 2", 15, "UPDATE POItem SET OrderQty = NULL WHERE POID = ? AND LineNum = 2", 0,
         vbErrInvalidUseOfNull, ""},
        {"no actual price yet on line 2", 15, "UPDATE POItem SET ActualPrice = NULL WHERE POID = ? AND LineNum = 2", 0,
         0, "2026-03-01|", "2|10", "USD 9|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::int32_t req = 0;
        const std::int32_t po = order(req);
        if (c.change) {
            VariantList values{Variant(po)};
            if (std::string(c.change).starts_with("UPDATE POItem SET DeliverByDate"))
                values.insert(values.begin(), Variant(at(2026, 3, 2, 30)));
            sql(c.change, values);
        }
        const auto ui = facade<ui::UIPO>("KxUI03.UIPO");
        const auto s = demo(c.zone);
        VariantList args{Variant(ObjectPtr(s)), Variant(po)};
        if (c.line >= 0) args.push_back(Variant(c.line));
        const auto rs = recordset(call(ui, "GetItemsRs", args));
        if (c.failure) {
            EXPECT_EQ(rs, nullptr);
            EXPECT_EQ(ui->Error()->Number(), c.failure == 10606 ? vbObjectError + 10606 : c.failure);
            if (c.failure == 10606) {
                EXPECT_EQ(ui->Error()->Location(), "UIPO::GetItemsRs ");
            }
            EXPECT_TRUE(ui->Error()->Location().starts_with("UIPO::GetItemsRs ")) << recorded(ui->Error());
            continue;
        }
        ASSERT_NE(rs, nullptr) << recorded(ui->Error());
        EXPECT_EQ(column(*rs, "UIDisplay_DeliverByDate"), c.deliverBy);
        EXPECT_EQ(column(*rs, "UIDisplay_OrderQty"), c.quantities);
        EXPECT_EQ(text(*rs, "UIDisplay_UnitPrice"), "USD 4.5");
        EXPECT_EQ(text(*rs, "UIDisplay_SalesTaxAmt"), "USD 0.9");
        EXPECT_EQ(column(*rs, "UIDisplay_ActualPrice"), c.actualPrices);
        EXPECT_EQ(text(*rs, "UIDisplay_POStatusDate"), "2026-02-01");
        EXPECT_EQ(text(*rs, "LineNum"), "1") << "on the first row";
    }

    // The service's columns keep their types ahead of the six texts of 100 characters.
    const auto rs = ui_->GetItemsRs(demo(), po_, 0, custom_);
    ASSERT_NE(rs, nullptr) << failureOf();
    const auto service = purchaseOrder()->GetItemsRS(demo(), po_, 0);
    ASSERT_NE(service, nullptr);
    const std::int32_t n = service->Fields()->Count();
    ASSERT_EQ(rs->Fields()->Count(), n + 6);
    for (std::int32_t i = 0; i < n; ++i)
        EXPECT_EQ(rs->Fields()->Item(Variant(i))->Type(), service->Fields()->Item(Variant(i))->Type()) << i;
    const char* names[] = {"UIDisplay_UnitPrice",     "UIDisplay_SalesTaxAmt",  "UIDisplay_ActualPrice",
                           "UIDisplay_DeliverByDate", "UIDisplay_POStatusDate", "UIDisplay_OrderQty"};
    for (std::int32_t i = 0; i < 6; ++i) {
        const auto field = rs->Fields()->Item(Variant(n + i));
        EXPECT_EQ(field->Name(), names[i]);
        EXPECT_EQ(field->Type(), ado::adVarWChar);
        EXPECT_EQ(field->DefinedSize(), 100);
    }
}

// The history page: the header values as soon as the header is read, then the log with its dates in
// the user's zone. No log leaves the header values written (10608, empty source); a missing order
// leaves them as the page passed them (10604 behind the service's location).
TEST_P(PurchaseOrderFacadeTest, GetLogPurchaseOrderFillsTheHeaderBeforeTheLog) {
    FakeLocalisation fake;
    struct Case {
        const char* what;
        std::int32_t po;  // -1: the fixture's order
        std::int32_t zone;
        bool logged;
        const char* name;  // p_POName after the call
        const char* created;
        const char* dates;  // the log's "UIDisplay_DateLogged", or the failure's message
    } cases[] = {
        {"no log", -1, 15, false, "Supplies", "2026-01-31", "10608"},
        {"a missing order", 999999, 15, false, "page", "page", "10604"},
        {"two entries in zone 15", -1, 15, true, "Supplies", "2026-01-31", "2026-02-01|2026-02-02"},
        {"two entries two hours east", -1, 17, true, "Supplies", "2026-02-01", "2026-02-02|2026-02-02"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::int32_t req = 0;
        const std::int32_t po = c.po < 0 ? order(req) : c.po;
        if (c.logged) {
            logEntry(po, at(2026, 2, 1, 22 * 60 + 30));
            logEntry(po, at(2026, 2, 2, 9 * 60));
        }
        const auto ui = facade<ui::UIPO>("KxUI03.UIPO");
        Variant name("page"), submitter("page"), created("page"), cost("page"), status("page"), currency("page");
        const auto rs =
            ui->GetLogPurchaseOrder(demo(c.zone), po, name, submitter, created, cost, status, currency, custom_);
        EXPECT_EQ(vb::CStr(name), c.name);
        EXPECT_EQ(vb::CStr(created), c.created);
        EXPECT_EQ(vb::CStr(cost), c.po < 0 ? "USD 12.4" : "page");
        if (!c.logged) {
            EXPECT_EQ(rs, nullptr);
            EXPECT_EQ(ui->Error()->Number(), vbObjectError + std::stoi(c.dates));
            const std::string location =
                c.po < 0 ? "UIPO::GetLogPurchaseOrder " : "UIPO::GetLogPurchaseOrder PurchaseOrder::GetHeader";
            EXPECT_EQ(ui->Error()->Location().substr(0, location.size()), location) << recorded(ui->Error());
            if (c.po < 0) {
                EXPECT_EQ(ui->Error()->Location(), location);
            }
            continue;
        }
        ASSERT_NE(rs, nullptr) << recorded(ui->Error());
        EXPECT_EQ(column(*rs, "UIDisplay_DateLogged"), c.dates);
        EXPECT_EQ(column(*rs, "Comment"), "Checked|Checked");
    }
}

// The orders of a requisition: the amount due in the order's currency and two dates, a Null date as
// the empty text; a Null amount fails the list, and a requisition without orders is the service's 10609.
TEST_P(PurchaseOrderFacadeTest, GetPOsByRequisitionListsTheOrdersMadeFromIt) {
    FakeLocalisation fake;
    sql("UPDATE PO SET CreateDate = ?, OrderedOnDate = ? WHERE ReqID = ?",
        {Variant(at(2026, 1, 31, 23 * 60)), Variant(at(2026, 2, 3, 9 * 60)), Variant(req_)});
    sql("UPDATE PO SET OrderedOnDate = NULL WHERE ReqID = ? AND SupplierID = ?", {Variant(req_), Variant(bolt_)});
    const std::int32_t empty = newReq(demo_, root_, "Nothing ordered");
    struct Case {
        const char* what;
        std::int32_t req;
        std::int32_t zone;
        const char* change;  // run with the requisition and Bolt, or nullptr
        std::int32_t failure;
        const char* created;
        const char* ordered;
    } cases[] = {
        {"zone 15", req_, 15, nullptr, 0, "2026-01-31|2026-01-31", "2026-02-03|"},
        {"two hours east", req_, 17, nullptr, 0, "2026-02-01|2026-02-01", "2026-02-03|"},
        {"a requisition without orders", empty, 15, nullptr, vbObjectError + 10609, "", ""},
        {"a Null amount", req_, 15, "UPDATE PO SET TotalAmtDue = NULL WHERE ReqID = ? AND SupplierID = ?",
         vbErrInvalidUseOfNull, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.change) sql(c.change, {Variant(req_), Variant(bolt_)});
        const auto ui = facade<ui::UIPO>("KxUI03.UIPO");
        const auto rs = ui->GetPOsByRequisition(demo(c.zone), c.req, custom_);
        if (c.failure) {
            EXPECT_EQ(rs, nullptr);
            EXPECT_EQ(ui->Error()->Number(), c.failure);
            if (c.failure != vbErrInvalidUseOfNull) {
                EXPECT_EQ(ui->Error()->Location(), "UIPO::GetPOsByRequisition ");
            }
            continue;
        }
        ASSERT_NE(rs, nullptr) << recorded(ui->Error());
        EXPECT_EQ(column(*rs, "POID"), std::to_string(po_) + "|" + std::to_string(orderOf(req_, bolt_)));
        EXPECT_EQ(column(*rs, "UIDisplay_TotalAmtDue"), "USD 12.4|USD 108");
        EXPECT_EQ(column(*rs, "UIDisplay_CreateDate"), c.created);
        EXPECT_EQ(column(*rs, "UIDisplay_OrderedOnDate"), c.ordered);
    }
}

// The page's two lists reach the service split on its delimiter, ";" when the page leaves it out; the
// line's distributions come back as the service lists them, and a line without any is its 10621.
TEST_P(PurchaseOrderFacadeTest, CostDistributionsAreSavedAndListedPerLine) {
    const auto s = demo();
    struct Case {
        const char* what;
        const char* centres;
        const char* percents;
        const char* delimiter;  // nullptr: left out, by name
        const char* stored;
        const char* listed;
    } cases[] = {
        {"the default delimiter", "1001;1002", "60;40", nullptr, "1001:60 1002:40", "1001|1002"},
        {"a comma", "1001,1003", "25,75", ",", "1001:25 1003:75", "1001|1003"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VariantList args{Variant(ObjectPtr(s)), Variant(po_), Variant(1), Variant(c.centres), Variant(c.percents)};
        if (c.delimiter) args.push_back(Variant(c.delimiter));
        EXPECT_TRUE(vb::CBool(call(ui_, "SaveCostDistribs", args))) << failureOf();
        EXPECT_EQ(distributions(po_, 1), c.stored);
        const auto listed = ui_->GetListCostDistribs(s, po_, 1, custom_);
        ASSERT_NE(listed, nullptr) << failureOf();
        EXPECT_EQ(column(*listed, "CostCenterID"), c.listed);
    }
    const auto centres = ui_->GetListCostCenter(s, po_, custom_);
    ASSERT_NE(centres, nullptr) << failureOf();
    EXPECT_EQ(column(*centres, "CostCenterID"), "1001|1002|1003");
    EXPECT_EQ(ui_->Error()->Number(), 0);

    EXPECT_EQ(ui_->GetListCostDistribs(s, po_, 2, custom_), nullptr);
    EXPECT_EQ(ui_->Error()->Number(), vbObjectError + 10621);
    EXPECT_TRUE(ui_->Error()->Location().starts_with("UIPO::GetListCostDistribs POCostDistribs:GetList"))
        << failureOf();
}

// The line's distributions whose second read fails after the first succeeded.
class SecondReadFails : public po::POCostDistribs {
public:
    std::shared_ptr<ado::Recordset> GetListRs(const std::shared_ptr<IKxSession>&, std::int32_t, std::int32_t,
                                              const Variant&) override {
        SetError("POCostDistribs::GetListRs", vbObjectError + 10623, "No Cost Distributions for this Purchase Order.",
                 "");
        setSuccess(false);
        return nullptr;
    }
};

// GetList decides: when the recordset read after it fails, the page gets Nothing and Error stays as it
// was.
TEST_P(PurchaseOrderFacadeTest, AFailingSecondReadOfTheDistributionsIsNotRecorded) {
    const auto s = demo();
    ASSERT_TRUE(ui_->SaveCostDistribs(s, po_, 1, Variant("1001"), Variant("100"), ";", custom_)) << failureOf();
    const auto failing = ScopedClass::of<SecondReadFails>("KxPO03.POCostDistribs");
    EXPECT_EQ(ui_->GetListCostDistribs(s, po_, 1, custom_), nullptr);
    EXPECT_EQ(ui_->Error()->Number(), 0) << failureOf();
}

// Two refusals are the service's answer and not copied into Error: a line the user may not delete and
// cost centres the user may not see leave the earlier failure in place.
TEST_P(PurchaseOrderFacadeTest, DeleteItemAndGetListCostCenterKeepErrorAsItWas) {
    const auto owner = demo();
    const auto peer = as(clerk_, root_);
    Variant name;
    ASSERT_FALSE(ui_->GetPOName(owner, 999999, name, custom_));
    const std::string earlier = failureOf();
    const std::int32_t bolt = orderOf(req_, bolt_);
    const auto lines = [&](std::int32_t po) {
        return number("SELECT COUNT(*) FROM POItem WHERE POID = ?", {Variant(po)});
    };

    EXPECT_FALSE(ui_->DeleteItem(peer, po_, 2, custom_));
    EXPECT_EQ(ui_->GetListCostCenter(peer, po_, custom_), nullptr);
    EXPECT_EQ(failureOf(), earlier);
    EXPECT_EQ(lines(po_), 2);

    EXPECT_TRUE(ui_->DeleteItem(owner, po_, 2, custom_)) << failureOf();
    EXPECT_EQ(number("SELECT MIN(LineNum) FROM POItem WHERE POID = ?", {Variant(po_)}), 1);
    EXPECT_EQ(lines(po_), 1) << "line 2 of that order only";
    EXPECT_EQ(lines(bolt), 1);
    EXPECT_EQ(failureOf(), earlier);
}

// Through the pages' doors too a finished order stays as it finished: a line of an order sent, received in
// part, accepted or cancelled is not deleted (the result False, as the page reads it), nor its cost split
// saved, and the order itself is not deleted, with the order's own message and never the engine's text; nor is
// an order its supplier answered (To Be Adjusted) or one whose dispatch began (its Sent status lost). A new order
// never dispatched is still all three.
TEST_P(PurchaseOrderFacadeTest, AFinishedOrderKeepsItsLinesAndItselfThroughThePages) {
    const auto owner = demo();
    const auto lines = [&] { return number("SELECT COUNT(*) FROM POItem WHERE POID = ?", {Variant(po_)}); };
    const struct Case {
        const char* name;
        std::int32_t status, received;
        bool receipt, dispatched;
        std::int32_t refusal;
    } cases[] = {{"sent", 2, 1, false, false, 10661},
                 {"sent, received in part", 2, 2, true, false, 10661},
                 {"accepted", 67, 1, false, false, 10661},
                 {"cancelled", 10, 1, false, false, 10661},
                 {"to be adjusted", 66, 1, false, false, 10661},
                 {"new, its dispatch begun", 1, 1, false, true, 10661},
                 {"new with a receipt", 1, 1, true, false, 10662}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        putOrder(po_, c.status, c.received, c.receipt);
        sql("UPDATE PO SET DispatchedDate = NULL WHERE POID = ?", {Variant(po_)});
        if (c.dispatched) {
            const auto dispatcher = purchaseOrder();
            EXPECT_TRUE(dispatcher->MarkDispatched(owner, po_)) << dispatcher->Error()->Description();
        }
        const bool editable = c.status == 1 || c.status == 66;
        if (!editable) {
            EXPECT_FALSE(ui_->DeleteItem(owner, po_, 2, custom_));
            EXPECT_FALSE(ui_->SaveCostDistribs(owner, po_, 1, Variant("1001"), Variant("100"), ";", custom_));
            EXPECT_EQ(ui_->Error()->Number(), vbObjectError + 10660) << failureOf();
            EXPECT_EQ(distributions(po_, 1), "");
        }
        EXPECT_EQ(lines(), 2);
        EXPECT_FALSE(ui_->DeletePO(owner, po_, custom_));
        EXPECT_EQ(ui_->Error()->Number(), vbObjectError + c.refusal) << failureOf();
        EXPECT_TRUE(ui_->Error()->Location().starts_with("UIPO::DeletePO")) << failureOf();
        EXPECT_EQ(number("SELECT COUNT(*) FROM PO WHERE POID = ?", {Variant(po_)}), 1);
    }
    sql("DELETE FROM Receipt WHERE DocID = ?", {Variant(po_)});
    sql("UPDATE PO SET DispatchedDate = NULL WHERE POID = ?", {Variant(po_)});
    EXPECT_TRUE(ui_->SaveCostDistribs(owner, po_, 1, Variant("1001"), Variant("100"), ";", custom_)) << failureOf();
    EXPECT_EQ(distributions(po_, 1), "1001:100");
    EXPECT_TRUE(ui_->DeleteItem(owner, po_, 2, custom_)) << failureOf();
    EXPECT_EQ(lines(), 1);
    EXPECT_TRUE(ui_->DeletePO(owner, po_, custom_)) << failureOf();
    EXPECT_EQ(number("SELECT COUNT(*) FROM PO WHERE POID = ?", {Variant(po_)}), 0);
}

// The part search answering no recordset with its failure.
class ClosedCatalogue : public cat::PartSearch {
public:
    std::shared_ptr<ado::Recordset> ListParts(const std::shared_ptr<IKxSession>&, const std::string&, bool,
                                              std::int32_t, const std::string&, const std::string&, const std::string&,
                                              std::int32_t, const std::string&, std::int32_t, bool, const std::string&,
                                              const std::string&, const std::string&, const std::string&,
                                              const std::string&, std::int32_t, std::int32_t, std::int32_t,
                                              std::int32_t, std::int32_t, const Variant&) override {
        SetError("PartSearch::ListParts", vbObjectError + 1, "The catalogue is closed.", "");
        setSuccess(false);
        return nullptr;
    }
};

// Substitutes are the supplier's parts in the part's own commodity node, priced in the currency asked;
// an unknown part is Nothing with Error as it was, and a failing search is recorded with its own
// number and text.
TEST_P(PurchaseOrderFacadeTest, SubstituteItemsOffersTheSuppliersPartsOfTheSameNode) {
    const auto s = demo();
    const std::int32_t schmidt = number("SELECT SupplierID FROM Supplier WHERE Code = 'SCHMIDT'");
    Variant name;
    ASSERT_FALSE(ui_->GetPOName(s, 999999, name, custom_));
    const std::string earlier = failureOf();
    struct Case {
        const char* what;
        const char* change;  // or nullptr
        const char* part;
        const char* currency;
        const char* offered;  // "" for Nothing
    } cases[] = {
        {"an unknown part", nullptr, "NO-SUCH", "EUR", ""},
        {"the desk in euros", nullptr, "DESK-160", "EUR", "DESK-160|CHAIR-10"},
        {"the chair moved up to the parent node",
         "UPDATE Cat_PartInfo SET LNum = 2, CommodityID = (SELECT CommodityID FROM Commodity WHERE LNum = 2) "
         "WHERE SupplierPartNum = 'CHAIR-10'",
         "CHAIR-10", "EUR", "CHAIR-10"},
        {"the desk, its former neighbour gone up", nullptr, "DESK-160", "EUR", "DESK-160"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.change) {
            sql(c.change);
            sql("UPDATE Cat_Price SET LNum = 2 WHERE PartID IN (SELECT PartID FROM Cat_PartInfo WHERE LNum = 2)");
        }
        const auto parts = ui_->SubstituteItems(s, c.part, schmidt, c.currency, 0, custom_);
        EXPECT_EQ(failureOf(), earlier);
        if (!*c.offered) {
            EXPECT_EQ(parts, nullptr);
            continue;
        }
        ASSERT_NE(parts, nullptr);
        EXPECT_EQ(column(*parts, "SupplierPartNum"), c.offered);
    }

    const auto closed = ScopedClass::of<ClosedCatalogue>("KxCat03.PartSearch");
    EXPECT_EQ(
        call(ui_, "SubstituteItems", {Variant(ObjectPtr(s)), Variant("DESK-160"), Variant(schmidt), Variant("EUR")})
            .isNothing(),
        true);
    EXPECT_EQ(failureOf(), std::to_string(vbObjectError + 1) + " at [UIPO::SubstituteItems ] The catalogue is closed.");
}

// Every member that names an order reaches it for the order's owner only: a peer whose privilege covers
// their own orders, a user of another organization, a user without privileges and an approver are
// refused, and nothing of the order changes (its lines, distributions, lock, the requisitions). The
// silent members refuse without filling Error.
TEST_P(PurchaseOrderFacadeTest, OnlyTheOrdersOwnerReachesIt) {
    const auto owner = demo();
    struct Member {
        const char* name;
        bool silent;
        std::function<bool(ui::UIPO&, const std::shared_ptr<IKxSession>&, std::int32_t po, std::int32_t req)> call;
    };
    const std::vector<Member> members = {
        {"CopyPO", false,
         [&](ui::UIPO& ui, const auto& s, std::int32_t po, std::int32_t) {
             Variant id, total, copied;
             return ui.CopyPO(s, po, "Copy", id, total, copied, custom_);
         }},
        {"DeleteItem", true,
         [&](ui::UIPO& ui, const auto& s, std::int32_t po, std::int32_t) { return ui.DeleteItem(s, po, 2, custom_); }},
        {"DeletePO", false,
         [&](ui::UIPO& ui, const auto& s, std::int32_t po, std::int32_t) { return ui.DeletePO(s, po, custom_); }},
        {"GetItemsRs", false,
         [&](ui::UIPO& ui, const auto& s, std::int32_t po, std::int32_t) {
             return ui.GetItemsRs(s, po, 0, custom_) != nullptr;
         }},
        {"GetListCostCenter", true,
         [&](ui::UIPO& ui, const auto& s, std::int32_t po, std::int32_t) {
             return ui.GetListCostCenter(s, po, custom_) != nullptr;
         }},
        {"GetListCostDistribs", false,
         [&](ui::UIPO& ui, const auto& s, std::int32_t po, std::int32_t) {
             return ui.GetListCostDistribs(s, po, 1, custom_) != nullptr;
         }},
        {"GetLogPurchaseOrder", false,
         [&](ui::UIPO& ui, const auto& s, std::int32_t po, std::int32_t) {
             Variant a, b, c, d, e, f;
             return ui.GetLogPurchaseOrder(s, po, a, b, c, d, e, f, custom_) != nullptr;
         }},
        {"GetPOName", false,
         [&](ui::UIPO& ui, const auto& s, std::int32_t po, std::int32_t) {
             Variant name;
             return ui.GetPOName(s, po, name, custom_);
         }},
        {"GetPOsByRequisition", false,
         [&](ui::UIPO& ui, const auto& s, std::int32_t, std::int32_t req) {
             return ui.GetPOsByRequisition(s, req, custom_) != nullptr;
         }},
        {"GetPOStatus", false,
         [&](ui::UIPO& ui, const auto& s, std::int32_t po, std::int32_t) {
             Variant editable;
             return ui.GetPOStatus(s, po, editable, custom_);
         }},
        // The lock row names the caller's own session: only the privilege stands between.
        {"IsValidLock", false,
         [&](ui::UIPO& ui, const auto& s, std::int32_t po, std::int32_t) {
             sql("UPDATE PO SET LockUserID = ?, LockGUID = ? WHERE POID = ?",
                 {Variant(s->UserID()), Variant(s->SessionGUID()), Variant(po)});
             return ui.IsValidLock(s, po, custom_);
         }},
        {"SaveCostDistribs", false,
         [&](ui::UIPO& ui, const auto& s, std::int32_t po, std::int32_t) {
             return ui.SaveCostDistribs(s, po, 1, Variant("1002"), Variant("100"), ";", custom_);
         }},
        {"POIsReadOnly", false,
         [&](ui::UIPO& ui, const auto& s, std::int32_t po, std::int32_t) {
             Variant readOnly;
             return ui.POIsReadOnly(s, po, readOnly, custom_);
         }},
        {"GetPOHeaderInfo", false,
         [&](ui::UIPO& ui, const auto& s, std::int32_t po, std::int32_t) {
             Variant a, b, c, d;
             return ui.GetPOHeaderInfo(s, po, a, b, c, d, custom_);
         }},
    };
    struct User {
        const char* who;
        std::int32_t id;
        std::int32_t borg;
        bool allowed;
    };
    const std::vector<User> users = {{"owner", demo_, root_, true},
                                     {"peer with scope 0", clerk_, root_, false},
                                     {"other organization", foreigner_, europe_, false},
                                     {"no privilege", nobody_, root_, false},
                                     {"approver", approver_, root_, false}};
    const auto state = [&](std::int32_t po, std::int32_t req) {
        const VariantList id{Variant(po)};
        return std::to_string(number("SELECT COUNT(*) FROM POItem WHERE POID = ?", id)) + " lines, " +
               std::to_string(number("SELECT COUNT(*) FROM POCostDistrib WHERE POID = ?", id)) + " splits, lock " +
               std::to_string(number("SELECT COALESCE(MAX(LockUserID), 0) FROM PO WHERE POID = ?", id)) + " " +
               vb::CStr(scalar("SELECT COALESCE(MAX(LockGUID), '') FROM PO WHERE POID = ?", id)) + ", " +
               std::to_string(number("SELECT COUNT(*) FROM PO WHERE ReqID = ?", {Variant(req)})) + " orders, " +
               std::to_string(number("SELECT COUNT(*) FROM Req")) + " requisitions";
    };
    for (const User& u : users) {
        const auto s = as(u.id, u.borg);
        for (const Member& m : members) {
            SCOPED_TRACE(std::string(u.who) + " " + m.name);
            std::int32_t req = 0;
            const std::int32_t po = order(req);
            logEntry(po, at(2026, 2, 2, 9 * 60));
            ASSERT_TRUE(make<IPOCostDistribs>("KxPO03.POCostDistribs")
                            ->SaveCostCenters(owner, po, 1, Variant("1001"), Variant("100"), ";"));
            const std::string before = state(po, req);
            const auto ui = facade<ui::UIPO>("KxUI03.UIPO");
            EXPECT_EQ(m.call(*ui, s, po, req), u.allowed) << recorded(ui->Error());
            if (u.allowed) continue;
            if (std::string(m.name) != "IsValidLock") {
                EXPECT_EQ(state(po, req), before);
            }
            EXPECT_EQ(ui->Error()->Number() == 0, m.silent) << recorded(ui->Error());
        }
    }
}

// The tour's road through the order page, by name as a page takes it: the orders of the requisition,
// the first one's lines, a note in its log and its history with the header values.
TEST_P(PurchaseOrderFacadeTest, TheToursRoadThroughTheOrderPage) {
    FakeLocalisation fake;
    const auto s = demo();
    const ObjectPtr page = createObject("KxUI03.UIPO");
    const auto made = recordset(call(page, "GetPOsByRequisition", {Variant(ObjectPtr(s)), Variant(req_)}));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(column(*made, "SupplierName"), "Acme Paper|Bolt Tools");
    const Variant first = made->Collect(Variant("POID"));
    const auto lines = recordset(call(page, "GetItemsRs", {Variant(ObjectPtr(s)), first}));
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(column(*lines, "PartDesc"), "Part 1|Part 3");
    EXPECT_EQ(column(*lines, "UIDisplay_UnitPrice"), "USD 4.5|USD 0.25");

    const auto orders = purchaseOrder();
    orders->POLog()->LetProperty("Source", Variant("Tour"));
    orders->POLog()->LetProperty("Category", Variant("Note"));
    orders->POLog()->LetProperty("Comment", Variant("Checked by the buyer"));
    ASSERT_TRUE(orders->POLog()->Add(s, vb::CLng(first))) << failure(*orders->POLog());
    std::vector<Variant> values(6);
    VariantList args{Variant(ObjectPtr(s)), first};
    for (Variant& v : values) args.push_back(Variant::byRef(v));
    const auto history = recordset(page->invoke("GetLogPurchaseOrder", InvokeKind::Method, args));
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(column(*history, "Comment"), "Checked by the buyer");
    EXPECT_FALSE(text(*history, "UIDisplay_DateLogged").empty());
    std::vector<std::string> header;
    for (const Variant& v : values) header.push_back(vb::CStr(v));
    EXPECT_EQ(header,
              (std::vector<std::string>{
                  "Supplies", vb::CStr(scalar("SELECT Name FROM SysUser WHERE SysUserID = ?", {Variant(demo_)})),
                  "2026-01-31", "USD 12.4", "New", "USD"}));
}

KX_INSTANTIATE_ENGINE_TESTS(PurchaseOrderFacadeTest);

}  // namespace
}  // namespace kx::test
