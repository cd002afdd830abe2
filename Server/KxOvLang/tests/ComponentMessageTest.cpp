#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Platform/com/SafeArray.h"
#include "Platform/com/VbString.h"
#include "Platform/win/ProfileFile.h"
#include "Testing/ResourceTesting.h"
#include "Testing/TempHome.h"

namespace kx {
namespace {

using test::kNoText;

class ComponentMessageTest : public test::TempHome {
protected:
    std::shared_ptr<IResource> base_ = test::languageServer("KxOvLang03.Resource");

    std::string text(std::int16_t id, VariantList args = {}) {
        return base_->LoadString(id, kNoText, ParamArray{std::move(args)});
    }
};

TEST_F(ComponentMessageTest, BaseTableHoldsEveryMessageAsListed) {
    EXPECT_EQ(test::textCount(base_), 672);
    EXPECT_EQ(base_->DLLName(), "Velmora Language Component 03");

    const struct {
        std::int16_t id;
        const char* expected;
    } cases[] = {
        {10001, "User does not have Purchase Order Create privilege."},
        {10006, "User does not have Purchase Order Edit privilege."},
        {10200,
         "Currency exchange rates are not setup for this Buying Organization.  Please contact the System "
         "Administrator."},
        {10204, kNoText.c_str()},
        {11010, "Est.  Tax"},
        {11814, "Recordset passed in is not valid"},
        {11815, "Recordset passed contains no data"},
        {12155,
         "Please submit again if no replacement ad hoc approvers and/or reviewers are required, or preview to add "
         "replacement ad hoc approvers/reviewers."},
        {12806, "Zentavo Email Notification"},
        {12824,
         "To <%Delegate%> of <%DelegateBorgName%>:\n\nThe user listed below has turned off the delegation feature.\n\n"
         "User: <%Approver%>\nUser Organization Name: <%ApproverBorgName%>"},
    };
    for (const auto& c : cases) EXPECT_EQ(text(c.id), c.expected) << c.id;
    EXPECT_EQ(base_->LoadString(11814, "Some other default", ParamArray{}), "Recordset passed in is not valid");
}

TEST_F(ComponentMessageTest, PlacesOfStoredMessagesAreFilled) {
    EXPECT_EQ(text(11801, {Variant("UI"), Variant("Paging"), Variant("PageSize")}),
              "No row found in Appini for UI, Paging, PageSize");
    VariantList seven;
    for (int i = 1; i <= 7; ++i) seven.push_back(Variant("v" + std::to_string(i)));
    EXPECT_EQ(text(12152, {Variant(SafeArray::ofVariants(seven))}),
              "Escalated from v1 approver, v2, in v3 to v4, in v5. Escalation TimeOut (Minutes): v6, Next Escalation "
              "Date: v7");
}

// Each HTML mail body is its plain-text twin with a fixed frame, line feeds as <BR> and the URL as a link.
TEST_F(ComponentMessageTest, HtmlMailBodiesAreTheTextBodiesMarkedUp) {
    const std::string head =
        "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html;charset=iso-8859-1\"><!DOCTYPE HTML PUBLIC "
        "\"-//W3C//DTD "
        "HTML 4.0 Transitional//EN\"><HTML><BODY bgColor=lightgoldenrodyellow>";
    for (std::int16_t id = 12811; id <= 12824; ++id) {
        std::string body = vb::Replace(text(id), "\n", "<BR>");
        body = vb::Replace(body, "Please click <%URL%> to", "Please click <a href=\"<%URL%>\">here</a> to");
        if (id == 12821) body = vb::Replace(body, "of Zentavo Administrator:", "of Ordavia Administrator:");
        EXPECT_EQ(text(static_cast<std::int16_t>(id + 100)), head + body + "</BODY></HTML>") << id + 100;
    }
    EXPECT_NE(text(12921).find("To <%Administrator%> of Ordavia Administrator:<BR>"), std::string::npos);
    EXPECT_NE(text(12915).find("Please click <a href=\"<%URL%>\">here</a> to approve"), std::string::npos);
}

TEST_F(ComponentMessageTest, MailSenderCarriesTheInstallationsAdministratorAddress) {
    EXPECT_EQ(text(12807), "Zentavo Admin <admin@localhost>");
    win::ProfileFile("KxINFO03.INI").writeString("Language", "AdminMailAddress", "buyer.admin@example.com");
    EXPECT_EQ(text(12807), "Zentavo Admin <buyer.admin@example.com>");

    test::installLanguageFile(root_, "KxOvLang", "de_DE", "11814 \"Recordset ung\xC3\xBCltig\"\n");
    const auto german = test::languageServer("KxOvLang_de_DE03.Resource");
    EXPECT_EQ(german->LoadString(11814, "d", ParamArray{}), "Recordset ung\xC3\xBCltig");
    EXPECT_EQ(german->LoadString(12807, "d", ParamArray{}), "Zentavo Admin <buyer.admin@example.com>");
    EXPECT_EQ(german->DLLName(), "Velmora Language Component 03");
}

}  // namespace
}  // namespace kx
