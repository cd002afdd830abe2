// The security stand-in's privilege answers from the tenant database, on both engines: held, not
// held, each scope, an unknown user, failures raised, and the questions recorded in order.
#include <gtest/gtest.h>

#include "Outside/KxSecurity/KxSecurity03.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Testing/Privileges.h"
#include "Testing/ProductTesting.h"
#include "Testing/RaisedError.h"

namespace kx::test {
namespace {

class Privilege : public ProductTest {
protected:
    void SetUp() override {
        ProductTest::SetUp();
        if (IsSkipped()) return;
        sql("INSERT INTO Borg (BorgName) VALUES ('Buyers')");
        sql("INSERT INTO SysUser (LoginID) VALUES ('ann')");
        borg_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'Buyers'");
        ann_ = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'ann'");
    }

    std::shared_ptr<ISecurityService> service(std::int32_t user, std::int32_t borg) {
        auto s = queryInterface<ISecurityService>(createObject("KxSecurity03.SecurityService"));
        s->setConnectionString(db().connectionString());
        s->setBorgID(borg);
        s->setSysUserID(user);
        return s;
    }
    Privileges privileges() { return Privileges(db().connectionString()); }

    std::int32_t borg_ = 0, ann_ = 0;
};

TEST_P(Privilege, HeldCodesAnswerWithTheirScope) {
    for (std::int32_t scope = 0; scope <= 4; ++scope) {
        privileges().grant(ann_, borg_, "bac", scope);
        bool held = false;
        std::int32_t answer = -9;
        const auto s = service(ann_, borg_);
        s->HasPrivilege("bac", held);
        s->GetPrivilegeScope("bac", answer);
        EXPECT_TRUE(held) << scope;
        EXPECT_EQ(answer, scope);
    }
    privileges().revoke(ann_, borg_, "bac");
    struct Case {
        const char* name;
        std::int32_t user, borg;
        const char* code;
    } refused[] = {
        {"revoked", ann_, borg_, "bac"},
        {"another code", ann_, borg_, "req"},
        {"another organization", ann_, borg_ + 100, "bac"},
        {"an unknown user", 9999, borg_, "bac"},
        {"no user set", 0, 0, "bac"},
    };
    for (const auto& c : refused) {
        bool held = true;
        std::int32_t scope = 3;
        const auto s = service(c.user, c.borg);
        s->HasPrivilege(c.code, held);
        s->GetPrivilegeScope(c.code, scope);
        EXPECT_FALSE(held) << c.name;
        EXPECT_EQ(scope, -1) << c.name;
    }
}

// A signed-in session's questions hold only while its row exists and is the row of the user asked about; a
// caller without a session (a batch component) names none and is answered from the privileges alone.
TEST_P(Privilege, ASessionHoldsItsCodesOnlyWhileItsRowExists) {
    privileges().grant(ann_, borg_, "bac", 2);
    const std::string guid = "5E55A000-0000-4000-8000-000000000001";
    sql("INSERT INTO UserSession (SessionGUID, SysUserID) VALUES (?, ?)", {Variant(guid), Variant(ann_)});
    sql("INSERT INTO SysUser (LoginID) VALUES ('bob')");
    const std::string bobs = "5E55A000-0000-4000-8000-00000000B0B0";
    sql("INSERT INTO UserSession (SessionGUID, SysUserID) SELECT ?, SysUserID FROM SysUser WHERE LoginID = 'bob'",
        {Variant(bobs)});
    const auto asked = [&](const std::string& session) {
        const auto s = service(ann_, borg_);
        s->setSessionGUID(session);
        bool held = false;
        std::int32_t scope = -9;
        s->HasPrivilege("bac", held);
        s->GetPrivilegeScope("bac", scope);
        return held ? scope : -1;
    };
    struct Case {
        const char* name;
        std::string session;
        std::int32_t signedIn, signedOut;
    } cases[] = {
        {"no session", "", 2, 2},
        {"the session", guid, 2, -1},
        {"its GUID in lower case with blanks", " 5e55a000-0000-4000-8000-000000000001 ", 2, -1},
        {"an unknown session", "5E55A000-0000-4000-8000-000000000002", -1, -1},
        {"another user's live session", bobs, -1, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(asked(c.session), c.signedIn) << c.name;
    sql("DELETE FROM UserSession WHERE SessionGUID = ?", {Variant(guid)});
    for (const Case& c : cases) EXPECT_EQ(asked(c.session), c.signedOut) << c.name << ", signed out";
}

TEST_P(Privilege, OneObjectAnswersACodeAlikeUntilItsUserOrOrganizationChanges) {
    privileges().grant(ann_, borg_, "bac", 3);
    const auto s = service(ann_, borg_);
    bool held = false;
    s->HasPrivilege("bac", held);
    privileges().revoke(ann_, borg_, "bac");
    std::int32_t scope = -9;
    s->GetPrivilegeScope("bac", scope);
    EXPECT_TRUE(held);
    EXPECT_EQ(scope, 3) << "the scope of the privilege it said was held";

    s->setBorgID(borg_);
    s->GetPrivilegeScope("bac", scope);
    EXPECT_EQ(scope, 3) << "the same organization set again";
    s->setBorgID(borg_ + 100);
    s->setBorgID(borg_);
    s->GetPrivilegeScope("bac", scope);
    EXPECT_EQ(scope, -1) << "asked again once the organization changed";
    privileges().grant(ann_, borg_, "bac", 1);
    s->setSysUserID(0);
    s->setSysUserID(ann_);
    s->GetPrivilegeScope("bac", scope);
    EXPECT_EQ(scope, 1) << "asked again once the user changed";
}

TEST_P(Privilege, TheDemonstrationUserHoldsTheSeededPrivilegesByName) {
    const auto user = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'demo'");
    const auto borg = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Organization'");
    // As late-bound callers ask: by name, the answers written into the caller's typed variables.
    const ObjectPtr s = createObject("KxSecurity03.SecurityService");
    letProperty(s, "ConnectionString", Variant(db().connectionString()));
    letProperty(s, "BorgID", Variant(borg));
    letProperty(s, "SysUserID", Variant(user));
    Variant held(false), asLong(0), scope(0);
    callMember(s, "HasPrivilege", {Variant("req"), Variant::byRef(held, vtBool)});
    callMember(s, "HasPrivilege", {Variant("poe"), Variant::byRef(asLong, vtI4)});
    callMember(s, "GetPrivilegeScope", {Variant("bac"), Variant::byRef(scope, vtI4)});
    EXPECT_EQ(held.vt(), vtBool);
    EXPECT_TRUE(vb::CBool(held));
    EXPECT_EQ(asLong.vt(), vtI4);
    EXPECT_NE(vb::CLng(asLong), 0) << "any answer but 0 is held";
    EXPECT_EQ(vb::CLng(scope), 2);
}

TEST_P(Privilege, AQuestionWithoutAnAnswerRaises) {
    const auto noDatabase = queryInterface<ISecurityService>(createObject("KxSecurity03.SecurityService"));
    noDatabase->setSysUserID(ann_);
    bool held = false;
    EXPECT_EQ(raisedError([&] { noDatabase->HasPrivilege("req", held); }), vbErrInvalidCall);

    const auto unreachable = service(ann_, borg_);
    unreachable->setConnectionString("Provider=SQLite;Data Source=" + (home() / "absent.db").string());
    EXPECT_NE(raisedError([&] { unreachable->HasPrivilege("req", held); }), 0);

    sql("DROP TABLE SysUserPrivilege");
    std::int32_t scope = 0;
    EXPECT_NE(raisedError([&] { service(ann_, borg_)->GetPrivilegeScope("req", scope); }), 0);
}

TEST_P(Privilege, QuestionsAreRecordedInTheOrderAsked) {
    privileges().grant(ann_, borg_, "bac", 2);
    PrivilegeQuestions questions;
    const auto s = queryInterface<ISecurityService>(createObject("KxSecurity03.SecurityService"));
    s->setConnectionString(db().connectionString());
    s->setSysUserID(ann_);
    s->setBorgID(borg_);
    bool held = false;
    std::int32_t scope = 0;
    s->HasPrivilege("bac", held);
    s->GetPrivilegeScope("bac", scope);
    const std::vector<std::string> expected = {"ConnectionString", "SysUserID " + std::to_string(ann_),
                                               "BorgID " + std::to_string(borg_), "HasPrivilege bac",
                                               "GetPrivilegeScope bac"};
    EXPECT_EQ(questions.asked(), expected);
    for (const auto& entry : questions.asked())
        EXPECT_EQ(entry.find(db().connectionString()), std::string::npos) << "no connection string kept";
}

KX_INSTANTIATE_ENGINE_TESTS(Privilege);

}  // namespace
}  // namespace kx::test
