#include <gtest/gtest.h>

#include "Platform/com/SafeArray.h"
#include "Platform/com/Vb.h"
#include "Server/KxUtility/Util.h"
#include "Testing/RaisedError.h"
#include "Testing/TestSession.h"

namespace kx {
using namespace kx::utility;
namespace {

using test::raisedError;

TEST(Util, OracleTestAndProviderTexts) {
    const struct {
        const char* text;
        bool oracle;
    } connections[] = {
        {"Provider=MERANT;Data Source=ORACLE8;User ID=x", true},
        {"data source=oracle 8 ;", true},
        {"Provider=OraOLEDB;Data Source=Oracle 9", false},
        {"", false},
        {"Provider=SQLite;Data Source=data/ordavia.db", false},
        {"Data Source=Zürich oracle 8", true},
        {"Data Source=Zürich Oracle 9", false},
        {"Data Source=OORACLE8", true},
        {"Data Source=ORACLORACLE8", true},
        {"Data Source=xoRaCl e 8", true},
        {"Data Source=ORACLE", false},
        {"Data Source=ORACLE 7 8", false},
    };
    // Each asked twice in a row, and the list twice: the thread's last answer is kept for its string only.
    for (int round = 0; round < 2; ++round)
        for (const auto& c : connections)
            for (int asked = 0; asked < 2; ++asked) EXPECT_EQ(Util::IsOracle(c.text), c.oracle) << c.text;

    const struct {
        const char* text;
        const char* cleaned;
    } texts[] = {
        {"[MERANT][Oracle 8 driver]ORA-00001: unique constraint violated\nstatement", "unique constraint violated"},
        {"a: b\nc", "a: b\nc"},                            // not the provider's text
        {"merant: b\nc", "merant: b\nc"},                  // the mark is compared with case
        {"MERANT: no line feed", "MERANT: no line feed"},  // cannot be cut: kept whole
        {"MERANT\nlate: colon", "MERANT\nlate: colon"},    // line feed before the colon: kept whole
        {"MERANT: \nx", ""},
    };
    for (const auto& t : texts) EXPECT_EQ(Util::CleanProviderError(t.text), t.cleaned) << t.text;

    EXPECT_EQ(Util::MaxLong(1, 0), 1);
    EXPECT_EQ(Util::MaxLong(0, 5), 5);
    EXPECT_EQ(Util::MaxLong(-3, -3), -3);
}

TEST(Util, VariantTypesMapToAdoTypes) {
    Variant text("abc"), holder(Decimal::fromInt64(3));
    const struct {
        const char* name;
        Variant value;
        std::int32_t ado;
    } cases[] = {
        {"string", Variant("x"), 202},
        {"long", Variant(7), 3},
        {"boolean", Variant(true), 11},
        {"integer", Variant(short{7}), 2},
        {"currency", Variant(Currency{10000}), 6},
        {"date", Variant(Date{1}), 135},
        {"single", Variant(1.5f), 4},
        {"double", Variant(1.5), 5},
        {"decimal", Variant(Decimal::fromInt64(1)), 14},
        {"byte", Variant(static_cast<unsigned char>(1)), 17},
        {"null", Variant::null(), 0},
        {"empty", Variant(), 0},
        {"object", Variant::nothing(), 9},
        {"error value", Variant::error(5), 10},
        {"array of variants", Variant(SafeArray::ofVariants({Variant(1)})), 0},
        {"array of longs", Variant(SafeArray(vtI4, {{0, 2}})), 0},
        {"array without element type", Variant(SafeArray(vtEmpty, {{0, 0}})), 8192},
        {"string by reference", Variant::byRef(text, vtString), 202},
        {"variant by reference", Variant::byRef(holder), 14},
    };
    for (const auto& c : cases) EXPECT_EQ(Util::VarTypeToAdo(c.value), c.ado) << c.name;
}

TEST(Util, NullSafeConversions) {
    EXPECT_EQ(Util::NullToLong(Variant::null()), 0);
    EXPECT_EQ(Util::NullToLong(Variant()), 0);
    EXPECT_EQ(Util::NullToLong(Variant(2.5)), 2);
    EXPECT_EQ(Util::NullToLong(Variant(3.5)), 4);
    EXPECT_EQ(Util::NullToLong(Variant("57")), 57);
    EXPECT_EQ(Util::NullToInteger(Variant::null()), 0);
    EXPECT_EQ(Util::NullToInteger(Variant()), 0);
    EXPECT_EQ(Util::NullToInteger(Variant("12")), 12);
    EXPECT_FALSE(Util::NullToBoolean(Variant::null()));
    EXPECT_FALSE(Util::NullToBoolean(Variant()));
    EXPECT_FALSE(Util::NullToBoolean(Variant("0")));
    EXPECT_FALSE(Util::NullToBoolean(Variant(false)));
    EXPECT_TRUE(Util::NullToBoolean(Variant(-1)));
    EXPECT_TRUE(Util::NullToBoolean(Variant(5)));
    EXPECT_TRUE(Util::NullToBoolean(Variant("1")));
    EXPECT_EQ(Util::NullToDate(Variant::null()).value, 0);
    EXPECT_EQ(Util::NullToDate(Variant()).value, 0);
    EXPECT_EQ(Util::NullToDouble(Variant::null()), 0);
    EXPECT_EQ(Util::NullToSingle(Variant::null()), 0);
    EXPECT_EQ(Util::NullToCurrency(Variant::null()).scaled, 0);
    EXPECT_EQ(Util::NullToCurrency(Variant(1.23456)).scaled, 12346);
    const Variant zero = Util::NullToDecimal(Variant::null());
    EXPECT_EQ(zero.vt(), vtDecimal);
    EXPECT_TRUE(zero.rawDecimal().isZero());

    // A failed conversion reaches the caller unchanged, with the runtime's number and text.
    const struct {
        const char* name;
        std::function<void()> call;
        std::int32_t number;
    } failures[] = {
        {"long of empty text", [] { Util::NullToLong(Variant("")); }, 13},
        {"long beyond 32 bits", [] { Util::NullToLong(Variant(2147483648.0)); }, 6},
        {"integer beyond 16 bits", [] { Util::NullToInteger(Variant(40000)); }, 6},
        {"currency of empty text", [] { Util::NullToCurrency(Variant("")); }, 13},
        {"date of empty text", [] { Util::NullToDate(Variant("")); }, 13},
        {"boolean of empty text", [] { Util::NullToBoolean(Variant("")); }, 13},
        {"boolean of letters", [] { Util::NullToBoolean(Variant("yes")); }, 13},
    };
    for (const auto& f : failures) EXPECT_EQ(raisedError(f.call), f.number) << f.name;
    try {
        Util::NullToLong(Variant("x"));
    } catch (const ComError& e) {
        EXPECT_EQ(e.description(), "Type mismatch");
    }
}

TEST(Util, LanguageServerProgIds) {
    EXPECT_EQ(Util::BuildLangResourceProgID(std::make_shared<test::TestSession>("en", "US")),
              "KxOvLang_en_US03.Resource");
    EXPECT_EQ(Util::BuildLangResourceProgID(std::make_shared<test::TestSession>("", "")), "KxOvLang__03.Resource");
    EXPECT_EQ(Util::BuildLangResourceProgID(nullptr), "");
}

}  // namespace
}  // namespace kx
