// UICom's option lists and bill-to and ship-to records, called by name as a page calls them: the
// option texts over rows a list procedure is made to return, the entry marked, data escaped for the
// page; the one-row records with their columns, the id without a row and long values.
#include <gtest/gtest.h>

#include <optional>

#include "Platform/ado/Field.h"
#include "Platform/ado/Fields.h"
#include "Platform/ado/Recordset.h"
#include "Server/KxUI/UICom.h"
#include "Testing/FacadeTesting.h"
#include "Testing/FakeLocalisation.h"
#include "Testing/ProcedureDoubles.h"
#include "Testing/ProductTesting.h"

namespace kx::test {
namespace {

// Checks UICom's option texts and point records by comparing what a page would receive, character
// by character where it matters. SetUp puts the demonstration user into a session, which then goes
// first into the calls on the facade. The option members answer True or False and write their HTML
// into a by-reference parameter; tests that must tell a replaced value from an untouched one start
// it at "page". Bill-to and ship-to records come back as recordsets, nullptr on failure, and
// columnsOf flattens one into a single comparable string. The facade's Error is read right after
// the call it belongs to.
class UIComOptionsTest : public ProductTest {
protected:
    void SetUp() override {
        ProductTest::SetUp();
        // The base SetUp may skip the test; going on would run the queries below without a usable
        // database.
        if (IsSkipped()) return;
        user = session();
        user->setUserID(number("SELECT SysUserID FROM SysUser WHERE LoginID = 'demo'"));
        user->setBorgID(number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Organization'"));
        user->setLanguageCode("en");
    }
    std::shared_ptr<IKxSession> user;
};

// The procedure answers these rows, in this order.
ReplacedProcedure answering(const std::string& procedure, const std::string& rows) {
    // The lambda takes its own copy of rows, because it runs later, when the procedure is called,
    // and the caller's string may be gone by then.
    return ReplacedProcedure(procedure, [rows](ado::ProcedureCall& call) { call.returnRows(rows); });
}

// Each case swaps the list procedure for fixed rows, so the whole option text can be compared:
// order, quoting, escaping and the Selected mark. A text that nearly matches, such as "eur" or
// "EUR ", must mark nothing.
TEST_P(UIComOptionsTest, OptionTextsMarkTheEntryTheyAreGiven) {
    const std::string dollarsAndEuros =
        "SELECT 'USD' AS CurrencyCode, 'US Dollar' AS CurrencyName UNION ALL SELECT 'EUR', 'Euro'";
    // The unmarked forms; usd + eur is therefore what a case expects when the selection matches no
    // row.
    const std::string usd = "<OPTION VALUE=\"USD\">USD-US Dollar</OPTION>";
    const std::string eur = "<OPTION VALUE=\"EUR\">EUR-Euro</OPTION>";
    // The first name carries a quote, angle brackets and an ampersand, the characters that would
    // break the attribute or the markup if they went out raw. Its id 7 never appears in the
    // expected text, since the name serves as the value.
    const std::string makers = "SELECT 7 AS MfrID, 'Acme \"Best\" <Chairs> & Co' AS Name UNION ALL SELECT 8, 'Nordic'";
    // EA comes twice, once with a Null description. The Null gives "EA-" with nothing after the
    // dash, and marking does not stop at the first match: both EA rows come out Selected.
    const std::string units =
        "SELECT 'EA' AS UOMID, NULL AS VelmoraDesc UNION ALL SELECT 'EA', 'Each' UNION ALL SELECT 'BOX', 'Box'";
    // A row with id 0 shows what an omitted supplier means: it counts as 0 and marks "Zero",
    // whereas an omitted currency marks nothing.
    const std::string suppliers = "SELECT 0 AS SupplierID, 'Zero' AS Name UNION ALL SELECT 5, 'Five'";
    struct Case {
        const char* label;
        const char* member;
        const char* procedure;
        std::string rows;
        Variant selected;  // missing: the page names none
        std::string text;
    } cases[] = {
        {"the example", "GetCurrencyList2", "Currency_Lst", dollarsAndEuros, Variant("EUR"),
         usd + "<OPTION Selected VALUE=\"EUR\">EUR-Euro</OPTION>"},
        {"unquoted", "GetCurrencyListByBorg", "Currency_Lst_BORG", dollarsAndEuros, Variant("EUR"),
         "<OPTION VALUE=USD>USD-US Dollar</OPTION><OPTION Selected VALUE=EUR>EUR-Euro</OPTION>"},
        {"lower case", "GetCurrencyList2", "Currency_Lst", dollarsAndEuros, Variant("eur"), usd + eur},
        {"leading blank", "GetCurrencyList2", "Currency_Lst", dollarsAndEuros, Variant(" EUR"), usd + eur},
        {"trailing blank", "GetCurrencyList2", "Currency_Lst", dollarsAndEuros, Variant("EUR "), usd + eur},
        {"none named", "GetCurrencyList2", "Currency_Lst", dollarsAndEuros, Variant::missing(), usd + eur},
        {"maker by id; its name is the value, escaped", "GetMfrList2", "Mfr_Lst", makers, Variant("8"),
         "<OPTION VALUE=\"Acme &quot;Best&quot; &lt;Chairs&gt; &amp; Co\">Acme &quot;Best&quot; &lt;Chairs&gt; "
         "&amp; Co</OPTION><OPTION Selected VALUE=\"Nordic\">Nordic</OPTION>"},
        {"maker by its raw name", "GetMfrList2", "Mfr_Lst", makers, Variant("Acme \"Best\" <Chairs> & Co"),
         "<OPTION Selected VALUE=\"Acme &quot;Best&quot; &lt;Chairs&gt; &amp; Co\">Acme &quot;Best&quot; "
         "&lt;Chairs&gt; &amp; Co</OPTION><OPTION VALUE=\"Nordic\">Nordic</OPTION>"},
        {"a Null text; two rows selected", "GetUOMList2", "UOM_Lst_Active", units, Variant("EA"),
         "<OPTION Selected VALUE=\"EA\">EA-</OPTION><OPTION Selected VALUE=\"EA\">EA-Each</OPTION>"
         "<OPTION VALUE=\"BOX\">BOX-Box</OPTION>"},
        {"supplier 0 when none is named", "GetSupplierList2", "Cat_BorgAccount_Sel_BorgID_Spl", suppliers,
         Variant::missing(), "<OPTION Selected VALUE=0>Zero</OPTION><OPTION VALUE=5>Five</OPTION>"},
        {"supplier by number", "GetSupplierList2", "Cat_BorgAccount_Sel_BorgID_Spl", suppliers, Variant(5),
         "<OPTION VALUE=0>Zero</OPTION><OPTION Selected VALUE=5>Five</OPTION>"},
        {"an empty list", "GetMfrList2", "Mfr_Lst", "SELECT MfrID, Name FROM Mfr WHERE MfrID < 0", Variant("8"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Held in a local of the loop body, so the replacement covers the call below and belongs
        // to this case alone.
        const auto replaced = answering(c.procedure, c.rows);
        const auto com = facade<ui::UICom>("KxUI03.UICom");
        // Starts as "page" so that the empty list proves something: the call must succeed and
        // overwrite the value with an empty text, not just leave it.
        Variant text("page");
        VariantList args{Variant(user), Variant::byRef(text)};
        // For an unnamed selection the argument is left off altogether, so the member is called
        // with two arguments and its own default applies.
        if (!c.selected.isMissing()) args.push_back(c.selected);
        EXPECT_TRUE(vb::CBool(call(com, c.member, args)));
        EXPECT_EQ(vb::CStr(text), c.text);
        EXPECT_EQ(recorded(com->Error()), "0 at [] ");
    }
}

// Runs on the seeded tree without replacing a procedure. The id is compared as text, not as a
// number: were it 1, then "1" would be marked but "01" and " 1" would not, though all three have
// the same numeric value.
TEST_P(UIComOptionsTest, CommoditiesAreSelectedByTheExactTextOfTheirId) {
    // The top level is the tree's root, whose id is also the unknown commodity's.
    const std::string id = std::to_string(number("SELECT CommodityID FROM Commodity WHERE LNum = 1"));
    struct Case {
        std::string selected;
        bool marked;
    } cases[] = {{id, true}, {"0" + id, false}, {" " + id, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        const auto com = facade<ui::UICom>("KxUI03.UICom");
        Variant text;
        EXPECT_TRUE(
            vb::CBool(call(com, "GetCommodityList2", {Variant(user), Variant::byRef(text), Variant(c.selected)})));
        const std::string options = vb::CStr(text);
        // Equality on the whole text also proves that the list holds one option, the root, and
        // nothing below it.
        EXPECT_EQ(options, std::string(c.marked ? "<OPTION Selected VALUE=\"" : "<OPTION VALUE=\"") + id +
                               "\">All commodities</OPTION>");
    }
}

// Covers three ways to fail: a list that is refused for having no rows, a row whose id cannot be
// converted, and a procedure that raises an error. In all three the answer is False and the
// parameter still holds "page", so no partly built text reaches the page.
TEST_P(UIComOptionsTest, AFailedOptionListLeavesThePagesValue) {
    struct Case {
        const char* label;
        const char* member;
        const char* procedure;
        std::string rows;  // empty: the procedure fails
        Variant selected;
        std::string error;  // a prefix of what Error records
    } cases[] = {
        {"no currencies for the organization", "GetCurrencyListByBorg", "Currency_Lst_BORG",
         "SELECT CurrencyCode, CurrencyName FROM CurrencyCodes WHERE CurrencyCode = 'none'", Variant("EUR"),
         "-2147211304 at [UICom::GetCurrencyListByBorg Currency::GetListByBorg ] Currency exchange rates"},
        {"a supplier id that is no number", "GetSupplierList2", "Cat_BorgAccount_Sel_BorgID_Spl",
         "SELECT 'abc' AS SupplierID, 'Letters' AS Name", Variant(0), "13 at [UICom::GetSupplierList2 ] Type mismatch"},
        {"a failing list", "GetCurrencyList2", "Currency_Lst", "", Variant("EUR"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Optional because the two branches build the replacement from different lambdas, yet it
        // has to outlive the if and stay in place until the checks are done.
        std::optional<ReplacedProcedure> replaced;
        if (c.rows.empty())
            replaced.emplace(c.procedure,
                             [](ado::ProcedureCall&) { raiseError(vbErrInvalidCall, "test", "the list failed"); });
        else replaced.emplace(c.procedure, [rows = c.rows](ado::ProcedureCall& call) { call.returnRows(rows); });
        const auto com = facade<ui::UICom>("KxUI03.UICom");
        Variant text("page");
        EXPECT_FALSE(vb::CBool(call(com, c.member, {Variant(user), Variant::byRef(text), c.selected})));
        EXPECT_EQ(vb::CStr(text), "page");
        const std::string error = recorded(com->Error());
        // Only as many characters as the expected prefix are compared. The failing list expects
        // "", which matches anything, so for that case the two checks below carry the proof.
        EXPECT_EQ(error.substr(0, c.error.size()), c.error) << error;
        EXPECT_NE(com->Error()->Number(), 0);
        // Finding the text at position 0 means the location starts with it; the closing blank ends
        // the member's name, so a longer name with the same beginning would not pass.
        EXPECT_EQ(com->Error()->Location().rfind(std::string("UICom::") + c.member + " ", 0), 0u);
    }
}

// A list whose business object can make no error object fails (91) and leaves the page's value, also
// between lists that could.
TEST_P(UIComOptionsTest, AListWithoutAnErrorObjectFailsWithObjectNotSet) {
    // One facade serves all three rounds on purpose: the last round shows that the failure in the
    // middle leaves nothing behind that spoils later calls.
    const auto com = facade<ui::UICom>("KxUI03.UICom");
    for (const bool errorClassGone : {false, true, false}) {
        SCOPED_TRACE(errorClassGone ? "the error class gone" : "the error class there");
        // Gives "1; options" or "0; page". Whatever differs from "page" counts as options, as the
        // exact text is checked elsewhere.
        const auto list = [&] {
            Variant text("page");
            const bool listed = vb::CBool(call(com, "GetCurrencyList2", {Variant(user), Variant::byRef(text)}));
            return std::to_string(listed) + "; " + (vb::CStr(text) == "page" ? "page" : "options");
        };
        if (!errorClassGone) {
            EXPECT_EQ(list(), "1; options");
            continue;
        }
        // Lives until the end of this round, so the class is back for the next one; the facade
        // itself was made while the class was still there.
        const ScopedClass noErrors = unavailable("KxUtility03.KxError");
        EXPECT_EQ(list(), "0; page");
        EXPECT_EQ(com->Error()->Number(), vbErrObjectNotSet);
        EXPECT_EQ(com->Error()->Location().rfind("UICom::GetCurrencyList2 ", 0), 0u);
    }
}

// The record as a page reads it without moving: "<column>=<value>" in column order.
std::string columnsOf(const std::shared_ptr<ado::Recordset>& record) {
    std::string out;
    const auto fields = record->Fields();
    for (std::int32_t i = 0; i < fields->Count(); ++i) {
        // Reads from the row the record already stands on; a move here would hide a record handed
        // over without a current row.
        const Variant value = record->fieldValue(static_cast<std::size_t>(i));
        out += (i ? "|" : "") + fields->Item(Variant(i))->Name() + "=" + vb::CStr(value);
    }
    return out;
}

TEST_P(UIComOptionsTest, PointRecordsShowOneAddedRow) {
    const FakeLocalisation localisation;
    const std::int32_t billTo = number("SELECT MIN(BillToID) FROM BillTo");
    const std::int32_t shipTo = number("SELECT MIN(ShipToID) FROM ShipTo");
    const auto com = facade<ui::UICom>("KxUI03.UICom");
    Variant custom;

    const auto bill = com->GetBillToData(user, billTo, custom);
    ASSERT_NE(bill, nullptr) << recorded(com->Error());
    // Every address line ends in a line break, the last one too, and an empty fax still keeps its
    // column.
    EXPECT_EQ(columnsOf(bill), "BillToID=" + std::to_string(billTo) +
                                   "|DisplayBillToAddress=500 Fifth Avenue\r\nNew York\r\nNY\r\n10110\r\nUS\r\n"
                                   "|BillToContactName=Accounts Payable|BillToTelephone=+1 212 555 0100"
                                   "|BillToEmail=ap@example.com|BillToFax=|BillToContactLocation=Floor 12");
    EXPECT_EQ(bill->EditMode(), ado::adEditAdd);  // added, not saved
    EXPECT_EQ(bill->Fields()->Item(Variant("BillToID"))->Type(), ado::adDouble);
    // The width is 80 although the address has only 14 characters, so a short value does not
    // narrow the column.
    EXPECT_EQ(bill->Fields()->Item(Variant("BillToEmail"))->DefinedSize(), 80);

    struct Case {
        std::int32_t allTaxable;  // -1: Null
        const char* taxable;
    } cases[] = {{0, "False"}, {1, "True"}, {7, "True"}, {-1, "False"}};
    // The same facade rereads the row after each update, so an answer kept from an earlier round
    // would fail. 0 and Null give False; any other number tried, 7 as well as 1, gives True.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.allTaxable);
        if (c.allTaxable < 0) sql("UPDATE ShipTo SET AllTaxable = NULL WHERE ShipToID = ?", {Variant(shipTo)});
        else sql("UPDATE ShipTo SET AllTaxable = ? WHERE ShipToID = ?", {Variant(c.allTaxable), Variant(shipTo)});
        const auto ship = com->GetShipToData(user, shipTo, custom);
        ASSERT_NE(ship, nullptr) << recorded(com->Error());
        const std::string columns = columnsOf(ship);
        EXPECT_EQ(columns.substr(0, columns.find('|')), "ShipToID=" + std::to_string(shipTo));
        // Taxable is taken as whatever follows the last separator, which also fixes it as the
        // final column.
        EXPECT_EQ(columns.substr(columns.rfind('|') + 1), std::string("Taxable=") + c.taxable);
    }
}

TEST_P(UIComOptionsTest, PointRecordsRefuseAnIdWithoutARowAndKeepLongValues) {
    const FakeLocalisation localisation;
    const std::int32_t billTo = number("SELECT MIN(BillToID) FROM BillTo");
    const auto com = facade<ui::UICom>("KxUI03.UICom");
    Variant custom;
    EXPECT_EQ(com->GetBillToData(user, 999999, custom), nullptr);
    EXPECT_EQ(com->Error()->Number(), 5);
    EXPECT_EQ(com->Error()->Location().rfind("UICom::GetBillToData ", 0), 0u) << com->Error()->Location();
    EXPECT_EQ(com->GetShipToData(user, 999999, custom), nullptr);
    // Both refusals go through one facade, so this also shows that the second call's location
    // replaced the first's.
    EXPECT_EQ(com->Error()->Location().rfind("UICom::GetShipToData ", 0), 0u) << com->Error()->Location();

    // A long e-mail address is shown whole, its column as wide as the value.
    const std::string mail = std::string(78, 'm') + "@example.com";  // 90 characters: its column holds 100
    sql("UPDATE Contact SET Email = ? WHERE ContactName = 'Accounts Payable'", {Variant(mail)});
    const auto bill = com->GetBillToData(user, billTo, custom);
    ASSERT_NE(bill, nullptr) << recorded(com->Error());
    EXPECT_EQ(vb::CStr(bill->Collect(Variant("BillToEmail"))), mail);
    // 78 + 12 characters make 90, which exceeds the 80 seen for a short address: the column grows
    // with the value instead of cutting it.
    EXPECT_EQ(bill->Fields()->Item(Variant("BillToEmail"))->DefinedSize(), static_cast<std::int32_t>(mail.size()));
}

// With all five parts Null the address must be "", not a run of the line breaks that otherwise
// follow each part.
TEST_P(UIComOptionsTest, APointWithoutAnyAddressLineShowsTheEmptyText) {
    const FakeLocalisation localisation;
    sql("UPDATE Address SET Address1 = NULL, City = NULL, StateOrProvince = NULL, PostalCode = NULL, "
        "CountryCode = NULL WHERE Address1 = '500 Fifth Avenue'");
    const std::int32_t billTo = number("SELECT MIN(BillToID) FROM BillTo");
    const auto com = facade<ui::UICom>("KxUI03.UICom");
    Variant custom;
    const auto bill = com->GetBillToData(user, billTo, custom);
    ASSERT_NE(bill, nullptr) << recorded(com->Error());
    EXPECT_EQ(vb::CStr(bill->Collect(Variant("DisplayBillToAddress"))), "");
}

// TEST_P only describes the tests; without this instantiation none of them would run against an
// engine.
KX_INSTANTIATE_ENGINE_TESTS(UIComOptionsTest);

}  // namespace
}  // namespace kx::test
