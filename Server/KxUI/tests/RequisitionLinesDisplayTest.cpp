// The requisition facade's line displays: a requisition's lines with their prices in the organization's
// currency, dates and quantities as the user reads them (and, asked for, the supplier's answers), and
// one line's detail with its addresses and the deliver-by date the page proposes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Outside/KxLocale/KxLocale03.h"
#include "Platform/ado/Field.h"
#include "Platform/ado/Fields.h"
#include "Platform/com/VbDate.h"
#include "Server/KxUI/UIUtil.h"
#include "Server/KxUI/tests/SupplierChecksTesting.h"
#include "Testing/FakeLocalisation.h"
#include "Testing/RequisitionFacadeTesting.h"
#include "Testing/ScopedClock.h"

namespace kx::test {
namespace {

class RequisitionLinesDisplayTest : public RequisitionFacadeTest {
protected:
    // A line straight into the table, with the requisition's status and the organization's points.
    void line(std::int32_t req, std::int32_t num, const Variant& currency, const Variant& price, double qty,
              const Variant& deliverBy = Variant::null()) {
        sql("INSERT INTO ReqItem (ReqID, LineNum, ReqStatusID, PartDesc, OrderQty, UnitPrice, CurrencyCode, "
            "DeliverByDate, BillToID, ShipToID) "
            "SELECT r.ReqID, ?, r.ReqStatusID, 'Part', ?, ?, ?, ?, b.BillToID, b.ShipToID "
            "FROM Req r JOIN Borg b ON b.BorgID = r.BorgID WHERE r.ReqID = ?",
            {Variant(num), Variant(qty), price, currency, deliverBy, Variant(req)});
    }
    static Date at(int year, int month, int day, double hours) {
        return Date{vb::DateSerial(year, month, day).value + hours / 24};
    }
    static std::string dateText(const Variant& v) {
        if (v.isNull()) return "Null";
        const Date d = vb::CDate(v);
        return std::to_string(vb::Year(d)) + "-" + std::to_string(vb::Month(d)) + "-" + std::to_string(vb::Day(d)) +
               " " + std::to_string(static_cast<int>(std::lround((d.value - std::floor(d.value)) * 24 * 60)) / 60) +
               ":" + std::to_string(static_cast<int>(std::lround((d.value - std::floor(d.value)) * 24 * 60)) % 60);
    }

    // The rows of GetItemsRs as "line | price | own amount | deliver-by | quantity", or "Nothing".
    std::vector<std::string> lines(const std::shared_ptr<IKxSession>& s, std::int32_t req, std::int32_t lineNum = 0) {
        const auto rows = ui_->GetItemsRs(s, req, lineNum, false, custom_);
        if (!rows) return {"Nothing"};
        std::vector<std::string> shown;
        for (; !rows->Eof(); rows->MoveNext())
            shown.push_back(text(*rows, "LineNum") + " | " + text(*rows, "UIDisplay_UnitPrice") + " | " +
                            text(*rows, "UIDisplay_UnitPrice_NoCurrConversion") + " | " +
                            text(*rows, "UIDisplay_DeliverByDate") + " | " + text(*rows, "UIDisplay_OrderQty"));
        return shown;
    }
};

TEST_P(RequisitionLinesDisplayTest, PricesShowInTheOrganizationsCurrencyDatesAndQuantitiesInTheUsersStyle) {
    const std::int32_t req = newReq(demo_, root_);
    line(req, 1, Variant("USD"), Variant(4.5), 2, Variant(at(2026, 3, 1, 23.5)));
    line(req, 2, Variant("EUR"), Variant(10.0), 1.25);
    line(req, 3, Variant("GBP"), Variant(100.0), 1000);
    const auto formatter = queryInterface<INumberFormatter>(createObject("KxLocale03.NumberFormatter"));
    struct Case {
        const char* who;
        std::shared_ptr<IKxSession> session;
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases = {
        {"en-US in zone 15",
         demo(),
         {"1 | $4.50 | 4.5 | Mar 1, 2026 | 2", "2 | $10.85 | 10 |  | 1.25", "3 | $127.00 | 100 |  | 1,000"}},
        {"de-DE two hours ahead",
         as(demo_, root_, 1031, 19),
         {"1 | " + formatter->FormatCurrency(1031, "USD", 4.5) + " | 4,5 | 02.03.2026 | 2",
          "2 | " + formatter->FormatCurrency(1031, "USD", 10.85) + " | 10 |  | 1,25",
          "3 | " + formatter->FormatCurrency(1031, "USD", 127) + " | 100 |  | 1.000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        EXPECT_EQ(lines(c.session, req), c.rows) << failureOf();
        EXPECT_TRUE(ui_->Success());
    }
    EXPECT_EQ(lines(as(demo_, root_, 1033, 15), req, 2), std::vector<std::string>{"2 | $10.85 | 10 |  | 1.25"})
        << "one line asked";

    // One line without a rate fails the whole list.
    line(req, 4, Variant("CHF"), Variant(1.0), 1);
    EXPECT_EQ(lines(demo(), req), std::vector<std::string>{"Nothing"});
    EXPECT_EQ(failureOf(), std::to_string(vbObjectError + 11606) +
                               " at [UIReq::GetItemsRs ] Unable to convert unit price to local currency.");
    EXPECT_FALSE(ui_->Success());
}

// The organization's code and the line's are compared as stored: only the very same text is the
// organization's own amount; any other, "EUR" beside "eur" too, asks the converter.
TEST_P(RequisitionLinesDisplayTest, OnlyTheSameCodeTextSkipsTheConverter) {
    sql("UPDATE Borg SET CurrencyCode = 'eur' WHERE BorgID = ?", {Variant(root_)});
    const std::int32_t req = newReq(demo_, root_);
    line(req, 1, Variant("eur"), Variant(4.5), 2);
    line(req, 2, Variant("EUR"), Variant(7.0), 1);
    const auto s = demo();
    FakeLocalisation fake;
    EXPECT_EQ(lines(s, req), (std::vector<std::string>{"1 | eur 4.5 | 4.5 |  | 2", "2 | eur 7 | 7 |  | 1"}))
        << failureOf();
    EXPECT_EQ(std::count(fake.calls().begin(), fake.calls().end(), "ConvertToCurrency"), 1);
}

// A Null the display needs fails the list as the conversion does; a line without a deliver-by date
// shows an empty date.
TEST_P(RequisitionLinesDisplayTest, NullsAndEmptyRequisitions) {
    const std::int32_t req = newReq(demo_, root_);
    line(req, 1, Variant("USD"), Variant(4.5), 2);
    EXPECT_EQ(lines(demo(), req), std::vector<std::string>{"1 | $4.50 | 4.5 |  | 2"}) << failureOf();
    struct Case {
        const char* column;
        const char* expected;
    };
    for (const Case& c : {Case{"UnitPrice", "94 at [UIReq::GetItemsRs ] Invalid use of Null"},
                          Case{"CurrencyCode", "94 at [UIReq::GetItemsRs ] Invalid use of Null"},
                          Case{"OrderQty", "94 at [UIReq::GetItemsRs ] Invalid use of Null"}}) {
        SCOPED_TRACE(c.column);
        const std::int32_t other = newReq(demo_, root_);
        line(other, 1, Variant("USD"), Variant(4.5), 2);
        sql(std::string("UPDATE ReqItem SET ") + c.column + " = NULL WHERE ReqID = ?", {Variant(other)});
        EXPECT_EQ(lines(demo(), other), std::vector<std::string>{"Nothing"});
        EXPECT_EQ(failureOf(), c.expected);
        EXPECT_FALSE(ui_->Success());
    }

    // No lines, or not the line asked: nothing to show, and no failure.
    const std::int32_t empty = newReq(demo_, root_);
    for (const auto& [r, lineNum] : {std::pair{empty, 0}, std::pair{req, 7}}) {
        ui_->Error()->setNumber(0);
        EXPECT_EQ(lines(demo(), r, lineNum), std::vector<std::string>{"Nothing"});
        EXPECT_TRUE(ui_->Success());
        EXPECT_EQ(ui_->Error()->Number(), 0);
    }

    // The quick-check columns are there and hold nothing when no check was asked.
    const auto rows = ui_->GetItemsRs(demo(), req, 0, false, custom_);
    ASSERT_NE(rows, nullptr) << failureOf();
    for (const char* qc : {"UIDisplay_QCSuccessful", "UIDisplay_QCAvailableQty", "UIDisplay_QCSupplierPrice"})
        EXPECT_EQ(text(*rows, qc), "Null") << qc;
    const auto qty = rows->Fields()->Item(Variant("UIDisplay_QCAvailableQty"));
    EXPECT_EQ(qty->Type(), ado::adDecimal);
    EXPECT_EQ(static_cast<int>(qty->Precision()), 19);
    EXPECT_EQ(static_cast<int>(qty->NumericScale()), 4);
}

// The detail page's deliver-by date: a day before the server's (universal) calendar day, or none,
// becomes three days after now; the same day or later stays; then the user's zone; the current year
// is the universal one.
TEST_P(RequisitionLinesDisplayTest, TheDetailProposesADeliverByDateOffThePast) {
    ScopedClock clock(at(2026, 12, 31, 23.5));
    struct Case {
        const char* what;
        Variant stored;
        std::int32_t zone;
        std::string date;    // the rewritten "DeliverByDate"
        std::string fields;  // month, day, year, current year
    };
    const std::vector<Case> cases = {
        {"yesterday", Variant(at(2026, 12, 30, 10)), 15, "2027-1-3 23:30", "1 3 2027 2026"},
        {"yesterday, two hours ahead", Variant(at(2026, 12, 30, 10)), 19, "2027-1-4 1:30", "1 4 2027 2026"},
        {"earlier today", Variant(at(2026, 12, 31, 1)), 15, "2026-12-31 1:0", "12 31 2026 2026"},
        {"earlier today, two hours ahead", Variant(at(2026, 12, 31, 1)), 19, "2026-12-31 3:0", "12 31 2026 2026"},
        {"2 March", Variant(at(2027, 3, 2, 0)), 15, "2027-3-2 0:0", "3 2 2027 2026"},
        {"none", Variant::null(), 15, "2027-1-3 23:30", "1 3 2027 2026"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::int32_t req = newReq(demo_, root_);
        line(req, 1, Variant("USD"), Variant(4.5), 2, c.stored);
        Variant editable("kept");
        const auto row = ui_->GetItemDetails(as(demo_, root_, 1033, c.zone), req, 1, editable, custom_);
        ASSERT_NE(row, nullptr) << failureOf();
        EXPECT_EQ(dateText(row->Collect(Variant("DeliverByDate"))), c.date);
        EXPECT_EQ(text(*row, "DeliverByMonth") + " " + text(*row, "DeliverByDay") + " " + text(*row, "DeliverByYear") +
                      " " + text(*row, "CurrentYear"),
                  c.fields);
        EXPECT_TRUE(ui_->Success());
    }

    // A user in zone 15 gets no time-zone conversion.
    const std::int32_t req = newReq(demo_, root_);
    line(req, 1, Variant("USD"), Variant(4.5), 2, Variant(at(2027, 1, 5, 8)));
    const auto s = demo();
    FakeLocalisation fake;
    Variant editable;
    ASSERT_NE(ui_->GetItemDetails(s, req, 1, editable, custom_), nullptr) << failureOf();
    EXPECT_EQ(std::count(fake.calls().begin(), fake.calls().end(), "ConvertTimeZone"), 0);
}

TEST_P(RequisitionLinesDisplayTest, TheDetailShowsPriceQuantityAndBothAddresses) {
    // A bill-to point in Berlin, laid out for its own locale, beside the user's en-US texts.
    sql("INSERT INTO Address (Address1, City, PostalCode, CountryCode, LocaleID) "
        "VALUES ('Hauptstraße 5', 'Berlin', '10115', 'DE', 1031)");
    sql("INSERT INTO BillTo (BorgID, AddressID) SELECT ?, MAX(AddressID) FROM Address", {Variant(root_)});
    const std::int32_t berlin = number("SELECT MAX(BillToID) FROM BillTo");
    const std::int32_t req = newReq(demo_, root_, "Office", 3);
    line(req, 1, Variant("EUR"), Variant(10.0), 1234.5);
    line(req, 2, Variant("USD"), Variant(4.5), 2);
    sql("UPDATE ReqItem SET BillToID = ? WHERE ReqID = ? AND LineNum = 1", {Variant(berlin), Variant(req)});
    const auto address = [](std::int32_t locale, const char* a1, const char* city, const char* state,
                            const char* postal, const char* country) {
        return ui::UIUtil::FormatAddress(locale, a1, "", "", "", "", city, state, postal, country);
    };
    Variant editable("kept");
    const auto row = ui_->GetItemDetails(demo(), req, 1, editable, custom_);
    ASSERT_NE(row, nullptr) << failureOf();
    EXPECT_EQ(text(*row, "DisplayUnitPrice"), "$10.85");
    EXPECT_EQ(text(*row, "DisplayOrderQty"), "1,234.5");
    EXPECT_EQ(text(*row, "DisplayBillToAddress"), address(1031, "Hauptstraße 5", "Berlin", "", "10115", "DE"));
    EXPECT_EQ(text(*row, "DisplayShipToAddress"), address(1033, "500 Fifth Avenue", "New York", "NY", "10110", "US"));
    EXPECT_NE(text(*row, "DisplayBillToAddress").find("Deutschland"), std::string::npos)
        << text(*row, "DisplayBillToAddress");
    EXPECT_EQ(vb::CStr(editable), "True") << "status 3 may be edited";

    // Line 0 shows the first line; another status answers the editable question.
    sql("UPDATE Req SET ReqStatusID = 2 WHERE ReqID = ?", {Variant(req)});
    sql("UPDATE ReqItem SET ReqStatusID = 2 WHERE ReqID = ?", {Variant(req)});
    const auto first = ui_->GetItemDetails(demo(), req, 0, editable, custom_);
    ASSERT_NE(first, nullptr) << failureOf();
    EXPECT_EQ(text(*first, "LineNum"), "1");
    EXPECT_EQ(vb::CStr(editable), "False");
}

TEST_P(RequisitionLinesDisplayTest, AFailedDetailKeepsThePagesEditableFlag) {
    const std::int32_t req = newReq(demo_, root_);
    line(req, 1, Variant("CHF"), Variant(1.0), 1);
    line(req, 2, Variant("USD"), Variant(4.5), 2);
    struct Case {
        const char* what;
        std::shared_ptr<IKxSession> session;
        std::int32_t lineNum;
        std::string failure;
    };
    const std::vector<Case> cases = {
        {"no rate", demo(), 1,
         std::to_string(vbObjectError + 11607) +
             " at [UIReq::GetItemDetails ] Unable to convert unit price to local currency."},
        {"no such line", demo(), 9, "3021 at [UIReq::GetItemDetails ADODB.Recordset] "},
        {"no privilege", as(nobody_, root_), 2,
         std::to_string(vbObjectError + 11258) +
             " at [UIReq::GetItemDetails ] User does not have Requisition privilege."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Variant editable("kept");
        EXPECT_EQ(ui_->GetItemDetails(c.session, req, c.lineNum, editable, custom_), nullptr);
        EXPECT_EQ(failureOf().substr(0, c.failure.size()), c.failure);
        EXPECT_EQ(vb::CStr(editable), "kept");
        EXPECT_FALSE(ui_->Success());
    }
}

// Who reads a requisition of the demonstration user through the display members: the owner (scope
// over the organization); not a clerk whose scope is their own documents, a user of another
// organization, a user without privileges or an approver. Reading writes nothing.
TEST_P(RequisitionLinesDisplayTest, OnlyThoseThePrivilegeCoversSeeTheLines) {
    const std::int32_t req = newReq(demo_, root_, "Door");
    line(req, 1, Variant("USD"), Variant(4.5), 2);
    struct Member {
        const char* name;
        std::function<bool(const std::shared_ptr<IKxSession>&)> call;
    };
    const std::vector<Member> members = {
        {"GetItemsRs", [&](const auto& s) { return ui_->GetItemsRs(s, req, 0, false, custom_) != nullptr; }},
        {"GetItemDetails",
         [&](const auto& s) {
             Variant editable;
             return ui_->GetItemDetails(s, req, 1, editable, custom_) != nullptr;
         }},
        {"GetReqCart", [&](const auto& s) { return ui_->GetReqCart(s, req, custom_) != nullptr; }},
        {"GetLogRequisition",
         [&](const auto& s) {
             Variant a, b, c, d, e, f;
             return ui_->GetLogRequisition(s, req, a, b, c, d, e, f, custom_) != nullptr;
         }},
    };
    sql("INSERT INTO ReqLog (ReqID, BorgID, SysUserID, Source, Category, Comment, DateLogged) "
        "VALUES (?, ?, ?, 'Test', 'Info', 'Created', ?)",
        {Variant(req), Variant(root_), Variant(demo_), Variant(at(2026, 1, 10, 9))});
    const std::vector<User> users = accessTable();
    const auto state = [&] {
        return vb::CStr(scalar("SELECT ReqName || ' ' || CAST(ReqStatusID AS VARCHAR(5)) || ' ' || "
                               "LockGUID FROM Req WHERE ReqID = ?",
                               {Variant(req)})) +
               " " +
               vb::CStr(scalar("SELECT CAST(UnitPrice AS VARCHAR(20)) FROM ReqItem WHERE ReqID = ?", {Variant(req)}));
    };
    const std::string before = state();
    for (const User& u : users) {
        const auto s = as(u.id, u.borg);
        for (const Member& m : members) {
            SCOPED_TRACE(std::string(u.who) + " " + m.name);
            ui_->Error()->setNumber(0);
            EXPECT_EQ(m.call(s), u.allowed) << failureOf();
            if (!u.allowed) {
                EXPECT_NE(ui_->Error()->Number(), 0);
            }
            EXPECT_EQ(state(), before);
        }
    }
}

KX_INSTANTIATE_ENGINE_TESTS(RequisitionLinesDisplayTest);

class RequisitionLinesQuickCheckTest : public SupplierChecksTest {
protected:
    // The rows with the quick check: "line price | answered stock supplier's price".
    std::vector<std::string> checked(std::int32_t req, std::int32_t lineNum) {
        const auto rows = ui_->GetItemsRs(demo(), req, lineNum, true, custom_);
        if (!rows) return {"Nothing"};
        std::vector<std::string> shown;
        for (; !rows->Eof(); rows->MoveNext())
            shown.push_back(text(*rows, "LineNum") + " " + text(*rows, "UIDisplay_UnitPrice") + " | " +
                            text(*rows, "UIDisplay_QCSuccessful") + " " + text(*rows, "UIDisplay_QCAvailableQty") +
                            " " + text(*rows, "UIDisplay_QCSupplierPrice"));
        return shown;
    }
};

// The supplier answers for lines 1 and 3 (not for a part it does not know): each row shows its own
// line's answer, also when one line is asked; the rows show the prices as read before the check saved
// the supplier's. A check that fails is no failure of the list.
TEST_P(RequisitionLinesQuickCheckTest, EachRowShowsItsOwnLinesAnswer) {
    const std::int32_t req = newReq(demo_, root_);
    partLine(req, 1, paper_, "A4-500");
    partLine(req, 2, paper_, "NO-SUCH-PART");
    partLine(req, 3, paper_, "NOTE_A5");
    struct Case {
        const char* what;
        std::int32_t lineNum;
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases = {
        {"every line", 0, {"1 $4.50 | True 900 $5.25", "2 $4.50 | False 0 $0.00", "3 $4.50 | True 350 $2.95"}},
        {"line 3 alone", 3, {"3 $2.95 | True 350 $2.95"}},
        {"line 2 alone", 2, {"2 $4.50 | False 0 $0.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(checked(req, c.lineNum), c.rows) << failureOf();
        EXPECT_TRUE(ui_->Success());
    }
    EXPECT_EQ(prices(req, 1), "5.25/5.25") << "the check saved the supplier's price";

    const auto connector = std::make_shared<ConnectorWithInterruption>();
    connector->during = [] { raiseError(vbErrInvalidCall, "test", "the supplier cannot be reached"); };
    const auto scoped = ScopedClass::instance("KxSupplier03.SupplierConnector", connector);
    ui_->Error()->setNumber(0);
    EXPECT_EQ(checked(req, 0),
              (std::vector<std::string>{"1 $5.25 | False 0 ", "2 $4.50 | False 0 ", "3 $2.95 | False 0 "}));
    EXPECT_TRUE(ui_->Success());
    EXPECT_EQ(ui_->Error()->Number(), 0) << "the check's failure stays in its own object";
}

KX_INSTANTIATE_ENGINE_TESTS(RequisitionLinesQuickCheckTest);

}  // namespace
}  // namespace kx::test
