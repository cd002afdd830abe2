// The requisition facade's line members: numbers typed in the user's locale (strict, quantities to
// four places half to even, prices as Currency), each member's own message before anything is written,
// the keys of an added line handed back, deliver-by dates built with carries and stored in zone 15,
// the lists of quantities and line numbers handed on as the page gave them, and line writes refused
// on a requisition that is no longer editable.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Platform/com/SafeArray.h"
#include "Platform/com/VarType.h"
#include "Platform/com/VbDate.h"
#include "Testing/RequisitionFacadeTesting.h"

namespace kx::test {
namespace {

class RequisitionLinesFacadeTest : public RequisitionFacadeTest {
protected:
    // A fast add of the catalogue's oak desk with the quantity as typed.
    bool fastAdd(const std::shared_ptr<IKxSession>& s, Variant& req, const std::string& quantity, Variant& line,
                 Variant& form) {
        return ui_->AddItemFastAdd(s, req, schmidt_, "DESK-160", "OAK", quantity, "EA", line, form, custom_);
    }
    bool specialRequest(const std::shared_ptr<IKxSession>& s, Variant& req, const Variant& price,
                        const std::string& quantity, Variant& line, Variant& form) {
        return ui_->AddItemSpecialRequest(s, req, paper_, "Paper Supplies Inc.", "", "", quantity, "EA", 0, "", 0, "",
                                          price, "USD", "Binder clips", line, form, custom_);
    }
    bool updateSpecial(const std::shared_ptr<IKxSession>& s, std::int32_t req, std::int32_t line,
                       const Variant& quantity, const Variant& price) {
        Variant reqId(req), lineNum(line);
        return ui_->UpdateSpecialRequestItem(s, reqId, lineNum, quantity, "BX", paper_, "CLIP-9", "Acme", 0, "", 0,
                                             price, "USD", "Binder clips, large", custom_);
    }
    std::string stored(const char* column, const Variant& req, const Variant& line) {
        const Variant v = scalar(std::string("SELECT ") + column + " FROM ReqItem WHERE ReqID = ? AND LineNum = ?",
                                 {Variant(vb::CLng(req)), Variant(vb::CLng(line))});
        return v.isNull() ? "Null" : vb::CStr(v);
    }
    bool saveDetails(const std::shared_ptr<IKxSession>& s, std::int32_t req, std::int32_t line, std::int16_t month,
                     std::int16_t day, std::int16_t year, bool taxable = true) {
        return ui_->SaveItemDetails(s, req, line, 0, "Bill Contact", "555-1", "bill@example.com", "", "Floor 2", 0,
                                    "Ship Contact", "555-2", "ship@example.com", "", "Dock 4", month, day, year,
                                    taxable, 0, 0, "Handle with care", "Ground", false, false, false, false, false,
                                    false, false, false, "A-1", "P-1", "Y", false, custom_);
    }
};

// A quantity as the user typed it, in each locale: read whole or refused with the fast add's own
// message before anything is stored.
TEST_P(RequisitionLinesFacadeTest, QuantitiesAreReadInTheUsersLocale) {
    struct Case {
        std::int32_t locale;
        const char* typed;
        const char* stored;  // or the message, "11602"
    };
    const std::vector<Case> cases = {
        {1033, "1.23456", "1.2346"}, {1031, "1,23456", "1.2346"}, {1036, "1,23456", "1.2346"},
        {1041, "1.23456", "1.2346"}, {1033, "1,234.5", "1234.5"}, {1031, "1.234,5", "1234.5"},
        {1033, " 7 ", "7"},          {1033, "2.00005", "2"},      {1033, "2.00015", "2.0002"},
        {1031, "1.5", "11602"},      {1033, "12abc", "11602"},    {1033, "", "11602"},
        {1033, "   ", "11602"},      {1033, "1,2,3", "11602"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.locale) + " [" + c.typed + "]");
        const auto s = as(demo_, root_, c.locale, 15);
        const std::int32_t lines = count("ReqItem");
        Variant req, line, form;
        const bool added = fastAdd(s, req, c.typed, line, form);
        if (std::string(c.stored) == "11602") {
            EXPECT_FALSE(added);
            EXPECT_EQ(failureOf(), std::to_string(vbObjectError + 11602) +
                                       " at [UIReq::AddItemFastAdd ] Order Quantity is an invalid number.");
            EXPECT_EQ(count("ReqItem"), lines);
            EXPECT_TRUE(req.isEmpty()) << "the page's values stay as they were";
            continue;
        }
        ASSERT_TRUE(added) << failureOf();
        EXPECT_EQ(stored("OrderQty", req, line), c.stored);
    }
}

// Each member reads its own numbers, the price before the quantity, and reports only the first that
// is no number; a quantity of 0 passes the facade and is the requisition's to refuse.
TEST_P(RequisitionLinesFacadeTest, EachMemberReportsItsOwnMessageFirstUnreadableFirst) {
    const auto s = demo();
    const std::int32_t req = newReq(demo_, root_);
    newLine(req, 1);
    struct Case {
        const char* what;
        std::function<bool()> attempt;
        const char* expected;
    };
    Variant r, line, form;
    const std::vector<Case> cases = {
        {"fast add", [&] { return fastAdd(s, r, "x", line, form); }, "11602 at [UIReq::AddItemFastAdd ]"},
        {"favourite", [&] { return ui_->AddItemFavorite(s, r, 1001, "x", line, form, custom_); },
         "11603 at [UIReq::AddItemFavorite ]"},
        {"special, both", [&] { return specialRequest(s, r, Variant("abc"), "x", line, form); },
         "11600 at [UIReq::AddItemSpecialRequest ]"},
        {"special, quantity", [&] { return specialRequest(s, r, Variant("1.5"), "x", line, form); },
         "11601 at [UIReq::AddItemSpecialRequest ]"},
        {"update, both", [&] { return updateSpecial(s, req, 1, Variant("x"), Variant("abc")); },
         "11604 at [UIReq::UpdateSpecialRequestItem ]"},
        {"update, quantity", [&] { return updateSpecial(s, req, 1, Variant("x"), Variant("1.5")); },
         "11605 at [UIReq::UpdateSpecialRequestItem ]"},
        {"update, line missing and price unreadable",
         [&] { return updateSpecial(s, req, 9, Variant("1"), Variant("abc")); },
         "11604 at [UIReq::UpdateSpecialRequestItem ]"},
        {"fast add, zero", [&] { return fastAdd(s, r, "0", line, form); },
         "11307 at [UIReq::AddItemFastAdd Requisition::AddItemFastAdd ]"},
        // A number no quantity or price holds is the member's own message too, not the conversion's overflow.
        {"fast add, beyond a quantity", [&] { return fastAdd(s, r, "1" + std::string(30, '0'), line, form); },
         "11602 at [UIReq::AddItemFastAdd ]"},
        {"special, beyond a price", [&] { return specialRequest(s, r, Variant("10000000000000000"), "1", line, form); },
         "11600 at [UIReq::AddItemSpecialRequest ]"},
        {"update, beyond a quantity",
         [&] { return updateSpecial(s, req, 1, Variant("1" + std::string(30, '0')), Variant("1.5")); },
         "11605 at [UIReq::UpdateSpecialRequestItem ]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.attempt());
        EXPECT_EQ(messageOf(), c.expected);
        EXPECT_EQ(count("ReqItem"), 1);
        EXPECT_EQ(stored("OrderQty", Variant(req), Variant(1)), "2");
    }
    // A price the page left Null has no text: the conversion fails the member.
    EXPECT_FALSE(specialRequest(s, r, Variant::null(), "1", line, form));
    EXPECT_EQ(ui_->Error()->Number(), vbErrInvalidUseOfNull);
    EXPECT_FALSE(ui_->Success());
}

// A quantity whose tax at the line's rate Currency cannot carry (150 % of 3E+12 desks at 250) is refused before
// anything is written, through either of the facade's quantity writes; it used to be stored and then fail the tax
// pass after it with a bare overflow.
TEST_P(RequisitionLinesFacadeTest, AQuantityItsTaxCannotBeWorkedOutWithWritesNothing) {
    const auto s = demo();
    const std::int32_t req = newReq(demo_, root_);
    newLine(req, 1);
    sql("UPDATE ReqItem SET AdHocFlag = TRUE, SupplierID = ?, OrderQty = 900, UnitPrice = 250, Taxable = ?, "
        "SalesTaxPct = 150 WHERE ReqID = ?",
        {Variant(paper_), Variant(true), Variant(req)});
    const std::string huge = "3000000000000";
    EXPECT_FALSE(updateSpecial(s, req, 1, Variant(huge), Variant("250")));
    EXPECT_EQ(stored("OrderQty", Variant(req), Variant(1)) + " " + stored("PartDesc", Variant(req), Variant(1)),
              "900 Paper");
    Variant lines("1"), quantities(huge);
    EXPECT_FALSE(ui_->UpdateItemsQtys(s, req, lines, quantities, custom_));
    EXPECT_EQ(messageOf().substr(0, 6), "11350 ") << messageOf();
    EXPECT_EQ(stored("OrderQty", Variant(req), Variant(1)), "900");
}

// The page passes 0 or nothing for a new requisition and gets the new requisition's id, the line
// number and the smart-form id the database gave the line, each a Long.
TEST_P(RequisitionLinesFacadeTest, AnAddHandsBackTheNewLinesKeys) {
    const auto s = demo();
    Variant req, line, form;  // Empty: counts as 0
    ASSERT_TRUE(fastAdd(s, req, "3", line, form)) << failureOf();
    const std::int32_t made = number("SELECT MAX(ReqID) FROM Req");
    EXPECT_EQ(req.vt(), vtI4);
    EXPECT_EQ(vb::CLng(req), made);
    EXPECT_EQ(line.vt(), vtI4);
    EXPECT_EQ(vb::CLng(line), 1);
    EXPECT_EQ(form.vt(), vtI4);
    EXPECT_EQ(vb::CStr(form), stored("COALESCE(SmartFormID, 0)", req, line));

    Variant favouriteLine;
    ASSERT_TRUE(ui_->AddItemFavorite(s, req, 1003, "2", favouriteLine, form, custom_)) << failureOf();
    EXPECT_EQ(vb::CLng(req), made);
    EXPECT_EQ(vb::CLng(favouriteLine), 2);

    Variant zero(0), special;
    ASSERT_TRUE(specialRequest(s, zero, Variant("12.3456789"), "1", special, form)) << failureOf();
    EXPECT_NE(vb::CLng(zero), made);
    EXPECT_EQ(stored("UnitPrice", zero, special), "12.3457");
    EXPECT_EQ(stored("AdHocFlag", zero, special), "True");
}

TEST_P(RequisitionLinesFacadeTest, ASpecialRequestLineIsChangedAsLoaded) {
    const auto s = demo();
    const std::int32_t req = newReq(demo_, root_);
    newLine(req, 1);
    sql("UPDATE ReqItem SET AdHocFlag = TRUE, SupplierPartNumExt = 'X1' WHERE ReqID = ?", {Variant(req)});
    ASSERT_TRUE(updateSpecial(s, req, 1, Variant("4.5"), Variant(Currency{99999})));
    EXPECT_EQ(stored("OrderQty", Variant(req), Variant(1)), "4.5");
    EXPECT_EQ(stored("UnitPrice", Variant(req), Variant(1)), "9.9999");
    EXPECT_EQ(stored("SupplierPartNumExt", Variant(req), Variant(1)), "X1");
    EXPECT_EQ(stored("PartDesc", Variant(req), Variant(1)), "Binder clips, large");

    // A line that does not exist, or a user the requisition refuses: False, Error as it was.
    ui_->Error()->setLocation("before");
    EXPECT_FALSE(updateSpecial(s, req, 9, Variant("1"), Variant("1")));
    EXPECT_FALSE(updateSpecial(as(nobody_, root_), req, 1, Variant("1"), Variant("1")));
    EXPECT_EQ(ui_->Error()->Location(), "before");
    EXPECT_EQ(stored("OrderQty", Variant(req), Variant(1)), "4.5");
}

// Month 13, day 0 and 30 February carry over; the date is midnight of the user's day, stored in zone 15.
TEST_P(RequisitionLinesFacadeTest, DeliverByDatesCarryAndAreStoredInZone15) {
    const std::int32_t req = newReq(demo_, root_);
    newLine(req, 1);
    struct Case {
        std::int32_t zone;
        std::int16_t month, day, year;
        Date stored;
    };
    const std::vector<Case> cases = {
        {15, 2, 30, 2001, vb::DateSerial(2001, 3, 2)},
        {15, 13, 1, 2001, vb::DateSerial(2002, 1, 1)},
        {15, 3, 0, 2001, vb::DateSerial(2001, 2, 28)},
        {19, 2, 30, 2001, Date{vb::DateSerial(2001, 3, 1).value + 22.0 / 24}},  // Athens, two hours ahead
        {4, 1, 10, 2001, Date{vb::DateSerial(2001, 1, 10).value + 8.0 / 24}},   // Los Angeles, eight hours behind
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.zone) + " " + std::to_string(c.month) + "/" + std::to_string(c.day));
        ASSERT_TRUE(saveDetails(as(demo_, root_, 1033, c.zone), req, 1, c.month, c.day, c.year)) << failureOf();
        EXPECT_EQ(
            vb::CStr(Variant(vb::CDate(scalar("SELECT DeliverByDate FROM ReqItem WHERE ReqID = ?", {Variant(req)})))),
            vb::CStr(Variant(c.stored)));
    }
    EXPECT_EQ(stored("ShipInstructions", Variant(req), Variant(1)), "Ground");
    EXPECT_EQ(stored("BillToContactName", Variant(req), Variant(1)), "Bill Contact");
    EXPECT_EQ(stored("CapFlag", Variant(req), Variant(1)), "Y");

    EXPECT_FALSE(saveDetails(demo(), req, 7, 1, 1, 2001));
    EXPECT_EQ(messageOf(), "11301 at [UIReq::SaveItemDetails ]");
}

// A line stored with a negative tax before no writer took one is not saved again as it is: the line page's
// saves, which write the tax the line holds, are refused and write nothing (the details save with the tax's
// own message; the special request's save answers False, as it does to every refusal of the service); a line
// holding zero or a positive tax is saved. The rate on a taxable line, the amount on one that is not.
TEST_P(RequisitionLinesFacadeTest, ALineHoldingANegativeTaxIsNotSaved) {
    const auto s = demo();
    using Save = std::function<bool(std::int32_t req, bool taxable)>;
    const std::pair<const char*, Save> saves[] = {
        {"SaveItemDetails",
         [&](std::int32_t req, bool taxable) { return saveDetails(s, req, 1, 1, 10, 2001, taxable); }},
        {"UpdateSpecialRequestItem",
         [&](std::int32_t req, bool) { return updateSpecial(s, req, 1, Variant("4"), Variant("3")); }},
    };
    struct Case {
        const char* column;
        double value;
        std::int32_t refusal;  // 0: saved
    };
    const Case cases[] = {{"SalesTaxPct", -90, 11325},     {"SalesTaxPct", 0, 0}, {"SalesTaxPct", 8, 0},
                          {"SalesTaxAmt", -200000, 11326}, {"SalesTaxAmt", 0, 0}, {"SalesTaxAmt", 5, 0}};
    for (const auto& [name, save] : saves) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + " " + c.column + " " + std::to_string(c.value));
            const std::int32_t req = newReq(demo_, root_);
            newLine(req, 1);
            const bool taxable = std::string(c.column) == "SalesTaxPct";
            sqlPastTriggers("ReqItem",
                            std::string("UPDATE ReqItem SET AdHocFlag = TRUE, SupplierID = ?, Taxable = ?, ") +
                                c.column + " = ? WHERE ReqID = ?",
                            {Variant(paper_), Variant(taxable), Variant(c.value), Variant(req)});
            const bool saved = save(req, taxable);
            EXPECT_EQ(saved, c.refusal == 0) << failureOf();
            if (c.refusal == 0) {
                // The rate stays; the amount of a line that is not taxable is worked out afresh by the tax pass.
                const double now = vb::CDbl(
                    scalar(std::string("SELECT ") + c.column + " FROM ReqItem WHERE ReqID = ?", {Variant(req)}));
                EXPECT_EQ(now, taxable ? c.value : 0.0);
                continue;
            }
            if (std::string(name) == "SaveItemDetails") {
                EXPECT_EQ(messageOf(), std::to_string(c.refusal) + " at [UIReq::SaveItemDetails ]");
            }
            EXPECT_EQ(stored("OrderQty", Variant(req), Variant(1)) + " " +
                          stored("BillToContactName", Variant(req), Variant(1)) + " " +
                          stored("PartDesc", Variant(req), Variant(1)),
                      "2 Null Paper")
                << "nothing written";
        }
    }
}

// The road: 900 desks, a paper line, and the paper's quantity set to -880 on the special request's page,
// which would take the requisition to 5,000, below the spending limit, and order 225,000 unapproved. The save is
// refused and the line keeps its quantity; a requisition holding such a line from before the rule is not
// submitted, with or without the workflow, naming the line: no chain, no order.
TEST_P(RequisitionLinesFacadeTest, AQuantityBelowZeroIsNeitherSavedNorSubmitted) {
    const auto s = demo();
    Variant req, desks, paper, form;
    ASSERT_TRUE(fastAdd(s, req, "900", desks, form)) << failureOf();
    ASSERT_TRUE(specialRequest(s, req, Variant("250"), "1", paper, form)) << failureOf();
    // The special request's save answers False to every refusal of the service, as it always did.
    EXPECT_FALSE(updateSpecial(s, vb::CLng(req), vb::CLng(paper), Variant("-880"), Variant("250")));
    EXPECT_EQ(stored("OrderQty", req, paper), "1");
    Variant sub, tax, total;
    ASSERT_TRUE(ui_->GetReqTotals(s, vb::CLng(req), sub, tax, total, custom_)) << failureOf();
    EXPECT_EQ(vb::CStr(total), "$225,250.00");

    sqlPastTriggers("ReqItem", "UPDATE ReqItem SET OrderQty = -880 WHERE ReqID = ? AND LineNum = ?",
                    {Variant(vb::CLng(req)), Variant(vb::CLng(paper))});
    for (const bool workflow : {true, false}) {
        std::int32_t orders = -1;
        EXPECT_FALSE(ui_->SubmitReq(s, vb::CLng(req), workflow, orders, custom_));
        EXPECT_EQ(messageOf().substr(0, 6), "11360 ") << failureOf();
        EXPECT_NE(failureOf().find("Line 2 of this requisition holds a quantity below zero (-880)"), std::string::npos)
            << failureOf();
        EXPECT_EQ(number("SELECT ReqStatusID FROM Req WHERE ReqID = ?", {Variant(vb::CLng(req))}), -1);
        EXPECT_EQ(number("SELECT (SELECT COUNT(*) FROM Approval WHERE ReqID = ?) + (SELECT COUNT(*) FROM PO WHERE "
                         "ReqID = ?)",
                         {Variant(vb::CLng(req)), Variant(vb::CLng(req))}),
                  0)
            << "no chain, no order";
    }
}

// The lists go to the requisition as the page gave them: texts split at ";" (quantities) and ","
// (line numbers), or arrays.
TEST_P(RequisitionLinesFacadeTest, QuantityAndLineListsAreHandedOnAsGiven) {
    const auto s = demo();
    const std::int32_t req = newReq(demo_, root_);
    for (int line = 1; line <= 3; ++line) newLine(req, line);
    Variant lines("1;2;3"), quantities("5;10;15");
    ASSERT_TRUE(ui_->UpdateItemsQtys(s, req, lines, quantities, custom_)) << failureOf();
    EXPECT_EQ(stored("OrderQty", Variant(req), Variant(3)), "15");
    Variant lineArray(SafeArray::ofVariants({Variant(2)})), quantityArray(SafeArray::ofVariants({Variant("7.5")}));
    ASSERT_TRUE(ui_->UpdateItemsQtys(s, req, lineArray, quantityArray, custom_)) << failureOf();
    EXPECT_EQ(stored("OrderQty", Variant(req), Variant(2)), "7.5");
    Variant negative("-1");
    EXPECT_FALSE(ui_->UpdateItemsQtys(s, req, lines, negative, custom_));
    EXPECT_EQ(messageOf().substr(0, 5), "11311");

    ASSERT_TRUE(ui_->DeleteItems(s, req, Variant("1,3"), custom_)) << failureOf();
    EXPECT_EQ(number("SELECT COUNT(*) FROM ReqItem WHERE ReqID = ?", {Variant(req)}), 1);
    EXPECT_FALSE(ui_->DeleteItems(s, req, Variant(""), custom_));
    EXPECT_EQ(messageOf(), "11206 at [UIReq::DeleteItems Requisition::DeleteItems ]");
}

// A line write on a requisition in each status: done while it is editable (-1, 1, 3, 4), refused
// with nothing written otherwise.
TEST_P(RequisitionLinesFacadeTest, LinesChangeOnlyWhileTheRequisitionIsEditable) {
    const auto s = demo();
    for (const std::int32_t status : {-1, 1, 2, 3, 4, 5, 6, 7}) {
        SCOPED_TRACE("status " + std::to_string(status));
        const bool editable = status == -1 || status == 1 || status == 3 || status == 4;
        const std::int32_t req = newReq(demo_, root_, "S", status);
        newLine(req, 1);
        newLine(req, 2);
        Variant line("1"), quantity("9");
        EXPECT_EQ(ui_->UpdateItemsQtys(s, req, line, quantity, custom_), editable) << failureOf();
        EXPECT_EQ(ui_->DeleteItems(s, req, Variant(2), custom_), editable) << failureOf();
        Variant reqId(req), added, form;
        EXPECT_EQ(fastAdd(s, reqId, "1", added, form), editable) << failureOf();
        EXPECT_EQ(stored("OrderQty", Variant(req), Variant(1)), editable ? "9" : "2");
        EXPECT_EQ(number("SELECT COUNT(*) FROM ReqItem WHERE ReqID = ?", {Variant(req)}), editable ? 2 : 2);
        if (!editable) {
            EXPECT_EQ(vb::CLng(reqId), req) << "a refused add hands nothing back";
        }
    }
}

KX_INSTANTIATE_ENGINE_TESTS(RequisitionLinesFacadeTest);

}  // namespace
}  // namespace kx::test
