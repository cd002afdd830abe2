// Smart-form values of requisition and order lines: a save replaces a line's set whole or not at all,
// reads hand back what is stored (an empty recordset for nothing), and every operation asks the
// privilege against the line's document.
#include <gtest/gtest.h>

#include <thread>

#include "Platform/ado/Recordset.h"
#include "Platform/com/SafeArray.h"
#include "Server/References/KxSF03.h"
#include "Testing/DocumentsTesting.h"

namespace kx::test {
namespace {

Variant list(const VariantList& items) { return Variant(SafeArray::ofVariants(items)); }
Variant texts(std::initializer_list<const char*> items) {
    VariantList values;
    for (const char* item : items) values.emplace_back(std::string(item));
    return list(values);
}

class SmartFormTest : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so without this test the
        // inserts below would still run.
        if (IsSkipped()) return;
        sql("INSERT INTO SmartForm (SmartFormName) VALUES ('Print job')");
        form_ = number("SELECT MAX(SmartFormID) FROM SmartForm");
        sql("INSERT INTO SmartFormField (SmartFormID, SeqNum, FieldName, Caption) VALUES (?, 1, 'Colour', 'Colour')",
            {Variant(form_)});
        sql("INSERT INTO SmartFormField (SmartFormID, SeqNum, FieldName, Caption) VALUES (?, 2, 'Copies', 'Copies')",
            {Variant(form_)});
        owner = as(demo_, root_);
    }
    std::shared_ptr<ISFormReqItem> forms() { return make<ISFormReqItem>("KxSF03.SFormReqItem"); }
    // The rows of a recordset as "name=value" pairs; "nothing" for no recordset.
    static std::string pairs(const std::shared_ptr<ado::Recordset>& rows) {
        // Keeps a failed read apart from an empty one, which gives "". The loop runs the recordset
        // to its end, so a second call on the same one would find no rows.
        if (!rows) return "nothing";
        std::string out;
        for (auto& rs = *rows; !rs.Eof(); rs.MoveNext())
            out += (out.empty() ? "" : " ") + vb::CStr(rs.Collect(Variant("Name"))) + "=" +
                   vb::CStr(rs.Collect(Variant("Value")));
        return out;
    }
    // Reads through a fresh object, so the Error of the object under test stays as its last call
    // left it.
    std::string stored(bool order = false, std::int32_t line = 1) {
        const auto f = forms();
        return pairs(order ? f->GetValuesFromPO(owner, rootPO_, line, form_)
                           : f->GetValues(owner, rootReq_, line, form_));
    }

    std::int32_t form_ = 0;
    std::shared_ptr<IKxSession> owner;
};

// Each row starts from the same known set, then saves and compares what is stored. In the failing
// rows the delete, and in some an insert, has already run when the error comes, so the old set can
// return only by rollback.
TEST_P(SmartFormTest, ASaveReplacesTheLinesSetWholeOrNotAtAll) {
    struct Case {
        const char* what;
        Variant names, values;
        bool saved;
        const char* after;  // the line's values after the save, over "Colour=Red Copies=2"
    };
    const std::string tooLong(2001, 'x');
    // In the first row " Size " is stored as "Size", the two blanks trim to an empty name and take
    // "x" with them, and "Copies" keeps its empty value. In the Null rows the first pair goes in
    // before the loop reaches the Null. The last row fails before the loop: a 16-bit index cannot
    // step past 32767 to end it.
    const Case table[] = {
        {"replace, blanks trimmed, a blank name skipped", texts({" Size ", "  ", "Copies"}), texts({" A4 ", "x", ""}),
         true, "Size=A4 Copies="},
        {"an empty list empties the line", list({}), list({}), true, ""},
        {"the same name twice", texts({"Tag", "Tag"}), texts({"a", "b"}), true, "Tag=a Tag=b"},
        {"extra values are ignored", texts({"Size"}), texts({"A4", "B5"}), true, "Size=A4"},
        {"a failing third insert", texts({"A", "B", "C"}), list({Variant("1"), Variant("2"), Variant(tooLong)}), false,
         "Colour=Red Copies=2"},
        {"a value missing at an index", texts({"A", "B"}), texts({"1"}), false, "Colour=Red Copies=2"},
        {"a Null name", list({Variant("A"), Variant::null()}), texts({"1", "2"}), false, "Colour=Red Copies=2"},
        {"a Null value", texts({"A", "B"}), list({Variant("1"), Variant::null()}), false, "Colour=Red Copies=2"},
        {"names that are no array", Variant("Colour"), texts({"Red"}), false, "Colour=Red Copies=2"},
        {"an upper bound of 32767", Variant(SafeArray(vtVariant, {{32767, 1}})), list({}), false,
         "Colour=Red Copies=2"},
    };
    for (const bool order : {false, true})
        for (const Case& c : table) {
            const auto f = forms();
            const std::int32_t doc = order ? rootPO_ : rootReq_;
            auto save = [&](const Variant& names, const Variant& values) {
                return order ? f->SaveToPO(owner, doc, 1, form_, names, values)
                             : f->Save(owner, doc, 1, form_, names, values);
            };
            // Also clears what the row before left, as a save replaces the line's whole set.
            ASSERT_TRUE(save(texts({"Colour", "Copies"}), texts({"Red", "2"})));
            const std::string what = std::string(order ? "order: " : "requisition: ") + c.what;
            EXPECT_EQ(save(c.names, c.values), c.saved) << what;
            EXPECT_EQ(stored(order), c.after) << what;
            if (!c.saved) {
                EXPECT_NE(f->Error()->Number(), 0) << what << ": the reason stays in Error";
            }
            EXPECT_EQ(stored(order, 2), "") << what << ": the other line is untouched";
        }
}

TEST_P(SmartFormTest, ReadsGiveWhatIsStoredAndAnEmptyRecordsetForNothing) {
    const auto f = forms();
    // These must not matter: the reads below go by their arguments and still find the form's
    // fields.
    f->setID(77);
    f->setReqID(99);
    f->setReqLineNum(5);
    auto fields = f->GetDescription(owner, form_);
    ASSERT_NE(fields, nullptr);
    std::string names;
    for (; !fields->Eof(); fields->MoveNext()) names += vb::CStr(fields->Collect(Variant("FieldName"))) + ";";
    EXPECT_EQ(names, "Colour;Copies;");
    // An unknown form is no failure: the worker hands back an empty recordset, so the pointer is
    // set and Eof is true at once.
    const auto none = f->GetDescription(owner, 4242);
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->Eof());
    EXPECT_EQ(pairs(f->GetValues(owner, rootReq_, 2, form_)), "");
    EXPECT_EQ(pairs(f->GetValuesFromPO(owner, rootPO_, 2, form_)), "");
    EXPECT_EQ(f->Error()->Number(), 0);
}

// Holder or not x own, child or other organization x every operation.
TEST_P(SmartFormTest, EveryOperationAsksAgainstTheLinesDocument) {
    const std::vector<Who> table = accessTable();
    for (const Who& w : table) {
        const auto s = as(w.user, w.borg);
        const std::int32_t req = w.eastDoc ? eastReq_ : rootReq_, po = w.eastDoc ? eastPO_ : rootPO_;
        const auto f = forms();
        // Each user saves their own name as the value: a refused save leaves no trace of it.
        const Variant mine = texts({w.name});
        EXPECT_EQ(f->Save(s, req, 1, form_, texts({"Colour"}), mine), w.allowed) << w.name;
        EXPECT_EQ(f->SaveToPO(s, po, 1, form_, texts({"Colour"}), mine), w.allowed) << w.name;
        EXPECT_EQ(f->GetValues(s, req, 1, form_) != nullptr, w.allowed) << w.name;
        EXPECT_EQ(f->GetValuesFromPO(s, po, 1, form_) != nullptr, w.allowed) << w.name;
        if (!w.allowed) {
            // Error holds the last of the four refusals, 11505 from GetValuesFromPO; the calls
            // before it were refused with 11502, 11503 and 11504.
            EXPECT_EQ(f->Error()->Number() - vbObjectError, 11505) << w.name;
            // The value is looked for in the whole table, not just on this line, so a row written
            // anywhere would show.
            for (const char* table : {"SmartFormReqItem", "SmartFormPOItem"})
                EXPECT_EQ(number(std::string("SELECT COUNT(*) FROM ") + table + " WHERE Value = ?", {Variant(w.name)}),
                          0)
                    << w.name;
        }
    }
    // The locations of a refused read and a refused save.
    const auto f = forms();
    const auto peer = as(clerk_, root_);
    EXPECT_EQ(f->GetValues(peer, rootReq_, 1, form_), nullptr);
    // 0x80040000 is vbObjectError and 0x2CF0 is 11504, the number of the refused requisition read.
    EXPECT_EQ(f->Error()->Number(), static_cast<std::int32_t>(0x80042CF0));
    // Runs from the outside in: the runAt of SFormReqItem, the worker's run, and last the source
    // that require gave to the refusal. For a read the last two are the same text; a save's
    // wrapper is named "SForm::Save", so there they differ.
    EXPECT_EQ(f->Error()->Location(), "SFormReqITem::GetValues SFormAccess::GetValues SFormAccess::GetValues");
    EXPECT_FALSE(f->Save(peer, rootReq_, 1, form_, texts({"Colour"}), texts({"Blue"})));
    EXPECT_EQ(f->Error()->Location(), "SFormReqITem::Save SForm::Save SFormAccess::Save");
    // "rec" alone reads and saves requisition lines; the form's definition needs "ree" or "rec" too.
    const std::int32_t maker = user("t-maker", root_);
    Privileges(db().connectionString()).grant(maker, root_, "rec", 1);
    EXPECT_TRUE(f->Save(as(maker, root_), rootReq_, 1, form_, texts({"Colour"}), texts({"Green"})));
    EXPECT_NE(f->GetDescription(as(maker, root_), form_), nullptr);
    // Refused without a document: GetDescription has a number of its own, 11501, with the same
    // text as the requisition refusals.
    EXPECT_EQ(f->GetDescription(as(nobody_, root_), form_), nullptr);
    EXPECT_EQ(f->Error()->Number() - vbObjectError, 11501);
}

// Two saves of one line at once take turns: the line ends with one whole set, never a mixture.
TEST_P(SmartFormTest, TwoSavesOfOneLineAtOnceLeaveOneWholeSet) {
    // A session of its own for the second thread, so that the saves share the line and not the
    // session object.
    const auto other = as(demo_, root_);
    // How the threads interleave is left to chance, so a single round could pass by luck.
    for (int round = 0; round < 5; ++round) {
        bool first = false, second = false;
        std::thread a([&] {
            first = forms()->Save(owner, rootReq_, 1, form_, texts({"A1", "A2", "A3"}), texts({"a", "a", "a"}));
        });
        std::thread b([&] {
            second = forms()->Save(other, rootReq_, 1, form_, texts({"B1", "B2", "B3"}), texts({"b", "b", "b"}));
        });
        a.join();
        b.join();
        // Both must succeed: the later save waits for the earlier one and then replaces its set,
        // so either whole set may be the one that stays.
        EXPECT_TRUE(first && second);
        const std::string result = stored();
        // Without the turns both deletes could run before either insert, and the line would hold
        // all six pairs.
        EXPECT_TRUE(result == "A1=a A2=a A3=a" || result == "B1=b B2=b B3=b") << result;
    }
}

// A TEST_P body runs only when its suite is instantiated: without this line none of the tests
// above would run.
KX_INSTANTIATE_ENGINE_TESTS(SmartFormTest);

}  // namespace
}  // namespace kx::test
