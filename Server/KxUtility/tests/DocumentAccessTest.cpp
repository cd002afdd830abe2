// The document-access check over every kind of document: the asking user's own document, a peer's of
// the same organization, one of a child organization and one of an unrelated organization, under each
// scope 0-4 and without the privilege; a document that does not exist; the refusal as raised; a
// revoked privilege at the next call; a failing check raised again; a signed-out session; the engine's
// hand-over.
#include <gtest/gtest.h>

#include <thread>

#include "Outside/KxSecurity/KxSecurity03.h"
#include "Platform/ado/postgres/PgSession.h"
#include "Platform/com/ComError.h"
#include "Server/KxUtility/DocumentAccess.h"
#include "Server/KxUtility/PrivilegeQuestion.h"
#include "Testing/Privileges.h"
#include "Testing/ProductTesting.h"
#include "Testing/RaisedError.h"
#include "Testing/ScopedClass.h"
#include "Testing/SignedOut.h"

namespace kx::test {
namespace {

using utility::DocumentKind;
using utility::DocumentOwner;
namespace documents = utility::documents;

// Answers every question as held with scope 5, which no scope table defines.
class UndefinedScope : public FakeSecurity {
public:
    void HasPrivilege(const std::string&, bool& held) override { held = true; }
    void GetPrivilegeScope(const std::string&, std::int32_t& value) override { value = 5; }
};

enum class Whose { Own, SameOrganization, ChildOrganization, OtherOrganization };

class DocumentAccessTest : public ProductTest {
protected:
    void SetUp() override {
        ProductTest::SetUp();
        if (IsSkipped()) return;
        root_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Organization'");
        me_ = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'demo'");
        sql("INSERT INTO Borg (ParentBorgID, BorgName) VALUES (?, 'Child')", {Variant(root_)});
        child_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'Child'");
        sql("INSERT INTO Borg (BorgName) VALUES ('Elsewhere')");
        elsewhere_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'Elsewhere'");
        sql("INSERT INTO SysUser (LoginID, Name, HomeBorgID) VALUES ('peer', 'Pat Peer', ?)", {Variant(root_)});
        peer_ = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'peer'");
        mine_ = session();
        mine_->setUserID(me_);
        mine_->setBorgID(root_);
    }

    DocumentOwner ownerFor(Whose whose) const {
        switch (whose) {
            case Whose::Own: return {me_, root_};
            case Whose::SameOrganization: return {peer_, root_};
            case Whose::ChildOrganization: return {peer_, child_};
            case Whose::OtherOrganization: return {peer_, elsewhere_};
        }
        return {};
    }

    // A document of the kind owned by the owner; its id (a line is asked about by its document's id).
    std::int32_t documentOf(const DocumentKind& kind, const DocumentOwner& owner) {
        sql("INSERT INTO Req (BorgID, ReqName, ReqNum, RequisitionerID, SubmitterID) VALUES (?, 'R', 'R', ?, ?)",
            {Variant(owner.borgId), Variant(owner.userId), Variant(owner.userId)});
        const std::int32_t req = number("SELECT MAX(ReqID) FROM Req");
        if (kind.procedure == documents::kRequisition.procedure) return req;
        sql("INSERT INTO PO (BorgID, ReqID, PONum, PurchaserID) VALUES (?, ?, ?, ?)",
            {Variant(owner.borgId), Variant(req), Variant("P" + std::to_string(req)), Variant(owner.userId)});
        const std::int32_t po = number("SELECT MAX(POID) FROM PO");
        if (kind.procedure != documents::kReceipt.procedure) return po;
        // Received by someone else: the receipt is the order's owner's.
        sql("INSERT INTO Receipt (DocID, DocType, BorgID, SysUserID, CreateDate) VALUES (?, 2, ?, ?, ?)",
            {Variant(po), Variant(elsewhere_), Variant(peer_), Variant(Date{46000.0})});
        return number("SELECT MAX(ReceiptID) FROM Receipt");
    }

    void grant(std::int32_t scope) { Privileges(db().connectionString()).grant(me_, root_, "poe", scope); }
    void revoke() { Privileges(db().connectionString()).revoke(me_, root_, "poe"); }

    static constexpr const DocumentKind* kKinds[] = {&documents::kRequisition, &documents::kRequisitionLine,
                                                     &documents::kOrder, &documents::kOrderLine, &documents::kReceipt};
    std::int32_t root_ = 0, child_ = 0, elsewhere_ = 0, me_ = 0, peer_ = 0;
    std::shared_ptr<IKxSession> mine_;
};

TEST_P(DocumentAccessTest, EachScopeCoversItsOwnersForEveryKind) {
    struct Case {
        Whose whose;
        bool coveredAt[5];  // scope 0 .. 4
    };
    const Case cases[] = {
        {Whose::Own, {true, true, true, true, true}},
        {Whose::SameOrganization, {false, true, true, true, true}},
        {Whose::ChildOrganization, {false, false, true, true, true}},
        {Whose::OtherOrganization, {false, false, false, false, false}},
    };
    for (const DocumentKind* kind : kKinds) {
        for (const Case& c : cases) {
            const DocumentOwner owner = ownerFor(c.whose);
            const std::int32_t id = documentOf(*kind, owner);
            EXPECT_EQ(utility::ownerOf(mine_, *kind, id), owner) << kind->name;
            for (std::int32_t scope = 0; scope <= 4; ++scope) {
                grant(scope);
                const std::string label = std::string(kind->name) + " of " + std::to_string(static_cast<int>(c.whose)) +
                                          ", scope " + std::to_string(scope);
                EXPECT_EQ(utility::coversDocument(mine_, *kind, id, {"poe"}), c.coveredAt[scope]) << label;
                // A code the user does not hold is passed over for the next one.
                EXPECT_EQ(utility::coversDocument(mine_, *kind, id, {"xyz", "poe"}), c.coveredAt[scope]) << label;
            }
            revoke();
            EXPECT_FALSE(utility::coversDocument(mine_, *kind, id, {"poe"})) << kind->name << " without privilege";
        }
    }
}

// A document that does not exist is asked with the session's own user and organization: the answer
// is whether the user holds the code at all.
TEST_P(DocumentAccessTest, AMissingDocumentAsksWhetherTheCodeIsHeld) {
    for (const DocumentKind* kind : kKinds) {
        EXPECT_EQ(utility::ownerOf(mine_, *kind, 987654), std::nullopt) << kind->name;
        EXPECT_EQ(utility::ownerOrOwn(mine_, *kind, 987654), (DocumentOwner{me_, root_})) << kind->name;
        for (std::int32_t scope = 0; scope <= 4; ++scope) {
            grant(scope);
            EXPECT_TRUE(utility::coversDocument(mine_, *kind, 987654, {"poe"})) << kind->name << " scope " << scope;
        }
        revoke();
        EXPECT_FALSE(utility::coversDocument(mine_, *kind, 987654, {"poe"})) << kind->name;
    }
}

// The refusal carries the caller's number, text and location; a privilege revoked between two calls
// refuses the second.
TEST_P(DocumentAccessTest, RefusesWithTheCallersMessageAtTheNextCall) {
    const std::int32_t order = documentOf(documents::kOrder, ownerFor(Whose::SameOrganization));
    const utility::Refusal refusal{10642, "User does not have Purchase Order Edit privilege.",
                                   "PurchaseOrder::UpdatePOstatus"};
    grant(1);
    EXPECT_NO_THROW(utility::requireDocument(mine_, documents::kOrder, order, {"poe"}, refusal));
    revoke();
    try {
        utility::requireDocument(mine_, documents::kOrder, order, {"poe"}, refusal);
        ADD_FAILURE() << "not refused";
    } catch (const ComError& e) {
        EXPECT_EQ(e.number(), vbObjectError + 10642);
        EXPECT_EQ(e.source(), "PurchaseOrder::UpdatePOstatus");
        EXPECT_EQ(e.description(), "User does not have Purchase Order Edit privilege.");
    }
    grant(0);
    EXPECT_THROW(utility::requireOwner(mine_, {"poe"}, ownerFor(Whose::SameOrganization), refusal), ComError);
    EXPECT_NO_THROW(utility::requireOwner(mine_, {"poe"}, ownerFor(Whose::Own), refusal));
}

// A check that fails is no refusal: its own error goes on, with its location as the source.
TEST_P(DocumentAccessTest, AFailingCheckRaisesItsOwnError) {
    const std::int32_t req = documentOf(documents::kRequisition, ownerFor(Whose::Own));
    const auto fake = ScopedClass::of<UndefinedScope>("KxSecurity03.SecurityService");
    try {
        utility::requireDocument(mine_, documents::kRequisition, req, {"req"}, {11254, "refused", "here"});
        ADD_FAILURE() << "no error";
    } catch (const ComError& e) {
        EXPECT_EQ(e.number(), vbObjectError + 10203);
        EXPECT_EQ(e.source(), "UserPrivilege::WriteAccess ");
        EXPECT_EQ(e.description(), "User scope is undefined.");
    }
    EXPECT_THROW(utility::listFilter(mine_, "req"), ComError);
}

TEST_P(DocumentAccessTest, ListFilterFollowsTheScope) {
    grant(0);
    const auto own = utility::listFilter(mine_, "poe");
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(own->userId, me_);
    EXPECT_EQ(own->borgIds, std::to_string(root_));
    grant(2);
    const auto tree = utility::listFilter(mine_, "poe");
    ASSERT_TRUE(tree.has_value());
    EXPECT_EQ(tree->userId, 0);
    EXPECT_NE(tree->borgIds.find(", " + std::to_string(child_)), std::string::npos) << tree->borgIds;
    EXPECT_EQ(tree->borgIds.find(std::to_string(elsewhere_)), std::string::npos) << tree->borgIds;
    revoke();
    EXPECT_EQ(utility::listFilter(mine_, "poe"), std::nullopt);
}

// A session loaded from its row holds its privileges while the row exists and nothing once sign-out has
// deleted it; its questions carry the session in the same statements, so the check costs no round trip.
TEST_P(DocumentAccessTest, ASignedOutSessionHoldsNothing) {
    grant(1);
    const std::string guid = "D0C0A000-0000-4000-8000-000000000001";
    sql("INSERT INTO UserSession (SessionGUID, SysUserID) VALUES (?, ?)", {Variant(guid), Variant(me_)});
    const auto loaded = session();
    ASSERT_TRUE(loaded->GetCurrentSession(guid, 1, root_)) << loaded->Error()->Description();
    const std::int32_t order = documentOf(documents::kOrder, ownerFor(Whose::SameOrganization));
    const auto trips = [&](const std::shared_ptr<IKxSession>& s) {
        const std::uint64_t before = ado::PgSession::roundTrips();
        EXPECT_TRUE(utility::coversDocument(s, documents::kOrder, order, {"poe"}));
        return ado::PgSession::roundTrips() - before;
    };
    trips(loaded);
    trips(mine_);
    EXPECT_EQ(trips(loaded), trips(mine_)) << "the session's row is read in the privilege read itself";
    ASSERT_TRUE(session()->EndCurrentSession(guid, 1));
    EXPECT_FALSE(utility::coversDocument(loaded, documents::kOrder, order, {"poe"}));
    EXPECT_EQ(utility::listFilter(loaded, "poe"), std::nullopt);
    // A session filled by property writes (a batch caller's) has no row to lose.
    EXPECT_TRUE(utility::coversDocument(mine_, documents::kOrder, order, {"poe"}));
}

using SignedInTest = WithSignOuts<DocumentAccessTest>;

// A member that acts for the session's own user without a privilege question acts only for a session that
// still stands for that user: its row there and its user's, or (a batch caller's) no row and a user.
TEST_P(SignedInTest, ActingForTheOwnUserNeedsTheSessionSignedIn) {
    const auto refusal = [&](const std::shared_ptr<IKxSession>& s) {
        return raisedError([&] { utility::requireSignedIn(s, "Owner::Member"); });
    };
    EXPECT_EQ(refusal(signedIn(me_, root_)), 0);
    EXPECT_EQ(refusal(signedInForeign(me_)), vbObjectError + 11816)
        << "loaded for an organization its user is not in: its row lives, but it stands for its user nowhere";
    EXPECT_EQ(refusal(mine_), 0) << "a session filled by property writes has no row to lose";
    for (const SignOutCase& c : kSignOuts)
        EXPECT_EQ(refusal(signedOut(c.how, me_, root_)), vbObjectError + 11816) << c.name;
    const auto another = signedIn(me_, root_);
    another->setUserID(peer_);
    EXPECT_EQ(refusal(another), vbObjectError + 11816) << "a row of another user";
    EXPECT_EQ(refusal(session()), vbObjectError + 11816) << "a session holding no user";

    try {
        utility::requireSignedIn(signedOut(SignOut::Here, me_, root_), "Owner::Member");
        ADD_FAILURE() << "not refused";
    } catch (const ComError& e) {
        EXPECT_EQ(e.source(), "Owner::Member");
        EXPECT_EQ(e.description(), "Session has timed out or is no longer valid.");
    }
}

// The privilege read keeps the rule requireSignedIn keeps: a session object that was loaded from a row (for
// whichever organization) holds a privilege only while that row exists and is the user's the object names.
TEST_P(SignedInTest, ThePrivilegeReadHoldsALoadedSessionToItsRowAndItsUser) {
    for (const std::int32_t user : {me_, peer_}) Privileges(db().connectionString()).grant(user, root_, "poe", 1);
    const std::int32_t order = documentOf(documents::kOrder, ownerFor(Whose::SameOrganization));
    const auto asPeer = [&](std::shared_ptr<IKxSession> s) {
        s->setUserID(peer_);
        return s;
    };
    // Moved by property writes into the organization its user holds the code in, as a page could.
    const auto intoRoot = [&](std::shared_ptr<IKxSession> s) {
        s->setBorgID(root_);
        return s;
    };
    const auto peerByProperties = [&] {
        auto s = session();
        s->setUserID(peer_);
        s->setBorgID(root_);
        return s;
    };
    const struct Case {
        const char* name;
        std::shared_ptr<IKxSession> session;
        bool covered;
    } cases[] = {
        {"loaded, signed in", signedIn(me_, root_), true},
        {"loaded, then naming another user", asPeer(signedIn(me_, root_)), false},
        {"that other user filled by property writes (a batch caller)", peerByProperties(), true},
        {"loaded for an organization its user is not in, moved", intoRoot(signedInForeign(me_)), true},
        {"the same, signed out elsewhere", intoRoot(signedOut(SignOut::ForeignOrganization, me_, root_)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utility::coversDocument(c.session, documents::kOrder, order, {"poe"}), c.covered);
        EXPECT_EQ(utility::listFilter(c.session, "poe").has_value(), c.covered);
    }
}

// A question of the session's own user carries the session, so it holds nothing once that session is signed
// out; re-aimed at another user (a candidate approver), it asks without it, as a question about another
// user always does: the session's row is not that user's.
TEST_P(SignedInTest, AQuestionAboutAnotherUserCarriesNoSessionOfTheCallers) {
    for (const std::int32_t user : {me_, peer_}) Privileges(db().connectionString()).grant(user, root_, "poe", 1);
    const struct Case {
        const char* name;
        std::shared_ptr<IKxSession> session;
        bool ownHeld;
    } cases[] = {
        {"signed in", signedIn(me_, root_), true},
        {"signed out", signedOut(SignOut::Here, me_, root_), false},
        {"filled by property writes", mine_, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto question = utility::PrivilegeQuestion::ofSession(c.session);
        EXPECT_EQ(question.holds("poe"), c.ownHeld);
        question.about({peer_, root_});
        EXPECT_TRUE(question.holds("poe"));
        EXPECT_EQ(question.scope("poe"), 1);
    }
}

// The engine's hand-over names one document and one session, in this thread, while it is held.
TEST_P(DocumentAccessTest, AnEngineHandOverHoldsForItsDocumentAndSessionOnly) {
    const auto other = session();
    const auto held = [&](const std::shared_ptr<IKxSession>& s, const DocumentKind& kind, std::int32_t id) {
        return utility::EngineHandOver::held(*s, kind, id);
    };
    EXPECT_FALSE(held(mine_, documents::kRequisition, 7));
    {
        const utility::EngineHandOver outer(*mine_, documents::kRequisition, 7);
        EXPECT_TRUE(held(mine_, documents::kRequisition, 7));
        EXPECT_FALSE(held(mine_, documents::kRequisition, 8));
        EXPECT_FALSE(held(mine_, documents::kOrder, 7));
        EXPECT_FALSE(held(other, documents::kRequisition, 7));
        bool elsewhere = true;
        std::thread([&] { elsewhere = held(mine_, documents::kRequisition, 7); }).join();
        EXPECT_FALSE(elsewhere) << "another thread";
        {
            const utility::EngineHandOver inner(*other, documents::kRequisition, 8);
            EXPECT_TRUE(held(other, documents::kRequisition, 8));
            EXPECT_TRUE(held(mine_, documents::kRequisition, 7));
        }
        EXPECT_FALSE(held(other, documents::kRequisition, 8));
        EXPECT_TRUE(held(mine_, documents::kRequisition, 7));
    }
    EXPECT_FALSE(held(mine_, documents::kRequisition, 7));
}

}  // namespace

KX_INSTANTIATE_ENGINE_TESTS(DocumentAccessTest);
KX_INSTANTIATE_ENGINE_TESTS(SignedInTest);

}  // namespace kx::test
