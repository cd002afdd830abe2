// The reconciliation service: the views' rows mapped onto the held records, the shapes of a quantity
// update and its checks in two locales, the privilege of every member asked with its scope against the
// order's own purchaser and organization, acceptance and the alternates keeping the order in its currency, the
// response's currency kept as its supplier sent it, and a quantity update or an alternate racing an acceptance.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Platform/ado/Recordset.h"
#include "Platform/com/SafeArray.h"
#include "Server/KxRecPO/ReconcileHeader.h"
#include "Server/KxRecPO/ReconcileItem.h"
#include "Testing/FakeLocalisation.h"
#include "Testing/Privileges.h"
#include "Testing/ReconcileTesting.h"

namespace kx::test {
namespace {

constexpr std::int32_t kOutOfReach = SecurityOutOfReach::kNumber;

// Every column of a view, each Null.
std::string nullRow(const std::vector<utility::FieldSpec>& fields) {
    std::string select;
    for (const utility::FieldSpec& f : fields)
        if (!f.column.empty()) select += std::string(select.empty() ? "SELECT " : ", ") + "NULL AS " + f.column;
    return select;
}

class ReconcileOrderTest : public ReconcileTest {
protected:
    std::shared_ptr<IReconcileOrder> service() { return make<IReconcileOrder>("KxRecPO03.ReconcileOrder"); }
    // "shipped/back-ordered" of a reconciliation line.
    std::string quantities(std::int32_t line, std::int32_t po = 0) {
        const VariantList key{Variant(po ? po : po_), Variant(line)};
        return value("SELECT ShippedQty FROM ReconcilePOItem WHERE POID = ? AND LineNum = ?", key) + "/" +
               value("SELECT BackOrderQty FROM ReconcilePOItem WHERE POID = ? AND LineNum = ?", key);
    }
    void resetQuantities() {
        sql("UPDATE ReconcilePOItem SET ShippedQty = 0, BackOrderQty = 0 WHERE POID = ?", {Variant(po_)});
    }
    // More order lines, each with its reconciliation line (nothing shipped).
    void moreLines(std::initializer_list<std::int32_t> numbers) {
        for (std::int32_t n : numbers)
            sql("INSERT INTO POItem (POID, LineNum, SupplierID, OrderQty, UnitPrice) VALUES (?, ?, ?, 1, 1)",
                {Variant(po_), Variant(n), Variant(acme_)});
        run("ReconcilePOItem_Ins_All", {{Variant(po_), Variant(Decimal())}});
    }
    static Variant array(VarType type, const VariantList& values, std::int32_t lower = 0) {
        SafeArray a(type, {{lower, static_cast<std::int32_t>(values.size())}});
        for (std::size_t i = 0; i < values.size(); ++i) a.put(lower + static_cast<std::int32_t>(i), values[i]);
        return Variant(a);
    }
    std::int32_t user(const char* login) {
        return number("SELECT SysUserID FROM SysUser WHERE LoginID = ?", {Variant(std::string(login))});
    }
    std::int32_t borg(const char* name) {
        return number("SELECT BorgID FROM Borg WHERE BorgName = ?", {Variant(std::string(name))});
    }
    // Alternate parts for Acme, an oak desk at 37,500 in each currency given.
    std::shared_ptr<IPOItems> alternates(const std::vector<const char*>& currencies) {
        const auto items = make<IPOItems>("KxPO03.POItems");
        for (const char* currency : currencies) {
            const auto alternate = make<IPOItem>("KxPO03.POItem");
            alternate->LetProperty("SupplierID", Variant(acme_));
            alternate->LetProperty("PartDesc", Variant("Oak desk"));
            alternate->LetProperty("CurrencyCode", Variant(currency));
            alternate->LetProperty("UnitPrice", Variant(Currency{375000000LL}));
            alternate->LetProperty("ActualPrice", Variant(Currency{375000000LL}));
            items->Add(alternate, "");
        }
        return items;
    }
    // An alternate part of 3 at 37,500 in the currency, stored as line 3 before alternates were held to their
    // order's currency, shipping 3 in the reconciliation.
    void storedAlternate(std::int32_t po, const char* currency) {
        sql("INSERT INTO POItem (POID, LineNum, SupplierID, PartDesc, OrderQty, UnitPrice, ActualPrice, CurrencyCode, "
            "POStatusID) VALUES (?, 3, ?, 'Oak desk', 3, 37500, 37500, ?, 1)",
            {Variant(po), Variant(acme_), Variant(currency)});
        sql("UPDATE PO SET SubTotal = SubTotal + 112500, TotalAmtDue = TotalAmtDue + 112500 WHERE POID = ?",
            {Variant(po)});
        run("ReconcilePOItem_Ins_All", {{Variant(po), Variant(Decimal::fromInt64(3))}});
    }
};

TEST_P(ReconcileOrderTest, TheViewsRowsBecomeTheHeldRecords) {
    moreLines({5});
    sql("UPDATE ReconcilePOItem SET ActualPrice = 12345.67, PriceErrorID = 23, QtyErrorID = 2, SupplierNote = NULL "
        "WHERE POID = ? AND LineNum = 2",
        {Variant(po_)});
    sql("UPDATE POItem SET UnitPrice = 19.99 WHERE POID = ? AND LineNum = 2", {Variant(po_)});
    const auto reconcile = service();
    EXPECT_EQ(reconcile->DLLName(), "KxRecPO03");
    ASSERT_TRUE(reconcile->GetHeader(demo, po_, "")) << failure(*reconcile);
    EXPECT_TRUE(reconcile->Success());
    IReconcileHeader& header = *reconcile->ReconcileHeader();
    EXPECT_EQ(&header, reconcile->ReconcileHeader().get()) << "the held header itself";
    EXPECT_EQ(vb::CLng(header.Property("POID")), po_);
    EXPECT_EQ(vb::CLng(header.Property("BorgID")), root_);
    EXPECT_EQ(vb::CStr(header.Property("Supplier")), "Acme Paper");
    EXPECT_EQ(vb::CStr(header.Property("SupplierNote")), "");

    ASSERT_TRUE(reconcile->GetItems(demo, po_, 0)) << failure(*reconcile);
    IReconcileItems& items = *reconcile->ReconcileItems();
    ASSERT_EQ(items.Count(), 3);
    for (const char* key : {"1", "2", "5"}) EXPECT_EQ(vb::CStr(items.Item(Variant(key))->Property("LineNum")), key);
    EXPECT_EQ(vb::CLng(items.Item(Variant(3))->Property("LineNum")), 5) << "position 3 is line 5";
    IReconcileItem& second = *items.Item(Variant("2"));
    // Prices exact, as the quick check writes them back and the tolerance checks compare them.
    EXPECT_EQ(second.Property("ActualPrice").vt(), vtCurrency);
    EXPECT_EQ(vb::CStr(second.Property("ActualPrice")), "12345.67");
    EXPECT_EQ(vb::CStr(second.Property("UnitPrice")), "19.99");
    EXPECT_EQ(vb::CLng(second.Property("PriceErrorID")), 23);
    EXPECT_EQ(vb::CLng(second.Property("AvailabilityErrorID")), 2);
    EXPECT_EQ(vb::CStr(second.Property("PriceErrorCode")), "PRICECHANGED");
    EXPECT_EQ(second.Property("POOrderQty").vt(), vtDecimal);
    EXPECT_FALSE(vb::CBool(second.Property("Deleted")));

    // Another read appends: line 1 joins a collection holding line 2, then line 2 is refused and the
    // lines added before stay.
    const auto again = service();
    ASSERT_TRUE(again->GetItems(demo, po_, 2)) << failure(*again);
    EXPECT_FALSE(again->GetItems(demo, po_, 0));
    EXPECT_FALSE(again->Success());
    EXPECT_EQ(again->Error()->Number(), 457);
    EXPECT_EQ(again->Error()->Location().rfind("ReconcileItems::GetItems ", 0), 0u) << failure(*again);
    EXPECT_EQ(again->ReconcileItems()->Count(), 2);

    EXPECT_EQ(reconcile->GetItemsRs(demo, 99999, 0), nullptr);
    EXPECT_EQ(failure(*reconcile), "10904 at [ReconcileOrder::GetItemsRs ]");
    EXPECT_FALSE(reconcile->GetHeader(demo, 99999, ""));
    EXPECT_EQ(failure(*reconcile), "10903 at [ReconcileItems:GetHeader ]");
    EXPECT_EQ(vb::CLng(header.Property("POID")), po_) << "a failed read leaves the header";
}

// A row whose every column is Null gives every property its empty value.
TEST_P(ReconcileOrderTest, NullColumnsGiveTheEmptyValues) {
    const ReplacedProcedure headerRow("ReconcilePOView_Sel_POID", [](ado::ProcedureCall& call) {
        call.returnRows(nullRow(recpo::ReconcileHeader::fields()), {});
    });
    const ReplacedProcedure lineRow("ReconcilePOItemView_Sel", [](ado::ProcedureCall& call) {
        call.returnRows(nullRow(recpo::ReconcileItem::fields()), {});
    });
    const auto reconcile = service();
    ASSERT_TRUE(reconcile->GetHeader(demo, po_, "")) << failure(*reconcile);
    ASSERT_TRUE(reconcile->GetItems(demo, po_, 0)) << failure(*reconcile);
    const auto line = reconcile->ReconcileItems()->Item(Variant("0"));
    struct Record {
        IRecord& record;
        const std::vector<utility::FieldSpec>& fields;
    };
    const Record records[] = {{*reconcile->ReconcileHeader(), recpo::ReconcileHeader::fields()},
                              {*line, recpo::ReconcileItem::fields()}};
    for (const Record& r : records) {
        for (const utility::FieldSpec& f : r.fields) {
            const Variant v = r.record.Property(f.name);
            if (f.type == utility::FieldType::Text) {
                EXPECT_EQ(vb::CStr(v), "") << f.name;
            } else {
                EXPECT_EQ(vb::CDbl(v), 0.0) << f.name;  // 0, False and the zero date alike
            }
        }
    }
}

TEST_P(ReconcileOrderTest, QuantityListsInTheirShapes) {
    moreLines({3, 5, 7});
    struct Case {
        const char* what;
        Variant lines, shipped, backOrders;
        std::int32_t message;  // 0: stored
        const char* stored;    // lines 1, 2 and 3 afterwards
    };
    const char* nothing = "0/0 0/0 0/0";
    const Case cases[] = {
        {"one Long line", Variant(3), Variant(12), Variant(2), 0, "0/0 0/0 12/2"},
        {"one Integer line", Variant(std::int16_t{1}), Variant("3"), Variant("1"), 0, "3/1 0/0 0/0"},
        {"texts split at commas", Variant("3,1,2"), Variant("10,4,2"), Variant("0,1,0"), 0, "4/1 2/0 10/0"},
        {"a Long array with text arrays", array(vtI4, {Variant(1), Variant(2)}),
         array(vtString, {Variant("5"), Variant("7")}), array(vtString, {Variant("1"), Variant("0")}), 0,
         "5/1 7/0 0/0"},
        {"Variant arrays from 1", array(vtVariant, {Variant(2)}, 1), array(vtVariant, {Variant(8)}, 1),
         array(vtVariant, {Variant(8)}, 1), 0, "0/0 8/8 0/0"},
        {"a String array of lines", array(vtString, {Variant("1")}), array(vtString, {Variant("1")}),
         array(vtString, {Variant("0")}), 10905, nothing},
        {"a Double line", Variant(1.0), Variant(1), Variant(0), 10905, nothing},
        {"Empty lines", Variant(), Variant(1), Variant(0), 10911, nothing},
        {"Empty shipped", Variant(1), Variant(), Variant(0), 10911, nothing},
        {"Null lines", Variant::null(), Variant(1), Variant(0), 10902, nothing},
        {"no text at all", Variant(""), Variant(""), Variant(""), 0, nothing},
        {"a shipped list too short", Variant("1,2,3"), Variant("3,4"), Variant("0,0,0"), 10925, nothing},
        {"a back-order list too long", array(vtI4, {Variant(1)}), array(vtVariant, {Variant(1)}),
         array(vtVariant, {Variant(0), Variant(0)}), 10925, nothing},
        {"arrays on other bounds", array(vtI4, {Variant(1)}), array(vtVariant, {Variant(1)}, 1),
         array(vtVariant, {Variant(0)}), 10925, nothing},
        {"a German 1,5 for one line", Variant("1"), Variant("1,5"), Variant("0"), 10925, nothing},
    };
    for (const Case& c : cases) {
        resetQuantities();
        ProcedureSpy spy("ReconcilePOItem_Upd_Qty");
        const auto reconcile = service();
        const bool stored = reconcile->UpdateItemsQtys(demo, po_, c.lines, c.shipped, c.backOrders);
        EXPECT_EQ(stored, c.message == 0) << c.what << ": " << failure(*reconcile);
        EXPECT_EQ(reconcile->Success(), stored) << c.what;
        if (!stored) {
            EXPECT_EQ(reconcile->Error()->Number() - vbObjectError, c.message) << c.what;
            EXPECT_TRUE(spy.calls().empty()) << c.what << ": refused before anything is sent";
        }
        EXPECT_EQ(quantities(1) + " " + quantities(2) + " " + quantities(3), c.stored) << c.what;
    }

    // Lines in the order given, each with Decimal quantities.
    resetQuantities();
    ProcedureSpy spy("ReconcilePOItem_Upd_Qty");
    ASSERT_TRUE(service()->UpdateItemsQtys(demo, po_, Variant("3,5,7"), Variant("10,4,2"), Variant("0,1,0")));
    ASSERT_EQ(spy.calls().size(), 3u);
    const std::int32_t sent[] = {3, 5, 7};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(vb::CLng(spy.calls()[i][1]), sent[i]);
        EXPECT_EQ(spy.calls()[i][2].vt(), vtDecimal);
        EXPECT_EQ(spy.calls()[i][3].vt(), vtDecimal);
    }
    // Where the refusals are recorded.
    const auto reconcile = service();
    EXPECT_FALSE(reconcile->UpdateItemsQtys(demo, po_, Variant::null(), Variant(1), Variant(0)));
    EXPECT_EQ(failure(*reconcile), "10902 at [ReconcileOrder::UpdateItemsQtys ]");
    EXPECT_FALSE(reconcile->UpdateItemsQtys(demo, po_, Variant(), Variant(1), Variant(0)));
    EXPECT_EQ(failure(*reconcile), "10911 at [ReconcileOrder::UpdateItemsQtys ]");
    EXPECT_FALSE(reconcile->UpdateItemsQtys(demo, po_, Variant(99), Variant(1), Variant(0)));
    EXPECT_EQ(reconcile->Error()->Location(), "ReconcileOrder::UpdateItemsQtys ") << "a line the reconciliation lacks";
}

TEST_P(ReconcileOrderTest, QuantitiesAreCheckedInTheUsersLocale) {
    moreLines({3, 4, 5});
    const std::int32_t enUS = 1033, deDE = 1031;
    struct Case {
        const char* what;
        std::int32_t locale;
        Variant shipped, backOrders;  // line 1's, or line 3's where `third`
        bool third;
        std::int32_t message;  // 0: stored
        const char* stored;    // line 1 afterwards
    };
    const Case cases[] = {
        {"en-US text", enUS, Variant("1.5"), Variant("0.5"), false, 0, "1.5/0.5"},
        {"de-DE text", deDE, Variant("1,5"), Variant("1,5"), false, 0, "1.5/1.5"},
        {"a de-DE user's Double", deDE, Variant(1.5), Variant(0.25), false, 0, "1.5/0.25"},
        {"rounded half to even to four places", enUS, Variant("2.00015"), Variant("2.00005"), false, 0, "2.0002/2"},
        {"equal once rounded", enUS, Variant(2.0), Variant("2.00004"), false, 0, "2/2"},
        {"de-DE text that is no number", deDE, Variant("1,5 kg"), Variant("0"), false, 10912, "0/0"},
        {"shipped unreadable", enUS, Variant("x"), Variant("y"), false, 10912, "0/0"},
        {"shipped negative before a bad back order", enUS, Variant("-1"), Variant("y"), false, 10913, "0/0"},
        {"back order unreadable on line 3 of 5", enUS, Variant("1"), Variant("z"), true, 10914, "0/0"},
        {"back order negative", enUS, Variant("1"), Variant("-1"), false, 10915, "0/0"},
        {"back order above shipped", enUS, Variant("1"), Variant("1.0001"), false, 10916, "0/0"},
        // A quantity its column cannot hold as stored: a Double becomes a Decimal of 15 digits (1E15).
        {"a Double its column rounds to 1E15", enUS, Variant(999999999999999.9), Variant(0), false, 10927, "0/0"},
        {"text its column rounds to 1E15 on line 3 of 5", enUS, Variant("999999999999999.9"),
         Variant("999999999999999.9"), true, 10927, "0/0"},
        {"a Decimal of 16 whole digits", enUS, Variant(vb::CDec(Variant("1000000000000000"))), Variant(0), false, 10927,
         "0/0"},
        {"de-DE text beyond the column", deDE, Variant("1.000.000.000.000.000"), Variant("0"), false, 10927, "0/0"},
        {"the largest with a fraction the column keeps", enUS, Variant("99999999999999.9"), Variant("0"), false, 0,
         "99999999999999.9/0"},
    };
    const Variant lines = array(vtI4, {Variant(1), Variant(2), Variant(3), Variant(4), Variant(5)});
    const Variant one("1");
    for (const Case& c : cases) {
        resetQuantities();
        demo->setLocaleID(c.locale);
        VariantList shipped(5, one), backOrders(5, Variant("0"));
        shipped[c.third ? 2 : 0] = c.shipped;
        backOrders[c.third ? 2 : 0] = c.backOrders;
        const auto reconcile = service();
        const bool stored =
            reconcile->UpdateItemsQtys(demo, po_, lines, array(vtVariant, shipped), array(vtVariant, backOrders));
        EXPECT_EQ(stored, c.message == 0) << c.what << ": " << failure(*reconcile);
        if (!stored) {
            EXPECT_EQ(failure(*reconcile), std::to_string(c.message) + " at [ReconcileOrder::UpdateItemsQtys ]")
                << c.what;
        }
        EXPECT_EQ(quantities(c.third ? 3 : 1), c.stored) << c.what;
        EXPECT_EQ(quantities(2), stored ? "1/0" : "0/0") << c.what << ": earlier lines roll back with a later refusal";
    }
    demo->setLocaleID(enUS);

    // A parser that fails is an error of its own, rolled back; number entries need no parser.
    FakeLocalisation localisation;
    localisation.failWith(kOutOfReach, "no locale data");
    resetQuantities();
    const auto reconcile = service();
    EXPECT_FALSE(reconcile->UpdateItemsQtys(demo, po_, Variant("1,2"), Variant("3,4"), Variant("0,0")));
    EXPECT_EQ(reconcile->Error()->Number(), kOutOfReach) << failure(*reconcile);
    EXPECT_EQ(reconcile->Error()->Description(), "no locale data");
    EXPECT_EQ(quantities(1), "0/0");
    EXPECT_TRUE(reconcile->UpdateItemsQtys(demo, po_, array(vtI4, {Variant(1)}), array(vtVariant, {Variant(3)}),
                                           array(vtVariant, {Variant(1)})))
        << failure(*reconcile);
    EXPECT_EQ(quantities(1), "3/1");
}

// Every member against users around the order: its purchaser, a peer whose privilege covers only their
// own orders, a user of another organization, a user without the privileges, and an approver ("bac").
TEST_P(ReconcileOrderTest, EveryMemberAsksWithTheOrdersOwner) {
    sql("INSERT INTO SysUser (LoginID, Name, HomeBorgID) VALUES ('nobody', 'No Privileges', ?)", {Variant(root_)});
    const std::int32_t bolt = orderOf(req_, bolt_);
    openReconciliation(bolt);
    auto abroad = signedIn(user("einkauf"), "EEEEEEEE-0000-0000-0000-000000000001");
    abroad->setBorgID(borg("Demonstration Europe"));
    struct User {
        const char* who;
        std::shared_ptr<IKxSession> session;
    };
    const User refused[] = {{"a peer at scope 0", signedIn(clerk_, "CCCCCCCC-0000-0000-0000-000000000001")},
                            {"another organization", abroad},
                            {"no privilege", signedIn(user("nobody"), "DDDDDDDD-0000-0000-0000-000000000001")},
                            {"an approver", signedIn(user("manager"), "BBBBBBBB-0000-0000-0000-000000000001")}};
    struct Member {
        const char* name;
        std::int32_t message;
        const char* location;
        std::function<bool(IReconcileOrder&, const std::shared_ptr<IKxSession>&)> call;
    };
    const Member members[] = {
        {"GetHeader", 10922, "ReconcileItems:GetHeader ReconcileItems:GetHeader",
         [&](IReconcileOrder& r, const auto& s) { return r.GetHeader(s, po_, ""); }},
        {"GetItems", 10923, "ReconcileItems::GetItems ReconcileItems::GetItems",
         [&](IReconcileOrder& r, const auto& s) { return r.GetItems(s, po_, 0); }},
        {"GetItemsRs", 10924, "ReconcileOrder::GetItemsRs ReconcileOrder::GetItemsRs",
         [&](IReconcileOrder& r, const auto& s) { return r.GetItemsRs(s, po_, 0) != nullptr; }},
        {"UpdateHeader", 10909, "ReconcileItems::UpdateHeader ReconcileOrder::AddItems",
         [&](IReconcileOrder& r, const auto& s) {
             r.ReconcileHeader()->LetProperty("POID", Variant(po_));
             r.ReconcileHeader()->LetProperty("POStatusID", Variant(1));
             r.ReconcileHeader()->LetProperty("SupplierNote", Variant("changed"));
             return r.UpdateHeader(s);
         }},
        {"UpdateItems", 10908, "ReconcileItems::UpdateItems ReconcileOrder::AddItems",
         [&](IReconcileOrder& r, const auto& s) {
             const auto line = item(po_, 1);
             line->LetProperty("ShippedQty", Variant(6));
             r.ReconcileItems()->Add(line, "");
             return r.UpdateItems(s);
         }},
        {"UpdateItemsQtys", 10910, "ReconcileOrder::UpdateItemsQtys ReconcileOrder::UpdateItemsQtys",
         [&](IReconcileOrder& r, const auto& s) {
             return r.UpdateItemsQtys(s, po_, Variant(1), Variant(2), Variant(1));
         }},
        {"AddItems", 10920, "ReconcileItems::AddItems ReconcileItems::AddItems",
         [&](IReconcileOrder& r, const auto& s) {
             const auto lines = make<IPOItems>("KxPO03.POItems");
             const auto line = make<IPOItem>("KxPO03.POItem");
             line->LetProperty("SupplierID", Variant(acme_));
             lines->Add(line, "");
             return r.AddItems(s, po_, 0, lines);
         }},
        {"Accept", 10919, "ReconcileOrder:Accept ReconcileOrder:Accept",
         [&](IReconcileOrder& r, const auto& s) { return r.Accept(s, po_); }},
        {"Delete", 10921, "ReconcileOrder:Delete ReconcileOrder:Delete",
         [&](IReconcileOrder& r, const auto& s) { return r.Delete(s, bolt); }},
    };
    const auto state = [&] {
        return quantities(1) + " " + value("SELECT POStatusID FROM PO WHERE POID = ?", {Variant(po_)}) + " " +
               value("SELECT COUNT(*) FROM POItem WHERE POID = ?", {Variant(po_)}) + " " +
               value("SELECT COUNT(*) FROM ReconcilePO WHERE POID IN (?, ?)", {Variant(po_), Variant(bolt)}) + " " +
               value("SELECT SupplierNote FROM ReconcilePO WHERE POID = ?", {Variant(po_)});
    };
    for (const Member& m : members) {
        const std::string before = state();
        for (const User& u : refused) {
            const auto reconcile = service();
            EXPECT_FALSE(m.call(*reconcile, u.session)) << m.name << ", " << u.who;
            EXPECT_FALSE(reconcile->Success()) << m.name << ", " << u.who;
            EXPECT_EQ(failure(*reconcile), std::to_string(m.message) + " at [" + m.location + "]")
                << m.name << ", " << u.who;
        }
        EXPECT_EQ(state(), before) << m.name << ": a refused call writes nothing";
        const auto reconcile = service();
        EXPECT_TRUE(m.call(*reconcile, demo)) << m.name << ", the purchaser: " << failure(*reconcile);
    }

    // The list asks "pop" for the organizations it shows, and at scope 0 shows the user's own orders
    // only: the peer's order beside the purchaser's.
    sql("UPDATE PO SET PurchaserID = ? WHERE POID = ?", {Variant(clerk_), Variant(bolt)});
    openReconciliation(bolt);
    const auto list = service();
    EXPECT_EQ(list->GetList(refused[2].session), nullptr);
    EXPECT_FALSE(list->Success());
    EXPECT_EQ(failure(*list), "10907 at [ReconcileOrder::GetList ReconcileOrder::GetList]");
    const auto listed = [&](const std::shared_ptr<IKxSession>& s) {
        std::vector<std::int32_t> orders;
        const auto rows = list->GetList(s);
        for (; rows && !rows->Eof(); rows->MoveNext()) orders.push_back(vb::CLng(rows->Collect(Variant("POID"))));
        std::sort(orders.begin(), orders.end());
        return orders;
    };
    EXPECT_EQ(listed(demo), (std::vector<std::int32_t>{std::min(po_, bolt), std::max(po_, bolt)}))
        << "scope 1: the organization's";
    EXPECT_EQ(listed(refused[0].session), std::vector<std::int32_t>{bolt}) << "scope 0: the peer's own";
}

// The scope reaches child organizations from 2 on; the settings' service user reads and accepts any
// organization's order; a security component that cannot answer is an error, never "not held".
TEST_P(ReconcileOrderTest, ScopesTheServiceUserAndAFailingSecurityComponent) {
    const std::int32_t europe = number("SELECT POID FROM PO WHERE PONum = 'DEMO-R1'");
    EXPECT_EQ(value("SELECT Value FROM AppIni WHERE AppName = 'Ordavia' AND Section = 'Reconciliation' AND "
                    "Name = 'ServiceUser'",
                    {}),
              "ordersvc");
    const auto batch = signedIn(user("ordersvc"), "99999999-0000-0000-0000-000000000001");
    for (std::int32_t order : {po_, europe}) {
        const auto reconcile = service();
        EXPECT_TRUE(reconcile->GetItems(batch, order, 0)) << failure(*reconcile);
        EXPECT_TRUE(reconcile->UpdateItemsQtys(batch, order, Variant(1), Variant(1), Variant(0)))
            << failure(*reconcile);
        EXPECT_TRUE(reconcile->Accept(batch, order)) << failure(*reconcile);
    }

    // Demo's scope 1 stops at its own organization; scope 2 reaches the child organization's order.
    const auto other = service();
    EXPECT_FALSE(other->GetHeader(demo, europe, ""));
    EXPECT_EQ(other->Error()->Number() - vbObjectError, 10922);
    Privileges(db().connectionString()).grant(demo_, root_, "pop", 2);
    EXPECT_TRUE(other->GetHeader(demo, europe, "")) << failure(*other);

    // No "poe": refused before the lists are looked at.
    Privileges(db().connectionString()).revoke(demo_, root_, "poe");
    EXPECT_FALSE(other->UpdateItemsQtys(demo, po_, Variant(), Variant(), Variant()));
    EXPECT_EQ(other->Error()->Number() - vbObjectError, 10910);

    const SecurityOutOfReach unreachable;
    const std::function<bool(IReconcileOrder&)> calls[] = {
        [&](IReconcileOrder& r) { return r.UpdateItemsQtys(demo, po_, Variant(1), Variant(1), Variant(0)); },
        [&](IReconcileOrder& r) { return r.GetHeader(demo, po_, ""); },
        [&](IReconcileOrder& r) { return r.Accept(demo, po_); },
        [&](IReconcileOrder& r) { return r.GetList(demo) != nullptr; },
    };
    for (const auto& call : calls) {
        const auto reconcile = service();
        EXPECT_FALSE(call(*reconcile));
        EXPECT_EQ(reconcile->Error()->Number(), kOutOfReach) << failure(*reconcile);
    }
}

// The quantity update asks the security component first, in its order of calls, then the order's scope.
TEST_P(ReconcileOrderTest, TheQuantityUpdateAsksInItsOrder) {
    const auto reconcile = service();
    PrivilegeQuestions questions;
    ASSERT_TRUE(reconcile->UpdateItemsQtys(demo, po_, Variant(1), Variant(1), Variant(0))) << failure(*reconcile);
    const std::vector<std::string> asked = questions.asked();
    ASSERT_GE(asked.size(), 4u);
    const std::vector<std::string> first(asked.begin(), asked.begin() + 4);
    EXPECT_EQ(first, (std::vector<std::string>{"ConnectionString", "BorgID " + std::to_string(root_),
                                               "SysUserID " + std::to_string(demo_), "HasPrivilege poe"}));
    EXPECT_NE(std::find(asked.begin() + 4, asked.end(), "GetPrivilegeScope poe"), asked.end())
        << "then the scope against the order's owner";
}

// A quantity update and an acceptance at once: the quantities are either in the accepted order or
// refused as coming too late, never stored beside an accepted reconciliation.
TEST_P(ReconcileOrderTest, AQuantityUpdateRacingAnAcceptance) {
    const auto other = signedIn(demo_, "AAAAAAAA-0000-0000-0000-0000000000A2");
    const auto update = service(), accept = service();
    bool updated = false, accepted = false;
    atOnce([&] { updated = update->UpdateItemsQtys(demo, po_, Variant(2), Variant(6), Variant(1)); },
           [&] { accepted = accept->Accept(other, po_); });
    const std::int32_t refusal = updated ? 0 : update->Error()->Number() - vbObjectError;
    EXPECT_TRUE(accepted);
    const std::string orderLine = value(
        "SELECT CAST(OrderQty AS INTEGER) || '/' || CAST(BackOrderQty AS INTEGER) FROM POItem WHERE POID = ? "
        "AND LineNum = 2",
        {Variant(po_)});
    if (updated) {
        EXPECT_EQ(orderLine, "6/1");
    } else {
        EXPECT_EQ(refusal, 10917);
        EXPECT_NE(orderLine, "6/1");
    }
}

// Acceptance takes into a dollar order only amounts in dollars: an alternate part in yen (stored before an
// alternate was held to the order's currency as it is added), or a response that prices a line in yen, is refused
// with the line and both currencies, and nothing is written. A yen alternate deleted from the reconciliation, a
// response in the order's currency in small letters, a yen response that gives no price, and currencies left
// empty are accepted: every line then in dollars, and the subtotal its lines' in one currency.
TEST_P(ReconcileOrderTest, AcceptanceTakesOnlyTheOrdersCurrency) {
    struct Case {
        const char* name;
        const char* response;       // the response's currency (nullptr: none)
        const char* prices;         // the response's prices of lines 1 and 2 ("" keeps the order's)
        const char* alternate;      // an alternate part at 37,500 in this currency (nullptr: none)
        bool alternateDeleted;      // the alternate deleted from the reconciliation again
        bool linesWithout;          // the order's lines name no currency
        const char* refusal;        // "": accepted
        std::int32_t subTotal = 0;  // in cents, once accepted
    } cases[] = {
        {"an alternate in yen", "USD", "", "JPY", false, false,
         "Line 3 of this reconciliation is in JPY, not in the order's currency, USD: it is not accepted into the "
         "order. Leave it out of the reconciliation, or have the supplier price it in the order's currency."},
        {"a response priced in yen", "JPY", "0 37500", nullptr, false, false,
         "Line 2 of this reconciliation is in JPY, not in the order's currency, USD: it is not accepted into the "
         "order. Leave it out of the reconciliation, or have the supplier price it in the order's currency."},
        {"the yen alternate deleted again", "USD", "", "JPY", true, false, "", 1150},
        {"a response in dollars, in small letters", "usd", "4.5 0.3", nullptr, false, false, "", 1200},
        {"a yen response that gives no price", "JPY", "0 0", nullptr, false, false, "", 1150},
        {"no currency named", nullptr, "", "", false, true, "", 3751150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::int32_t req = 0;
        const std::int32_t po = acmeOrder(demo_, req);
        openReconciliation(po);
        sql("UPDATE ReconcilePOItem SET ShippedQty = OrderQty WHERE POID = ?", {Variant(po)});
        sql("UPDATE ReconcilePO SET CurrencyCode = ? WHERE POID = ?",
            {c.response ? Variant(c.response) : Variant::null(), Variant(po)});
        if (*c.prices) {
            const std::string prices = c.prices;
            const std::size_t blank = prices.find(' ');
            for (const auto& [line, price] : {std::pair{1, prices.substr(0, blank)}, {2, prices.substr(blank + 1)}})
                sql("UPDATE ReconcilePOItem SET ActualPrice = CAST(? AS NUMERIC(19,4)) WHERE POID = ? AND LineNum = ?",
                    {Variant(price), Variant(po), Variant(line)});
        }
        if (c.linesWithout) sql("UPDATE POItem SET CurrencyCode = NULL WHERE POID = ?", {Variant(po)});
        if (c.alternate && *c.alternate) storedAlternate(po, c.alternate);
        if (c.alternate && !*c.alternate) {
            const auto add = service();
            ASSERT_TRUE(add->AddItems(demo, po, 0, alternates({c.alternate}))) << failure(*add);
        }
        if (c.alternateDeleted) {
            const auto edit = service();
            ASSERT_TRUE(edit->GetItems(demo, po, 3)) << failure(*edit);
            edit->ReconcileItems()->Item(Variant(1))->LetProperty("Deleted", Variant(true));
            ASSERT_TRUE(edit->UpdateItems(demo)) << failure(*edit);
        }
        const std::string before = storedOrder(po);
        const auto reconcile = service();
        const bool accepted = reconcile->Accept(demo, po);
        if (*c.refusal) {
            EXPECT_FALSE(accepted);
            EXPECT_EQ(reconcile->Error()->Number(), vbObjectError + 10929) << failure(*reconcile);
            EXPECT_EQ(reconcile->Error()->Description(), c.refusal);
            EXPECT_EQ(storedOrder(po), before) << "nothing written";
            continue;
        }
        ASSERT_TRUE(accepted) << failure(*reconcile) << " " << reconcile->Error()->Description();
        EXPECT_EQ(linesInAnotherCurrency(po), 0);
        EXPECT_EQ(number("SELECT CAST(SubTotal * 100 AS INTEGER) FROM PO WHERE POID = ?", {Variant(po)}), c.subTotal);
    }
}

// An alternate part is added in the order's currency, or in none (the order's), in any letter case; one offered
// in another currency is refused as it is added (10929, the line it would be and both currencies), with the
// alternates of the same call, and the order, its totals and its reconciliation stay as they were. An order that
// names no currency (lines made from requisition lines that named none) takes no alternate that names one.
TEST_P(ReconcileOrderTest, AnAlternateInAnotherCurrencyIsRefusedAsItIsAdded) {
    const auto everything = [&](std::int32_t po) {
        const std::string reconciled =
            "SELECT LineNum, ShippedQty FROM ReconcilePOItem WHERE POID = ? ORDER BY LineNum";
        return storedOrder(po) + stored(reconciled, {Variant(po)});
    };
    const struct Case {
        std::vector<const char*> currencies;  // the alternates of one call
        bool orderWithout;                    // the order and its lines name no currency
        const char* refusal;                  // "": added
    } cases[] = {
        {{"JPY"}, false, "Line 3 of this reconciliation is in JPY, not in the order's currency, USD"},
        {{"usd", "EUR"}, false, "Line 4 of this reconciliation is in EUR, not in the order's currency, USD"},
        {{"JPY"}, true, "Line 3 of this reconciliation is in JPY, not in the order's currency, none"},
        {{"usd", "", "USD"}, false, ""},
        {{""}, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.currencies.front()) + (c.orderWithout ? ", an order of none" : ""));
        std::int32_t req = 0;
        const std::int32_t po = acmeOrder(demo_, req);
        openReconciliation(po);
        if (c.orderWithout) {
            sql("UPDATE PO SET CurrencyCode = NULL WHERE POID = ?", {Variant(po)});
            sql("UPDATE POItem SET CurrencyCode = NULL WHERE POID = ?", {Variant(po)});
        }
        const std::string before = everything(po);
        const auto add = service();
        const bool added = add->AddItems(demo, po, 0, alternates(c.currencies));
        if (!*c.refusal) {
            EXPECT_TRUE(added) << failure(*add);
            EXPECT_EQ(number("SELECT COUNT(*) FROM POItem WHERE POID = ?", {Variant(po)}),
                      2 + static_cast<std::int32_t>(c.currencies.size()));
            continue;
        }
        EXPECT_FALSE(added);
        EXPECT_EQ(add->Error()->Number(), vbObjectError + 10929) << failure(*add);
        EXPECT_EQ(add->Error()->Description().rfind(c.refusal, 0), 0u) << add->Error()->Description();
        EXPECT_EQ(everything(po), before) << "nothing written";
    }
}

// The two ways a yen price used to be taken into a dollar order as dollars are refused, and the order, its lines
// and totals stay as they were: (a) the supplier's response in yen renamed dollars on the reconciliation's header
// (10930; the response keeps its currency, and a header that names it in small letters, or none, changes
// nothing); (b) an alternate part stored in yen renamed dollars on the order's line, its price left (10680).
// Acceptance stays refused after each.
TEST_P(ReconcileOrderTest, NeitherTheResponsesNorALinesCurrencyIsRenamed) {
    sql("UPDATE ReconcilePOItem SET ShippedQty = OrderQty WHERE POID = ?", {Variant(po_)});
    sql("UPDATE ReconcilePOItem SET ActualPrice = 37500 WHERE POID = ? AND LineNum = 1", {Variant(po_)});
    sql("UPDATE ReconcilePO SET CurrencyCode = 'JPY' WHERE POID = ?", {Variant(po_)});
    const auto refusedAcceptance = [&] {
        const auto reconcile = service();
        EXPECT_FALSE(reconcile->Accept(demo, po_));
        EXPECT_EQ(reconcile->Error()->Number(), vbObjectError + 10929) << failure(*reconcile);
    };
    const auto response = [&] { return value("SELECT CurrencyCode FROM ReconcilePO WHERE POID = ?", {Variant(po_)}); };
    const std::string before = storedOrder(po_);
    refusedAcceptance();
    const struct Header {
        const char* currency;
        bool taken;
    } headers[] = {{"USD", false}, {"EUR", false}, {"jpy", true}, {"", true}};
    for (const Header& h : headers) {
        SCOPED_TRACE(std::string("header '") + h.currency + "'");
        const auto header = service();
        ASSERT_TRUE(header->GetHeader(demo, po_, "")) << failure(*header);
        EXPECT_EQ(vb::CStr(header->ReconcileHeader()->Property("CurrencyCode")), "JPY");
        header->ReconcileHeader()->LetProperty("CurrencyCode", Variant(h.currency));
        header->ReconcileHeader()->LetProperty("SupplierNote", Variant("agreed"));
        EXPECT_EQ(header->UpdateHeader(demo), h.taken) << failure(*header);
        EXPECT_EQ(response(), "JPY");
        if (h.taken) continue;
        EXPECT_EQ(header->Error()->Number(), vbObjectError + 10930) << failure(*header);
        EXPECT_EQ(header->Error()->Description(),
                  "The supplier's response is in JPY, as the supplier sent it, and the reconciliation's header does "
                  "not change it to " +
                      std::string(h.currency) +
                      ". Have the supplier answer in the order's currency, or clear the prices the response gives "
                      "so that the order's stay.");
        EXPECT_EQ(value("SELECT COUNT(*) FROM ReconcilePO WHERE POID = ? AND SupplierNote = 'agreed'", {Variant(po_)}),
                  "0");
    }
    refusedAcceptance();
    EXPECT_EQ(storedOrder(po_), before);

    // (b): the response in dollars, an alternate of 3 desks at 37,500 yen stored on the order.
    sql("UPDATE ReconcilePO SET CurrencyCode = 'USD' WHERE POID = ?", {Variant(po_)});
    sql("UPDATE ReconcilePOItem SET ActualPrice = 0 WHERE POID = ?", {Variant(po_)});
    storedAlternate(po_, "JPY");
    const std::string withAlternate = storedOrder(po_);
    refusedAcceptance();
    const auto order = make<IPurchaseOrder>("KxPO03.PurchaseOrder");
    ASSERT_TRUE(order->GetItems(demo, po_, 3)) << failure(*order);
    order->Items()->Item(Variant(1))->LetProperty("CurrencyCode", Variant("USD"));
    EXPECT_FALSE(order->UpdateItems(demo, po_));
    EXPECT_EQ(order->Error()->Number(), vbObjectError + 10680) << failure(*order);
    refusedAcceptance();
    EXPECT_EQ(storedOrder(po_), withAlternate);

    // A response that names no currency shows the order's on its header, which a save names back.
    sql("UPDATE ReconcilePO SET CurrencyCode = NULL WHERE POID = ?", {Variant(po_)});
    const auto header = service();
    ASSERT_TRUE(header->GetHeader(demo, po_, "")) << failure(*header);
    EXPECT_TRUE(header->UpdateHeader(demo)) << failure(*header);
    EXPECT_EQ(response(), "");
}

// An alternate in yen added while another session accepts: refused either way, by its currency or by the
// acceptance that came first, never a yen line in the accepted order.
TEST_P(ReconcileOrderTest, AnAlternateRacingAnAcceptance) {
    const auto other = signedIn(demo_, "AAAAAAAA-0000-0000-0000-0000000000A2");
    const auto add = service(), accept = service();
    std::int32_t added = 0, accepted = 0;
    const auto outcome = [](IReconcileOrder& reconcile, bool done) {
        return done ? 0 : reconcile.Error()->Number() - vbObjectError;
    };
    atOnce([&] { added = outcome(*add, add->AddItems(demo, po_, 0, alternates({"JPY"}))); },
           [&] { accepted = outcome(*accept, accept->Accept(other, po_)); });
    EXPECT_TRUE((added == 10929 || added == 10917) && accepted == 0) << added << " " << accepted;
    EXPECT_EQ(linesInAnotherCurrency(po_), 0);
}

}  // namespace

KX_INSTANTIATE_ENGINE_TESTS(ReconcileOrderTest);

}  // namespace kx::test
