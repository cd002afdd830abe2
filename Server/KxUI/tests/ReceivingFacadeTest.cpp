// The receiving facade UIRcv: the order's lines and receipts with their quantities as text, the new
// receipt's header in the user's zone and its lines pre-filled, and the page's entries read back, tested
// and stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/ado/Field.h"
#include "Platform/ado/Fields.h"
#include "Platform/ado/Recordset.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/VbDate.h"
#include "Server/KxUI/UIRcv.h"
#include "Server/KxUtility/Utils.h"
#include "Testing/FacadeTesting.h"
#include "Testing/FakeLocalisation.h"
#include "Testing/ReceivingTesting.h"

namespace kx::test {
namespace {

constexpr std::int32_t kBerlin = 17;

// A clock read that fails: the zero date, Success False and the reason in Error.
class FailingClock : public utility::Utils {
public:
    Date UniversalTime(const std::shared_ptr<IKxSession>&, const Variant&) override {
        SetError("Utils::UniversalTime", vbObjectError + 10827, "no clock", "");
        setSuccess(false);
        return Date{};
    }
};  // one hour east of universal time in winter, two in summer

class ReceivingFacadeTest : public ReceivingTest {
protected:
    std::shared_ptr<ui::UIRcv> ui_ = facade<ui::UIRcv>("KxUI03.UIRcv");

    // A session loaded as sign-in loads it, for the demonstration user in a locale and zone.
    std::shared_ptr<IKxSession> userIn(std::int32_t locale, std::int32_t zone) {
        sql("UPDATE SysUser SET LocaleID = ?, TimeZoneID = ? WHERE SysUserID = ?",
            {Variant(locale), Variant(zone), Variant(demo_)});
        const std::string guid = "BBBBBBBB-0000-0000-0000-" + std::to_string(100000000000 + ++sessions_);
        sql("INSERT INTO UserSession (SessionGUID, SysUserID) VALUES (?, ?)", {Variant(guid), Variant(demo_)});
        auto s = session();
        EXPECT_TRUE(s->GetCurrentSession(guid, 1, root_)) << s->Error()->Description();
        return s;
    }
    Variant scalar(const std::string& query, const VariantList& params = {}) {
        return db().connect()->session().scalar(query, params);
    }
    std::string failureOf() { return recorded(ui_->Error()); }
    static constexpr auto text = &fieldText;
    static constexpr auto column = &columnTexts;
    static std::size_t count(const std::vector<std::string>& calls, const std::string& member) {
        return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), member));
    }

    int sessions_ = 0;
    Variant custom_ = Variant("from the page");
};

// The three read lists: the service's fields, then each quantity as the locale writes it (size 100);
// an order or receipt without receipts or lines is Nothing with Error untouched.
TEST_P(ReceivingFacadeTest, TheReadListsCarryTheirQuantitiesAsText) {
    const auto s = userIn(1031, 15);  // de-DE writes 2.5 as "2,5"
    const std::int32_t po = sentOrder();
    EXPECT_EQ(ui_->GetReceiptHdrListRs(s, po, custom_), nullptr) << "no receipts yet";
    EXPECT_EQ(ui_->Error()->Number(), 0);
    const std::int32_t receipt = receive(demoSession_, po, {qty("2.5"), qty("4")});
    ASSERT_GT(receipt, 0);

    const auto lines = ui_->GetPOItemsRs(s, po, custom_);
    ASSERT_NE(lines, nullptr) << failureOf();
    EXPECT_EQ(column(*lines, "UIDisplay_OrderQty"), (std::vector<std::string>{"2", "10"}));
    EXPECT_EQ(column(*lines, "UIDisplay_ReceivedToDateQty"), (std::vector<std::string>{"2,5", "4"}));
    EXPECT_EQ(lines->Fields()->Item(Variant("UIDisplay_OrderQty"))->DefinedSize(), 100);

    const auto receipts = ui_->GetReceiptHdrListRs(s, po, custom_);
    ASSERT_NE(receipts, nullptr) << failureOf();
    EXPECT_EQ(column(*receipts, "UIDisplay_CartonCnt"), std::vector<std::string>{"0"});

    const auto receiptLines = ui_->GetReceiptItemListRs(s, receipt, custom_);
    ASSERT_NE(receiptLines, nullptr) << failureOf();
    EXPECT_EQ(column(*receiptLines, "UIDisplay_ReceivedQty"), (std::vector<std::string>{"2,5", "4"}));
    EXPECT_EQ(column(*receiptLines, "UIDisplay_PackingSlipQty"), (std::vector<std::string>{"2,5", "4"}));
    EXPECT_EQ(vb::CStr(custom_), "from the page");
    EXPECT_EQ(ui_->Error()->Number(), 0);

    // A user without the receiving privilege: the service's refusal behind the facade's location.
    const auto stranger = sessionOf(number("SELECT SysUserID FROM SysUser WHERE LoginID = 'clerk'"), kClerkGuid);
    EXPECT_EQ(ui_->GetPOItemsRs(stranger, po, custom_), nullptr);
    EXPECT_EQ(failure(*ui_).substr(0, failure(*ui_).find(' ')), "10806");
    EXPECT_TRUE(ui_->Error()->Location().starts_with("UIRcv::GetPOItemsRs POReceipt::GetDocItemsList"));
}

// Receive-all fills each line's open quantity through the formatter (0 when more was received than
// ordered); otherwise the literal "0", and only the ordered and received quantities are formatted.
TEST_P(ReceivingFacadeTest, NewReceiptLinesComePreFilled) {
    const auto s = userIn(1033, 15);
    const std::int32_t po = sentOrder();
    ASSERT_GT(receive(demoSession_, po, {qty("0"), qty("4")}), 0);
    struct Case {
        const char* moreReceived;  // on line 2 before the call, or nullptr
        bool receiveAll;
        std::vector<std::string> entries;
        std::size_t formatted;  // the formatter's calls
    } cases[] = {
        {nullptr, true, {"2", "6"}, 8},
        {nullptr, false, {"0", "0"}, 4},
        {"8", true, {"2", "0"}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.receiveAll ? "receive all" : "entered") + (c.moreReceived ? " after 8 more" : ""));
        if (c.moreReceived) {
            ASSERT_GT(receive(demoSession_, po, {qty("0"), qty(c.moreReceived)}), 0);
        }
        FakeLocalisation fake;
        const auto lines = ui_->GetReceiptItems(s, po, c.receiveAll, custom_);
        ASSERT_NE(lines, nullptr) << failureOf();
        EXPECT_EQ(column(*lines, "UIDisplay_ReceivedQty"), c.entries);
        EXPECT_EQ(column(*lines, "UIDisplay_PackingSlipQty"), c.entries);
        EXPECT_EQ(column(*lines, "ReceivedQty"), (std::vector<std::string>{"0", "0"})) << "the template's own zeros";
        EXPECT_EQ(count(fake.calls(), "FormatNumber"), c.formatted);
        EXPECT_EQ(lines->Fields()->Item(Variant("UIDisplay_ReceivedQty"))->DefinedSize(), 50);
    }
    // An order without lines: the service's refusal.
    sql("DELETE FROM POItem WHERE POID = ?", {Variant(po)});
    EXPECT_EQ(ui_->GetReceiptItems(s, po, true, custom_), nullptr);
    EXPECT_EQ(failure(*ui_), "10807 at [UIRcv::GetReceiptItems POReceipt::GetReceiptItems ]");
}

// The header shows the dates in the user's zone, cut for the selectors, and the submission stores the
// template's universal time: late on the day before Berlin's change to summer time, during it, and in the
// autumn's repeated hour (its first pass, which the localisation component reads back).
TEST_P(ReceivingFacadeTest, TheReceiveDateRoundTripsThroughTheUsersZone) {
    struct Case {
        std::int32_t zone;
        Date now;             // universal time
        const char* receive;  // month day year on the page
    } cases[] = {
        {15, vb::DateAdd("n", 23 * 60 + 30, vb::DateSerial(2026, 3, 28)), "3 28 2026"},
        {kBerlin, vb::DateAdd("n", 23 * 60 + 30, vb::DateSerial(2026, 3, 28)), "3 29 2026"},
        {kBerlin, vb::DateAdd("n", 90, vb::DateSerial(2026, 3, 29)), "3 29 2026"},
        {kBerlin, vb::DateAdd("n", 30, vb::DateSerial(2026, 10, 25)), "10 25 2026"},
        {kBerlin, vb::DateAdd("n", 23 * 60 + 30, vb::DateSerial(2026, 12, 31)), "1 1 2027"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("zone " + std::to_string(c.zone) + " at " + vb::formatIso(c.now));
        ScopedClock clock(c.now);
        const auto s = userIn(1033, c.zone);
        const std::int32_t po = sentOrder();
        const auto header = ui_->GetReceiptHdr(s, po, custom_);
        ASSERT_NE(header, nullptr) << failureOf();
        EXPECT_EQ(header->RecordCount(), 1);
        EXPECT_EQ(
            text(*header, "ReceiveMonth") + " " + text(*header, "ReceiveDay") + " " + text(*header, "ReceiveYear"),
            c.receive);
        EXPECT_EQ(
            text(*header, "CurrentMonth") + " " + text(*header, "CurrentDay") + " " + text(*header, "CurrentYear"),
            c.receive);
        EXPECT_EQ(text(*header, "UIDisplay_CartonCnt"), "0");
        EXPECT_EQ(header->Fields()->Item(Variant("UIDisplay_CartonCnt"))->DefinedSize(), 50);
        header->setCollect(Variant("UIDisplay_CartonCnt"), Variant("1"));
        header->Update();
        const auto lines = ui_->GetReceiptItems(s, po, true, custom_);
        ASSERT_NE(lines, nullptr) << failureOf();
        const Variant shown = header->Collect(Variant("ReceiveDate"));
        const std::int32_t receipt = ui_->SubmitReceipt(s, header, lines, custom_);
        ASSERT_GT(receipt, 0) << failureOf();
        EXPECT_EQ(
            vb::formatIso(vb::CDate(scalar("SELECT ReceiveDate FROM Receipt WHERE ReceiptID = ?", {Variant(receipt)}))),
            vb::formatIso(c.now));
        EXPECT_EQ(vb::formatIso(vb::CDate(header->Collect(Variant("ReceiveDate")))), vb::formatIso(vb::CDate(shown)))
            << "the page keeps the date it showed";
    }
}

// An order without a creation date shows empty DocCreate columns in every zone; a failed clock read
// fails the header rather than showing 30 December 1899.
TEST_P(ReceivingFacadeTest, ANullCreationDateAndAFailedClockRead) {
    const std::int32_t po = sentOrder();
    sql("UPDATE PO SET CreateDate = NULL WHERE POID = ?", {Variant(po)});
    for (const std::int32_t zone : {15, 0}) {
        SCOPED_TRACE("zone " + std::to_string(zone));
        const auto header = ui_->GetReceiptHdr(userIn(1033, zone), po, custom_);
        ASSERT_NE(header, nullptr) << failureOf();
        EXPECT_EQ(text(*header, "DocCreateMonth") + text(*header, "DocCreateDay") + text(*header, "DocCreateYear"), "");
        EXPECT_TRUE(header->Collect(Variant("DocCreateDate")).isNull());
    }
    // The service reads the clock first; the facade's own read, the second, answers as a failed read does.
    int clocks = 0;
    const ScopedClass clock("KxUtility03.Utils", [&]() -> ObjectPtr {
        if (++clocks < 2) return std::make_shared<utility::Utils>();
        return std::make_shared<FailingClock>();
    });
    EXPECT_EQ(ui_->GetReceiptHdr(userIn(1033, 15), po, custom_), nullptr);
    EXPECT_EQ(failureOf(),
              std::to_string(vbObjectError + 10827) + " at [UIRcv::GetReceiptHdr Utils::UniversalTime ] no clock");
}

// The page's entries as one table: each test in its order, the first failure ending the call with
// nothing stored; rounding to the stored scale happens before the tests.
TEST_P(ReceivingFacadeTest, SubmittedEntriesAreReadTestedAndStored) {
    struct Case {
        const char* name;
        std::int32_t locale;
        const char* cartons;
        const char* received;  // line 2's entries; line 1 receives nothing
        const char* packingSlip;
        const char* comment;
        std::int32_t message;  // 0: stored
        const char* storedCartons = "";
        const char* storedReceived = "";
    } cases[] = {
        {"plain", 1033, "2", "3", "3", "", 0, "2", "3"},
        {"cartons 2.5", 1033, "2.5", "1", "1", "", 0, "2", "1"},
        {"cartons 3.5", 1033, "3.5", "1", "1", "", 0, "4", "1"},
        {"cartons not a number", 1033, "two", "1", "1", "", 11612},
        {"cartons -1", 1033, "-1", "1", "1", "", 11615},
        {"received not a number", 1033, "1", "x", "1", "", 11613},
        {"packing slip not a number", 1033, "1", "1", "x", "", 11608},
        {"packing slip -1", 1033, "1", "1", "-1", "", 11609},
        {"packing slip 0", 1033, "1", "1", "0", "", 0, "1", "1"},
        {"correction of all", 1033, "1", "-5", "0", "broken", 0, "1", "-5"},
        {"correction beyond", 1033, "1", "-5.5", "0", "broken", 11610},
        {"correction without comment", 1033, "1", "-5", "0", "", 11611},
        {"five decimals", 1033, "1", "1.00005", "1.00015", "", 0, "1", "1"},
        {"a correction within after rounding", 1033, "1", "-5.00005", "0", "broken", 0, "1", "-5"},
        {"de-DE", 1031, "1", "1,5", "1,5", "", 0, "1", "1.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int32_t po = sentOrder();
        ASSERT_GT(receive(demoSession_, po, {qty("0"), qty("5")}), 0);  // line 2 received 5 so far
        const auto s = userIn(c.locale, 15);
        const auto header = ui_->GetReceiptHdr(s, po, custom_);
        const auto lines = ui_->GetReceiptItems(s, po, false, custom_);
        ASSERT_TRUE(header && lines) << failureOf();
        header->setCollect(Variant("UIDisplay_CartonCnt"), Variant(c.cartons));
        header->Update();
        lines->MoveLast();
        lines->setCollect(Variant("UIDisplay_ReceivedQty"), Variant(c.received));
        lines->setCollect(Variant("UIDisplay_PackingSlipQty"), Variant(c.packingSlip));
        lines->setCollect(Variant("Comments"), Variant(c.comment));
        lines->Update();
        const std::int32_t before = receipts(po);
        const std::int32_t receipt = ui_->SubmitReceipt(s, header, lines, custom_);
        if (c.message) {
            EXPECT_EQ(receipt, 0);
            EXPECT_EQ(failure(*ui_), std::to_string(c.message) + " at [UIRcv::SubmitReceipt ]");
            EXPECT_EQ(receipts(po), before) << "nothing stored";
            continue;
        }
        ASSERT_GT(receipt, 0) << failureOf();
        EXPECT_EQ(vb::CStr(scalar("SELECT CartonCnt FROM Receipt WHERE ReceiptID = ?", {Variant(receipt)})),
                  c.storedCartons);
        EXPECT_EQ(vb::CStr(vb::CDec(scalar("SELECT ReceivedQty FROM ReceiptItem WHERE ReceiptID = ? AND LineNum = 2",
                                           {Variant(receipt)}))),
                  c.storedReceived);
        EXPECT_EQ(vb::CStr(header->Collect(Variant("CartonCnt"))), c.storedCartons) << "written into the page's header";
    }
}

KX_INSTANTIATE_ENGINE_TESTS(ReceivingFacadeTest);

}  // namespace
}  // namespace kx::test
