// Approval templates: one template kept by its organization and type, written only by a holder of the
// set-up privilege over that organization, and the templates that apply to a requisition (the nearest
// organization's).
#include <gtest/gtest.h>

#include <functional>

#include "Platform/ado/Recordset.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/Vb.h"
#include "Server/References/KxWF03.h"
#include "Testing/Privileges.h"
#include "Testing/ProductTesting.h"

namespace kx::test {
namespace {

// Runs the approval template classes against a test database and checks both what they return and
// which rows they leave behind. SetUp fixes the ground for each test: a chain of organizations
// (plant below east below root), a keeper with the "bat" privilege over the east, a session for
// that keeper, and requisition 900 placed in the plant. The tests then seed BorgApprovalTemplate
// with plain SQL, call the classes through a session, and compare the outcome with applying() or
// templates(). The organization ids and session_ are shared by the tests and are valid only after
// SetUp has run to its end.
class ApprovalTemplateTest : public ProductTest {
protected:
    void SetUp() override {
        ProductTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be asked
        // for here before the first query.
        if (IsSkipped()) return;
        root_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Organization'");
        east_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration East'");
        plant_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration East Plant'");
        // The keeper of the east's set-up.
        keeper_ = user("keeper", east_);
        // Scope 1 is enough for the keeper to write the east's own templates. The privilege test
        // below contrasts it with 0, which is refused, and 2, which also reaches from the root
        // down to the east.
        Privileges(db().connectionString()).grant(keeper_, east_, "bat", 1);
        session_ = session();
        session_->setUserID(keeper_);
        session_->setBorgID(east_);
        // Requisition 900 belongs to the plant, below the east, below the root.
        sql("DROP VIEW ApprovalRequisition");
        // The view is replaced by one constant row, so GetList finds the organization of 900
        // without a stored requisition. The plant's id is joined into the text because a view
        // definition takes no parameters.
        sql("CREATE VIEW ApprovalRequisition AS SELECT 900 AS ReqID, 'Chairs' AS ReqName, "
            "CAST(NULL AS TIMESTAMP) AS ReqCreateDate, '' AS ReqJustification, 0 AS RequisitionerID, "
            "0 AS ReqSubmitterID, " +
            std::to_string(plant_) + " AS ReqBorgID");
    }

    // The id is read back by login, so each login must be used once per test. The login doubles as
    // the name.
    std::int32_t user(const std::string& login, std::int32_t borg) {
        sql("INSERT INTO SysUser (LoginID, Name, HomeBorgID) VALUES (?, ?, ?)",
            {Variant(login), Variant(login), Variant(borg)});
        return number("SELECT SysUserID FROM SysUser WHERE LoginID = ?", {Variant(login)});
    }

    // A signed-in session of the user, loaded with the organization.
    std::shared_ptr<IKxSession> as(std::int32_t who, std::int32_t borg) {
        // The order matters: EstablishNewSession produces the SessionGUID that GetCurrentSession
        // then loads. The checks are EXPECT because ASSERT cannot be used in a function that
        // returns a value.
        auto s = session();
        EXPECT_TRUE(s->EstablishNewSession(who, 1)) << s->Error()->Description();
        EXPECT_TRUE(s->GetCurrentSession(s->SessionGUID(), 1, borg)) << s->Error()->Description();
        return s;
    }

    // Every template, one line each: what a refused write would change.
    std::string templates() {
        std::string rows;
        // The fixed order makes two snapshots comparable as plain strings. Only these four columns
        // are compared.
        const auto rs = db().connect()->session().query(
            "SELECT BorgID, ApprovalTypeID, SeqNum, Enabled FROM BorgApprovalTemplate ORDER BY BorgID, ApprovalTypeID");
        for (const auto& row : rs.rowSet->rows) {
            for (const Variant& value : row) rows += vb::CStr(value) + " ";
            rows += "\n";
        }
        return rows;
    }

    // Writes the row directly, past the class and its privilege check, so any organization can be
    // seeded. The ProgID is padded with two spaces on each side to show what loading does to them.
    void addTemplate(std::int32_t borg, std::int32_t type, std::int32_t seq, bool parallel = false) {
        sql("INSERT INTO BorgApprovalTemplate (BorgID, ApprovalTypeID, SeqNum, Enabled, IsParallel, ProgID) "
            "VALUES (?, ?, ?, TRUE, ?, ?)",
            {Variant(borg), Variant(type), Variant(seq), Variant(parallel), Variant(std::string("  KxWF03.Rule  "))});
    }

    // The (organization, type) of each member GetList loads for the requisition.
    std::vector<std::pair<std::int32_t, std::int32_t>> applying() {
        auto list = make<IBorgApprovalTemplates>("KxWF03.BorgApprovalTemplates");
        EXPECT_TRUE(list->GetList(session_, 900)) << list->Error()->Description();
        EXPECT_EQ(list->ReturnCode(), 3);
        std::vector<std::pair<std::int32_t, std::int32_t>> found;
        // Item counts from 1. The pairs keep the list's order, so comparing the result also checks
        // the sequence.
        for (std::int32_t i = 1; i <= list->Count(); ++i) {
            found.emplace_back(vb::CLng(list->Item(Variant(i))->Property("BorgID")),
                               vb::CLng(list->Item(Variant(i))->Property("ApprovalTypeID")));
        }
        return found;
    }

    std::int32_t root_ = 0, east_ = 0, plant_ = 0, keeper_ = 0;
    std::shared_ptr<IKxSession> session_;
};

using Applying = std::vector<std::pair<std::int32_t, std::int32_t>>;

TEST_P(ApprovalTemplateTest, TheNearestOrganizationWithTemplatesApplies) {
    sql("DELETE FROM BorgApprovalTemplate");
    EXPECT_EQ(applying(), Applying{}) << "no templates: an empty list, no failure";
    // Only the root has a template now, so the search from the plant has to pass the east and
    // climb two levels.
    addTemplate(root_, 1, 1);
    EXPECT_EQ(applying(), (Applying{{root_, 1}}));
    // Type 3 goes in first but with sequence 2, so the expected order, 2 then 3, is not the order
    // of insertion.
    addTemplate(east_, 3, 2);
    addTemplate(east_, 2, 1, true);
    EXPECT_EQ(applying(), (Applying{{east_, 2}, {east_, 3}})) << "the east's, in its sequence; not the root's";

    auto list = make<IBorgApprovalTemplates>("KxWF03.BorgApprovalTemplates");
    ASSERT_TRUE(list->GetList(session_, 900));
    const auto first = list->Item(Variant(1));
    // Loading trims the leading spaces of the stored value and keeps the two trailing ones.
    EXPECT_EQ(first->Property("ProgID").rawString(), "KxWF03.Rule  ");
    // The first member is type 2, seeded as parallel; true arrives as the Visual Basic value -1.
    EXPECT_EQ(first->Property("IsParallel").rawInt(), -1);
    EXPECT_TRUE(first->IsDirty()) << "loaded members are not marked clean";
}

TEST_P(ApprovalTemplateTest, ATemplateIsKeptByTheSessionsOrganizationAndItsType) {
    auto t = make<IBorgApprovalTemplate>("KxWF03.BorgApprovalTemplate");
    // Validation goes one key at a time: an empty template fails on its organization (12036), and
    // once that is set, on its type (12037).
    EXPECT_FALSE(t->Insert(session_));
    EXPECT_EQ(t->Error()->Number(), vbObjectError + 12036);
    t->LetProperty("BorgID", Variant(east_));
    EXPECT_FALSE(t->Insert(session_));
    EXPECT_EQ(t->Error()->Number(), vbObjectError + 12037);
    // The location names the caller before the method that found the error, each followed by a
    // space.
    EXPECT_EQ(t->Error()->Location(), "BorgApprovalTemplate::Insert BorgApprovalTemplate::IsValid ");
    t->LetProperty("ApprovalTypeID", Variant(4));
    t->LetProperty("Enabled", Variant(1));
    t->LetProperty("ProgID", Variant(std::string("KxWF03.BorgCostCenterApprover")));
    ASSERT_TRUE(t->Insert(session_)) << t->Error()->Description();
    EXPECT_FALSE(t->IsDirty());

    auto loaded = make<IBorgApprovalTemplate>("KxWF03.BorgApprovalTemplate");
    // A decoy: GetData must replace the root held here with the session's organization.
    loaded->LetProperty("BorgID", Variant(root_));
    ASSERT_TRUE(loaded->GetData(session_, 4));
    EXPECT_EQ(vb::CLng(loaded->Property("BorgID")), east_) << "the session's organization, not the held one";
    // Enabled was set as 1 and comes back as -1, so a stored flag does not keep the number it was
    // given.
    EXPECT_EQ(loaded->Property("Enabled").rawInt(), -1);
    EXPECT_FALSE(loaded->IsDirty());
    loaded->LetProperty("ProgID", Variant(std::string("kxwf03.borgcostcenterapprover")));
    EXPECT_TRUE(loaded->IsDirty()) << "another letter case is a change";
    ASSERT_TRUE(loaded->Update(session_));
    ASSERT_TRUE(loaded->Delete(session_, 4));
    // A missing single template is a failure with NoRows set, unlike an empty list. ReturnCode is
    // 3 here as it is after a successful GetList, so it does not tell the two apart.
    EXPECT_FALSE(loaded->GetData(session_, 4));
    EXPECT_TRUE(loaded->NoRows());
    EXPECT_EQ(loaded->ReturnCode(), 3);
    EXPECT_EQ(loaded->Error()->Number(), vbObjectError + 12035);

    auto custom = make<IBorgApprovalTemplates>("KxWF03.BorgApprovalTemplates");
    sql("INSERT INTO ApprovalType (ApprovalTypeID, ApprovalTypeCode, ApprovalTypeDesc, ProgID, IsCustom) "
        "VALUES (50, 'OWN', 'Our own rule', 'Acme03.OwnRule', TRUE)");
    // This list is asked for with a connection string alone, without a session.
    auto rs = custom->GetListCustomRs(db().connectionString());
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->Collect(Variant("ProgID")).rawString(), "Acme03.OwnRule");
}

// Whoever writes a template holds "bat" with a scope over its organization: the filled template's for
// Insert and Update, the session's for Delete and for a template loaded by GetData (both the session's
// organization's). A refusal (12163) writes nothing. An Update with nothing to write asks nothing.
TEST_P(ApprovalTemplateTest, OnlyAKeeperOfTheOrganizationsSetUpWritesItsTemplates) {
    const std::int32_t europe = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Europe'");
    const Privileges grants(db().connectionString());
    const std::int32_t nobody = user("nobody", east_);
    const std::int32_t peer = user("peer", east_);
    // The peer holds these five codes at the widest scope used here, which shows that none of them
    // stands in for "bat".
    for (const char* code : {"req", "rec", "ree", "ret", "bac"}) grants.grant(peer, east_, code, 2);
    const std::int32_t own = user("own", east_);
    grants.grant(own, east_, "bat", 0);
    const std::int32_t outsider = user("outsider", europe);
    grants.grant(outsider, europe, "bat", 2);
    const std::int32_t plantKeeper = user("plantkeeper", plant_);
    grants.grant(plantKeeper, plant_, "bat", 2);
    const std::int32_t above = user("above", root_);
    grants.grant(above, root_, "bat", 2);

    struct Caller {
        const char* who;
        // A function, so that the sign-in happens when the loop reaches the caller, after the
        // grants above are made.
        std::function<std::shared_ptr<IKxSession>()> session;
        bool writesEast;  // a template filled with the east's organization
        bool writesOwn;   // the session's organization's template
    };
    const std::vector<Caller> callers = {
        {"no privilege", [&] { return as(nobody, east_); }, false, false},
        {"a peer holding every other privilege", [&] { return as(peer, east_); }, false, false},
        {"a holder for own documents only", [&] { return as(own, east_); }, false, false},
        {"a holder of another organization", [&] { return as(outsider, europe); }, false, true},
        {"that holder with a session loaded with the east", [&] { return as(outsider, east_); }, false, false},
        {"a holder of a child organization", [&] { return as(plantKeeper, plant_); }, false, true},
        {"the east's keeper", [&] { return as(keeper_, east_); }, true, true},
        {"a keeper above the east", [&] { return as(above, root_); }, true, true},
    };
    // The east's template of a type, as a page fills one.
    const auto eastTemplate = [&](std::int32_t type, bool enabled) {
        auto t = make<IBorgApprovalTemplate>("KxWF03.BorgApprovalTemplate");
        t->LetProperty("BorgID", Variant(east_));
        t->LetProperty("ApprovalTypeID", Variant(type));
        t->LetProperty("SeqNum", Variant(1));
        t->LetProperty("Enabled", Variant(enabled));
        t->LetProperty("ProgID", Variant(std::string("KxWF03.BorgReqTotalApprover")));
        return t;
    };
    struct Member {
        const char* name;
        bool east;  // writes the filled template's organization; else the session's
        // Reports success through the flag and returns the template, so that the loop can read its
        // Error after a refusal.
        std::function<std::shared_ptr<IBorgApprovalTemplate>(const std::shared_ptr<IKxSession>&, bool&)> call;
    };
    const std::vector<Member> members = {
        {"Insert", true,
         [&](const auto& s, bool& done) {
             // Type 3, because the loop has already seeded type 2 for the east and the insert
             // needs a free key.
             auto t = eastTemplate(3, true);
             done = t->Insert(s);
             return t;
         }},
        {"Update switching it off", true,
         [&](const auto& s, bool& done) {
             auto t = eastTemplate(2, false);
             done = t->Update(s);
             return t;
         }},
        {"Update of a loaded template, changed", false,
         [&](const auto& s, bool& done) {
             auto t = make<IBorgApprovalTemplate>("KxWF03.BorgApprovalTemplate");
             // Loading must succeed for callers without "bat" too: the privilege is asked for on
             // writing, not on reading.
             EXPECT_TRUE(t->GetData(s, 2)) << t->Error()->Description();
             // The change is needed, since an unchanged template's Update succeeds without any
             // privilege check.
             t->LetProperty("Enabled", Variant(false));
             done = t->Update(s);
             return t;
         }},
        {"Delete", false,
         [&](const auto& s, bool& done) {
             auto t = make<IBorgApprovalTemplate>("KxWF03.BorgApprovalTemplate");
             done = t->Delete(s, 2);
             return t;
         }},
    };
    for (const Caller& c : callers) {
        const auto s = c.session();
        for (const Member& m : members) {
            SCOPED_TRACE(std::string(c.who) + ": " + m.name);
            // A session loaded with an organization its user is not in holds none: it has no template to load.
            if (std::string(m.name).find("loaded") != std::string::npos && s->BorgID() == 0) continue;
            // Seeded anew for each call, because an allowed one before it has changed the rows.
            sql("DELETE FROM BorgApprovalTemplate");
            for (const std::int32_t borg : {root_, east_, europe, plant_}) addTemplate(borg, 2, 1);
            const std::string before = templates();
            bool done = false;
            const auto t = m.call(s, done);
            // For example, the holder in Europe is refused the Insert, which names the east, but
            // may Delete, which goes by the session's own organization.
            EXPECT_EQ(done, m.east ? c.writesEast : c.writesOwn) << t->Error()->Description();
            if (done) continue;
            EXPECT_EQ(t->Error()->Number(), vbObjectError + 12163) << t->Error()->Description();
            EXPECT_EQ(templates(), before) << "a refusal writes nothing";
        }
    }
}

// A template without changes is not validated and not written, and the call succeeds: a fresh one (BorgID 0)
// and a loaded one alike, for a caller holding nothing. Changed, the same call is refused.
TEST_P(ApprovalTemplateTest, AnUnchangedTemplatesUpdateSucceedsUnchecked) {
    const std::int32_t nobody = user("nobody", east_);
    addTemplate(east_, 2, 1);
    const std::string before = templates();
    const auto s = as(nobody, east_);

    auto fresh = make<IBorgApprovalTemplate>("KxWF03.BorgApprovalTemplate");
    EXPECT_TRUE(fresh->Update(s)) << fresh->Error()->Description();
    EXPECT_EQ(fresh->Error()->Number(), 0);

    auto loaded = make<IBorgApprovalTemplate>("KxWF03.BorgApprovalTemplate");
    ASSERT_TRUE(loaded->GetData(s, 2)) << loaded->Error()->Description();
    EXPECT_TRUE(loaded->Update(s)) << loaded->Error()->Description();
    // The seeded sequence is 1, so 5 is a real change and the Update now reaches the privilege
    // check.
    loaded->LetProperty("SeqNum", Variant(5));
    EXPECT_FALSE(loaded->Update(s));
    EXPECT_EQ(loaded->Error()->Number(), vbObjectError + 12163);
    // BorgID is still 0. The caller also lacks the privilege, yet the error is 12036 and not
    // 12163, so validation comes before the privilege check.
    fresh->LetProperty("ApprovalTypeID", Variant(2));
    EXPECT_FALSE(fresh->Update(s));
    EXPECT_EQ(fresh->Error()->Number(), vbObjectError + 12036) << "changed, it is validated again";
    EXPECT_EQ(templates(), before);
}

// Parameterized tests run only once their suite is instantiated, so without this line none of the
// bodies above would execute.
KX_INSTANTIATE_ENGINE_TESTS(ApprovalTemplateTest);

}  // namespace
}  // namespace kx::test
