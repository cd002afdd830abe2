// Tolerance's limits: unit-price limits held as Currency through a Single, quantity limits as
// Decimals; and POStatus's lookup by standard code with its unshown flags.
#include <gtest/gtest.h>

#include "Platform/com/VarType.h"
#include "Platform/com/Vb.h"
#include "Server/References/KxCom03Reference.h"
#include "Testing/ProductTesting.h"
#include "Testing/RaisedError.h"

namespace kx::test {
namespace {

class ToleranceTest : public ProductTest {
protected:
    std::shared_ptr<ITolerance> loaded(std::int32_t id) {
        auto tolerance = make<ITolerance>("KxCom03.Tolerance");
        tolerance->LetProperty("ToleranceID", id);
        EXPECT_TRUE(tolerance->GetData(session())) << tolerance->Error()->Description();
        return tolerance;
    }
};

TEST_P(ToleranceTest, UnitPriceLimitsKeepWhatASingleAndACurrencyHold) {
    sql("UPDATE Tolerance SET UnitPriceMin = 99999.99, UnitPriceMax = 123456.789, OrderQtyMin = NULL WHERE ToleranceID "
        "= "
        "2");
    const auto tolerance = loaded(2);
    const Variant min = tolerance->Property("UnitPriceMin");
    EXPECT_EQ(min.vt(), vtR4);
    EXPECT_EQ(vb::CSng(min), vb::CSng(Variant(vb::CCur(Variant(99999.9922)))));
    EXPECT_EQ(vb::CSng(tolerance->Property("UnitPriceMax")), 123456.7891f);
    const Variant qty = tolerance->Property("OrderQtyMin");
    EXPECT_EQ(qty.vt(), vtDecimal) << "Null reads as a Decimal 0";
    EXPECT_EQ(vb::CDbl(qty), 0.0);
    EXPECT_EQ(make<ITolerance>("KxCom03.Tolerance")->Property("OrderQtyMax").vt(), vtDecimal) << "never set";
}

TEST_P(ToleranceTest, LimitWritesCompareThenConvert) {
    sql("UPDATE Tolerance SET UnitPriceMin = 19.99, OrderQtyMax = 5 WHERE ToleranceID = 2");
    auto tolerance = loaded(2);
    tolerance->LetProperty("UnitPriceMin", 19.99f);
    EXPECT_FALSE(tolerance->IsDirty()) << "the value a read gives back";
    tolerance->LetProperty("UnitPriceMin", 20);
    EXPECT_TRUE(tolerance->IsDirty());

    tolerance = loaded(2);
    tolerance->LetProperty("OrderQtyMax", Variant::null());
    EXPECT_EQ(tolerance->Property("OrderQtyMax").vt(), vtDecimal);
    EXPECT_EQ(vb::CDbl(tolerance->Property("OrderQtyMax")), 0.0);

    tolerance = loaded(2);
    EXPECT_EQ(raisedError([&] { tolerance->LetProperty("OrderQtyMax", "lots"); }), 13);
    EXPECT_TRUE(tolerance->IsDirty()) << "compared before the conversion failed";
    EXPECT_EQ(vb::CDbl(tolerance->Property("OrderQtyMax")), 5.0) << "the held value stays";
    EXPECT_EQ(raisedError([&] { tolerance->LetProperty("UnitPriceMax", 1e30f); }), 6);
    EXPECT_EQ(tolerance->Error()->Number(), 0) << "a write raises to its caller and records nothing";
}

TEST_P(ToleranceTest, POStatusIsFoundByItsStandardCode) {
    const auto status = make<IPOStatus>("KxCom03.POStatus");
    status->LetProperty("VelmoraCode", " SHIPPED");
    EXPECT_FALSE(status->GetDataByVelmoraCode(session())) << "the code goes as written";
    EXPECT_TRUE(status->Success());
    sql("UPDATE POStatus SET VelmoraCode = '  CLOSED' WHERE POStatusID = 9");
    status->LetProperty("VelmoraCode", "  CLOSED");
    ASSERT_TRUE(status->GetDataByVelmoraCode(session()));
    EXPECT_EQ(vb::CLng(status->Property("POStatusID")), 9);
    EXPECT_EQ(vb::CStr(status->Property("VelmoraCode")), "CLOSED") << "the row's code, left-trimmed";
    EXPECT_FALSE(vb::CBool(status->Property("Receivable")));

    status->LetProperty("POStatusID", 23);
    ASSERT_TRUE(status->GetData(session()));
    EXPECT_TRUE(vb::CBool(status->Property("Receivable")));
    status->LetProperty("Receivable", true);
    EXPECT_FALSE(status->IsDirty());
    status->LetProperty("Receivable", 1);
    EXPECT_TRUE(status->IsDirty()) << "another non-zero value is a change";
    EXPECT_TRUE(vb::CBool(status->Property("Receivable")));
}

TEST_P(ToleranceTest, AColumnThatDoesNotConvertFailsTheLoadPartWay) {
    auto tolerance = loaded(2);
    tolerance->LetProperty("ToleranceName", "changed");
    sql("UPDATE Tolerance SET UnitPriceType = 7, UnitPriceMax = 999999999999999 WHERE ToleranceID = 2");
    EXPECT_FALSE(tolerance->GetData(session()));
    EXPECT_FALSE(tolerance->Success());
    EXPECT_EQ(tolerance->Error()->Number(), 6);
    EXPECT_TRUE(tolerance->Error()->Location().starts_with("Tolerance::ITolerance_GetData "))
        << tolerance->Error()->Location();
    EXPECT_TRUE(tolerance->IsDirty()) << "a run-time failure leaves the flag";
    EXPECT_EQ(vb::CLng(tolerance->Property("UnitPriceType")), 7) << "read before the failing column";
}

TEST_P(ToleranceTest, ForwardingClassesReportOnlyThroughTheirLists) {
    for (const std::string name : {"OrderStatus", "PaymentType"}) {
        SCOPED_TRACE(name);
        const auto status = make<IReferenceData>("KxCom03." + name);
        ASSERT_TRUE(std::dynamic_pointer_cast<IReferenceList>(status)->GetList(session()));
        EXPECT_TRUE(status->Success());
        const auto lost = session();
        lost->setConnectionString("Provider=SQLite;Data Source=" + (home() / "missing.db").string());
        EXPECT_FALSE(status->GetData(lost));
        EXPECT_TRUE(status->Success()) << "GetData leaves Success";
        EXPECT_TRUE(status->Error()->Location().starts_with(name + "::GetData CDataAccess"));
    }
}

KX_INSTANTIATE_ENGINE_TESTS(ToleranceTest);

}  // namespace
}  // namespace kx::test
