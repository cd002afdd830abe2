// An approver's delegation: its checks, who may save it, the mail to the delegate, and the search for
// users who may be chosen as the delegate.
#include <gtest/gtest.h>

#include <algorithm>

#include "Platform/ado/Recordset.h"
#include "Platform/com/Vb.h"
#include "Server/KxUtility/ClassFrame.h"
#include "Server/KxWF/BorgDelegation.h"
#include "Server/References/KxWF03.h"
#include "Testing/NotifierDouble.h"
#include "Testing/Privileges.h"
#include "Testing/ProductTesting.h"
#include "Testing/SignedOut.h"

namespace kx::test {
namespace {

// Keeps the message numbers it was asked to mail, or fails.
class RecordingNotifier : public NotifierDouble {
public:
    // Static because the fixture registers the class, not an object: the tests hold no instance to
    // ask. Both fields therefore outlive a test, and SetUp resets them.
    static inline std::vector<std::int16_t> sent;
    static inline bool fails = false;
    bool EmailNotifier(const std::shared_ptr<IKxSession>&, std::int32_t, std::int32_t, std::int32_t SendToWho,
                       std::int16_t message, std::int32_t, std::int32_t, const std::string&, const Variant&) override {
        // An EXPECT, not an ASSERT: a wrong recipient code fails the test but the call still
        // returns its result to the code under test.
        EXPECT_EQ(SendToWho, 5);
        if (fails) {
            // The failure is recorded before returning false, so that the delegation can pass on
            // its source; the test of saving checks that source in the error's location. Returning
            // here also keeps a refused mail out of sent.
            SetError("EmailNotifier::EmailNotifier", 0x80040000 + 12806, "mail refused", "");
            return false;
        }
        sent.push_back(message);
        return true;
    }
    const DispatchTable& dispatchTable() const override { return frameMembers(); }
};

// A date as a day count, the half being noon. The tests set their dates relative to it, so that a
// window from kToday - 1 to kToday + 1 holds the fixed clock's time.
constexpr double kToday = 46000.5;

class BorgDelegationTest : public ProductTest {
protected:
    void SetUp() override {
        ProductTest::SetUp();
        // A skip inside the base SetUp returns only from that function, so without this check the
        // queries below would still run in a skipped test.
        if (IsSkipped()) return;
        RecordingNotifier::sent.clear();
        RecordingNotifier::fails = false;
        borg_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration East'");
        buyer_ = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'buyer'");
        demo_ = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'demo'");
        // Made after the look-ups, as it signs in the buyer they found, in the east organization.
        session_ = signedIn(buyer_, borg_);
    }

    // Builds a delegation in memory, without loading or saving anything. The delegate is the demo
    // user and the dates surround now, so with enabled true it is in effect once saved. Tests that
    // need other dates overwrite them on the result.
    std::shared_ptr<IBorgDelegation> delegation(std::int32_t owner, bool enabled) {
        auto d = make<IBorgDelegation>("KxWF03.BorgDelegation");
        d->LetProperty("BorgID", Variant(borg_));
        d->LetProperty("SysUserID", Variant(owner));
        d->LetProperty("DelegateeID", Variant(demo_));
        d->LetProperty("DelegateStartDate", Variant(Date{kToday - 1}));
        d->LetProperty("DelegateEndDate", Variant(Date{kToday + 1}));
        d->LetProperty("Enabled", Variant(enabled));
        return d;
    }

    // Puts the recording double behind the class name for as long as the fixture lives, so that no
    // test here reaches the real notifier.
    ScopedClass notifier_ = ScopedClass::of<RecordingNotifier>("KxWF03.EmailNotifier");
    ScopedClock clock_{Date{kToday}};
    std::int32_t borg_ = 0, buyer_ = 0, demo_ = 0;
    std::shared_ptr<IKxSession> session_;
};

TEST_P(BorgDelegationTest, SavingMailsTheDelegateWhenItIsOnOrJustSwitchedOff) {
    auto mine = make<IBorgDelegation>("KxWF03.BorgDelegation");
    EXPECT_FALSE(mine->GetData(session_));
    EXPECT_TRUE(mine->NoRows());
    // Having no delegation counts as a failed read: GetData returns false, with NoRows, return
    // code 4 and message 12049 all set.
    EXPECT_EQ(mine->ReturnCode(), 4);
    EXPECT_EQ(mine->Error()->Number(), vbObjectError + 12049);

    struct Step {
        bool enabled;
        std::vector<std::int16_t> mails;
    };
    // Off to start with (no delegate needed), on, on again with new dates, off, off again.
    double end = kToday;
    // Each step starts from what the one before stored, so their order matters. Off mails 12824
    // only in the fourth step, where the stored delegation was on; in the first and last steps
    // nobody is told.
    for (const Step& s :
         {Step{false, {}}, Step{true, {12823}}, Step{true, {12823}}, Step{false, {12824}}, Step{false, {}}}) {
        RecordingNotifier::sent.clear();
        auto d = make<IBorgDelegation>("KxWF03.BorgDelegation");
        // The result is ignored because the first step finds nothing stored. Later steps load the
        // row, so the fourth changes only Enabled and keeps the delegate and dates.
        d->GetData(session_);
        d->LetProperty("BorgID", Variant(borg_));
        d->LetProperty("SysUserID", Variant(buyer_));
        d->LetProperty("Enabled", Variant(s.enabled));
        if (s.enabled) {
            d->LetProperty("DelegateeID", Variant(demo_));
            d->LetProperty("DelegateStartDate", Variant(Date{kToday - 1}));
            // The end moves a day at each enabled step, 46001.5 and then 46002.5. Without that the
            // third step would change nothing, and an unchanged delegation is neither stored nor
            // mailed.
            d->LetProperty("DelegateEndDate", Variant(Date{++end}));
        }
        ASSERT_TRUE(d->Save(session_)) << d->Error()->Description();
        EXPECT_EQ(RecordingNotifier::sent, s.mails);
    }
    ASSERT_TRUE(mine->GetData(session_));
    // The dates kept from the third step, 45999.5 to 46002.5, still hold the current time, so it
    // is the switch alone that makes the delegation ineffective.
    EXPECT_FALSE(mine->Property("IsEffective").rawInt());

    // Saved without a GetData first, although a row is already stored for this user; the reload
    // below then shows the new state.
    auto on = delegation(buyer_, true);
    ASSERT_TRUE(on->Save(session_));
    ASSERT_TRUE(mine->GetData(session_));
    EXPECT_TRUE(mine->Property("IsEffective").rawInt());
    EXPECT_EQ(mine->Property("DelegateeName").rawString(), "Demonstration User");
    // Drops the mail that saving the enabled delegation has just sent, so that the list shows only
    // what the unchanged save does.
    RecordingNotifier::sent.clear();
    EXPECT_TRUE(mine->Save(session_)) << "nothing changed: nothing stored, nobody mailed";
    EXPECT_TRUE(RecordingNotifier::sent.empty());

    // A failing mail leaves the delegation stored, the object still changed.
    RecordingNotifier::fails = true;
    auto later = delegation(buyer_, true);
    // Ends at 46009.5, past the kToday + 5 limit of the count below, while the row stored before
    // ends at 46001.5. A count of 1 thus proves that the new dates were written before the mail
    // failed, and stayed.
    later->LetProperty("DelegateEndDate", Variant(Date{kToday + 9}));
    EXPECT_FALSE(later->Save(session_));
    EXPECT_TRUE(later->IsDirty());
    // The saving method's name is put in front of the notifier's own source. The blank at the end
    // belongs to the expected text.
    EXPECT_EQ(later->Error()->Location(), "BorgDelegation::Save EmailNotifier::EmailNotifier ");
    EXPECT_EQ(number("SELECT COUNT(*) FROM BorgDelegation WHERE DelegateEndDate > ?", {Variant(Date{kToday + 5})}), 1);

    // This object was loaded before the later dates were stored, and its Delete still removes the
    // row.
    ASSERT_TRUE(mine->Delete(session_));
    EXPECT_FALSE(mine->GetData(session_));
}

// The engine's read of the signed-in user's delegation answers as GetData (Success, NoRows, ReturnCode,
// number, location and fields); with none it records the message's own text, composing none in the
// session's language.
TEST_P(BorgDelegationTest, TheEnginesDelegationReadIsGetDataWithoutComposingTheText) {
    // The empty case has to come first, as the second pass stores a row that stays for the rest of
    // the test.
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "a delegation" : "none");
        if (stored) {
            ASSERT_TRUE(delegation(buyer_, true)->Save(session_));
        }
        auto got = make<IBorgDelegation>("KxWF03.BorgDelegation");
        // Built directly, not by class name, because readDelegation fills the concrete class and
        // not the interface.
        auto own = std::make_shared<wf::BorgDelegation>();
        const bool expected = got->GetData(session_);
        EXPECT_EQ(expected, stored);
        EXPECT_EQ(wf::readDelegation(*own, session_), expected);
        EXPECT_EQ(own->Success(), got->Success());
        EXPECT_EQ(own->NoRows(), got->NoRows());
        EXPECT_EQ(own->ReturnCode(), got->ReturnCode());
        EXPECT_EQ(own->Error()->Number(), got->Error()->Number());
        EXPECT_EQ(own->Error()->Location(), got->Error()->Location());
        // Compared as text, so a field may differ in variant type but not in value. With nothing
        // stored, this compares the fields left after a failed read.
        for (const char* name : {"DelegateeID", "DelegateeEmail", "IsEffective", "Enabled"})
            EXPECT_EQ(vb::CStr(own->Property(name)), vb::CStr(got->Property(name))) << name;
        if (!stored) {
            EXPECT_EQ(own->Error()->Description(), "No records found in BorgDelegation for this User in this Borg.");
        }
    }
}

// The page names the delegation's owner: only the user's own is saved, unless the user's approve
// privilege covers the owner's organization.
TEST_P(BorgDelegationTest, OnlyTheOwnerOrAnApproverOverTheOrganizationSavesADelegation) {
    Privileges privileges(db().connectionString());
    // Takes away the approve privilege first, so that ownership alone decides the refusals below.
    privileges.revoke(buyer_, borg_, "bac");
    // Switched off, so that no delegate or date check gets in the way and no mail is due.
    auto someoneElses = delegation(demo_, false);
    EXPECT_FALSE(someoneElses->Save(session_));
    EXPECT_EQ(someoneElses->Error()->Number(), vbObjectError + 12170);
    // Insert is called directly as well, since it has to refuse by itself and not rely on Save
    // having asked.
    EXPECT_FALSE(someoneElses->Insert(session_));
    EXPECT_EQ(someoneElses->Error()->Number(), vbObjectError + 12170);
    EXPECT_EQ(number("SELECT COUNT(*) FROM BorgDelegation"), 0);

    // The last argument is the scope: with 0 the demo user's delegation is still refused, with 1
    // the same call is accepted.
    privileges.grant(buyer_, borg_, "bac", 0);
    EXPECT_FALSE(delegation(demo_, false)->Save(session_)) << "own documents only is not enough";
    privileges.grant(buyer_, borg_, "bac", 1);
    EXPECT_TRUE(delegation(demo_, false)->Save(session_));
    // Exactly one row: of the four attempts only the last wrote anything.
    EXPECT_EQ(number("SELECT COUNT(*) FROM BorgDelegation"), 1);
}

using SignedOutDelegationTest = WithSignOuts<BorgDelegationTest>;

// The user's own delegation asks no privilege, so the sign-out is asked by itself: a session signed out in
// any way saves, inserts and deletes nothing and mails nobody (a failed reload holds nobody, whose own
// delegation this is not); the same user signed in does all three.
TEST_P(SignedOutDelegationTest, OnlyASignedInSessionChangesItsOwnDelegation) {
    // One row for each changing method. The lambdas capture nothing, so they convert to plain
    // function pointers and one loop can drive all three.
    struct Member {
        const char* name;
        bool stored;  // a delegation is stored before the call
        // The refusal of a failed reload, which holds nobody, and of a session of an organization its user is
        // not in, which holds no organization: whose own delegation this is not.
        std::int32_t nobodys;
        bool (*call)(IBorgDelegation&, const std::shared_ptr<IKxSession>&);
    } members[] = {
        {"Save", true, 12170, [](IBorgDelegation& d, const std::shared_ptr<IKxSession>& s) { return d.Save(s); }},
        {"Insert", false, 12170, [](IBorgDelegation& d, const std::shared_ptr<IKxSession>& s) { return d.Insert(s); }},
        {"Delete", true, 11816, [](IBorgDelegation& d, const std::shared_ptr<IKxSession>& s) { return d.Delete(s); }},
    };
    // The rows, and those the call would have written (an end date a week ahead).
    const auto table = [&] {
        // Two counts, because a Save over a stored row leaves the total as it was. Signed in, Save
        // goes from (1, 0) to (1, 1), Insert from (0, 0) to (1, 1) and Delete from (1, 0) to (0,
        // 0).
        return std::pair{
            number("SELECT COUNT(*) FROM BorgDelegation"),
            number("SELECT COUNT(*) FROM BorgDelegation WHERE DelegateEndDate > ?", {Variant(Date{kToday + 5})})};
    };
    for (const Member& m : members) {
        // Run before each call, so that no case sees the rows or mails of another. The list of
        // mails is cleared last, since storing the enabled delegation mails the delegate.
        const auto prepare = [&] {
            sql("DELETE FROM BorgDelegation");
            if (m.stored) {
                // A failed ASSERT leaves only this lambda, so the test would go on with the call
                // after it.
                ASSERT_TRUE(delegation(buyer_, true)->Save(session_));
            }
            RecordingNotifier::sent.clear();
        };
        // A fresh object for each call, so that no error or changed state carries over. Its end,
        // kToday + 7, lies past the kToday + 5 limit used by the second count.
        const auto changed = [&] {
            auto d = delegation(buyer_, true);
            d->LetProperty("DelegateEndDate", Variant(Date{kToday + 7}));
            return d;
        };
        for (const SignOutCase& c : kSignOuts) {
            prepare();
            const auto before = table();
            const auto d = changed();
            EXPECT_FALSE(m.call(*d, signedOut(c.how, buyer_, borg_))) << m.name << ", " << c.name;
            // In these two cases Save and Insert answer 12170, as for someone else's delegation.
            // The other sign-outs give 11816, and Delete gives 11816 in every case.
            const bool nobody = c.how == SignOut::ReloadFailed || c.how == SignOut::ForeignOrganization;
            const std::int32_t refusal = nobody ? m.nobodys : 11816;
            EXPECT_EQ(d->Error()->Number(), vbObjectError + refusal) << m.name << ", " << c.name;
            EXPECT_EQ(table(), before) << m.name << ", " << c.name;
            EXPECT_TRUE(RecordingNotifier::sent.empty()) << m.name << ", " << c.name;
        }
        // The counterpart to the refusals: the same call on the same starting rows must change the
        // table when signed in. Otherwise the cases above could pass for a reason that has nothing
        // to do with signing out.
        prepare();
        const auto before = table();
        const auto d = changed();
        EXPECT_TRUE(m.call(*d, signedIn(buyer_, borg_))) << m.name << ": " << d->Error()->Description();
        EXPECT_NE(table(), before) << m.name << " signed in";
    }
    const auto d = delegation(buyer_, true);
    EXPECT_FALSE(d->Delete(signedOut(SignOut::Here, buyer_, borg_)));
    // A refused sign-out names the method twice with no blank at the end, unlike the location of a
    // failed mail.
    EXPECT_EQ(d->Error()->Location(), "BorgDelegation::Delete BorgDelegation::Delete");
}

// The delegation list names delegates with their logins and addresses: it gives the delegations of the
// organizations the approve privilege reaches (scope 0: the user's own), and without it the user's own.
TEST_P(BorgDelegationTest, TheListKeepsToTheOrganizationsTheApprovePrivilegeReaches) {
    const std::int32_t europe = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Europe'");
    const std::int32_t root = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Organization'");
    const std::int32_t einkauf = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'einkauf'");
    // The colleague is given no privilege, so the last case shows what a user sees without one.
    sql("INSERT INTO SysUser (LoginID, Name, HomeBorgID) VALUES ('colleague', 'Colleague', ?)", {Variant(borg_)});
    const std::int32_t colleague = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'colleague'");
    const Privileges grants(db().connectionString());
    grants.grant(einkauf, europe, "bac", 1);
    for (const auto& [borg, owner] : {std::pair{borg_, buyer_}, {borg_, colleague}, {europe, einkauf}}) {
        // Written by SQL and not by Save, so that the rows of three owners can be set up without
        // the ownership check and without mails.
        sql("INSERT INTO BorgDelegation (BorgID, SysUserID, DelegateeID, DelegateStartDate, DelegateEndDate, "
            "Enabled) VALUES (?, ?, ?, ?, ?, TRUE)",
            {Variant(borg), Variant(owner), Variant(demo_), Variant(Date{kToday - 1}), Variant(Date{kToday + 1})});
    }
    const auto as = [&](std::int32_t user, std::int32_t borg) { return signedIn(user, borg); };
    using Owners = std::vector<std::int32_t>;
    // The buyer and the demo user are granted nothing before these cases run: the first two rest
    // on the privileges already in the database.
    const struct {
        const char* who;
        std::shared_ptr<IKxSession> session;
        Owners listed;
    } cases[] = {
        {"an approver over the east", session_, Owners{buyer_, colleague}},
        {"an approver over the organization and its children", as(demo_, root), Owners{buyer_, colleague, einkauf}},
        {"an approver of Europe", as(einkauf, europe), Owners{einkauf}},
        {"a colleague without the approve privilege", as(colleague, borg_), Owners{colleague}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        auto list = make<IBorgDelegation>("KxWF03.BorgDelegation");
        const auto rows = list->GetList(c.session);
        ASSERT_TRUE(rows) << list->Error()->Description();
        Owners owners;
        for (; !rows->Eof(); rows->MoveNext()) owners.push_back(vb::CLng(rows->Collect(Variant("SysUserID"))));
        // Both sides are sorted, because the test fixes which delegations are listed and not their
        // order.
        std::sort(owners.begin(), owners.end());
        Owners expected = c.listed;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(owners, expected);
    }
    // The approver alone, with a scope of their own documents.
    grants.grant(buyer_, borg_, "bac", 0);
    auto own = make<IBorgDelegation>("KxWF03.BorgDelegation");
    const auto rows = own->GetList(session_);
    ASSERT_TRUE(rows);
    EXPECT_EQ(vb::CLng(rows->Collect(Variant("SysUserID"))), buyer_);
    // The first row is the buyer's and nothing follows it, so the list holds exactly one
    // delegation.
    rows->MoveNext();
    EXPECT_TRUE(rows->Eof());
}

TEST_P(BorgDelegationTest, AnEnabledDelegationNeedsADelegateAndBothDates) {
    struct Case {
        double start, end;
        // Only a flag: any value but 0 stands for the demo user, whose id is known only at run
        // time.
        std::int32_t delegatee;
        std::int32_t message;  // 0: valid
    };
    // The limits themselves are refused: a start of -36522 gives 12053, while half a day more,
    // -36521.5, passes; an end of 767011 gives 12054. Each date is checked by itself, so a start
    // of 5 with an end of 1 is valid. The last case has good dates but no delegate and gives
    // 12052.
    for (const Case& c : {Case{-36522.0, 1, 1, 12053}, Case{-36522.0 + 0.5, 1, 1, 0}, Case{0, 767011.0, 1, 12054},
                          Case{5, 1, 1, 0}, Case{0, 1, 0, 12052}}) {
        auto d = delegation(buyer_, true);
        d->LetProperty("DelegateStartDate", Variant(Date{c.start}));
        d->LetProperty("DelegateEndDate", Variant(Date{c.end}));
        d->LetProperty("DelegateeID", Variant(c.delegatee ? demo_ : 0));
        EXPECT_EQ(d->IsValid(session_), c.message == 0) << c.start << " " << c.end;
        if (c.message) {
            EXPECT_EQ(d->Error()->Number(), vbObjectError + c.message);
        }
    }
    // No property is set here, not even the organization or the owner, and the answer is 12050,
    // not one of the delegate or date messages.
    auto off = make<IBorgDelegation>("KxWF03.BorgDelegation");
    EXPECT_TRUE(off->IsDirty()) << "a new delegation starts changed";
    EXPECT_FALSE(off->IsValid(session_));
    EXPECT_EQ(off->Error()->Number(), vbObjectError + 12050);
}

TEST_P(BorgDelegationTest, TheDelegateSearchListsOtherApproversWithAtLeastTheUsersScope) {
    Privileges privileges(db().connectionString());
    for (const char* login : {"scope1", "scope2", "nobac"}) {
        // Each user needs two rows, one for the user and one for membership of the organization.
        // The user nobac gets both but no privilege, so only the missing grant sets it apart.
        sql("INSERT INTO SysUser (LoginID, Name, HomeBorgID) VALUES (?, ?, ?)",
            {Variant(std::string(login)), Variant("Approver " + std::string(login)), Variant(borg_)});
        sql("INSERT INTO BorgUser (BorgID, SysUserID) SELECT ?, SysUserID FROM SysUser WHERE LoginID = ?",
            {Variant(borg_), Variant(std::string(login))});
    }
    privileges.grant(number("SELECT SysUserID FROM SysUser WHERE LoginID = 'scope1'"), borg_, "bac", 1);
    privileges.grant(number("SELECT SysUserID FROM SysUser WHERE LoginID = 'scope2'"), borg_, "bac", 2);
    // The buyer's scope is the measure for the search: at 2, scope1 falls short and scope2 just
    // reaches it.
    privileges.grant(buyer_, borg_, "bac", 2);

    auto search = make<IBorgDelegation>("KxWF03.BorgDelegation");
    auto rs = search->GetDelegateSearchResultsRs(session_, "", "");
    ASSERT_TRUE(rs) << search->Error()->Description();
    std::vector<std::string> logins;
    for (; !rs->Eof(); rs->MoveNext()) logins.push_back(rs->Collect(Variant("SysUserLogin")).rawString());
    // The whole list is compared, so it also proves that the buyer is left out, although the
    // buyer's own scope would qualify.
    EXPECT_EQ(logins, std::vector<std::string>{"scope2"});

    // A search that matches nobody still succeeds: it gives an empty recordset, not a null one,
    // whereas GetData treats having no rows as a failure.
    rs = search->GetDelegateSearchResultsRs(session_, "nobody by that name", "");
    ASSERT_TRUE(rs);
    EXPECT_TRUE(rs->Eof());
    EXPECT_TRUE(search->Success());
}

// GoogleTest runs a TEST_P only for suites that are instantiated, and by suite name, so the
// signed-out fixture needs its own line although it builds on the first.
KX_INSTANTIATE_ENGINE_TESTS(BorgDelegationTest);
KX_INSTANTIATE_ENGINE_TESTS(SignedOutDelegationTest);

}  // namespace
}  // namespace kx::test
