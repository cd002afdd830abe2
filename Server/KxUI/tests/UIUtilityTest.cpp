// UIUtility: configuration values, the configuration table and GUID texts, called as a page calls
// them; which members keep Success; and bad input refused by dispatch before a member runs.
#include <gtest/gtest.h>

#include "Platform/ado/Recordset.h"
#include "Server/KxUI/UIUtility.h"
#include "Testing/FacadeTesting.h"
#include "Testing/ProductTesting.h"
#include "Testing/RaisedError.h"

namespace kx::test {
namespace {

class UIUtilityTest : public ProductTest {
protected:
    void SetUp() override {
        ProductTest::SetUp();
        utility = facade<ui::UIUtility>("KxUI03.UIUtility");
    }
    std::shared_ptr<ui::UIUtility> utility;
};

TEST_P(UIUtilityTest, ReadsAConfigurationValueIntoTheCallersVariable) {
    const auto s = session();
    struct Case {
        const char* name;
        const char* section;
        bool found;
        const char* value;
        const char* error;
    } cases[] = {
        {"Page Size", "Paging", true, "20", "0 at [] "},
        {"Nope", "Paging", false, "",
         "-2147209703 at [UIUtility::GetAppIniValue AppIni::GetData ] No row found in Appini for Ordavia, Paging, "
         "Nope"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto fresh = facade<ui::UIUtility>("KxUI03.UIUtility");
        Variant value("before");
        // A bare variable of the page: passed by reference and written back.
        const Variant result =
            call(fresh, "GetAppIniValue",
                 {Variant(s), Variant(c.name), Variant(c.section), Variant("Ordavia"), Variant::byRef(value)});
        EXPECT_EQ(vb::CBool(result), c.found);
        EXPECT_EQ(value.vt(), vtString);
        EXPECT_EQ(vb::CStr(value), c.value);
        EXPECT_EQ(recorded(fresh->Error()), c.error);
        EXPECT_FALSE(fresh->Success());  // GetAppIniValue never sets it
    }
}

TEST_P(UIUtilityTest, OnlyGetListKeepsSuccess) {
    const auto s = session();
    const auto rows = utility->GetList(s);
    ASSERT_NE(rows, nullptr);
    EXPECT_FALSE(rows->Eof());
    EXPECT_TRUE(utility->Success());

    Variant value;
    EXPECT_FALSE(utility->GetAppIniValue(s, "Nope", "Paging", "Ordavia", value));
    EXPECT_TRUE(utility->Success());
    const std::string guid = utility->CreateUserGUID();
    EXPECT_EQ(guid.size(), 36u);
    EXPECT_EQ(guid.find_first_of("{}abcdef"), std::string::npos);
    EXPECT_TRUE(utility->Success());

    // The configuration cannot be made: nothing comes back and Success stays as it was.
    {
        const auto noConfig = unavailable("KxUtility03.AppIni");
        EXPECT_EQ(utility->GetList(s), nullptr);
        EXPECT_TRUE(utility->Success());
        EXPECT_EQ(recorded(utility->Error()), "429 at [UIUtility::GetList test] not installed");
    }

    // The table cannot be read: Success is the configuration object's False, with the data layer's error.
    sql("DROP TABLE AppIni");
    EXPECT_EQ(utility->GetList(s), nullptr);
    EXPECT_FALSE(utility->Success());
    EXPECT_TRUE(utility->Error()->Location().starts_with("UIUtility::GetList AppIni::GetList "))
        << recorded(utility->Error());
    EXPECT_NE(utility->Error()->Number(), 0);
}

// An argument that does not convert, or a wrong count, is refused before the member runs: the error
// reaches the caller, and the facade's Error is as it was.
TEST_P(UIUtilityTest, BadInputIsRefusedByDispatch) {
    const auto s = session();
    Variant value;
    struct Case {
        const char* what;
        VariantList args;
        std::int32_t number;
    } cases[] = {
        {"a text for the session",
         {Variant("x"), Variant("Page Size"), Variant("Paging"), Variant("Ordavia"), Variant::byRef(value)},
         vbErrTypeMismatch},
        {"too few", {Variant(s), Variant("Page Size")}, vbErrWrongArgumentCount},
        {"too many",
         {Variant(s), Variant("a"), Variant("b"), Variant("c"), Variant::byRef(value), Variant(), Variant()},
         vbErrWrongArgumentCount},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VariantList args = c.args;
        EXPECT_EQ(raisedError([&] { call(utility, "GetAppIniValue", args); }), c.number);
        EXPECT_EQ(recorded(utility->Error()), "0 at [] ");
    }
}

KX_INSTANTIATE_ENGINE_TESTS(UIUtilityTest);

}  // namespace
}  // namespace kx::test
