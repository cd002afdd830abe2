// Writing lines that exist: quantities read in the user's locale and rounded half to even, lists of
// quantities all or none, the cascade flags carrying one group each, the tax pass over the written line
// or every line, a whole collection in one transaction, the special-request line, and two sessions
// changing one line at once.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "Platform/ado/Connection.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/SafeArray.h"
#include "Server/KxReq/ReqAccess.h"
#include "Testing/RequisitionTesting.h"

namespace kx::test {
namespace {

constexpr std::int32_t kEnglishUS = 1033;
constexpr std::int32_t kGerman = 1031;

class LineWritesTest : public RequisitionTest {
protected:
    void SetUp() override {
        RequisitionTest::SetUp();
        if (IsSkipped()) return;
        s_ = sessionOf(demo_, "");
        s_->setLocaleID(kEnglishUS);
        req_ = newReq(demo_, root_);
        for (std::int32_t line = 1; line <= 3; ++line) taxedLine(line);
    }
    // Two of 4.50 at 10 % from supplier 501, its stored tax 0 (not yet computed).
    void taxedLine(std::int32_t line) {
        sql("INSERT INTO ReqItem (ReqID, LineNum, SupplierID, PartDesc, OrderQty, UnitPrice, Taxable, SalesTaxPct, "
            "SalesTaxAmt, CurrencyCode) VALUES (?, ?, 501, 'Paper', 2, 4.5, ?, 10, 0, 'USD')",
            {Variant(req_), Variant(line), Variant(true)});
    }
    Variant stored(std::int32_t line, const std::string& column) {
        const auto found = db().connect()->session().query(
            "SELECT " + column + " FROM ReqItem WHERE ReqID = ? AND LineNum = ?", {Variant(req_), Variant(line)});
        EXPECT_FALSE(found.rowSet->rows.empty()) << column;
        return found.rowSet->rows.empty() ? Variant::null() : found.rowSet->rows[0][0];
    }
    std::string text(std::int32_t line, const std::string& column) {
        const Variant v = stored(line, column);
        return v.isNull() ? std::string() : vb::CStr(v);
    }
    std::string qty(std::int32_t line) { return vb::CDec(stored(line, "OrderQty")).toString(); }
    std::string tax(std::int32_t line) { return vb::CDec(stored(line, "SalesTaxAmt")).toString(); }
    std::string quantities() { return qty(1) + " " + qty(2) + " " + qty(3); }
    // The line as the requisition reads it into Item.
    std::shared_ptr<IReqItem> read(const std::shared_ptr<IRequisition>& req, std::int32_t line) {
        EXPECT_TRUE(req->GetItem(s_, req_, line)) << failure(*req);
        return req->Item();
    }

    std::shared_ptr<IKxSession> s_;
    std::int32_t req_ = 0;
};

TEST_P(LineWritesTest, AQuantityIsReadInTheUsersLocale) {
    struct Case {
        std::int32_t locale;
        Variant quantity;
        std::string stored;    // empty: refused
        std::int32_t message;  // the refusal
    };
    const Case cases[] = {
        {kEnglishUS, Variant("1,234.5"), "1234.5", 0},
        {kGerman, Variant("1.234,5"), "1234.5", 0},
        {kGerman, Variant(" 2,5 "), "2.5", 0},
        {kEnglishUS, Variant("2.123456"), "2.1235", 0},
        {kEnglishUS, Variant("0.00005"), "0", 0},  // halves go to the even digit
        {kEnglishUS, Variant("0.00015"), "0.0002", 0},
        {kEnglishUS, Variant("-0.00001"), "0", 0},  // below zero only before rounding
        {kEnglishUS, Variant("0"), "0", 0},
        // A number is taken as it is, never written out in this server's locale and read in the user's.
        {kGerman, Variant(2.5), "2.5", 0},
        {kGerman, Variant(vb::CDec(Variant("7.00005"))), "7", 0},
        {kGerman, Variant("1,234.5"), "", 11310},
        {kEnglishUS, Variant("1.234,5"), "", 11310},
        {kEnglishUS, Variant("12abc"), "", 11310},
        {kEnglishUS, Variant(""), "", 11310},
        {kEnglishUS, Variant::null(), "", 11310},
        {kEnglishUS, Variant("-1"), "", 11311},
        {kGerman, Variant("-0,5"), "", 11311},
        // Only the locale's own form: no blank for a separator, no digits of another script.
        {kEnglishUS, Variant("1 000"), "", 11310},
        {kEnglishUS, Variant("\u0661\u0662"), "", 11310},
    };
    const auto req = requisition();
    for (const Case& c : cases) {
        SCOPED_TRACE(vb::CStr(c.quantity.isNull() ? Variant("Null") : c.quantity));
        sql("UPDATE ReqItem SET OrderQty = 2");
        s_->setLocaleID(c.locale);
        const bool done = req->UpdateItemsQtys(s_, req_, Variant(std::int32_t{1}), c.quantity, ";");
        EXPECT_EQ(done, c.message == 0) << failure(*req);
        if (done) {
            EXPECT_EQ(qty(1), c.stored);
        } else {
            EXPECT_EQ(req->Error()->Number(), vbObjectError + c.message);
            EXPECT_EQ(req->Error()->Location(), "Requisition::UpdateItemsQtys ");
            EXPECT_EQ(qty(1), "2");
        }
    }
}

// A quantity whose line total Currency cannot carry is refused, so the requisition can still be
// totalled; the lines keep what they held.
TEST_P(LineWritesTest, AQuantityTooLargeForTheLineTotalIsRefused) {
    const auto req = requisition();
    for (const auto& [lines, quantity] : {std::pair{Variant("1;2"), Variant("3;999999999999999")},
                                          std::pair{Variant(std::int32_t{2}), Variant(1e15)}}) {
        EXPECT_FALSE(req->UpdateItemsQtys(s_, req_, lines, quantity, ";"));
        EXPECT_EQ(req->Error()->Number(), vbObjectError + 11297) << failure(*req);
        EXPECT_EQ(quantities(), "2 2 2");
    }
    sql("UPDATE Req SET CreateDate = CURRENT_TIMESTAMP WHERE ReqID = ?", {Variant(req_)});
    Currency due{}, sub{}, tax{};
    std::int32_t count = 0;
    EXPECT_TRUE(req->GetTotals(s_, req_, due, sub, tax, count, "USD")) << failure(*req);
}

// A line of price 0 passes the line total's check whatever its quantity: a quantity its column cannot
// hold as stored (a Double is received as a Decimal of 15 digits, 1E15 here) is refused by every line
// write with 11324, on both engines alike, and the lines keep what they held.
TEST_P(LineWritesTest, AQuantityItsColumnCannotHoldIsRefused) {
    sql("UPDATE ReqItem SET UnitPrice = 0, ActualPrice = 0 WHERE ReqID = ?", {Variant(req_)});
    const Variant rounded(999999999999999.9);
    using Write = std::function<bool(IRequisition&)>;
    const std::pair<const char*, Write> writes[] = {
        {"UpdateItemsQtys, a Double",
         [&](IRequisition& r) { return r.UpdateItemsQtys(s_, req_, Variant(std::int32_t{2}), rounded, ";"); }},
        {"UpdateItemsQtys, text on the second line",
         [&](IRequisition& r) {
             return r.UpdateItemsQtys(s_, req_, Variant("1;2"), Variant("3;10,000,000,000,000,000"), ";");
         }},
        {"UpdateItem",
         [&](IRequisition& r) {
             return r.UpdateItem(s_, false, false, false, false, false, false, false, false, false);
         }},
        {"UpdateItems", [&](IRequisition& r) { return r.UpdateItems(s_); }},
        {"UpdateItemSpecialRequest", [&](IRequisition& r) { return r.UpdateItemSpecialRequest(s_); }},
    };
    for (const auto& [name, write] : writes) {
        SCOPED_TRACE(name);
        const auto req = requisition();
        ASSERT_TRUE(req->GetItems(s_, req_, 0)) << failure(*req);
        const auto item = read(req, 2);
        for (IReqItem& line : {std::ref(*item), std::ref(*req->Items()->Item(Variant(2)))})
            line.LetProperty("OrderQty", rounded);
        EXPECT_FALSE(write(*req));
        EXPECT_EQ(req->Error()->Number(), vbObjectError + 11324) << failure(*req);
        EXPECT_EQ(quantities(), "2 2 2");
    }
}

// Every write of a whole line refuses a negative unit price and a line total Currency cannot carry,
// before anything is written.
TEST_P(LineWritesTest, ALineWithANegativePriceOrATotalTooLargeIsNotWritten) {
    s_->setLanguageCode("en");
    using Write = std::function<bool(IRequisition&)>;
    const std::pair<const char*, Write> writes[] = {
        {"UpdateItem",
         [&](IRequisition& r) {
             return r.UpdateItem(s_, false, false, false, false, false, false, false, false, false);
         }},
        {"UpdateItems", [&](IRequisition& r) { return r.UpdateItems(s_); }},
        {"UpdateItemSpecialRequest", [&](IRequisition& r) { return r.UpdateItemSpecialRequest(s_); }},
    };
    struct Case {
        double price;
        Variant quantity;
        std::int32_t message;
    };
    for (const auto& [name, write] : writes) {
        for (const Case& c : {Case{-4.5, Variant(2), 11318}, Case{-0.0001, Variant(2), 11318},
                              Case{900000000.0, Variant(Decimal::fromDouble(1e7)), 11297}}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(c.price));
            const auto req = requisition();
            ASSERT_TRUE(req->GetItems(s_, req_, 0)) << failure(*req);
            const auto item = read(req, 2);
            for (IReqItem& line : {std::ref(*item), std::ref(*req->Items()->Item(Variant(2)))}) {
                line.LetProperty("UnitPrice", Variant(vb::CCur(Variant(c.price))));
                line.LetProperty("OrderQty", c.quantity);
            }
            EXPECT_FALSE(write(*req));
            EXPECT_EQ(req->Error()->Number(), vbObjectError + c.message) << failure(*req);
            EXPECT_EQ(text(2, "UnitPrice"), text(1, "UnitPrice")) << "the price stays";
            EXPECT_EQ(qty(2), "2");
        }
    }
}

// The supplier check's write: the two prices of the listed lines and nothing else of them, their taxes
// recomputed, all or none; refused for a requisition no longer being made.
TEST_P(LineWritesTest, PricesAloneAreWrittenWholeOrNotAtAll) {
    const auto req = requisition();
    sql("UPDATE ReqItem SET PartDesc = 'Kept' WHERE ReqID = ?", {Variant(req_)});
    const auto list = [](VariantList values) { return Variant(SafeArray::ofVariants(values)); };
    const auto prices = [&] {
        return text(1, "UnitPrice") + "/" + text(1, "ActualPrice") + " " + text(3, "UnitPrice") + "/" +
               text(3, "ActualPrice");
    };
    ASSERT_TRUE(req->UpdateItemsPrices(s_, req_, list({Variant(1), Variant(3)}), list({Variant(5.25), Variant(2.95)})))
        << failure(*req);
    EXPECT_EQ(prices(), "5.25/5.25 2.95/2.95");
    EXPECT_EQ(text(2, "UnitPrice"), "4.5") << "an unlisted line is not written";
    EXPECT_EQ(tax(1), "1.05") << "the tax follows the price";
    EXPECT_EQ(text(1, "PartDesc") + " " + qty(1), "Kept 2");

    struct Case {
        const char* what;
        Variant lines, values;
        std::int32_t message;  // 0: another error
    } cases[] = {{"a negative price", list({Variant(1), Variant(3)}), list({Variant(1), Variant(-1)}), 11318},
                 {"no such line", list({Variant(1), Variant(9)}), list({Variant(1), Variant(1)}), 0},
                 {"lists of different lengths", list({Variant(1), Variant(3)}), list({Variant(1)}), 0},
                 {"no list", Variant(1), Variant(1.0), 0}};
    for (const Case& c : cases) {
        EXPECT_FALSE(req->UpdateItemsPrices(s_, req_, c.lines, c.values)) << c.what;
        if (c.message != 0) {
            EXPECT_EQ(req->Error()->Number(), vbObjectError + c.message) << c.what;
        }
        EXPECT_EQ(prices(), "5.25/5.25 2.95/2.95") << c.what;
    }
    sql("UPDATE Req SET ReqStatusID = 2 WHERE ReqID = ?", {Variant(req_)});
    EXPECT_FALSE(req->UpdateItemsPrices(s_, req_, list({Variant(1)}), list({Variant(1)})));
    EXPECT_EQ(prices(), "5.25/5.25 2.95/2.95") << "a submitted requisition keeps its prices";
}

TEST_P(LineWritesTest, AListOfQuantitiesIsWrittenWholeOrNotAtAll) {
    const auto req = requisition();
    ASSERT_TRUE(req->UpdateItemsQtys(s_, req_, Variant("1;3"), Variant("5;0;9"), ";")) << failure(*req);
    EXPECT_EQ(quantities(), "5 2 0") << "a quantity past the line numbers is ignored";
    EXPECT_EQ(tax(1), "2.25") << "every line's tax recomputed";
    EXPECT_EQ(tax(2), "0.9");

    SafeArray strings(vtString, {{0, 2}});
    strings.put(0, Variant("1"));
    strings.put(1, Variant("2"));
    SafeArray doubles(vtR8, {{0, 2}});
    doubles.put(0, Variant(1.0));
    doubles.put(1, Variant(2.0));
    struct Case {
        const char* what;
        Variant lines, quantities;
        std::int32_t message;  // 0: another error (a missing entry, a line that is not there)
    };
    const Case cases[] = {
        {"one bad entry", Variant("1;2;3"), Variant("7;x;7"), 11310},
        {"one negative", Variant("1;3"), Variant("7;-1"), 11311},
        {"fewer quantities", Variant("1;2;3"), Variant("7;7"), 0},
        {"no such line", Variant("1;9"), Variant("7;7"), 0},
        {"array of texts", Variant(strings), Variant(strings), 11218},
        {"a date", Variant(Date{}), Variant("7"), 11218},
        {"null", Variant::null(), Variant("7"), 11217},
        {"empty", Variant(), Variant("7"), 11286},
        {"array of doubles, a bad quantity", Variant(doubles),
         Variant(SafeArray::ofVariants({Variant(7), Variant("x")})), 11310},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(req->UpdateItemsQtys(s_, req_, c.lines, c.quantities, ";")) << c.what;
        if (c.message != 0) {
            EXPECT_EQ(req->Error()->Number(), vbObjectError + c.message) << c.what;
        }
        EXPECT_EQ(quantities(), "5 2 0") << c.what;
    }
    ASSERT_TRUE(req->UpdateItemsQtys(s_, req_, Variant(doubles),
                                     Variant(SafeArray::ofVariants({Variant("1.5"), Variant(3)})), ";"))
        << failure(*req);
    EXPECT_EQ(quantities(), "1.5 3 0");
}

TEST_P(LineWritesTest, EachCascadeFlagCarriesItsGroup) {
    // The flag's position and a column of its group.
    const std::pair<int, const char*> groups[] = {
        {0, "BillToContactName"},   {1, "ShipToContactName"}, {2, "DeliverByDate"},
        {3, "ShipMethodID"},        {4, "Taxable"},           {5, "PaymentMethodID"},
        {6, "SpecialInstructions"}, {7, "ShipInstructions"},  {8, "AssetProfileID"},
    };
    const auto req = requisition();
    for (const auto& [flag, column] : groups) {
        SCOPED_TRACE(column);
        const auto item = read(req, 2);
        item->LetProperty("BillToContactName", Variant("Ann"));
        item->LetProperty("ShipToContactName", Variant("Bob"));
        item->LetProperty("DeliverByDate", Variant(vb::CDate(Variant("2027-03-01"))));
        item->LetProperty("ShipMethodID", Variant(std::int32_t{4}));
        item->LetProperty("Taxable", Variant(false));
        item->LetProperty("PaymentMethodID", Variant(std::int32_t{6}));
        item->LetProperty("SpecialInstructions", Variant("Fragile"));
        item->LetProperty("ShipInstructions", Variant("Dock 3"));
        item->LetProperty("AssetProfileID", Variant("IT"));
        bool f[9] = {};
        f[flag] = true;
        ASSERT_TRUE(req->UpdateItem(s_, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8])) << failure(*req);
        for (const auto& [other, otherColumn] : groups) {
            const bool carried = text(1, otherColumn) == text(2, otherColumn);
            EXPECT_EQ(carried, other == flag) << otherColumn;
            EXPECT_EQ(text(1, otherColumn), text(3, otherColumn)) << otherColumn;
        }
        sql("UPDATE ReqItem SET BillToContactName = NULL, ShipToContactName = NULL, DeliverByDate = NULL, "
            "ShipMethodID = NULL, Taxable = ?, PaymentMethodID = NULL, SpecialInstructions = NULL, "
            "ShipInstructions = NULL, AssetProfileID = NULL",
            {Variant(true)});
    }
}

TEST_P(LineWritesTest, TheTaxPassCoversTheWrittenLineOrEveryLine) {
    const auto req = requisition();
    auto item = read(req, 2);
    item->LetProperty("OrderQty", Variant(3));
    ASSERT_TRUE(req->UpdateItem(s_, false, false, false, true, false, false, false, false, false)) << failure(*req);
    EXPECT_EQ(tax(2), "1.35");
    EXPECT_EQ(tax(1), "0") << "the ship method carried, the tax of the written line only";
    EXPECT_EQ(vb::CStr(req->Item()->Property("SalesTaxAmt")), vb::CStr(Variant(vb::CCur(Variant("1.35")))));

    item = read(req, 2);
    item->LetProperty("OrderQty", Variant(4));
    ASSERT_TRUE(req->UpdateItem(s_, false, true, false, false, false, false, false, false, false)) << failure(*req);
    EXPECT_EQ(tax(1) + " " + tax(2) + " " + tax(3), "0.9 1.8 0.9") << "a ship-to cascade: every line";

    // A write that changes nothing a tax depends on asks for no tax: a supplier whose component
    // cannot be made does not stop it. One that does fails after its write, which stays stored.
    sql("INSERT INTO AppIni (AppName, Section, Name, Value) VALUES ('Ordavia', 'Tax', '501', 'ExtTax05.Missing')");
    item = read(req, 2);
    item->LetProperty("SpecialInstructions", Variant("Call first"));
    EXPECT_TRUE(req->UpdateItem(s_, false, false, false, false, false, false, false, false, false)) << failure(*req);
    item->LetProperty("OrderQty", Variant(5));
    EXPECT_FALSE(req->UpdateItem(s_, false, false, false, false, false, false, false, false, false));
    EXPECT_EQ(req->Error()->Location(), "Requisition::UpdateItem ");
    EXPECT_EQ(qty(2), "5");
    EXPECT_EQ(tax(2), "1.8");
}

// A cascade asks for the lines' taxes when it changes what another line's tax depends on, though the written
// line's own values stay: line 2 written as it was read, its taxable flag carried. Carried where the other
// lines differ, every line's tax is computed (0.9 each), lines never saved (no flag at all) among them; where
// they hold it already, none is.
TEST_P(LineWritesTest, ACascadeAsksForTaxesWhenItChangesTheOtherLines) {
    const struct Case {
        const char* what;
        Variant othersTaxable;
        const char* taxes;
    } cases[] = {{"the others not taxable", Variant(false), "0.9 0.9 0.9"},
                 {"the others never saved, no flag", Variant::null(), "0.9 0.9 0.9"},
                 {"the others taxable already", Variant(true), "0 0 0"}};
    const auto req = requisition();
    // Line 2 written once as read first: its stored values are then the ones a write of it gives.
    read(req, 2);
    ASSERT_TRUE(req->UpdateItem(s_, false, false, false, false, false, false, false, false, false)) << failure(*req);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sql("UPDATE ReqItem SET SalesTaxAmt = 0");
        sql("UPDATE ReqItem SET Taxable = ? WHERE LineNum <> 2", {c.othersTaxable});
        read(req, 2);
        ASSERT_TRUE(req->UpdateItem(s_, false, false, false, false, true, false, false, false, false)) << failure(*req);
        EXPECT_EQ(tax(1) + " " + tax(2) + " " + tax(3), c.taxes);
    }
}

TEST_P(LineWritesTest, AllLinesInOneTransaction) {
    const auto req = requisition();
    EXPECT_FALSE(req->UpdateItems(s_));
    EXPECT_EQ(req->Error()->Number(), vbObjectError + 11282);

    ASSERT_TRUE(req->GetItems(s_, req_, 0)) << failure(*req);
    const auto items = req->Items();
    items->Item(Variant(1))->LetProperty("UnitPrice", Variant(vb::CCur(Variant(10))));
    items->Item(Variant(2))->LetProperty("PartDesc", Variant("Toner"));
    items->Item(Variant(3))->LetProperty("LineNum", Variant(9));  // no such line
    EXPECT_FALSE(req->UpdateItems(s_));
    EXPECT_EQ(text(1, "UnitPrice") + " " + text(2, "PartDesc"), text(3, "UnitPrice") + " Paper");

    items->Item(Variant(3))->LetProperty("LineNum", Variant(3));
    ASSERT_TRUE(req->UpdateItems(s_)) << failure(*req);
    EXPECT_EQ(text(2, "PartDesc"), "Toner");
    EXPECT_EQ(tax(1) + " " + tax(2), "2 0.9") << "a price changed: every line's tax";
}

TEST_P(LineWritesTest, ASpecialRequestLineIsCheckedAgainstTheCatalogue) {
    s_->setLanguageCode("en");
    const auto req = requisition();
    auto item = read(req, 1);
    item->LetProperty("SupplierID", Variant(std::int32_t{0}));
    item->LetProperty("SupplierPartNum", Variant("desk-160"));
    item->LetProperty("AdHocFlag", Variant(true));
    ASSERT_TRUE(req->UpdateItemSpecialRequest(s_)) << failure(*req);
    EXPECT_EQ(text(1, "PartDesc"), "Oak desk, 160 cm");
    EXPECT_FALSE(vb::CBool(stored(1, "AdHocFlag")));

    item = read(req, 2);
    item->LetProperty("SupplierPartNum", Variant("HANDMADE-1"));
    item->LetProperty("PartDesc", Variant("A chair to order"));
    item->LetProperty("AdHocFlag", Variant(false));
    ASSERT_TRUE(req->UpdateItemSpecialRequest(s_)) << failure(*req);
    EXPECT_EQ(text(2, "PartDesc"), "A chair to order");
    EXPECT_TRUE(vb::CBool(stored(2, "AdHocFlag")));

    Privileges(db().connectionString()).revoke(demo_, root_, "res");
    item->LetProperty("PartDesc", Variant("changed"));
    EXPECT_FALSE(req->UpdateItemSpecialRequest(s_));
    EXPECT_EQ(failure(*req), "11284 at [Requisition::UpdateItemSpecialRequest Requisition::UpdateItemSpecialRequest]");
    EXPECT_EQ(text(2, "PartDesc"), "A chair to order");
}

// The data layer's own answers: its refusals and where they are recorded, a collection without lines,
// and the tax flag of a transaction adding up over its lines.
TEST_P(LineWritesTest, TheDataLayersOwnAnswers) {
    req::ReqAccess data;
    bool tax = false;
    EXPECT_FALSE(data.UpdateItems(s_, nullptr, tax));
    EXPECT_EQ(failure(data), "11216 at [ReqAccess::UpdateItems ReqAccess::UpdateItems]");
    EXPECT_FALSE(data.UpdateItemsQtys(s_, req_, Variant::null(), Variant(1), ";", tax));
    EXPECT_EQ(failure(data), "11217 at [ReqAccess::UpdateItemsQtys ReqAccess::UpdateItemsQtys]");
    EXPECT_FALSE(data.UpdateItemsQtys(s_, req_, Variant(true), Variant(1), ";", tax));
    EXPECT_EQ(failure(data), "11218 at [ReqAccess::UpdateItemsQtys ReqAccess::UpdateItemsQtys]");
    EXPECT_FALSE(data.UpdateItemsQtys(s_, req_, Variant(std::int32_t{1}), Variant("x"), ";", tax));
    EXPECT_EQ(failure(data), "11310 at [ReqAccess::UpdateItemsQtys ]");
    EXPECT_TRUE(data.UpdateItems(s_, make<IReqItems>("KxReq03.ReqItems"), tax)) << failure(data);

    // The first line's quantity changes, the last one's does not: the flag the caller gets is still True.
    ASSERT_TRUE(data.UpdateItemsQtys(s_, req_, Variant("1;2"), Variant("4;2"), ";", tax)) << failure(data);
    EXPECT_TRUE(tax);
    tax = false;
    ASSERT_TRUE(data.UpdateItemsQtys(s_, req_, Variant("1;2"), Variant("4;2"), ";", tax)) << failure(data);
    EXPECT_FALSE(tax) << "nothing a tax depends on changed";
}

// Two sessions changing one taxed line's quantity at once: every call succeeds and the line's stored
// tax always belongs to its stored quantity.
TEST_P(LineWritesTest, TwoSessionsChangingOneLineAtOnce) {
    constexpr int kEach = 8;
    auto writer = [&](std::shared_ptr<IKxSession> session, const char* quantity) {
        const auto req = requisition();
        for (int i = 0; i < kEach; ++i)
            EXPECT_TRUE(req->UpdateItemsQtys(session, req_, Variant(std::int32_t{1}), Variant(quantity), ";"))
                << failure(*req);
    };
    auto other = sessionOf(demo_, "");
    other->setLocaleID(kEnglishUS);
    std::thread first(writer, s_, "3"), second(writer, other, "5");
    first.join();
    second.join();
    const std::string q = qty(1);
    ASSERT_TRUE(q == "3" || q == "5") << q;
    EXPECT_EQ(tax(1), q == "3" ? "1.35" : "2.25");
}

KX_INSTANTIATE_ENGINE_TESTS(LineWritesTest);

}  // namespace
}  // namespace kx::test
