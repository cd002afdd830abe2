// The requisition object's list, log, orders and attachment questions: the read filter each scope of
// "req" gives the list, refusals with their numbers and locations, the log entry written from Log, and
// the attachment answer taken from the attachment records.
#include <gtest/gtest.h>

#include <functional>

#include "Platform/ado/Recordset.h"
#include "Testing/RequisitionTesting.h"

namespace kx::test {
namespace {

const std::string kGuidA = "AAAAAAAA-0000-0000-0000-000000000001";
const std::string kGuidC = "CCCCCCCC-0000-0000-0000-000000000001";

// Three requisitions, each by a different user: two in the root borg and one in the east borg.
// Each wider "req" scope therefore adds exactly one name to the demo user's list.
class ListsLogAttachmentsTest : public RequisitionTest {
protected:
    void SetUp() override {
        RequisitionTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so without this return the
        // set-up would go on after the skip.
        if (IsSkipped()) return;
        a_ = signedIn(demo_, kGuidA);
        c_ = signedIn(clerk_, kGuidC);
        east_ = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration East'");
        mine_ = newReq(demo_, root_, "Mine");
        clerks_ = newReq(clerk_, root_, "Clerks");
        easts_ = newReq(number("SELECT SysUserID FROM SysUser WHERE LoginID = 'buyer'"), east_, "Easts");
    }
    // Joins one column's values with blanks and leaves the recordset at its end, so each recordset
    // can be read only once. A null recordset gives the same empty text as one without rows, so a
    // failed call shows up as a mismatch, not a crash.
    static std::string column(const std::shared_ptr<ado::Recordset>& rows, const char* name) {
        std::string text;
        for (; rows && !rows->Eof(); rows->MoveNext())
            text += (text.empty() ? "" : " ") + vb::CStr(rows->Collect(Variant(name)));
        return text;
    }
    std::shared_ptr<IKxSession> a_, c_;
    std::int32_t east_ = 0, mine_ = 0, clerks_ = 0, easts_ = 0;
};

TEST_P(ListsLogAttachmentsTest, TheListCoversWhatTheReadScopeDoes) {
    const auto r = requisition();
    struct Case {
        std::int32_t scope;
        std::string listed;
    };
    // Scope 0 lists the user's own requisition, 1 adds the clerk's in the same borg, and 2 adds
    // the one in the other borg. Sorting by ReqName fixes the order of the expected text. The last
    // round leaves scope 2 granted, which the filtered lists below rely on.
    for (const Case& k : {Case{0, "Mine"}, Case{1, "Clerks Mine"}, Case{2, "Clerks Easts Mine"}}) {
        Privileges(db().connectionString()).grant(demo_, root_, "req", k.scope);
        EXPECT_EQ(column(r->GetList(a_, "", "", "ReqName", ""), "ReqName"), k.listed) << "scope " << k.scope;
        EXPECT_TRUE(r->Success());
    }
    // The filter text is not in the requisition's name, so the match comes from other data of the
    // row. Its apostrophe must not end a string in the query.
    EXPECT_EQ(column(r->GetList(a_, "O'Brien", "", "ReqName", ""), "ReqName"), "Clerks");
    EXPECT_EQ(column(r->GetList(c_, "", "", "ReqName", ""), "ReqName"), "Clerks") << "the clerk's own only";

    // Finding nothing is reported as a null recordset with its own number, 11210, so a caller can
    // tell it from the refusal for lack of privilege, 11259.
    EXPECT_EQ(r->GetList(a_, "nobody", "", "ReqName", ""), nullptr);
    EXPECT_EQ(failure(*r), "11210 at [Requisition::GetList ]");
    Privileges(db().connectionString()).revoke(demo_, root_, "req");
    EXPECT_EQ(r->GetList(a_, "", "", "ReqName", ""), nullptr);
    EXPECT_EQ(failure(*r), "11259 at [Requisition::GetList Requisition::GetList]");
    EXPECT_FALSE(r->Success());
}

TEST_P(ListsLogAttachmentsTest, TheLogEntryHeldInLog) {
    const auto r = requisition();
    EXPECT_EQ(r->GetReqLog(a_, mine_, ""), nullptr);
    EXPECT_EQ(failure(*r), "11211 at [Requisition::GetReqLog ]");

    // A reference to the entry the requisition holds. AddReqLog gets only the session and the
    // requisition number, so the texts must be set here first.
    auto& log = *r->Log();
    log.LetProperty("Source", Variant("Tour"));
    log.LetProperty("Category", Variant("Note"));
    log.LetProperty("Comment", Variant("Desks for the new office"));
    ASSERT_TRUE(r->AddReqLog(a_, mine_)) << failure(*r);
    ASSERT_TRUE(r->AddReqLog(a_, mine_)) << "Log keeps its entry: the same again";
    EXPECT_EQ(vb::CStr(log.Property("Comment")), "Desks for the new office");
    EXPECT_EQ(column(r->GetReqLog(a_, mine_, "Note"), "Comment"), "Desks for the new office Desks for the new office");
    // User and borg are never set on the entry, yet both rows carry those of the demo user's
    // session.
    EXPECT_EQ(number("SELECT COUNT(*) FROM ReqLog WHERE ReqID = ? AND SysUserID = ? AND BorgID = ?",
                     {Variant(mine_), Variant(demo_), Variant(root_)}),
              2);

    // "ree" alone is enough; neither, or another's requisition under scope 0, is refused.
    Privileges(db().connectionString()).revoke(clerk_, root_, "rec");
    // The clerk writes through the same requisition object, so this third row is added with Log
    // still filled from above.
    EXPECT_TRUE(r->AddReqLog(c_, clerks_)) << failure(*r);
    EXPECT_FALSE(r->AddReqLog(c_, mine_));
    EXPECT_EQ(failure(*r), "11249 at [Requisition::AddReqLog ]");
    Privileges(db().connectionString()).revoke(clerk_, root_, "ree");
    EXPECT_FALSE(r->AddReqLog(c_, clerks_));
    EXPECT_EQ(failure(*r), "11249 at [Requisition::AddReqLog ]");
    EXPECT_EQ(r->Error()->Description(), "User does not have Requisition Edit or Requisition Create privilege.");
    // Two rows by the demo user and one by the clerk: the refused calls wrote nothing.
    EXPECT_EQ(number("SELECT COUNT(*) FROM ReqLog"), 3);

    EXPECT_EQ(r->GetReqLog(c_, mine_, ""), nullptr);
    EXPECT_EQ(failure(*r), "11260 at [Requisition::GetReqLog Requisition::GetReqLog]");
}

TEST_P(ListsLogAttachmentsTest, OrdersMadeFromARequisition) {
    const auto r = requisition();
    EXPECT_EQ(r->GetReqPOs(a_, mine_), nullptr);
    EXPECT_EQ(failure(*r), "11212 at [Requisition::GetReqPOs ]");
    sql("INSERT INTO Supplier (Code, Name) VALUES ('ACME', 'Acme Paper')");
    // The supplier's number is looked up by its code, so the test does not depend on the ID the
    // insert gave it.
    sql("INSERT INTO ReqItem (ReqID, LineNum, SupplierID, OrderQty, UnitPrice) "
        "SELECT ?, 1, SupplierID, 1, 2 FROM Supplier WHERE Code = 'ACME'",
        {Variant(mine_)});
    sql("UPDATE Req SET ReqStatusID = 7 WHERE ReqID = ?", {Variant(mine_)});  // as submission marks it
    // The orders are made by calling the stored procedure directly, so only GetReqPOs is asked of
    // the requisition object here.
    const auto convert = make<ICDataAccess>("KxUtility03.CDataAccess");
    convert->setConnString(db().connectionString());
    ParamArray values{{Variant(mine_), Variant(demo_), Variant(root_), Variant(0)}};
    ASSERT_TRUE(convert->SqlExecSpOut("PO_Ins_ReqToPo", values)) << failure(*convert);
    // A single number also proves there is one order row, since two would be joined with a blank.
    EXPECT_EQ(column(r->GetReqPOs(a_, mine_), "ReqID"), std::to_string(mine_)) << failure(*r);
    EXPECT_EQ(r->GetReqPOs(c_, mine_), nullptr);
    EXPECT_EQ(failure(*r), "11261 at [Requisition::GetReqPOs Requisition::GetReqPOs]");
}

TEST_P(ListsLogAttachmentsTest, AttachmentAnswersComeFromTheRecords) {
    sql("INSERT INTO ReqAttachment (ReqID, AttachmentName, AttachmentNameUnique) VALUES (?, 'q.pdf', 'u-1-q.pdf')",
        {Variant(mine_)});
    // This test inserts no order 9: the answer rests on the attachment record alone.
    sql("INSERT INTO POItemAttachment (POID, LineNum, AttachmentName, AttachmentNameUnique) "
        "VALUES (9, 1, 'd.png', 'u-2-d.png')");
    // A user without any privilege asks: the question needs none.
    sql("INSERT INTO SysUser (LoginID, Name, HomeBorgID) VALUES ('guest', 'Guest', ?)", {Variant(root_)});
    const auto guest = sessionOf(number("SELECT SysUserID FROM SysUser WHERE LoginID = 'guest'"), "");
    const auto r = requisition();
    // The four flags choose which kinds of attachment record are searched; with all four false
    // even a recorded file is not found.
    struct Case {
        std::string file;
        bool inReq, inReqItem, inDoc, inDocItem, attached;
    };
    // The upper-case name must fail on every engine, including one whose text comparison ignores
    // case by default.
    for (const Case& k : {
             Case{"u-1-q.pdf", true, false, false, false, true},
             Case{"u-1-q.pdf", false, true, true, true, false},  // not among the kinds asked
             Case{"q.pdf", true, true, true, true, false},       // the name users see is not the file
             Case{"U-1-Q.PDF", true, false, false, false, false},
             Case{"u-2-d.png", false, false, false, true, true},
             Case{"u-2-d.png", false, false, false, false, false},
             Case{"nothing.txt", true, true, true, true, false},
         }) {
        EXPECT_EQ(r->IsAttachment(guest, k.file, k.inReq, k.inReqItem, k.inDoc, k.inDocItem), k.attached)
            << k.file << k.inReq << k.inReqItem << k.inDoc << k.inDocItem;
        // "Not an attachment" is a valid answer, not an error. False alone is therefore ambiguous,
        // and Success separates it from the failed lookup below.
        EXPECT_TRUE(r->Success()) << failure(*r);
    }
    auto broken = sessionOf(demo_, "");
    broken->setConnectionString("Provider=None;");
    EXPECT_FALSE(r->IsAttachment(broken, "u-1-q.pdf", true, true, true, true));
    EXPECT_FALSE(r->Success());
    // Finding the text at position 0 is a prefix test: the location must begin with the method and
    // then the data access class, while whatever follows is left open.
    EXPECT_EQ(r->Error()->Location().rfind("Requisition::IsAttachment CDataAccess", 0), 0u) << r->Error()->Location();
}

}  // namespace

// The TEST_P bodies above are only patterns until the suite is instantiated; this line makes them
// run for the engines.
KX_INSTANTIATE_ENGINE_TESTS(ListsLogAttachmentsTest);

}  // namespace kx::test
