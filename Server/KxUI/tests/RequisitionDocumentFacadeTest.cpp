// The requisition facade's operations on a requisition as a whole: which statuses are editable, the
// template copy (only under a template status), copies, names, totals as currency texts, the
// justification, the edit lock between two sessions, submission, and who may reach a requisition
// through the facade at all.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Outside/KxLocale/KxLocale03.h"
#include "Platform/com/VarType.h"
#include "Server/KxReq/Requisition.h"
#include "Testing/RequisitionFacadeTesting.h"

namespace kx::test {
namespace {

// Runs the facade's whole-requisition calls against rows the tests insert, and checks three things
// after a call: its answer, the values handed back through the page's variables, and the row or
// the Error left behind. Variables preset to a text such as kept show whether a refused call wrote
// to them. Sessions of different users act through one facade object, so Error carries over
// between calls; tests that expect it unchanged put a marker in it first. One test swaps the
// requisition component for a stub, which is why that part comes after the calls that need the
// real one.
class RequisitionDocumentFacadeTest : public RequisitionFacadeTest {
protected:
    // COALESCE turns a null name into an empty text, so both compare as an empty name.
    std::string reqName(std::int32_t req) {
        return vb::CStr(scalar("SELECT COALESCE(ReqName, '') FROM Req WHERE ReqID = ?", {Variant(req)}));
    }
    std::int32_t status(std::int32_t req) {
        return number("SELECT ReqStatusID FROM Req WHERE ReqID = ?", {Variant(req)});
    }
};

TEST_P(RequisitionDocumentFacadeTest, StatusesMinusOneOneThreeAndFourAreEditable) {
    const auto s = demo();
    // Covers the editable codes together with their neighbours, so a range test such as 1 to 4 in
    // place of the four single values would fail at 2.
    for (const std::int32_t code : {-99, -98, -1, 0, 1, 2, 3, 4, 5, 6, 7}) {
        SCOPED_TRACE("status " + std::to_string(code));
        const std::int32_t req = newReq(demo_, root_, "S", code);
        newLine(req, 1);
        newLine(req, 2);
        const bool editable = code == -1 || code == 1 || code == 3 || code == 4;
        Variant statusId, lines, canEdit;
        ASSERT_TRUE(ui_->GetReqStatus(s, req, statusId, lines, canEdit, custom_)) << failureOf();
        // The variant types are checked as well as the values, because CLng and CBool would also
        // convert a text or another number type and hide a change of type from the page.
        EXPECT_EQ(statusId.vt(), vtI4);
        EXPECT_EQ(vb::CLng(statusId), code);
        EXPECT_EQ(vb::CLng(lines), 2);
        EXPECT_EQ(canEdit.vt(), vtBool);
        EXPECT_EQ(vb::CBool(canEdit), editable);
        Variant justification, headerEditable;
        // The header call gives its own editable answer, which has to agree with the one from
        // GetReqStatus for the same status.
        ASSERT_TRUE(ui_->GetHeaderJustification(s, req, justification, headerEditable, custom_)) << failureOf();
        EXPECT_EQ(vb::CBool(headerEditable), editable);
    }
}

// A copy answered without a new requisition.
class CopyWithoutId : public req::Requisition {
public:
    // Static, because the class is registered by type and the test holds no pointer to the object
    // the facade gets. It is not reset between runs, so the expected 0 holds as long as no run
    // writes a status.
    static inline int statusWrites = 0;
    bool Copy(const std::shared_ptr<IKxSession>&, std::int32_t, const std::string&, std::int32_t& newId, std::int32_t&,
              std::int32_t&, bool, const Variant& = Variant::missing()) override {
        // Success together with id 0 is the contradiction under test: the facade must look at the
        // id and not just at the answer.
        newId = 0;
        return true;
    }
    bool UpdateStatus(const std::shared_ptr<IKxSession>&, std::int32_t, std::int32_t,
                      const Variant& = Variant::missing()) override {
        // Would succeed if it were called, so the count is what shows that the facade stopped
        // before the status write.
        ++statusWrites;
        return true;
    }
};

// Only the two template statuses are written; any other is refused before anything is copied. A copy
// without an id, or a refused status write, is False with Error as it was.
TEST_P(RequisitionDocumentFacadeTest, TemplatesAreCopiesUnderATemplateStatusOnly) {
    const std::int32_t req = newReq(demo_, root_, "Weekly order");
    newLine(req, 1);
    const auto s = demo();
    for (const std::int32_t kind : {-99, -98}) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        ASSERT_TRUE(ui_->CreateTemplate(s, req, "Template", kind, custom_)) << failureOf();
        // The highest id is taken to be the copy, since it is the requisition inserted last.
        EXPECT_EQ(status(number("SELECT MAX(ReqID) FROM Req")), kind);
    }
    // Counted after the two templates were made, so it is the baseline for the refused kinds and
    // for the half-finished copy further down.
    const std::int32_t requisitions = count("Req");
    // Includes -1, an editable status but not a template one, so being editable is not enough to
    // pass.
    for (const std::int32_t kind : {2, 5, 7, 0, -1}) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        EXPECT_FALSE(ui_->CreateTemplate(s, req, "Template", kind, custom_));
        EXPECT_EQ(ui_->Error()->Number(), vbErrInvalidCall);
        EXPECT_EQ(ui_->Error()->Location(), "UIReq::CreateTemplate ");
        EXPECT_EQ(count("Req"), requisitions) << "nothing copied";
    }

    // The refusals above left their own location in Error. The marker replaces it, so that finding
    // it again after the calls below shows they recorded nothing.
    ui_->Error()->setLocation("before");
    // May copy, but may not write a status: the copy stays behind as it was copied.
    const std::int32_t copier = addUser("copier", "Carl Copier", root_, {"req", "rey"}, 1);
    EXPECT_FALSE(ui_->CreateTemplate(as(copier, root_), req, "Mine", -99, custom_));
    EXPECT_EQ(ui_->Error()->Location(), "before");
    EXPECT_EQ(count("Req"), requisitions + 1);
    // The status is still -1, not the -99 asked for: the copy is not taken back when the status
    // write is refused.
    EXPECT_EQ(status(number("SELECT MAX(ReqID) FROM Req")), -1);

    // Replaces the component until the end of the test, so calls that need real copies have to
    // stand above this line.
    const ScopedClass noId = ScopedClass::of<CopyWithoutId>("KxReq03.Requisition");
    EXPECT_FALSE(ui_->CreateTemplate(s, req, "None", -99, custom_));
    EXPECT_EQ(CopyWithoutId::statusWrites, 0);
    EXPECT_EQ(ui_->Error()->Location(), "before");
}

TEST_P(RequisitionDocumentFacadeTest, CopiesHandBackTheNewIdAndCounts) {
    const std::int32_t req = newReq(demo_, root_, "Original");
    newLine(req, 1);
    newLine(req, 2);
    Variant newId, lines, copied;
    // Called by member name with by-reference variants, as a page would do it, and without the
    // trailing custom argument. This also checks that the three results travel back through the
    // references.
    ASSERT_TRUE(vb::CBool(call(ui_, "CopyReq",
                               {Variant(ObjectPtr(demo())), Variant(req), Variant("The copy"), Variant::byRef(newId),
                                Variant::byRef(lines), Variant::byRef(copied)})))
        << failureOf();
    EXPECT_EQ(newId.vt(), vtI4);
    EXPECT_EQ(reqName(vb::CLng(newId)), "The copy");
    EXPECT_EQ(vb::CLng(lines), 2);
    EXPECT_EQ(vb::CLng(copied), 2);

    // A refused copy must not touch the page's variable; an id written there could be taken for a
    // new requisition.
    Variant untouched("kept");
    EXPECT_FALSE(ui_->CopyReq(as(nobody_, root_), req, "No", untouched, lines, copied, custom_));
    EXPECT_EQ(vb::CStr(untouched), "kept");
    EXPECT_EQ(messageOf(), "11251 at [UIReq::CopyReq ]");
}

TEST_P(RequisitionDocumentFacadeTest, NamesAreReadOnlyForARequisitionId) {
    const std::int32_t named = newReq(demo_, root_, "Chairs");
    // Has a row but an empty name, which separates a requisition without a name from one that
    // cannot be read.
    const std::int32_t unnamed = newReq(demo_, root_, "");
    struct Case {
        const char* what;
        std::int32_t user;
        std::int32_t req;
        Variant passed;
        bool answer;
        const char* name;      // m_ReqName afterwards
        const char* recorded;  // "" when Error stays as it was
    };
    // Without an id the passed name decides the answer: a text gives True and stays, while an
    // empty text or Empty gives False. With an id the stored name replaces the passed one, even
    // when it is empty, unless the read is refused; then old stays.
    const std::vector<Case> cases = {
        {"no id, a name passed", demo_, 0, Variant("kept"), true, "kept", ""},
        {"no id, nothing passed", demo_, -1, Variant(""), false, "", ""},
        {"no id, Empty", demo_, 0, Variant(), false, "", ""},
        {"a name", demo_, named, Variant("old"), true, "Chairs", ""},
        {"an empty name", demo_, unnamed, Variant("old"), false, "", ""},
        {"no privilege", nobody_, named, Variant("old"), false, "old",
         "11254 at [UIReq::GetReqName Requisition::GetHeader Requisition::GetHeader]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set again for each case, so a failure recorded by one case cannot pass for the result of
        // the next. An untouched Error reads as 1 at [before], since messageOf shows the number
        // without vbObjectError.
        ui_->Error()->setNumber(vbObjectError + 1);
        ui_->Error()->setLocation("before");
        // A copy, because the case is const and the facade writes into the variable it is given.
        Variant name = c.passed;
        EXPECT_EQ(ui_->GetReqName(as(c.user, root_), c.req, name, custom_), c.answer);
        EXPECT_EQ(vb::CStr(name), c.name);
        EXPECT_EQ(messageOf(), std::string(*c.recorded ? c.recorded : "1 at [before]"));
    }
    ASSERT_TRUE(ui_->UpdateReqName(demo(), named, "Desks", custom_)) << failureOf();
    EXPECT_EQ(reqName(named), "Desks");
}

// Sub-total, tax and total as currency texts of the organization's currency, in the user's locale.
TEST_P(RequisitionDocumentFacadeTest, TotalsAreCurrencyTextsInTheUsersLocale) {
    const std::int32_t req = newReq(demo_, root_);
    newLine(req, 1);
    newLine(req, 2);
    // Tax on one of the two lines is enough to tell the three amounts apart: 18 for the lines,
    // 1.25 tax, and 18 + 1.25 = 19.25 in total.
    sql("UPDATE ReqItem SET SalesTaxAmt = 1.25 WHERE ReqID = ? AND LineNum = 2", {Variant(req)});
    const auto formatter = queryInterface<INumberFormatter>(createObject("KxLocale03.NumberFormatter"));
    for (const std::int32_t locale : {1033, 1031}) {
        SCOPED_TRACE(locale);
        Variant sub, tax, total;
        ASSERT_TRUE(ui_->GetReqTotals(as(demo_, root_, locale, 15), req, sub, tax, total, custom_)) << failureOf();
        EXPECT_EQ(vb::CStr(sub), formatter->FormatCurrency(locale, "USD", 18));
        EXPECT_EQ(vb::CStr(tax), formatter->FormatCurrency(locale, "USD", 1.25));
        EXPECT_EQ(vb::CStr(total), formatter->FormatCurrency(locale, "USD", 19.25));
    }
    // The expected texts above come from the formatter itself, so this literal pins its output
    // once; otherwise a wrong format on both sides would go unnoticed.
    EXPECT_EQ(formatter->FormatCurrency(1033, "USD", 19.25), "$19.25");
    Variant untouched("kept"), tax, total;
    EXPECT_FALSE(ui_->GetReqTotals(as(nobody_, root_), req, untouched, tax, total, custom_));
    EXPECT_EQ(vb::CStr(untouched), "kept");
    EXPECT_EQ(messageOf(), "11264 at [UIReq::GetReqTotals Requisition::GetTotals Requisition::GetTotals]");
}

// Two sessions on one requisition: the first takes the locks on two, the second is refused and reads
// the header only without the lock test, and the release frees both.
TEST_P(RequisitionDocumentFacadeTest, TheEditLockBetweenTwoSessions) {
    // Gives the clerk the privileges over the organization's requisitions, so the refusals below
    // come from the lock and not from the privilege check.
    grants().grant(clerk_, root_, "req", 1);
    grants().grant(clerk_, root_, "ree", 1);
    const std::int32_t first = newReq(demo_, root_, "First");
    const std::int32_t second = newReq(demo_, root_, "Second");
    const auto mine = demo();
    const auto theirs = as(clerk_, root_);
    ASSERT_TRUE(ui_->ReqLock(mine, first, custom_)) << failureOf();
    ASSERT_TRUE(ui_->ReqLock(mine, second, custom_)) << failureOf();
    EXPECT_TRUE(ui_->IsValidLock(mine, first, custom_)) << failureOf();

    // Each call has its own number for the same conflict: 11296 for taking the lock, 11294 for
    // testing it, 11292 for reading the header under it.
    EXPECT_FALSE(ui_->ReqLock(theirs, first, custom_));
    EXPECT_EQ(messageOf(), "11296 at [UIReq::ReqLock Requisition::ReqLock ]");
    EXPECT_FALSE(ui_->IsValidLock(theirs, first, custom_));
    EXPECT_EQ(messageOf(), "11294 at [UIReq::IsValidLock Requisition::IsValidLock ]");
    Variant justification("kept"), editable;
    EXPECT_FALSE(ui_->GetHeaderJustification(theirs, first, justification, editable, custom_));
    EXPECT_EQ(messageOf(), "11292 at [UIReq::GetHeaderJustification Requisition::GetHeader ]");
    EXPECT_EQ(vb::CStr(justification), "kept");
    // The write is refused as well. The holder's own write then succeeds and is read back, so the
    // text found there is the holder's.
    EXPECT_FALSE(ui_->SetHeaderJustification(theirs, first, "Theirs", custom_));
    Variant name;
    EXPECT_TRUE(ui_->GetReqName(theirs, first, name, custom_)) << "no lock test for the name";

    ASSERT_TRUE(ui_->SetHeaderJustification(mine, first, "For the annex", custom_)) << failureOf();
    ASSERT_TRUE(ui_->GetHeaderJustification(mine, first, justification, editable, custom_));
    EXPECT_EQ(vb::CStr(justification), "For the annex");

    // Takes just the session and no requisition id, so one call gives up both locks the session
    // holds.
    ASSERT_TRUE(vb::CBool(call(ui_, "ReleaseLock", {Variant(ObjectPtr(mine))}))) << failureOf();
    EXPECT_TRUE(ui_->ReqLock(theirs, first, custom_)) << failureOf();
    EXPECT_TRUE(ui_->ReqLock(theirs, second, custom_)) << failureOf();
    // The first session has lost its claim: after the release the other one took the lock, and the
    // old holder's test must now fail.
    EXPECT_FALSE(ui_->IsValidLock(mine, first, custom_));
}

// Submitted without the workflow flag (left out by the page), the requisition becomes orders and the
// count reaches the page; one without lines is refused with the requisition's location.
TEST_P(RequisitionDocumentFacadeTest, SubmissionHandsTheOrderCountBack) {
    const auto s = demo();
    // The requisition variable starts Empty and is filled by AddItemFastAdd, which creates the
    // requisition along with its first line; the submission below uses that id.
    Variant req, line, form;
    ASSERT_TRUE(ui_->AddItemFastAdd(s, req, number("SELECT SupplierID FROM Supplier WHERE Code = 'SCHMIDT'"),
                                    "DESK-160", "OAK", "2", "EA", line, form, custom_))
        << failureOf();
    Variant orders(0);
    // The flag is passed as a missing argument, not as False, to go through the facade's handling
    // of an omitted value. The count comes back through the reference and replaces the 0 it
    // started with.
    ASSERT_TRUE(
        vb::CBool(call(ui_, "SubmitReq", {Variant(ObjectPtr(s)), req, Variant::missing(), Variant::byRef(orders)})))
        << failureOf();
    EXPECT_EQ(vb::CLng(orders), 1);
    EXPECT_EQ(status(vb::CLng(req)), 6) << "ordered";

    // This requisition gets no line, which is what the submission is refused for.
    std::int32_t none = 0;
    EXPECT_FALSE(ui_->SubmitReq(s, newReq(demo_, root_), false, none, custom_));
    EXPECT_EQ(messageOf(), "11271 at [UIReq::SubmitReq Requisition::SubmitReq Requisition::SubmitReq]");
}

// Who reaches a requisition of the demonstration user through the facade: the owner (scope 1 over the
// organization); not a clerk of the same organization whose scope is their own documents, a user of
// another organization, a user without privileges or an approver. A refusal changes nothing.
TEST_P(RequisitionDocumentFacadeTest, OnlyThoseThePrivilegeCoversReachTheRequisition) {
    struct Member {
        const char* name;
        // Brings calls with different parameters to one shape, session and requisition id, so each
        // of them can be run for each user.
        std::function<bool(const std::shared_ptr<IKxSession>&, std::int32_t)> call;
    };
    const std::vector<Member> members = {
        {"GetReqStatus",
         [this](const auto& s, std::int32_t req) {
             // The three results are dropped; for this table just the answer counts.
             Variant a, b, c;
             return ui_->GetReqStatus(s, req, a, b, c, custom_);
         }},
        {"UpdateReqName",
         [this](const auto& s, std::int32_t req) { return ui_->UpdateReqName(s, req, "Renamed", custom_); }},
        {"SetHeaderJustification",
         [this](const auto& s, std::int32_t req) { return ui_->SetHeaderJustification(s, req, "Changed", custom_); }},
        {"DeleteItems",
         [this](const auto& s, std::int32_t req) { return ui_->DeleteItems(s, req, Variant(1), custom_); }},
        {"SaveCostDistribs",
         [this](const auto& s, std::int32_t req) {
             return ui_->SaveCostDistribs(s, req, 1, Variant(1001), Variant(100), ";", custom_);
         }},
        {"CancelReq", [this](const auto& s, std::int32_t req) { return ui_->CancelReq(s, req, custom_); }},
        {"DeleteReq", [this](const auto& s, std::int32_t req) { return ui_->DeleteReq(s, req, custom_); }},
    };
    const std::vector<User> users = accessTable();
    for (const User& u : users) {
        const auto s = as(u.id, u.borg);
        for (const Member& m : members) {
            SCOPED_TRACE(std::string(u.who) + " " + m.name);
            // A new requisition for each pair of user and member, because an allowed call may
            // rename, cancel or delete it and would spoil the next check.
            const std::int32_t req = newReq(demo_, root_, "Door");
            newLine(req, 1);
            // Reads name, status, justification and the numbers of lines and cost splits into one
            // text, so a single comparison covers what the members could change. COALESCE is
            // needed because a null justification would make the whole concatenation null.
            const auto state = [&] {
                return vb::CStr(scalar("SELECT ReqName || ' ' || CAST(ReqStatusID AS VARCHAR(5)) || ' ' || "
                                       "COALESCE(Justification, '-') FROM Req WHERE ReqID = ?",
                                       {Variant(req)})) +
                       " lines " +
                       std::to_string(number("SELECT COUNT(*) FROM ReqItem WHERE ReqID = ?", {Variant(req)})) +
                       " splits " +
                       std::to_string(number("SELECT COUNT(*) FROM ReqCostDistrib WHERE ReqID = ?", {Variant(req)}));
            };
            const std::string before = state();
            EXPECT_EQ(m.call(s, req), u.allowed) << failureOf();
            if (!u.allowed) {
                // Compared for refused users only: an allowed call is meant to change the state,
                // and after DeleteReq there may be no row left to read.
                EXPECT_EQ(state(), before);
                EXPECT_NE(ui_->Error()->Number(), 0);
            }
        }
    }
}

KX_INSTANTIATE_ENGINE_TESTS(RequisitionDocumentFacadeTest);

}  // namespace
}  // namespace kx::test
