// The requisition facade's cart box (one row of display texts, or the configured default for no
// requisition) and history page (the header values into the page's variables, the log with a display
// date per entry).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Outside/KxLocale/KxLocale03.h"
#include "Platform/com/VbDate.h"
#include "Testing/RequisitionFacadeTesting.h"

namespace kx::test {
namespace {

// Checks what a page gets from two reading calls of the facade, against requisitions, lines and
// log rows that each test writes first. The date helper stores times late enough in the day for a
// session's time zone to move them to the next one. The cart helper folds a row, or its absence,
// into one text, so answers and refusals are compared alike; the reason for a refusal is then read
// from the facade's Error before the next call. Order matters within a test, because grants, locks
// and deleted rows stay in effect for the steps after them.
class RequisitionCartAndHistoryTest : public RequisitionFacadeTest {
protected:
    // A null row becomes the text Nothing, so a caller can expect a refusal without dereferencing
    // the pointer.
    std::string cart(const std::shared_ptr<IKxSession>& s, std::int32_t req) {
        const auto row = ui_->GetReqCart(s, req, custom_);
        if (!row) return "Nothing";
        return text(*row, "ReqName") + " | " + text(*row, "CreateDate") + " | " + text(*row, "ItemCount") + " | " +
               text(*row, "Total");
    }
    void logEntry(std::int32_t req, const std::string& comment, Date when) {
        sql("INSERT INTO ReqLog (ReqID, BorgID, SysUserID, Source, Category, Comment, DateLogged) "
            "VALUES (?, ?, ?, 'Test', 'Info', ?, ?)",
            {Variant(req), Variant(root_), Variant(demo_), Variant(comment), Variant(when)});
    }
    // A date's value counts days, so hours are added as a fraction: 23.5 hours become 23.5 / 24,
    // about 0.979 of a day, which is 23:30.
    static Date at(int year, int month, int day, double hours) {
        return Date{vb::DateSerial(year, month, day).value + hours / 24};
    }
};

TEST_P(RequisitionCartAndHistoryTest, TheCartBoxShowsTheRequisitionOrTheDefault) {
    const std::int32_t req = newReq(demo_, root_, "Chairs", -1, Variant(at(2026, 1, 10, 23.5)));
    newLine(req, 1);
    newLine(req, 2);
    const auto formatter = queryInterface<INumberFormatter>(createObject("KxLocale03.NumberFormatter"));
    EXPECT_EQ(cart(demo(), 0), "New Requisition |  | 0 | 0");
    EXPECT_EQ(cart(demo(), -1), "New Requisition |  | 0 | 0");
    EXPECT_EQ(cart(demo(), req), "Chairs | Jan 10, 2026 | 2 | $18.00");
    // The stored 23:30 on 10 January becomes 01:30 on the 11th two hours ahead. The amount is
    // taken from the formatter, so the test does not spell out the locale's currency layout.
    EXPECT_EQ(cart(as(demo_, root_, 1031, 19), req),
              "Chairs | 11.01.2026 | 2 | " + formatter->FormatCurrency(1031, "USD", 18))
        << "a user two hours ahead sees the next day";

    EXPECT_EQ(cart(as(nobody_, root_), req), "Nothing");
    EXPECT_EQ(messageOf(), "11264 at [UIReq::GetReqCart Requisition::GetTotals Requisition::GetTotals]");
    // The clerk needs the privilege first; otherwise the refusal could come from the privilege
    // check, as for the user above, and not from the lock that the other session holds.
    grants().grant(clerk_, root_, "req", 1);
    ASSERT_TRUE(ui_->ReqLock(demo(), req, custom_)) << failureOf();
    EXPECT_EQ(cart(as(clerk_, root_), req), "Nothing");
    EXPECT_EQ(messageOf().substr(0, 5), "11292");

    // Comes last because the carts for 0 and -1 above need this row for their name.
    sql("DELETE FROM AppIni WHERE Section = 'Defaults' AND Name = 'ReqName'");
    EXPECT_EQ(cart(demo(), 0), "Nothing");
    // Compares the first 33 characters, which end inside the component's name, so the rest of its
    // location is left open.
    EXPECT_EQ(messageOf().substr(0, 33), "11801 at [UIReq::GetReqCart AppIn");
    EXPECT_FALSE(ui_->Success()) << "the cart leaves Success alone";
}

TEST_P(RequisitionCartAndHistoryTest, TheHistoryGivesTheHeaderAndTheWholeLog) {
    const std::int32_t req = newReq(demo_, root_, "Chairs", -1, Variant(at(2026, 1, 10, 23.5)));
    newLine(req, 1);
    sql("UPDATE Req SET Justification = 'For the annex' WHERE ReqID = ?", {Variant(req)});
    logEntry(req, "Created", at(2026, 1, 10, 23.5));
    logEntry(req, "Changed", at(2026, 1, 11, 8));
    logEntry(req, "Submitted", at(2026, 1, 12, 9));
    // The cost starts with a text of its own, so the amount expected below proves that it was
    // overwritten.
    Variant name, requisitioner, created, cost("kept"), justification, currency;
    const auto log = ui_->GetLogRequisition(as(demo_, root_, 1033, 19), req, name, requisitioner, created, cost,
                                            justification, currency, custom_);
    ASSERT_NE(log, nullptr) << failureOf();
    EXPECT_EQ(vb::CStr(name), "Chairs");
    EXPECT_EQ(vb::CStr(requisitioner), "Demonstration User");
    EXPECT_EQ(vb::CStr(created), "Jan 11, 2026");
    EXPECT_EQ(vb::CStr(cost), "$9.00");
    EXPECT_EQ(vb::CStr(justification), "For the annex");
    EXPECT_EQ(vb::CStr(currency), "USD");
    std::vector<std::string> dates;
    // With two hours added, Created moves from 23:30 on the 10th to the 11th, while Changed goes
    // from 08:00 to 10:00 and keeps its day.
    for (; !log->Eof(); log->MoveNext())
        dates.push_back(text(*log, "Comment") + " " + text(*log, "UIDisplay_DateLogged"));
    EXPECT_EQ(dates,
              (std::vector<std::string>{"Created Jan 11, 2026", "Changed Jan 11, 2026", "Submitted Jan 12, 2026"}));

    // Totals that cannot be converted leave the cost; no log is a failure, the header values stay.
    sql("UPDATE ReqItem SET CurrencyCode = 'XYZ' WHERE ReqID = ?", {Variant(req)});
    // Without log rows the call has to answer null, although the requisition itself can still be
    // read.
    sql("DELETE FROM ReqLog WHERE ReqID = ?", {Variant(req)});
    Variant name2, requisitioner2, created2, cost2("kept"), justification2, currency2;
    EXPECT_EQ(
        ui_->GetLogRequisition(demo(), req, name2, requisitioner2, created2, cost2, justification2, currency2, custom_),
        nullptr);
    // The number is the one for the absent log, not one for the failed conversion, and no
    // component location follows the member's name.
    EXPECT_EQ(messageOf(), "11211 at [UIReq::GetLogRequisition ]");
    EXPECT_EQ(vb::CStr(name2), "Chairs");
    EXPECT_EQ(vb::CStr(cost2), "kept");

    // Another user's session edits it: refused before anything is written.
    grants().grant(clerk_, root_, "req", 1);
    ASSERT_TRUE(ui_->ReqLock(demo(), req, custom_)) << failureOf();
    Variant name3("kept"), requisitioner3, created3, cost3, justification3, currency3;
    EXPECT_EQ(ui_->GetLogRequisition(as(clerk_, root_), req, name3, requisitioner3, created3, cost3, justification3,
                                     currency3, custom_),
              nullptr);
    EXPECT_EQ(messageOf().substr(0, 5), "11292");
    EXPECT_EQ(vb::CStr(name3), "kept");
}

KX_INSTANTIATE_ENGINE_TESTS(RequisitionCartAndHistoryTest);

}  // namespace
}  // namespace kx::test
