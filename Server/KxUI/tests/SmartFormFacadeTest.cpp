// The smart-form facade UISF: each member's arguments reach the smart-form class in order (a recording
// class in its place); a read that gets Nothing records the class's error, a save's False records
// nothing; the real class decides who may read and save a line's values.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/ado/Recordset.h"
#include "Platform/com/SafeArray.h"
#include "Platform/com/Vb.h"
#include "Server/KxSF/SFormReqItem.h"
#include "Server/KxUI/UISF.h"
#include "Testing/DocumentsTesting.h"
#include "Testing/FacadeTesting.h"

namespace kx::test {
namespace {

using Texts = std::vector<std::string>;

// Packs the items, in the order given, into one array of Variants, the form in which the saves
// take their names and values.
Variant texts(std::initializer_list<const char*> items) {
    VariantList values;
    for (const char* item : items) values.emplace_back(std::string(item));
    return Variant(SafeArray::ofVariants(values));
}
// An array's elements joined by "|".
std::string joined(const Variant& array) {
    std::string out;
    // The bar goes in only once some text is there, so Colour and Copies give "Colour|Copies",
    // while an empty first element leaves no trace in the result.
    for (const Variant& element : array.array().elements()) out += (out.empty() ? "" : "|") + vb::CStr(element);
    return out;
}

// Keeps "<Member> <arguments>" of each call (the session and p_CustomData left out); answers an empty
// recordset or True, or, refusing, Nothing or False with its own Error filled.
class RecordingForms : public sf::SFormReqItem {
public:
    // One text per call, in call order; the test empties it before each call.
    Texts reached;
    // Looked at on every call, so the test can switch one shared instance from accepting to
    // refusing.
    bool refusing = false;

    std::shared_ptr<ado::Recordset> GetDescription(const std::shared_ptr<IKxSession>&, std::int32_t form,
                                                   const Variant&) override {
        return rows("GetDescription " + std::to_string(form));
    }
    std::shared_ptr<ado::Recordset> GetValues(const std::shared_ptr<IKxSession>&, std::int32_t req, std::int32_t line,
                                              std::int32_t form, const Variant&) override {
        return rows("GetValues " + numbers(req, line, form));
    }
    std::shared_ptr<ado::Recordset> GetValuesFromPO(const std::shared_ptr<IKxSession>&, std::int32_t po,
                                                    std::int32_t line, std::int32_t form, const Variant&) override {
        return rows("GetValuesFromPO " + numbers(po, line, form));
    }
    bool Save(const std::shared_ptr<IKxSession>&, std::int32_t req, std::int32_t line, std::int32_t form,
              const Variant& names, const Variant& values, const Variant&) override {
        // Spaces part the arguments and bars the elements, so a swap of names and values, or of
        // two numbers, shows in the text.
        return answer("Save " + numbers(req, line, form) + " " + joined(names) + " " + joined(values));
    }
    bool SaveToPO(const std::shared_ptr<IKxSession>&, std::int32_t po, std::int32_t line, std::int32_t form,
                  const Variant& names, const Variant& values, const Variant&) override {
        return answer("SaveToPO " + numbers(po, line, form) + " " + joined(names) + " " + joined(values));
    }

private:
    static std::string numbers(std::int32_t a, std::int32_t b, std::int32_t c) {
        return std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c);
    }
    // Records the call before deciding the answer, so a refused call still shows which arguments
    // arrived.
    bool answer(const std::string& text) {
        reached.push_back(text);
        // The member's name is cut from the text up to the first space, "GetValues 7 2 4" giving
        // "GetValues"; every recorded text must therefore start with the name and a space.
        const std::string member = text.substr(0, text.find(' '));
        // The spelling SFormReqITem is matched letter for letter by the location the tests expect.
        if (refusing) SetError("SFormReqITem::" + member, vbObjectError + 11504, "refused by the class", "");
        return !refusing;
    }
    std::shared_ptr<ado::Recordset> rows(const std::string& text) {
        // An accepted read needs a real object, even one without rows, because a null pointer is
        // what stands for Nothing.
        return answer(text) ? std::make_shared<ado::Recordset>() : nullptr;
    }
};

// Holds one facade for the whole test, so an error recorded by one call is still there at the
// next; the tests therefore compare failureOf() before and after a call.
class SmartFormFacadeTest : public DocumentsTest {
protected:
    std::shared_ptr<ui::UISF> ui_ = facade<ui::UISF>("KxUI03.UISF");
    std::string failureOf() const { return recorded(ui_->Error()); }
    Variant custom_ = Variant::missing();
};

TEST_P(SmartFormFacadeTest, EachMemberHandsItsArgumentsOnAndReadsRecordANothing) {
    const auto forms = std::make_shared<RecordingForms>();
    // The facade gets this very instance while the scope lasts, and the test keeps its own pointer
    // to set refusing and read reached.
    const ScopedClass replaced = ScopedClass::instance("KxSF03.SFormReqItem", forms);
    const Variant s{ObjectPtr(session())};
    struct Case {
        const char* member;
        // Arguments for the call by name, session first; the trailing custom data is left out
        // here, while the direct calls pass custom_.
        VariantList args;
        const char* reached;
    };
    const std::vector<Case> cases = {
        {"GetDescription", {s, Variant(4)}, "GetDescription 4"},
        {"GetValues", {s, Variant(7), Variant(2), Variant(4)}, "GetValues 7 2 4"},
        {"GetValuesFromPO", {s, Variant(9), Variant(1), Variant(4)}, "GetValuesFromPO 9 1 4"},
        {"Save",
         {s, Variant(7), Variant(2), Variant(4), texts({"Colour", "Copies"}), texts({"Red", "2"})},
         "Save 7 2 4 Colour|Copies Red|2"},
        {"SaveToPO",
         {s, Variant(9), Variant(1), Variant(4), texts({"Colour"}), texts({"Blue"})},
         "SaveToPO 9 1 4 Colour Blue"},
    };
    // Accepting comes first, while no failure is recorded yet. In the refusing round the saves
    // follow the reads, so the last read's error must still stand unchanged after each save.
    for (const bool refusing : {false, true}) {
        forms->refusing = refusing;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.member) + (refusing ? " refused" : ""));
            forms->reached.clear();
            const std::string before = failureOf();
            const Variant answer = call(ui_, c.member, c.args);
            // Comparing with a list of one text also proves the class was called exactly once.
            EXPECT_EQ(forms->reached, Texts{c.reached});
            const std::string member = c.member;
            // The prefix covers Save and SaveToPO; a case with any other name is checked as a
            // read.
            if (!member.starts_with("Save")) {
                EXPECT_EQ(answer.isNothing(), refusing);
                // Nothing is the class's failure: its number and text, its location after the facade's.
                EXPECT_EQ(failureOf(), refusing ? std::to_string(vbObjectError + 11504) + " at [UISF::" + member +
                                                      " SFormReqITem::" + member + " ] refused by the class"
                                                : before);
            } else {
                EXPECT_EQ(vb::CBool(answer), !refusing);
                EXPECT_EQ(failureOf(), before) << "a save's False records nothing";
            }
        }
    }
    // Laid over the recording class, which is still in place, and taken away before it, since
    // locals are destroyed in reverse order. A class that cannot be created does record an error,
    // unlike a save the class refuses.
    const ScopedClass missing = unavailable("KxSF03.SFormReqItem");
    EXPECT_FALSE(ui_->Save(session(), 7, 2, 4, texts({"A"}), texts({"1"}), custom_));
    EXPECT_EQ(ui_->Error()->Number(), vbErrCannotCreateObject);
    EXPECT_TRUE(ui_->Error()->Location().starts_with("UISF::Save ")) << failureOf();
}

// The real class: whoever may save a line's values reads them back; a refused save is a bare False
// that stores nothing, a refused read Nothing with the class's refusal recorded.
TEST_P(SmartFormFacadeTest, TheClassDecidesWhoReadsAndSavesALinesValues) {
    // Counts the stored values of one requisition, one row for each name saved, so Colour and
    // Copies make 2.
    const auto values = [&](std::int32_t req) {
        return number("SELECT COUNT(*) FROM SmartFormReqItem WHERE ReqID = ?", {Variant(req)});
    };
    for (const Who& who : accessTable()) {
        SCOPED_TRACE(who.name);
        const auto s = as(who.user, who.borg);
        const std::int32_t req = who.eastDoc ? eastReq_ : rootReq_;
        // An earlier user's refused read may have left its error here, so the save is held against
        // that and not against an empty error.
        const std::string before = failureOf();
        // Several users can share a requisition; without this, rows saved by an allowed user would
        // be counted against a refused one.
        sql("DELETE FROM SmartFormReqItem");
        EXPECT_EQ(ui_->Save(s, req, 1, 1, texts({"Colour", "Copies"}), texts({"Red", "2"}), custom_), who.allowed);
        EXPECT_EQ(failureOf(), before);
        EXPECT_EQ(values(req), who.allowed ? 2 : 0);
        const auto rows = ui_->GetValues(s, req, 1, 1, custom_);
        // A mismatch here ends the whole test, not just this user's turn, as the lines below rely
        // on rows matching who.allowed.
        ASSERT_EQ(rows != nullptr, who.allowed) << failureOf();
        if (rows) {
            // Collect reads the current record, here the first, which must be the first name
            // saved.
            EXPECT_EQ(vb::CStr(rows->Collect(Variant("Name"))), "Colour");
            continue;
        }
        EXPECT_EQ(ui_->Error()->Number(), vbObjectError + 11504) << failureOf();
        EXPECT_TRUE(ui_->Error()->Location().starts_with("UISF::GetValues SFormReqITem::GetValues ")) << failureOf();
    }
}

}  // namespace

// Parameterised tests run only once they are instantiated; without this line none of the cases
// above would be executed.
KX_INSTANTIATE_ENGINE_TESTS(SmartFormFacadeTest);

}  // namespace kx::test
