// The attachment facade UIAttach: which attachment class each kind of document reaches and with which
// arguments (recording classes in the four classes' places), what calls nothing, the file name of a
// path, and the real classes' refusals reaching the page as a bare False or Nothing.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/ado/Recordset.h"
#include "Platform/com/Vb.h"
#include "Server/KxAttach/DocumentAttachment.h"
#include "Server/KxAttach/LineAttachment.h"
#include "Server/KxAttach/ReqAttachment.h"
#include "Server/KxUI/UIAttach.h"
#include "Testing/DocumentsTesting.h"
#include "Testing/FacadeTesting.h"

namespace kx::test {
namespace {

using Texts = std::vector<std::string>;

// One text a call: "<Class>.<Member>" and each argument between the session and p_CustomData.
std::string callText(const std::string& cls, const char* member, const VariantList& args) {
    // Joins the parts into one comparable string: Delete on ReqItemAttachment with 7, 3 and 17
    // gives "ReqItemAttachment.Delete 7 3 17". With no arguments nothing follows the member's
    // name, not even a space.
    std::string text = cls + "." + member;
    // Arguments are not quoted, so "Final quote" reads as two words; the tests compare whole
    // texts, never split ones. Booleans come out as "True" and "False", which the expected texts
    // rely on.
    for (const Variant& a : args) text += " " + vb::CStr(a);
    return text;
}

// An attachment class that keeps what reached it and answers True or an empty recordset, or, refusing,
// False or Nothing with its own Error filled, as the real classes refuse.
template <class Real>
class Recording : public Real {
public:
    // The log is kept by reference so that several recorders can write to one list in call order.
    // It must outlive each recorder bound to it.
    Recording(std::string name, Texts& log) : name_(std::move(name)), log_(log) {}
    // May be switched between calls; it is read at each call, after the call has been logged.
    bool refusing = false;

    // The members both shapes of class have, with the same arguments.
    std::shared_ptr<ado::Recordset> GetAttachments(const std::shared_ptr<IKxSession>&, std::int32_t id,
                                                   std::int32_t attachment, const Variant&) override {
        return rows("GetAttachments", {Variant(id), Variant(attachment)});
    }
    std::shared_ptr<ado::Recordset> GetList(const std::shared_ptr<IKxSession>&, const Variant&) override {
        return rows("GetList", {});
    }
    bool Update(const std::shared_ptr<IKxSession>&, std::int32_t id, std::int32_t attachment,
                const std::string& purpose, bool send, const Variant&) override {
        return answer("Update", {Variant(id), Variant(attachment), Variant(purpose), Variant(send)});
    }

protected:
    // Common end of every override that returns a Boolean, and through rows() of those that return
    // a recordset. The call is logged before the refusal is decided, so a refused call still shows
    // in the log.
    bool answer(const char* member, const VariantList& args) {
        log_.push_back(callText(name_, member, args));
        // The error goes into this recorder's own Error object, not the facade's, which lets a
        // test see whether the facade copies it. The this-> is needed because the base depends on
        // the template parameter.
        if (refusing) this->SetError(name_ + "::" + member, vbObjectError + 10025, "refused by the class", "");
        return !refusing;
    }
    // An accepted call returns a recordset object that was never filled, a refused one a null
    // pointer. Tests can therefore tell success from refusal by the pointer alone, without rows.
    std::shared_ptr<ado::Recordset> rows(const char* member, const VariantList& args) {
        return answer(member, args) ? std::make_shared<ado::Recordset>() : nullptr;
    }

private:
    std::string name_;
    Texts& log_;
};

// Adds the members whose signatures have no line number, for classes that attach to a whole
// document. An override must match its base signature exactly, which is why these cannot sit in
// the common base beside the ones that take a line.
template <class Real>
class RecordingDocument : public Recording<Real> {
public:
    using Recording<Real>::Recording;
    bool AddNew(const std::shared_ptr<IKxSession>&, std::int32_t id, const std::string& name, const std::string& unique,
                const std::string& purpose, bool send, const Variant&) override {
        return this->answer("AddNew", {Variant(id), Variant(name), Variant(unique), Variant(purpose), Variant(send)});
    }
    bool CheckAttachmentNameExist(const std::shared_ptr<IKxSession>&, std::int32_t id, const std::string& name,
                                  const Variant&) override {
        return this->answer("CheckAttachmentNameExist", {Variant(id), Variant(name)});
    }
    bool Delete(const std::shared_ptr<IKxSession>&, std::int32_t id, std::int32_t attachment, const Variant&) override {
        return this->answer("Delete", {Variant(id), Variant(attachment)});
    }
    bool DeleteAll(const std::shared_ptr<IKxSession>&, std::int32_t id, const Variant&) override {
        return this->answer("DeleteAll", {Variant(id)});
    }
    std::shared_ptr<ado::Recordset> GetAllAttachments(const std::shared_ptr<IKxSession>&, std::int32_t id,
                                                      const Variant&) override {
        return this->rows("GetAllAttachments", {Variant(id)});
    }
};

// Only the requisition class has the existence question, so it gets a recorder of its own. Its
// base is a concrete type here, so answer() is found without this->.
class RecordingReq : public RecordingDocument<attach::ReqAttachment> {
public:
    using RecordingDocument::RecordingDocument;
    bool CheckAttachmentExist(const std::shared_ptr<IKxSession>&, std::int32_t id, std::int32_t inReq,
                              std::int32_t inReqItem, std::int32_t inPO, std::int32_t inPOItem,
                              const Variant&) override {
        return answer("CheckAttachmentExist",
                      {Variant(id), Variant(inReq), Variant(inReqItem), Variant(inPO), Variant(inPOItem)});
    }
};

// The counterpart for classes that attach to a line: the line number follows the document id in
// each signature and in each logged text. Swapping the two would make the log differ from the
// expected strings.
template <class Real>
class RecordingLine : public Recording<Real> {
public:
    using Recording<Real>::Recording;
    bool AddNew(const std::shared_ptr<IKxSession>&, std::int32_t id, std::int32_t line, const std::string& name,
                const std::string& unique, const std::string& purpose, bool send, const Variant&) override {
        return this->answer(
            "AddNew", {Variant(id), Variant(line), Variant(name), Variant(unique), Variant(purpose), Variant(send)});
    }
    bool CheckAttachmentNameExist(const std::shared_ptr<IKxSession>&, std::int32_t id, std::int32_t line,
                                  const std::string& name, const Variant&) override {
        return this->answer("CheckAttachmentNameExist", {Variant(id), Variant(line), Variant(name)});
    }
    bool Delete(const std::shared_ptr<IKxSession>&, std::int32_t id, std::int32_t line, std::int32_t attachment,
                const Variant&) override {
        return this->answer("Delete", {Variant(id), Variant(line), Variant(attachment)});
    }
    bool DeleteAll(const std::shared_ptr<IKxSession>&, std::int32_t id, std::int32_t line, const Variant&) override {
        return this->answer("DeleteAll", {Variant(id), Variant(line)});
    }
    std::shared_ptr<ado::Recordset> GetAllAttachments(const std::shared_ptr<IKxSession>&, std::int32_t id,
                                                      std::int32_t line, const Variant&) override {
        return this->rows("GetAllAttachments", {Variant(id), Variant(line)});
    }
};

using POAttachment = attach::DocumentAttachment<IPOAttachment, attach::kPOAttachment>;
using ReqItemAttachment = attach::LineAttachment<IReqItemAttachment, attach::kReqItemAttachment>;
using POItemAttachment = attach::LineAttachment<IPOItemAttachment, attach::kPOItemAttachment>;

// Holds one facade per test, so its Error carries over from call to call within a test; the tests
// use this to check that a call leaves an earlier failure untouched.
class AttachmentFacadeTest : public DocumentsTest {
protected:
    std::shared_ptr<ui::UIAttach> ui_ = facade<ui::UIAttach>("KxUI03.UIAttach");
    // Gives the facade's Error as one text of number, location and description; with nothing
    // recorded it is "0 at [] ".
    std::string failureOf() const { return recorded(ui_->Error()); }
    // A failure left in Error beforehand, so a test can see that a call leaves it as it was.
    std::string earlierFailure() {
        // The class is unavailable only until this function returns, so later calls in the test
        // can reach it again or see it replaced.
        const ScopedClass missing = unavailable("KxAttach03.ReqAttachment");
        // Kind 1 selects the class just made unavailable, so the facade itself fails and records
        // it. A null recordset counts as false here.
        EXPECT_FALSE(ui_->GetList(session(), 1, custom_));
        return failureOf();
    }
    // Stands for an omitted p_CustomData in the direct calls; calls by name simply leave the
    // argument out.
    Variant custom_ = Variant::missing();
};

// The four classes replaced by recording ones for the test's scope.
struct RecordingClasses {
    // Must stay the first member: members are built in declaration order and destroyed in reverse,
    // so the log exists before the recorders bind to it and outlives them. Copying this struct
    // would leave the copy's recorders writing to the original's log.
    Texts log;
    std::shared_ptr<RecordingReq> req = std::make_shared<RecordingReq>("ReqAttachment", log);
    std::shared_ptr<RecordingLine<ReqItemAttachment>> reqItem =
        std::make_shared<RecordingLine<ReqItemAttachment>>("ReqItemAttachment", log);
    std::shared_ptr<RecordingDocument<POAttachment>> po =
        std::make_shared<RecordingDocument<POAttachment>>("POAttachment", log);
    std::shared_ptr<RecordingLine<POItemAttachment>> poItem =
        std::make_shared<RecordingLine<POItemAttachment>>("POItemAttachment", log);
    // The registrations come after the recorders because each needs its pointer already filled.
    ScopedClass a = ScopedClass::instance("KxAttach03.ReqAttachment", req);
    ScopedClass b = ScopedClass::instance("KxAttach03.ReqItemAttachment", reqItem);
    ScopedClass c = ScopedClass::instance("KxAttach03.POAttachment", po);
    ScopedClass d = ScopedClass::instance("KxAttach03.POItemAttachment", poItem);

    // Sets all four recorders from one value, so a test need not know which class a kind reaches.
    void refuse(bool refusing) { req->refusing = reqItem->refusing = po->refusing = poItem->refusing = refusing; }
};

// Every member with every kind from -1 to 5: the call each kind makes, or none. The kinds outside 1 to
// 4, and a kind that disagrees with the line number in DeleteAll and GetAllAttachments, call nothing,
// return the failure value and leave Error as it was.
TEST_P(AttachmentFacadeTest, EachKindReachesItsClassWithItsArguments) {
    // A non-empty Error is needed for the later comparisons: with an empty one, a facade that
    // wrongly cleared Error on each call would go unnoticed.
    const std::string before = earlierFailure();
    RecordingClasses classes;
    const Variant s{ObjectPtr(session())};
    // One member with one set of arguments. The arguments are a function of the kind so that the
    // loop can build a fresh list for each kind.
    struct Case {
        const char* member;
        std::function<VariantList(std::int32_t)> args;  // given the kind
        std::map<std::int32_t, std::string> reached;    // by kind; a kind not named calls nothing
    };
    // Spreads two texts over the four kinds: the header text goes to 1 and 3, the line text to 2
    // and 4. An empty text leaves its kinds out of the map, which means no call is expected:
    // kinds("", "DeleteAll 7 3") holds only 2 and 4.
    const auto kinds = [](const char* header, const char* line) {
        const std::string h = header, l = line;
        std::map<std::int32_t, std::string> m;
        // The comma joins both assignments into one statement, so the condition governs kinds 1
        // and 3 together; a semicolon there would make the second unconditional.
        if (!h.empty()) m[1] = "ReqAttachment." + h, m[3] = "POAttachment." + h;
        if (!l.empty()) m[2] = "ReqItemAttachment." + l, m[4] = "POItemAttachment." + l;
        return m;
    };
    // The functions capture the session variant by reference and run only in the loop below, while
    // it is still in scope.
    const std::vector<Case> cases = {
        {"AddNew",
         [&](std::int32_t k) {
             // The kind comes last and only selects the class, so it never appears in a logged
             // text. For kinds 1 and 3 the line number 3 is dropped as well.
             return VariantList{s,
                                Variant(7),
                                Variant(3),
                                Variant("quote.pdf"),
                                Variant("R7-quote.pdf"),
                                Variant("Quote"),
                                Variant(true),
                                Variant(k)};
         },
         kinds("AddNew 7 quote.pdf R7-quote.pdf Quote True", "AddNew 7 3 quote.pdf R7-quote.pdf Quote True")},
        {"CheckAttachmentNameExist",
         [&](std::int32_t k) {
             return VariantList{s, Variant(7), Variant(3), Variant("quote.pdf"), Variant(k)};
         },
         kinds("CheckAttachmentNameExist 7 quote.pdf", "CheckAttachmentNameExist 7 3 quote.pdf")},
        {"Delete",
         [&](std::int32_t k) {
             // Here the line number is 3, so it disagrees with kinds 1 and 3. Unlike DeleteAll,
             // the class is still called, but with attachment 0 in place of 17.
             return VariantList{s, Variant(7), Variant(3), Variant(17), Variant(k)};
         },
         kinds("Delete 7 0", "Delete 7 3 17")},
        {"Delete",
         [&](std::int32_t k) {
             return VariantList{s, Variant(7), Variant(0), Variant(17), Variant(k)};
         },
         kinds("Delete 7 17", "Delete 7 0 0")},
        {"DeleteAll",
         [&](std::int32_t k) {
             return VariantList{s, Variant(7), Variant(3), Variant(k)};
         },
         kinds("", "DeleteAll 7 3")},
        {"DeleteAll",
         [&](std::int32_t k) {
             return VariantList{s, Variant(7), Variant(0), Variant(k)};
         },
         kinds("DeleteAll 7", "")},
        {"GetAllAttachments",
         [&](std::int32_t k) {
             return VariantList{s, Variant(7), Variant(4), Variant(k)};
         },
         kinds("", "GetAllAttachments 7 4")},
        {"GetAllAttachments",
         [&](std::int32_t k) {
             return VariantList{s, Variant(7), Variant(0), Variant(k)};
         },
         kinds("GetAllAttachments 7", "")},
        {"GetAttachments",
         [&](std::int32_t k) {
             // No line number is passed here, nor for GetList and Update, so nothing can disagree
             // with the kind and all four classes get the same arguments.
             return VariantList{s, Variant(7), Variant(17), Variant(k)};
         },
         kinds("GetAttachments 7 17", "GetAttachments 7 17")},
        {"GetList",
         [&](std::int32_t k) {
             return VariantList{s, Variant(k)};
         },
         kinds("GetList", "GetList")},
        {"Update",
         [&](std::int32_t k) {
             return VariantList{s, Variant(7), Variant(17), Variant("Final quote"), Variant(false), Variant(k)};
         },
         kinds("Update 7 17 Final quote False", "Update 7 17 Final quote False")},
    };
    for (const Case& c : cases) {
        // Goes one and two steps beyond the valid range: -1 and 0 below it, 5 above it.
        for (std::int32_t kind = -1; kind <= 5; ++kind) {
            const VariantList args = c.args(kind);
            SCOPED_TRACE(std::string(c.member) + " kind " + std::to_string(kind));
            // Without this the log would still hold the calls of earlier kinds and the whole-log
            // comparison below would fail.
            classes.log.clear();
            const auto expected = c.reached.find(kind);
            const bool calls = expected != c.reached.end();
            const Variant answer = call(ui_, c.member, args);
            // Compares the complete log, so a second call or a call to another class fails the
            // test as surely as a missing one.
            EXPECT_EQ(classes.log, calls ? Texts{expected->second} : Texts{});
            // True or the class's recordset when called; False or Nothing otherwise.
            EXPECT_EQ(answer.isObject() ? !answer.isNothing() : vb::CBool(answer), calls);
            // Checked after successful calls too: success does not clear an earlier failure.
            EXPECT_EQ(failureOf(), before);
        }
    }
    // The requisition class answers the existence question for every kind of document.
    classes.log.clear();
    EXPECT_TRUE(
        vb::CBool(call(ui_, "CheckAttachmentExist", {s, Variant(7), Variant(0), Variant(0), Variant(1), Variant(0)})));
    EXPECT_EQ(classes.log, Texts{"ReqAttachment.CheckAttachmentExist 7 0 0 1 0"});
    // The attachment id stays as the page passed it.
    Variant attachment(17);
    // Passed by reference, so a change made by the facade would show in the variable afterwards.
    call(ui_, "GetAttachments", {s, Variant(7), Variant::byRef(attachment), Variant(4)});
    EXPECT_EQ(vb::CLng(attachment), 17);

    // A refusing class: its answer reaches the page, its error does not.
    classes.refuse(true);
    // Kind 2 covers a Boolean refusal and kind 3 below a recordset refusal, each from a different
    // class.
    EXPECT_FALSE(
        vb::CBool(call(ui_, "Update", {s, Variant(7), Variant(17), Variant("Quote"), Variant(true), Variant(2)})));
    EXPECT_TRUE(call(ui_, "GetList", {s, Variant(3)}).isNothing());
    // The recorders have filled their own Error with "refused by the class", yet the facade still
    // shows the failure from the start of the test.
    EXPECT_EQ(failureOf(), before);
}

// The name is what follows the last backslash. A path ending in one gives an empty name, and a
// forward slash does not separate, so "D:/Docs/quote.pdf" comes back whole.
TEST_P(AttachmentFacadeTest, FileNameOfAPath) {
    struct Case {
        std::string input, name;
    };
    const std::vector<Case> cases = {
        {"D:\\Docs\\quote.pdf", "quote.pdf"},       {"quote.pdf", "quote.pdf"}, {"", ""}, {"D:\\Docs\\", ""},
        {"D:/Docs/quote.pdf", "D:/Docs/quote.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        Variant input(c.input);
        EXPECT_EQ(vb::CStr(call(ui_, "GetFileName", {Variant::byRef(input)})), c.name);
        EXPECT_EQ(vb::CStr(input), c.input) << "the path is not changed";
    }
    // Comes before the overflow below on purpose: it shows that none of the ordinary inputs, the
    // empty one included, recorded a failure.
    EXPECT_EQ(failureOf(), "0 at [] ");
    // A text the class cannot measure is its overflow, recorded here with an empty answer.
    std::string longPath = "D:\\" + std::string(32767, 'a');
    // The text has 3 + 32767 = 32770 characters, three more than a signed 16-bit Integer can hold.
    EXPECT_EQ(ui_->GetFileName(longPath, custom_), "");
    EXPECT_EQ(ui_->Error()->Number(), vbErrOverflow);
    EXPECT_TRUE(ui_->Error()->Location().starts_with("UIAttach::GetFileName ")) << failureOf();
}

TEST_P(AttachmentFacadeTest, AClassThatCannotBeMadeIsRecorded) {
    const ScopedClass missing = unavailable("KxAttach03.ReqItemAttachment");
    // Kind 2 selects the class that is unavailable. The failure arises in the facade, before any
    // attachment class can answer, so it is recorded, unlike a refusal by a class.
    EXPECT_FALSE(ui_->AddNew(session(), rootReq_, 1, "a.pdf", "a.pdf", "Quote", false, 2, custom_));
    EXPECT_EQ(ui_->Error()->Number(), vbErrCannotCreateObject);
    // The trailing space ends the member's name, so a longer name that merely begins with AddNew
    // would not match.
    EXPECT_TRUE(ui_->Error()->Location().starts_with("UIAttach::AddNew ")) << failureOf();
}

// The real classes decide who may add and read a document's records, and who may ask whether it has
// any; a refusal is a bare False or Nothing with Error as it was, and nothing written.
TEST_P(AttachmentFacadeTest, TheClassesRefusalsReachThePageBare) {
    const std::string before = earlierFailure();
    // Counts the whole table, so a row written under any document would be noticed, not only one
    // under the document asked about.
    const auto records = [&](const char* table) { return number(std::string("SELECT COUNT(*) FROM ") + table); };
    // A record of each document the rows ask about, for the existence questions.
    for (const std::int32_t req : {rootReq_, eastReq_})
        sql("INSERT INTO ReqAttachment (ReqID, AttachmentName, AttachmentNameUnique, Purpose, SendtoSupplier) "
            "VALUES (?, 'known.pdf', 'k.pdf', 'Known', FALSE)",
            {Variant(req)});
    for (const std::int32_t po : {rootPO_, eastPO_})
        sql("INSERT INTO POItemAttachment (POID, LineNum, AttachmentName, AttachmentNameUnique, Purpose, "
            "SendtoSupplier) VALUES (?, 1, 'known.pdf', 'k.pdf', 'Known', FALSE)",
            {Variant(po)});
    // Numbers the passes so that each gets its own unique name, f1.pdf, f2.pdf and so on; the
    // requisition records are not deleted between passes.
    int n = 0;
    for (const Who& who : accessTable()) {
        SCOPED_TRACE(who.name);
        const auto s = as(who.user, who.borg);
        // The row says which organisation's documents are asked about, separately from the user's
        // own session, so access across organisations can be tested.
        const std::int32_t req = who.eastDoc ? eastReq_ : rootReq_;
        const std::int32_t po = who.eastDoc ? eastPO_ : rootPO_;
        const std::string unique = "f" + std::to_string(++n) + ".pdf";
        // Counted anew in each pass, because every allowed user leaves one more ReqAttachment
        // record behind.
        const std::int32_t reqRecords = records("ReqAttachment"), lineRecords = records("POItemAttachment");
        // The name was inserted above for each document, so False can only mean that the user was
        // refused, not that the name is absent.
        EXPECT_EQ(ui_->CheckAttachmentNameExist(s, req, 0, "known.pdf", 1, custom_), who.allowed);
        EXPECT_EQ(ui_->CheckAttachmentNameExist(s, po, 1, "known.pdf", 4, custom_), who.allowed);
        EXPECT_EQ(ui_->CheckAttachmentExist(s, req, 1, 0, 0, 0, custom_), who.allowed);
        // The last flag asks about the order's lines, where the record was inserted; the order id
        // takes the place of the requisition id.
        EXPECT_EQ(ui_->CheckAttachmentExist(s, po, 0, 0, 0, 1, custom_), who.allowed);
        EXPECT_EQ(ui_->AddNew(s, req, 0, "quote.pdf", unique, "Quote", true, 1, custom_), who.allowed);
        EXPECT_EQ(ui_->AddNew(s, po, 2, "drawing.png", unique, "Drawing", false, 4, custom_), who.allowed);
        // A refused user must leave the count unchanged; an allowed one adds exactly one record to
        // each table.
        EXPECT_EQ(records("ReqAttachment"), reqRecords + (who.allowed ? 1 : 0));
        EXPECT_EQ(records("POItemAttachment"), lineRecords + (who.allowed ? 1 : 0));
        const auto reqRows = ui_->GetAllAttachments(s, req, 0, 1, custom_);
        const auto lineRows = ui_->GetAllAttachments(s, po, 2, 4, custom_);
        EXPECT_EQ(reqRows != nullptr, who.allowed);
        EXPECT_EQ(lineRows != nullptr, who.allowed);
        // The check above does not stop the test when it fails, and a refused user gets a null
        // pointer, so the rows are read only when there are some.
        if (lineRows) {
            EXPECT_EQ(vb::CStr(lineRows->Collect(Variant("AttachmentName"))), "drawing.png");
        }
        EXPECT_EQ(ui_->DeleteAll(s, po, 2, 4, custom_), who.allowed);
        EXPECT_EQ(records("POItemAttachment"), lineRecords);
        EXPECT_EQ(failureOf(), before);
    }
    // A record missing its purpose is the class's refusal too.
    EXPECT_FALSE(ui_->AddNew(as(demo_, root_), rootReq_, 0, "quote.pdf", "q.pdf", "", true, 1, custom_));
    EXPECT_EQ(failureOf(), before);
}

}  // namespace

// Parameterised tests run only when instantiated; without this line none of the cases above would
// run.
KX_INSTANTIATE_ENGINE_TESTS(AttachmentFacadeTest);

}  // namespace kx::test
