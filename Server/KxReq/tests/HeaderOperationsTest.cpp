// The header operations: creating a requisition from Header and reading it back, the lock check of
// GetHeader, the privilege and its scope against the requisition's own requisitioner and
// organization, and where each refusal is recorded.
#include <gtest/gtest.h>

#include <functional>

#include "Platform/ado/Recordset.h"
#include "Testing/RequisitionTesting.h"

namespace kx::test {
namespace {

// The first two GUIDs are two sessions of the same user, demo_, so a test can tell a check on the
// user from a check on the session; the third belongs to whichever other user a test signs in.
const std::string kGuidA = "AAAAAAAA-0000-0000-0000-000000000001";
const std::string kGuidA2 = "AAAAAAAA-0000-0000-0000-000000000002";
const std::string kGuidC = "CCCCCCCC-0000-0000-0000-000000000001";

using HeaderOperationsTest = RequisitionTest;

// CStr turns whatever type the property's Variant holds into text, so the checks can compare plain
// strings.
std::string text(IRecord& record, const char* name) { return vb::CStr(record.Property(name)); }

TEST_P(HeaderOperationsTest, AddHeaderThenGetHeader) {
    const auto a = signedIn(demo_, kGuidA);
    const auto r = requisition();
    auto& h = *r->Header();
    h.LetProperty("BorgID", Variant(root_));
    h.LetProperty("RequisitionerID", Variant(demo_));
    h.LetProperty("SubmitterID", Variant(demo_));
    h.LetProperty("ReqName", Variant("  Desks  "));
    h.LetProperty("Justification", Variant("New office"));
    h.LetProperty("UserDefined5", Variant("five"));
    h.LetProperty("ReqStatusDesc", Variant("mine"));
    ASSERT_TRUE(r->AddHeader(a)) << failure(*r);
    // AddHeader puts the new requisition's id into the Header it was given, so the id is taken
    // from there and not from a return value.
    const std::int32_t id = vb::CLng(h.Property("ReqID"));
    ASSERT_GT(id, 0);

    // A second object starts with a Header of its own, so the values checked below come from the
    // database and not from what was set above.
    const auto back = requisition();
    back->Header()->LetProperty("SubmitterName", Variant("kept"));
    ASSERT_TRUE(back->GetHeader(a, id, true)) << failure(*back);
    // This reference stays good for the whole test: later GetHeader calls refill the same Header,
    // so g shows the new values without being fetched again.
    auto& g = *back->Header();
    EXPECT_EQ(vb::CLng(g.Property("ReqID")), id);
    EXPECT_EQ(text(g, "ReqName"), "Desks  ") << "leading blanks go, trailing ones stay";
    EXPECT_EQ(text(g, "ReqNum"), std::to_string(id)) << "a blank number becomes the id";
    EXPECT_EQ(text(g, "BorgName"), "Demonstration Organization");
    EXPECT_EQ(text(g, "RequisitionerName"), "Demonstration User");
    EXPECT_EQ(text(g, "Justification"), "New office");
    EXPECT_EQ(text(g, "UserDefined5"), "five");
    EXPECT_EQ(vb::CLng(g.Property("ReqStatusID")), -1);
    EXPECT_EQ(vb::CDbl(g.Property("SubmitDate")), 0.0) << "Null gives the zero date";
    // 36 characters is the hyphenated form without braces: 32 hex digits and 4 hyphens.
    EXPECT_EQ(text(g, "ReqGUID").size(), 36u);
    EXPECT_EQ(vb::CLng(g.Property("LockUserID")), 0);
    EXPECT_EQ(text(g, "SubmitterName"), "kept") << "not read from the row";

    // A rename reaches the database, not the Header already read; UpdateHeader then writes the
    // Header's name back with the rest.
    ASSERT_TRUE(back->UpdateReqName(a, id, "Chairs"));
    EXPECT_EQ(text(g, "ReqName"), "Desks  ");
    ASSERT_TRUE(back->GetHeader(a, id, false));
    EXPECT_EQ(text(g, "ReqName"), "Chairs");
    g.LetProperty("ReqName", Variant("Tables"));
    g.LetProperty("Justification", Variant("Growing team"));
    // UpdateHeader takes no id: the requisition it writes is the one named by the Header's ReqID,
    // here left by the read above.
    ASSERT_TRUE(back->UpdateHeader(a)) << failure(*back);
    ASSERT_TRUE(back->GetHeader(a, id, false));
    EXPECT_EQ(text(g, "ReqName"), "Tables");
    EXPECT_EQ(text(g, "Justification"), "Growing team");
}

TEST_P(HeaderOperationsTest, TheLockCheckRefusesAnotherUsersSession) {
    sql("INSERT INTO SysUser (LoginID, Name, HomeBorgID) VALUES ('deputy', 'Deputy', ?)", {Variant(root_)});
    const std::int32_t deputy = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'deputy'");
    // The deputy needs the privilege here, or the read would be refused for want of it (11254)
    // before showing anything about the lock (11292).
    Privileges(db().connectionString()).grant(deputy, root_, "req", 1);
    const std::int32_t id = newReq(demo_, root_, "Locked");
    // With one line stored, the count of 0 after the refused GetDetails differs from the 1 read at
    // the end.
    newLine(id, 1);
    const auto a = signedIn(demo_, kGuidA);
    const auto a2 = signedIn(demo_, kGuidA2);
    const auto d = signedIn(deputy, kGuidC);
    const auto r = requisition();
    ASSERT_TRUE(r->ReqLock(a, id));

    const auto other = requisition();
    other->Header()->LetProperty("ReqName", Variant("before"));
    EXPECT_FALSE(other->GetHeader(d, id, true));
    // The bracket holds two places, and the second is empty here; a refusal for want of privilege
    // fills both, as in "11254 at [Requisition::GetHeader Requisition::GetHeader]". The number and
    // the blank together tell the two refusals apart.
    EXPECT_EQ(failure(*other), "11292 at [Requisition::GetHeader ]");
    EXPECT_EQ(other->Error()->Description(), "The Requisition is currently in use by another session.");
    EXPECT_EQ(text(*other->Header(), "ReqName"), "before") << "a refused read leaves Header alone";
    // GetDetails meets the same lock check, with the same number, but records the refusal under
    // its own name.
    EXPECT_FALSE(other->GetDetails(d, id, true));
    EXPECT_EQ(failure(*other), "11292 at [Requisition::GetDetails ]");
    EXPECT_EQ(other->Items()->Count(), 0) << "no lines are read after a refused header";

    EXPECT_TRUE(other->GetHeader(d, id, false)) << "without the check the header is only read";
    EXPECT_EQ(vb::CLng(other->Header()->Property("LockUserID")), demo_);
    EXPECT_EQ(text(*other->Header(), "LockGUID"), "") << "the holder's GUID would sign the reader in as the holder";
    // The three calls go from the holding session to the user's other one and back, so neither of
    // the two shuts the other out.
    EXPECT_TRUE(r->GetHeader(a, id, true)) << failure(*r);
    EXPECT_TRUE(r->GetHeader(a2, id, true)) << "the same user's other session may take the lock over";
    ASSERT_TRUE(r->GetDetails(a, id, true)) << failure(*r);
    EXPECT_EQ(r->Items()->Count(), 1);
}

// A session GUID signs its holder in, so the header hands the lock holder's GUID only to the holding session
// itself, asking with it; every other reader sees whose lock it is and nothing more.
TEST_P(HeaderOperationsTest, TheLockGuidIsShownToItsOwnSessionOnly) {
    sql("INSERT INTO SysUser (LoginID, Name, HomeBorgID) VALUES ('reader', 'Reader', ?)", {Variant(root_)});
    const std::int32_t manager = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'reader'");
    Privileges(db().connectionString()).grant(manager, root_, "req", 1);
    const std::int32_t id = newReq(demo_, root_, "Locked");
    const auto a = signedIn(demo_, kGuidA);
    // The lock is taken through a temporary object and outlives it: it is stored with the
    // requisition, and each case below reads it through a new object.
    ASSERT_TRUE(requisition()->ReqLock(a, id));
    // The GUID is shown when two things hold at once: the session is the holding one, and it asks
    // with the lock check. The first case fails both, the second only the session, the third only
    // the flag, and the last meets both.
    const struct Case {
        const char* name;
        std::shared_ptr<IKxSession> session;
        bool lock;
        std::string guid;
    } cases[] = {
        {"another user's session", signedIn(manager, kGuidC), false, ""},
        {"the same user's other session, asking with it", signedIn(demo_, kGuidA2), true, ""},
        {"the holder's own session, reading only", a, false, ""},
        {"the holder's own session, asking with it", a, true, kGuidA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = requisition();
        ASSERT_TRUE(r->GetHeader(c.session, id, c.lock)) << failure(*r);
        EXPECT_EQ(text(*r->Header(), "LockGUID"), c.guid);
        EXPECT_EQ(vb::CLng(r->Header()->Property("LockUserID")), demo_);
    }
}

TEST_P(HeaderOperationsTest, PrivilegeScopeIsCheckedAgainstTheRequisition) {
    // Both requisitions lie in the same organization, so the requisitioner is the only thing that
    // can make the clerk's calls end differently.
    const std::int32_t demos = newReq(demo_, root_, "Demos");
    const std::int32_t clerks = newReq(clerk_, root_, "Clerks");
    const auto c = signedIn(clerk_, kGuidC);
    const auto r = requisition();
    struct Case {
        std::function<bool()> call;
        std::string refusal;
    };
    // The same question is put to each member, and each answers with a number of its own. Members
    // that return an object count as refused when they return null.
    for (const Case& k : {
             Case{[&] { return r->GetHeader(c, demos, false); },
                  "11254 at [Requisition::GetHeader Requisition::GetHeader]"},
             Case{[&] { return r->UpdateReqName(c, demos, "x"); },
                  "11287 at [Requisition::UpdateReqName Requisition::UpdateReqName]"},
             Case{[&] { return r->GetItem(c, demos, 1); }, "11255 at [Requisition::GetItem Requisition::GetItem]"},
             Case{[&] { return r->GetItems(c, demos, 0); }, "11257 at [Requisition::GetItems Requisition::GetItems]"},
             Case{[&] { return r->GetItemsRs(c, demos, 0) != nullptr; },
                  "11258 at [Requisition::GetItemsRs Requisition::GetItemsRs]"},
             Case{[&] { return r->GetItemDefaults(c, 1, demos) != nullptr; },
                  "11303 at [Requisition::GetItemDefaults Requisition::GetItemDefaults]"},
         }) {
        // One object serves all the cases, so each refusal must replace the number and place left
        // by the one before.
        EXPECT_FALSE(k.call());
        EXPECT_FALSE(r->Success());
        EXPECT_EQ(failure(*r), k.refusal);
    }
    EXPECT_EQ(number("SELECT COUNT(*) FROM Req WHERE ReqName = 'x'"), 0);

    EXPECT_TRUE(r->GetHeader(c, clerks, false)) << failure(*r);
    EXPECT_TRUE(r->UpdateReqName(c, clerks, "Renamed")) << failure(*r);
    // Only ReqID is changed, the rest of the Header being left from the clerk's own requisition;
    // the refusal shows that the requisition named by ReqID is judged.
    r->Header()->LetProperty("ReqID", Variant(demos));
    EXPECT_FALSE(r->UpdateHeader(c));
    EXPECT_EQ(failure(*r), "11279 at [Requisition::UpdateHeader Requisition::UpdateHeader]");

    // Creating a requisition for someone else is the same question.
    r->Header()->LetProperty("RequisitionerID", Variant(demo_));
    r->Header()->LetProperty("BorgID", Variant(root_));
    EXPECT_FALSE(r->AddHeader(c));
    EXPECT_EQ(failure(*r), "11236 at [Requisition::AddHeader Requisition::AddHeader]");
    // "rec" alone is enough to change one's own requisition.
    Privileges(db().connectionString()).revoke(clerk_, root_, "ree");
    r->Header()->LetProperty("ReqID", Variant(clerks));
    EXPECT_TRUE(r->UpdateHeader(c)) << failure(*r);
}

// A session object loaded before sign-out is refused as a session that never signed in is, and the
// refusal writes nothing: a privilege lasts as long as the session's row.
TEST_P(HeaderOperationsTest, ASignedOutSessionIsRefusedAsAnUnknownOne) {
    const std::int32_t clerks = newReq(clerk_, root_, "Clerks");
    const auto r = requisition();
    const auto live = loaded(clerk_, kGuidC);
    // Both calls must succeed while the session is live, or the refusals below could have another
    // cause. The rename gives the name it already has, so the last check can still look for
    // "Clerks".
    ASSERT_TRUE(r->GetHeader(live, clerks, false)) << failure(*r);
    ASSERT_TRUE(r->UpdateReqName(live, clerks, "Clerks")) << failure(*r);
    const auto unknown = session();
    // No session was signed in under kGuidA in this test, so the load fails and the object stays
    // without a session.
    EXPECT_FALSE(unknown->GetCurrentSession(kGuidA, 1, root_));
    const auto other = session();
    // The sign-out goes through another object by GUID, so the live object is not told of it; its
    // refusal must come from looking at the stored session again.
    ASSERT_TRUE(other->EndCurrentSession(kGuidC, 1)) << other->Error()->Description();
    for (const auto& [who, s] : {std::pair{"unknown", unknown}, std::pair{"signed out", live}}) {
        EXPECT_FALSE(r->GetHeader(s, clerks, false)) << who;
        EXPECT_EQ(failure(*r), "11254 at [Requisition::GetHeader Requisition::GetHeader]") << who;
        EXPECT_FALSE(r->UpdateReqName(s, clerks, "Renamed")) << who;
        EXPECT_EQ(failure(*r), "11287 at [Requisition::UpdateReqName Requisition::UpdateReqName]") << who;
    }
    // A count of 1 means the row still has its name, so neither refused rename reached it.
    EXPECT_EQ(number("SELECT COUNT(*) FROM Req WHERE ReqID = ? AND ReqName = 'Clerks'", {Variant(clerks)}), 1);
}

TEST_P(HeaderOperationsTest, FailuresAndTheErrorObject) {
    const auto a = signedIn(demo_, kGuidA);
    const auto r = requisition();
    // No requisition has this id, and the answer is the missing data (11207), not a want of
    // privilege (11254).
    EXPECT_FALSE(r->GetHeader(a, 4242, false));
    EXPECT_EQ(failure(*r), "11207 at [Requisition::GetHeader ]");
    EXPECT_EQ(r->Error()->Description(), "No data retrieved.");

    // A later success leaves the failure in Error; ClearError empties it and leaves Success.
    const std::int32_t id = newReq(demo_, root_);
    EXPECT_TRUE(r->GetHeader(a, id, false));
    EXPECT_TRUE(r->Success());
    EXPECT_EQ(failure(*r), "11207 at [Requisition::GetHeader ]");
    // The read above left Success true. This failure sets it to false, so the last check can show
    // that ClearError does not turn it back.
    EXPECT_FALSE(r->UpdateReqName(a, 4242, "x"));
    r->ClearError();
    EXPECT_EQ(r->Error()->Number(), 0);
    EXPECT_EQ(r->Error()->Location(), "");
    EXPECT_EQ(r->Error()->Description(), "");
    EXPECT_FALSE(r->Success());

    const auto defaults = r->GetHeaderDefaults(a);
    ASSERT_TRUE(defaults) << failure(*r);
    // The default requisitioner is the user of the session that asks.
    EXPECT_EQ(vb::CLng(defaults->Collect(Variant("RequisitionerID"))), demo_);
    // The session carries a user id 1000 above demo_'s, and the refusal comes back as a null
    // recordset.
    EXPECT_FALSE(r->GetHeaderDefaults(sessionOf(demo_ + 1000, kGuidA)));
}

}  // namespace

// Tests written with TEST_P run only when their suite is instantiated, so without this line none
// of the bodies above would be executed.
KX_INSTANTIATE_ENGINE_TESTS(HeaderOperationsTest);

}  // namespace kx::test
