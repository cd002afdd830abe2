// The ERP error object: texts by number from the localizer, places filled from the values in one
// pass, the message line, and what creation does without a localizer.
#include <gtest/gtest.h>

#include "Platform/com/SafeArray.h"
#include "Testing/ErpTesting.h"
#include "Testing/ScopedClass.h"

namespace kx::erpassist::test {
namespace {

// The list's order gives the places: its first item fills &1, its second &2.
Variant values(const VariantList& items) { return Variant(SafeArray::ofVariants(items)); }

std::shared_ptr<IERPError> error() { return create<IERPError>("ErpAssist03.SuppERPError"); }

// Places are judged against the number of values set. With twelve, &12 is a place of its own; with
// two, it reads as &1 followed by a literal 2, so X gives X2. A place written inside a value must
// come out verbatim: rescanning the result until no place remained would never end when &1 is
// filled with "&1".
TEST(SuppERPError, PlacesAreFilledOnceFromTheHighestNumberDown) {
    VariantList twelve;
    for (int i = 1; i <= 12; ++i) twelve.emplace_back("p" + std::to_string(i));
    struct Case {
        const char* name;
        const char* text;
        VariantList parms;
        const char* expected;
    } cases[] = {
        {"places out of order, one twice", "&2 before &1 and &1", {Variant("X"), Variant("Y")}, "Y before X and X"},
        {"twelve values fill &12", "[&12] [&1]", twelve, "[p12] [p1]"},
        {"two values read &12 as &1 and 2", "[&12]", {Variant("X"), Variant("Y")}, "[X2]"},
        {"a place without a value stays", "&1 &2 &3", {Variant("X"), Variant("Y")}, "X Y &3"},
        {"a value holding its own place", "&1 and &2", {Variant("&1"), Variant("&1&2")}, "&1 and &1&2"},
        {"&0 and &01 are no places", "&0 &01 &&1", {Variant("X")}, "&0 &01 &X"},
        {"Null leaves its place empty", "[&1][&2]", {Variant::null(), Variant(7)}, "[][7]"},
    };
    for (const Case& c : cases) {
        // A new object for each case keeps the values of one case from filling the text of the
        // next.
        auto e = error();
        e->setErrorDescription(Variant(c.text));
        e->SetParms(values(c.parms));
        EXPECT_EQ(vb::CStr(e->ErrorDescription()), c.expected) << c.name;
    }
}

// The type of the Variant decides what setErrorDescription does: a string replaces the text and
// leaves 7 in place, while a number becomes the error number and brings its own text.
TEST(SuppERPError, ANumberLoadsItsTextAndAStringKeepsTheNumber) {
    auto e = error();
    e->setErrorNumber(7);
    e->setErrorDescription(Variant("Plain text &1"));
    EXPECT_EQ(e->ErrorNumber(), 7);
    EXPECT_EQ(vb::CStr(e->ErrorDescription()), "Plain text &1");  // no values set: unchanged
    e->setErrorDescription(Variant(50103));
    EXPECT_EQ(e->ErrorNumber(), 50103);
    // The text has one place for two values, so "extra" is dropped without an error. The next
    // SetParms still finds a place to fill, so filling must not overwrite the loaded text.
    e->SetParms(values({Variant(-2147217900), Variant("extra")}));
    EXPECT_EQ(vb::CStr(e->ErrorDescription()), "Error -2147217900 while listing the tables of the database.");
    e->SetParms(values({Variant(5)}));  // a second SetParms replaces the whole array
    EXPECT_EQ(vb::CStr(e->ErrorDescription()), "Error 5 while listing the tables of the database.");
}

TEST(SuppERPError, TheMessageLineNamesObjectMethodAndNumber) {
    auto e = error();
    e->setObjectName("SuppERPDataFields");
    e->setErrorDescription(Variant(50102));
    // Here 50104 is only the value for the first place; the line's own number stays 50102.
    e->SetParms(values({Variant(50104), Variant("Req")}));
    EXPECT_EQ(e->FormattedMessage(),
              "SuppERPDataFields Error 50102: Error 50104 while reading the fields of table Req.");
    // Until a method is set, the line leaves out the "!" as well as the name.
    e->setObjectMethod("ERPDataFields_Refresh");
    EXPECT_EQ(e->FormattedMessage(),
              "SuppERPDataFields!ERPDataFields_Refresh Error 50102: "
              "Error 50104 while reading the fields of table Req.");
    // By name, as a gateway calls it through the class's own interface.
    VariantList none;
    EXPECT_EQ(vb::CStr(e->invoke("ERPError_FormattedMessage", InvokeKind::Method, none)), e->FormattedMessage());
}

TEST(SuppERPError, CreationNeedsTheLocalizer) {
    {
        // A factory that hands back a null object counts as a missing localizer and gives 50109.
        kx::test::ScopedClass none("ErpMsg409.Localizer", [] { return ObjectPtr(); });
        EXPECT_EQ(raised([] { error(); }),
                  "50109 SuppERPError!Class_Initialize: Error loading error message resource file.");
    }
    {
        // An error raised by the factory itself passes through with its own number and source, not
        // turned into 50109.
        kx::test::ScopedClass failing("ErpMsg409.Localizer",
                                      []() -> ObjectPtr { raiseError(429, "ErpMsg409", "gone"); });
        EXPECT_EQ(raised([] { error(); }), "429 ErpMsg409: gone");
    }
    // Both replacements ended with their blocks, so creation works again and raised returns an
    // empty string.
    EXPECT_EQ(raised([] { error(); }), "");
}

}  // namespace
}  // namespace kx::erpassist::test
