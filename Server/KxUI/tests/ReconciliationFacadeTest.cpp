// The reconciliation facade UIReconPO: the header and lines shaped for the page, the buyer's edits
// (alternate parts, deleted lines, typed quantities) and acceptance, each carried to the reconciliation
// service, whose refusals reach Error behind the facade's location, or stay silent where pages rely on it.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ado/Field.h"
#include "Platform/ado/Fields.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/SafeArray.h"
#include "Server/KxRecPO/ReconcileOrder.h"
#include "Server/KxUI/UIReconPO.h"
#include "Server/KxUI/UIUtil.h"
#include "Server/KxUI/tests/AlternateParts.h"
#include "Server/References/KxCat03.h"
#include "Testing/FacadeTesting.h"
#include "Testing/FakeLocalisation.h"
#include "Testing/ReconcileTesting.h"

namespace kx::test {
namespace {

// A service whose line list answers Success with the recordset given (none, or one without rows).
class AnswersLines : public recpo::ReconcileOrder {
public:
    explicit AnswersLines(std::shared_ptr<ado::Recordset> rows) : rows_(std::move(rows)) {}
    std::shared_ptr<ado::Recordset> GetItemsRs(const std::shared_ptr<IKxSession>&, std::int32_t, std::int32_t,
                                               const Variant&) override {
        setSuccess(true);
        return rows_;
    }

private:
    std::shared_ptr<ado::Recordset> rows_;
};

class ReconciliationFacadeTest : public ReconcileTest {
protected:
    std::shared_ptr<ui::UIReconPO> ui_ = facade<ui::UIReconPO>("KxUI03.UIReconPO");
    Variant custom_ = Variant("from the page");

    std::string failureOf() { return recorded(ui_->Error()); }
    static constexpr auto text = &fieldText;
    static constexpr auto column = &columnTexts;
    static std::vector<std::string> fieldNames(ado::Recordset& rs) {
        std::vector<std::string> names;
        for (std::int32_t i = 0; i < rs.Fields()->Count(); ++i) names.push_back(rs.Fields()->Item(Variant(i))->Name());
        return names;
    }
    // The reconciliation lines' Deleted flags in line order ("0 1").
    std::string deleted(std::int32_t po) {
        std::string flags;
        const auto rows = db().connect()->session().query(
            "SELECT CASE WHEN Deleted THEN 1 ELSE 0 END FROM ReconcilePOItem WHERE POID = ? ORDER BY LineNum",
            {Variant(po)});
        for (const auto& row : rows.rowSet->rows) flags += (flags.empty() ? "" : " ") + vb::CStr(row[0]);
        return flags;
    }
    // A value with its type, an array element by element: "8:1,2".
    static std::string shown(const Variant& v) {
        if (!v.isArray()) return std::to_string(v.valueType()) + ":" + vb::CStr(v);
        std::string items;
        for (const Variant& item : v.array().elements()) items += (items.empty() ? "" : ",") + vb::CStr(item);
        return std::to_string(v.valueType()) + ":" + items;
    }
    std::int32_t user(const char* login) {
        return number("SELECT SysUserID FROM SysUser WHERE LoginID = ?", {Variant(std::string(login))});
    }
    std::int32_t orderLines() { return number("SELECT COUNT(*) FROM POItem WHERE POID = ?", {Variant(po_)}); }

    // AddAltItem called by name, as a page hands its recordset in a Variant.
    bool addAlternate(std::int32_t line, std::int32_t position, const Variant& rows) {
        return vb::CBool(
            call(ui_, "AddAltItem", {Variant(ObjectPtr(demo)), Variant(po_), Variant(line), Variant(position), rows}));
    }
    // The new order line 3 as "part desc|supplier part|ext|buyer part|maker|commodity id|alias|unit|currency|
    // unit price|actual price|ordered|back-ordered|taxable|ad hoc|part id".
    std::string newLine() {
        const auto rows = db().connect()->session().query(
            "SELECT PartDesc, SupplierPartNum, SupplierPartNumExt, BuyerPartNum, MfrName, CommodityID, "
            "CommodityAlias, UOMID, CurrencyCode, UnitPrice, ActualPrice, OrderQty, BackOrderQty, "
            "CASE WHEN Taxable THEN 1 ELSE 0 END, CASE WHEN AdHocFlag THEN 1 ELSE 0 END, PartID FROM POItem "
            "WHERE POID = ? AND LineNum = 3",
            {Variant(po_)});
        if (rows.rowSet->rows.empty()) return "none";
        std::string values;
        for (const Variant& v : rows.rowSet->rows[0])
            values += (values.empty() ? "" : "|") + (v.isNull() ? std::string("Null") : vb::CStr(v));
        return values;
    }
};

// One row of seven fields, the three amounts as the formatter writes them in the header's currency.
TEST_P(ReconciliationFacadeTest, TheHeaderIsOneRowWithItsAmountsAsCurrencyText) {
    FakeLocalisation fake;  // amounts "<code> <number>"
    sql("UPDATE PO SET SubTotal = 11.5, TotalSalesTaxAmt = 0, TotalAmtDue = 11.5 WHERE POID = ?", {Variant(po_)});
    const auto header = ui_->GetRecPOHeader(demo, po_, custom_);
    ASSERT_NE(header, nullptr) << failureOf();
    EXPECT_EQ(header->RecordCount(), 1);
    struct Field {
        const char* name;
        std::int32_t type, size;
        std::string value;
    } fields[] = {{"PONum", ado::adVarWChar, 100, value("SELECT PONum FROM PO WHERE POID = ?", {Variant(po_)})},
                  {"Supplier", ado::adVarWChar, 100, "Acme Paper"},
                  {"SupplierID", ado::adInteger, 4, std::to_string(acme_)},  // as a fixed-length type reports
                  {"CurrencyCode", ado::adVarWChar, 10, "USD"},
                  {"SubTotal", ado::adVarWChar, 50, "USD 11.5"},
                  {"TotalTaxAmt", ado::adVarWChar, 50, "USD 0"},
                  {"TotalAmtDue", ado::adVarWChar, 50, "USD 11.5"}};
    ASSERT_EQ(header->Fields()->Count(), 7);
    for (std::int32_t i = 0; i < 7; ++i) {
        const auto field = header->Fields()->Item(Variant(i));
        SCOPED_TRACE(fields[i].name);
        EXPECT_EQ(field->Name(), fields[i].name);
        EXPECT_EQ(field->Type(), fields[i].type);
        EXPECT_EQ(field->DefinedSize(), fields[i].size);
        EXPECT_EQ(vb::CStr(field->Value()), fields[i].value);
    }
    EXPECT_EQ(header->Collect(Variant("SupplierID")).valueType(), vtI4);
    EXPECT_EQ(vb::CStr(custom_), "from the page");

    // The service's refusals: behind the facade's location, Nothing returned.
    const auto stranger = signedIn(clerk_, "CCCCCCCC-0000-0000-0000-0000000000C9");
    sql("DELETE FROM ReconcilePOItem WHERE POID = ?", {Variant(po_)});
    sql("DELETE FROM ReconcilePO WHERE POID = ?", {Variant(po_)});
    struct Refusal {
        std::shared_ptr<IKxSession> who;
        std::int32_t message;
    } refusals[] = {{stranger, 10922}, {demo, 0}};
    for (const Refusal& r : refusals) {
        EXPECT_EQ(ui_->GetRecPOHeader(r.who, po_, custom_), nullptr);
        if (r.message) {
            EXPECT_EQ(ui_->Error()->Number(), vbObjectError + r.message);
        }
        EXPECT_TRUE(ui_->Error()->Location().starts_with("UIReconPO::GetRecPOHeader ReconcileItems:GetHeader"))
            << failureOf();
    }
}

// The lines: the service's fields, then both prices in the line's currency and the six quantities.
TEST_P(ReconciliationFacadeTest, TheLinesCarryTheirPricesAndQuantitiesAsText) {
    FakeLocalisation fake;
    sql("UPDATE ReconcilePOItem SET ShippedQty = 1.5, BackOrderQty = 0.5, InStockQty = 7 WHERE POID = ? AND LineNum = "
        "1",
        {Variant(po_)});
    // The response's currency is the line's; the order's own ("POCurrencyCode") is not shown.
    sql("UPDATE ReconcilePO SET CurrencyCode = 'EUR' WHERE POID = ?", {Variant(po_)});
    const auto all = call(ui_, "GetItemsRs", {Variant(ObjectPtr(demo)), Variant(po_)});
    ASSERT_TRUE(all.isObject()) << failureOf();
    auto& lines = *queryInterface<ado::Recordset>(all.rawObject());
    const std::vector<std::string> display = {
        "UIDisplay_UnitPrice",  "UIDisplay_ActualPrice", "UIDisplay_OrderQty",   "UIDisplay_BackOrderQty",
        "UIDisplay_ShippedQty", "UIDisplay_InStockQty",  "UIDisplay_POOrderQty", "UIDisplay_POBackOrderQty"};
    const auto names = fieldNames(lines);
    ASSERT_GT(names.size(), display.size());
    EXPECT_EQ(std::vector<std::string>(names.end() - 8, names.end()), display);
    EXPECT_EQ(names.front(), "POID") << "the service's fields first, in their order";
    for (const std::string& name : display) {
        EXPECT_EQ(lines.Fields()->Item(Variant(name))->DefinedSize(), 100) << name;
        EXPECT_EQ(lines.Fields()->Item(Variant(name))->Type(), ado::adVarWChar) << name;
    }
    struct Expected {
        const char* column;
        std::vector<std::string> values;  // lines 1 and 2
    } expected[] = {
        {"UIDisplay_UnitPrice", {"EUR 4.5", "EUR 0.25"}},
        {"UIDisplay_ActualPrice", {"EUR 4.5", "EUR 0.25"}},
        {"UIDisplay_OrderQty", {"2", "10"}},
        {"UIDisplay_BackOrderQty", {"0.5", "0"}},
        {"UIDisplay_ShippedQty", {"1.5", "0"}},
        {"UIDisplay_InStockQty", {"7", "10"}},
        {"UIDisplay_POOrderQty", {"2", "10"}},
        {"UIDisplay_POBackOrderQty", {"0", "0"}},
    };
    for (const Expected& e : expected) EXPECT_EQ(column(lines, e.column), e.values) << e.column;
    EXPECT_EQ(lines.AbsolutePosition(), 1);

    const auto second = ui_->GetItemsRs(demo, po_, 2, custom_);
    ASSERT_NE(second, nullptr) << failureOf();
    EXPECT_EQ(column(*second, "LineNum"), std::vector<std::string>{"2"}) << "the service selects the line";

    // A Null price on one line fails the whole call: no partial list.
    const std::string before = failureOf();
    sql("UPDATE ReconcilePOItem SET ActualPrice = NULL WHERE POID = ? AND LineNum = 2", {Variant(po_)});
    EXPECT_EQ(ui_->GetItemsRs(demo, po_, 0, custom_), nullptr);
    EXPECT_EQ(ui_->Error()->Number(), vbErrInvalidUseOfNull);
    EXPECT_TRUE(ui_->Error()->Location().starts_with("UIReq::GetItemsRs")) << failureOf();
    EXPECT_NE(failureOf(), before);
}

// The response's currency where it names one; a response stored without one, or with an empty one, shows
// the order's, in the header and on the lines.
TEST_P(ReconciliationFacadeTest, TheResponsesCurrencyOrTheOrders) {
    FakeLocalisation fake;
    struct Case {
        Variant stored;
        const char* shown;
    } cases[] = {{Variant("EUR"), "EUR"}, {Variant(""), "USD"}, {Variant("   "), "USD"}, {Variant::null(), "USD"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        sql("UPDATE ReconcilePO SET CurrencyCode = ? WHERE POID = ?", {c.stored, Variant(po_)});
        const auto header = ui_->GetRecPOHeader(demo, po_, custom_);
        const auto lines = ui_->GetItemsRs(demo, po_, 1, custom_);
        ASSERT_TRUE(header && lines) << failureOf();
        EXPECT_EQ(text(*header, "CurrencyCode"), c.shown);
        EXPECT_EQ(text(*header, "TotalAmtDue").substr(0, 4), std::string(c.shown) + " ");
        EXPECT_EQ(text(*lines, "UIDisplay_UnitPrice"), std::string(c.shown) + " 4.5");
    }
}

// The service's two empty answers with Success True: no rows gives the open list without rows, no
// recordset gives Nothing with Error as it was.
TEST_P(ReconciliationFacadeTest, TheServicesEmptyAnswers) {
    const auto real = ui_->GetItemsRs(demo, po_, 0, custom_);
    ASSERT_NE(real, nullptr) << failureOf();
    const auto emptyRows =
        ui::UIUtil::CloneRecordsetStructure(*make<IReconcileOrder>("KxRecPO03.ReconcileOrder")->GetItemsRs(demo, po_));
    emptyRows->Open();
    createObject("KxRecPO03.ReconcileOrder");  // its library registers first; the stand-in goes over it
    struct Case {
        const char* name;
        std::shared_ptr<ado::Recordset> answer;
    } cases[] = {{"no rows", emptyRows}, {"no recordset", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui_->GetItemsRs(demo, po_ + 1000, 0, custom_);  // an earlier failure: no such order
        const std::string before = failureOf();
        const ScopedClass service("KxRecPO03.ReconcileOrder", [rows = c.answer] {
            return std::static_pointer_cast<Object>(std::make_shared<AnswersLines>(rows));
        });
        const auto lines = ui_->GetItemsRs(demo, po_, 0, custom_);
        EXPECT_EQ(failureOf(), before);
        if (!c.answer) {
            EXPECT_EQ(lines, nullptr);
            continue;
        }
        ASSERT_NE(lines, nullptr);
        EXPECT_TRUE(lines->Bof() && lines->Eof());
        EXPECT_EQ(lines->Fields()->Count(), real->Fields()->Count());
    }
}

// One amount without a session: the formatter's text; "0" when the formatter fails (Error filled), the
// empty text when it cannot be made.
TEST_P(ReconciliationFacadeTest, OneAmountFormattedWithoutASession) {
    struct Case {
        const char* name;
        int localisation;  // 0 the real component, 1 the fake, 2 the fake failing, 3 none installed
        const char* result;
        std::int32_t error;
    } cases[] = {
        {"the component", 0, "$1,234.50", 0},
        {"the stand-in", 1, "USD 1234.5", 0},
        {"a failing formatter", 2, "0", 5},
        {"no formatter", 3, "", vbErrCannotCreateObject},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<FakeLocalisation> fake;
        if (c.localisation == 1 || c.localisation == 2) fake.emplace();
        if (c.localisation == 2) fake->failWith(5, "no locale data");
        std::optional<ScopedClass> missing;
        if (c.localisation == 3) {
            missing.emplace("KxLocale03.NumberFormatter",
                            []() -> ObjectPtr { raiseError(vbErrCannotCreateObject, "test", "not installed"); });
        }
        const auto ui = createObject("KxUI03.UIReconPO");
        EXPECT_EQ(vb::CStr(call(ui, "GetFormatCurrency", {Variant(1033), Variant("USD"), Variant(1234.5)})), c.result);
        const auto error = queryInterface<IKxError>(get(ui, "Error").rawObject());
        EXPECT_EQ(error->Number(), c.error);
        if (c.error) {
            EXPECT_TRUE(error->Location().starts_with("UIReconPO::GetFormatCurrency ")) << recorded(error);
        }
    }
}

// The alternate on the row asked becomes order line 3 with the supplier's price, nothing ordered, and
// the taxable flag of the order line named (the first for line 0); the page's recordset stays on that
// row. A bad row, position or order line fails before anything is stored.
TEST_P(ReconciliationFacadeTest, AnAlternateBecomesANewOrderLine) {
    sql("UPDATE POItem SET Taxable = TRUE WHERE POID = ? AND LineNum = 1", {Variant(po_)});
    sql("UPDATE POItem SET Taxable = FALSE WHERE POID = ? AND LineNum = 2", {Variant(po_)});
    struct Case {
        const char* name;
        std::int32_t line, position;
        const char* change;  // on the alternates' row 3 before the call
        std::int32_t error;  // 0: stored
        const char* stored = "";
    } cases[] = {
        {"row 3 of 5, a line not taxable", 2, 3, nullptr, 0,
         "Alternate 3|ALT-3|X3|B-3|Maker 3|43|Commodity 3|BX|USD|3|3|0|0|0|0|903"},
        {"a taxable line", 1, 3, nullptr, 0, "Alternate 3|ALT-3|X3|B-3|Maker 3|43|Commodity 3|BX|USD|3|3|0|0|1|0|903"},
        {"line 0: the first line's flag", 0, 3, nullptr, 0,
         "Alternate 3|ALT-3|X3|B-3|Maker 3|43|Commodity 3|BX|USD|3|3|0|0|1|0|903"},
        {"supplier 0", 2, 3, "SupplierID=0", vbObjectError + 10901},
        {"a Null part", 2, 3, "PartID=Null", vbErrInvalidUseOfNull},
        {"a part that is no number", 2, 3, "PartID=abc", vbErrTypeMismatch},
        {"a part without an extension", 2, 3, "SupplierPartNumExt=Null", 0,
         "Alternate 3|ALT-3||B-3|Maker 3|43|Commodity 3|BX|USD|3|3|0|0|0|0|903"},
        {"a Null price", 2, 3, "ActualUnitPrice=Null", vbErrInvalidUseOfNull},
        {"no order line 9", 9, 3, nullptr, vbErrObjectNotSet},
        {"position 6 of 5", 2, 6, nullptr, -1},
        {"position 0", 2, 0, nullptr, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sql("DELETE FROM ReconcilePOItem WHERE POID = ? AND LineNum > 2", {Variant(po_)});
        sql("DELETE FROM POItem WHERE POID = ? AND LineNum > 2", {Variant(po_)});
        const auto rows = alternateParts(5, acme_);
        if (c.change) {
            const std::string change = c.change;
            const std::string name = change.substr(0, change.find('=')), value = change.substr(change.find('=') + 1);
            rows->setAbsolutePosition(3);
            rows->setCollect(Variant(name), value == "Null"        ? Variant::null()
                                            : name == "SupplierID" ? Variant(std::stoi(value))
                                                                   : Variant(value));
            rows->Update();
            rows->MoveFirst();
        }
        const bool added = addAlternate(c.line, c.position, Variant(ObjectPtr(rows)));
        if (c.error) {
            EXPECT_FALSE(added);
            if (c.error > 0) {
                EXPECT_EQ(ui_->Error()->Number(), c.error) << failureOf();
            }
            EXPECT_TRUE(ui_->Error()->Location().starts_with("UIReconPO::AddAltItem ")) << failureOf();
            EXPECT_EQ(orderLines(), 2) << "nothing stored";
            EXPECT_EQ(number("SELECT COUNT(*) FROM ReconcilePOItem WHERE POID = ?", {Variant(po_)}), 2);
            continue;
        }
        ASSERT_TRUE(added) << failureOf();
        EXPECT_EQ(newLine(), c.stored);
        EXPECT_EQ(value("SELECT ShippedQty FROM ReconcilePOItem WHERE POID = ? AND LineNum = 3", {Variant(po_)}), "1")
            << "the new line joins the reconciliation";
        EXPECT_EQ(rows->AbsolutePosition(), 3) << "the page's recordset stays on the row";
    }
    // No recordset at all.
    EXPECT_FALSE(addAlternate(2, 1, Variant()));
    EXPECT_TRUE(ui_->Error()->Location().starts_with("UIReconPO::AddAltItem ")) << failureOf();
    EXPECT_EQ(orderLines(), 2);
    // An order line never flagged taxable (Null) is not taxable.
    sql("UPDATE POItem SET Taxable = NULL WHERE POID = ? AND LineNum = 2", {Variant(po_)});
    ASSERT_TRUE(addAlternate(2, 1, Variant(ObjectPtr(alternateParts(1, acme_))))) << failureOf();
    EXPECT_EQ(newLine(), "Alternate 1|ALT-1|X1|B-1|Maker 1|41|Commodity 1|BX|USD|1|1|0|0|0|0|901");
}

// The page's road, as the tour takes it: header and lines, quantities typed as text lists, an alternate
// straight from the catalogue's part search (the demonstration catalogue), a refused deletion, and
// acceptance, which carries the reconciliation into the order.
TEST_P(ReconciliationFacadeTest, ThePagesRoadToAcceptance) {
    FakeLocalisation fake;
    const auto header = ui_->GetRecPOHeader(demo, po_, custom_);
    ASSERT_NE(header, nullptr) << failureOf();
    EXPECT_EQ(text(*header, "Supplier"), "Acme Paper");
    Variant lines("1,2"), shipped("2,7"), backOrdered("0,3");
    ASSERT_TRUE(ui_->UpdateItemsQtys(demo, po_, lines, shipped, backOrdered, custom_)) << failureOf();
    const auto search = make<IPartSearch>("KxCat03.PartSearch");
    const auto parts = search->ListParts(demo, "", false, 0, "", "", "", 0, "", 0, true, "", "", "USD", "en", "",
                                         ado::adOpenStatic, ado::adUseClient, 0, 0, 0);
    ASSERT_TRUE(parts && !parts->Eof()) << failure(*search);
    // The last part listed has no number extension (Null).
    parts->MoveLast();
    EXPECT_TRUE(parts->Collect(Variant("SupplierPartNumExt")).isNull());
    const std::int32_t chosen = parts->AbsolutePosition();
    const std::string partNum = text(*parts, "SupplierPartNum"), unit = text(*parts, "UnitOfMeasure");
    parts->MoveFirst();
    ASSERT_TRUE(addAlternate(1, chosen, Variant(ObjectPtr(parts)))) << failureOf();
    EXPECT_EQ(parts->AbsolutePosition(), chosen);
    EXPECT_FALSE(ui_->DeleteItem(demo, po_, 0, custom_));
    const auto shown = ui_->GetItemsRs(demo, po_, 0, custom_);
    ASSERT_NE(shown, nullptr) << failureOf();
    EXPECT_EQ(column(*shown, "UIDisplay_ShippedQty"), (std::vector<std::string>{"2", "7", "1"}));
    EXPECT_EQ(column(*shown, "UIDisplay_BackOrderQty"), (std::vector<std::string>{"0", "3", "0"}));
    ASSERT_TRUE(ui_->SubmitRecPO(demo, po_, custom_)) << failureOf();
    const auto ordered = [&](std::int32_t line) {
        return value("SELECT OrderQty FROM POItem WHERE POID = ? AND LineNum = ?", {Variant(po_), Variant(line)});
    };
    EXPECT_EQ(ordered(1) + " " + ordered(2) + " " + ordered(3), "2 7 1");
    EXPECT_EQ(value("SELECT SupplierPartNum FROM POItem WHERE POID = ? AND LineNum = 3", {Variant(po_)}), partNum);
    EXPECT_EQ(value("SELECT UOMID FROM POItem WHERE POID = ? AND LineNum = 3", {Variant(po_)}), unit);
}

// Deleting: one line by its number, or every line; a number below 1 is refused with the facade's own
// message; a refused save, or an order without lines, is False with Error as it was.
TEST_P(ReconciliationFacadeTest, DeletingLines) {
    sql("INSERT INTO SysUser (LoginID, Name, HomeBorgID) VALUES ('reader', 'Read Only', ?)", {Variant(root_)});
    Privileges(db().connectionString()).grant(user("reader"), root_, "pop", 1);
    const auto reader = signedIn(user("reader"), "DDDDDDDD-0000-0000-0000-0000000000D9");
    struct Case {
        const char* name;
        const char* member;
        std::shared_ptr<IKxSession> who;
        std::int32_t line;
        bool result;
        const char* marked;
        const char* error;  // "": Error as it was
        bool withoutLines = false;
    } cases[] = {
        {"line 2", "DeleteItem", demo, 2, true, "0 1", ""},
        {"line 0", "DeleteItem", demo, 0, false, "0 0", "11616 at [UIReconPO::DeleteItem ]"},
        {"line -1", "DeleteItem", demo, -1, false, "0 0", "11616 at [UIReconPO::DeleteItem ]"},
        {"no line 7", "DeleteItem", demo, 7, false, "0 0", "9 at [UIReconPO::DeleteItem "},
        {"without poe", "DeleteItem", reader, 2, false, "0 0", ""},
        {"every line", "DeleteItems", demo, 0, true, "1 1", ""},
        {"every line without poe", "DeleteItems", reader, 0, false, "0 0", ""},
        {"an order without lines", "DeleteItems", demo, 0, false, "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sql("DELETE FROM ReconcilePOItem WHERE POID = ?", {Variant(po_)});
        if (!c.withoutLines) run("ReconcilePOItem_Ins_All", {{Variant(po_), Variant(Decimal())}});
        ui_->GetRecPOHeader(demo, po_ + 1000, custom_);  // an earlier failure
        const std::string before = failureOf();
        VariantList args{Variant(ObjectPtr(c.who)), Variant(po_)};
        if (std::string(c.member) == "DeleteItem") args.push_back(Variant(c.line));
        EXPECT_EQ(vb::CBool(call(ui_, c.member, args)), c.result);
        EXPECT_EQ(deleted(po_), c.marked);
        if (std::string(c.error).empty()) {
            EXPECT_EQ(failureOf(), before);
            continue;
        }
        const std::string error = c.error;
        const std::string now = failureOf();
        const std::string number = error.substr(0, error.find(' '));
        EXPECT_EQ(now.substr(0, now.find(' ')),
                  number == "9" ? number : std::to_string(vbObjectError + std::stoi(number)));
        EXPECT_NE(now.find(error.substr(error.find('['))), std::string::npos) << now;
    }
}

// Typed quantities reach the service as the page gave them, in any of its three shapes, and the page's
// variables keep their values; the service's refusal is in Error behind "UIReq::UpdateItemsQtys".
TEST_P(ReconciliationFacadeTest, TypedQuantitiesAndThePagesVariables) {
    const auto quantities = [&](std::int32_t line) {
        return value("SELECT ShippedQty FROM ReconcilePOItem WHERE POID = ? AND LineNum = ?",
                     {Variant(po_), Variant(line)}) +
               "/" +
               value("SELECT BackOrderQty FROM ReconcilePOItem WHERE POID = ? AND LineNum = ?",
                     {Variant(po_), Variant(line)});
    };
    const auto numbers = [](std::vector<std::int32_t> values) {
        VariantList items;
        for (std::int32_t v : values) items.push_back(Variant(v));
        return Variant(SafeArray::ofVariants(items));
    };
    struct Case {
        const char* name;
        Variant lines, shipped, backOrdered;
        bool saved;
        const char* stored;  // lines 1 and 2
    } cases[] = {
        {"comma lists", Variant("1,2"), Variant("2,9"), Variant("0,1"), true, "2/0 9/1"},
        {"arrays", numbers({1, 2}), numbers({1, 8}), numbers({1, 2}), true, "1/1 8/2"},
        {"single numbers", Variant(2), Variant(4), Variant(1), true, "1/1 4/1"},
        {"lists of two lengths", Variant("1,2"), Variant("3"), Variant("0,0"), false, "1/1 4/1"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Variant lines = c.lines, shipped = c.shipped, backOrdered = c.backOrdered;
        const bool saved = vb::CBool(call(ui_, "UpdateItemsQtys",
                                          {Variant(ObjectPtr(demo)), Variant(po_), Variant::byRef(c.lines),
                                           Variant::byRef(c.shipped), Variant::byRef(c.backOrdered)}));
        EXPECT_EQ(saved, c.saved) << failureOf();
        EXPECT_EQ(quantities(1) + " " + quantities(2), c.stored);
        for (const auto& [now, was] :
             {std::pair{&c.lines, &lines}, {&c.shipped, &shipped}, {&c.backOrdered, &backOrdered}})
            EXPECT_EQ(shown(*now), shown(*was)) << "the page's variables as they were";
        if (!c.saved) {
            EXPECT_EQ(failure(*ui_), "10925 at [UIReq::UpdateItemsQtys ReconcileOrder::UpdateItemsQtys ]");
        }
    }
}

// Acceptance twice: the second is the acceptance procedure's refusal, in Error.
TEST_P(ReconciliationFacadeTest, SubmittingTwice) {
    EXPECT_TRUE(ui_->SubmitRecPO(demo, po_, custom_)) << failureOf();
    EXPECT_EQ(value("SELECT ReconcileStatusID FROM ReconcilePO WHERE POID = ?", {Variant(po_)}),
              value("SELECT ReconcileStatusID FROM ReconcileStatus WHERE VelmoraCode = 'RECONCILED'", {}));
    EXPECT_FALSE(ui_->SubmitRecPO(demo, po_, custom_));
    EXPECT_EQ(ui_->Error()->Number(), vbObjectError + 10917) << failureOf();
    EXPECT_TRUE(ui_->Error()->Location().starts_with("UIReconPO::SubmitRecPO ReconcileOrder:Accept")) << failureOf();
}

// The page takes into the dollar order only dollars: a response priced in yen is refused at acceptance, and an
// alternate offered in euros as it is added, each in Error behind the facade's location, the order as it was; with
// the response in dollars and the alternate in dollars, the order is accepted, every line in dollars.
TEST_P(ReconciliationFacadeTest, AcceptanceKeepsTheOrdersCurrency) {
    sql("UPDATE ReconcilePOItem SET ShippedQty = OrderQty WHERE POID = ?", {Variant(po_)});
    sql("UPDATE ReconcilePO SET CurrencyCode = 'JPY' WHERE POID = ?", {Variant(po_)});
    const auto refused = [&](const std::function<bool()>& call, const char* location, const std::string& line,
                             const std::string& currency) {
        const std::string before = storedOrder(po_) + " " + value("SELECT COUNT(*) FROM ReconcilePOItem", {});
        EXPECT_FALSE(call());
        EXPECT_EQ(ui_->Error()->Number(), vbObjectError + 10929) << failureOf();
        EXPECT_EQ(ui_->Error()->Description(),
                  "Line " + line + " of this reconciliation is in " + currency +
                      ", not in the order's currency, USD: it is not accepted into the order. Leave it out of the "
                      "reconciliation, or have the supplier price it in the order's currency.");
        EXPECT_TRUE(ui_->Error()->Location().starts_with(location)) << failureOf();
        EXPECT_EQ(storedOrder(po_) + " " + value("SELECT COUNT(*) FROM ReconcilePOItem", {}), before);
    };
    const auto submit = [&] { return ui_->SubmitRecPO(demo, po_, custom_); };
    refused(submit, "UIReconPO::SubmitRecPO ReconcileOrder:Accept", "1", "JPY");
    sql("UPDATE ReconcilePO SET CurrencyCode = 'USD' WHERE POID = ?", {Variant(po_)});
    const auto euros = alternateParts(1, acme_);
    euros->setCollect(Variant("ActualCurrencyCode"), Variant("EUR"));
    euros->Update();
    refused([&] { return addAlternate(2, 1, Variant(ObjectPtr(euros))); }, "UIReconPO::AddAltItem ", "3", "EUR");
    ASSERT_TRUE(addAlternate(2, 1, Variant(ObjectPtr(alternateParts(1, acme_))))) << failureOf();
    ASSERT_TRUE(ui_->SubmitRecPO(demo, po_, custom_)) << failureOf();
    EXPECT_EQ(linesInAnotherCurrency(po_), 0);
    EXPECT_EQ(orderLines(), 3);
    EXPECT_EQ(number("SELECT CAST(SubTotal * 100 AS INTEGER) FROM PO WHERE POID = ?", {Variant(po_)}), 1250);
}

KX_INSTANTIATE_ENGINE_TESTS(ReconciliationFacadeTest);

}  // namespace
}  // namespace kx::test
