// The attachment records of the four classes, driven by member name as the web tier drives them: the
// access table (who may do what to whose document), the record operations, the validation and name
// tables, the differences between the classes, and the records going with a deleted line.
#include <gtest/gtest.h>

#include <map>

#include "Platform/ado/Connection.h"
#include "Platform/ado/Recordset.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/VbString.h"
#include "Server/KxUtility/CDataAccess.h"
#include "Server/References/KxAttach03.h"
#include "Testing/DocumentsTesting.h"

namespace kx::test {
namespace {

// One of the four classes: its ProgID, its table and id column, and whether it keeps a line's records.
struct Kind {
    const char* className;
    bool order;
    bool line;
    std::string progId() const { return std::string("KxAttach03.") + className; }
    std::string idColumn() const { return std::string(className) + "ID"; }
    const char* document() const { return order ? "POID" : "ReqID"; }
};
const Kind kKinds[] = {
    {"ReqAttachment", false, false},
    {"ReqItemAttachment", false, true},
    {"POAttachment", true, false},
    {"POItemAttachment", true, true},
};

// An executor whose inserts come back without a row, as a procedure that added nothing would.
class InsertWithoutRow : public utility::CDataAccess {
public:
    bool SqlExecSpID(const std::string&, std::int32_t&, const ParamArray&) override {
        setNoRows(true);
        return true;
    }
};

class AttachmentTest : public DocumentsTest {
protected:
    ObjectPtr open(const Kind& k) { return createThroughFactory<IRecord>(k.progId()); }
    static Variant call(const ObjectPtr& object, const std::string& member, VariantList args) {
        return object->invoke(member, InvokeKind::Method, args);
    }
    // The key of a document's records (the id) or of line 1's (the id and 1), with the arguments after it.
    static VariantList keyed(const Kind& k, const std::shared_ptr<IKxSession>& s, std::int32_t doc,
                             VariantList rest = {}) {
        VariantList args{Variant(s), Variant(doc)};
        if (k.line) args.emplace_back(std::int32_t{1});
        args.insert(args.end(), rest.begin(), rest.end());
        return args;
    }
    // A record straight into the table, on line 1 for a line's kind; its id.
    std::int32_t record(const Kind& k, std::int32_t doc, const std::string& purpose = "Offer") {
        const std::string table = k.className;
        sql("INSERT INTO " + table + " (" + k.document() + (k.line ? ", LineNum" : "") +
                ", AttachmentName, AttachmentNameUnique, Purpose, SendtoSupplier) VALUES (?, " + (k.line ? "1, " : "") +
                "'quote.pdf', 'u-1.pdf', ?, FALSE)",
            {Variant(doc), Variant(purpose)});
        return number("SELECT MAX(" + k.idColumn() + ") FROM " + table);
    }
    // The document's records as "id:purpose" in id order.
    std::string stored(const Kind& k, std::int32_t doc) {
        const auto found =
            db().connect()->session().query("SELECT " + k.idColumn() + ", Purpose FROM " + std::string(k.className) +
                                                " WHERE " + k.document() + " = ? ORDER BY 1",
                                            {Variant(doc)});
        std::string out;
        for (const auto& row : found.rowSet->rows)
            out += (out.empty() ? "" : " ") + vb::CStr(row[0]) + ":" + vb::CStr(row[1]);
        return out;
    }
    // The demonstration user adds a record to their own document under the stored name given: 0 when it is
    // added, otherwise the refusal's message number.
    std::int32_t refusalOfStored(const Kind& k, const std::string& unique) {
        const auto object = open(k);
        if (vb::CBool(call(object, "AddNew",
                           keyed(k, as(demo_, root_), docOf(k, false),
                                 {Variant("shown.pdf"), Variant(unique), Variant("Why"), Variant(true)}))))
            return 0;
        return queryInterface<IRecord>(object)->Error()->Number() - vbObjectError;
    }
    std::int32_t docOf(const Kind& k, bool east) const {
        return k.order ? (east ? eastPO_ : rootPO_) : (east ? eastReq_ : rootReq_);
    }
};

// Who may do what to whose document: the owner and a director whose scope reaches the child
// organization may; a peer with scope 0, users of the child or another organization, a user without
// privileges and one holding only the approve privilege may not, and a refusal changes nothing.
TEST_P(AttachmentTest, EveryOperationAsksAgainstTheDocumentsOwner) {
    const std::vector<Who> table = accessTable();
    for (const Kind& k : kKinds)
        for (const Who& w : table) {
            const std::int32_t doc = docOf(k, w.eastDoc);
            const auto s = as(w.user, w.borg);
            struct Op {
                const char* member;
                bool writes;
            };
            for (const Op op : {Op{"GetAttachments", false}, Op{"GetAllAttachments", false},
                                Op{"CheckAttachmentNameExist", false}, Op{"CheckAttachmentExist", false},
                                Op{"Update", true}, Op{"AddNew", true}, Op{"Delete", true}, Op{"DeleteAll", true}}) {
                const std::int32_t id = record(k, doc);
                const std::string before = stored(k, doc);
                const std::string member = op.member;
                // Whether a document has records of a kind is ReqAttachment's question for every kind.
                const std::string className = member == "CheckAttachmentExist" ? "ReqAttachment" : k.className;
                const auto object = open(member == "CheckAttachmentExist" ? kKinds[0] : k);
                VariantList args;
                if (member == "GetAttachments") args = {Variant(s), Variant(doc), Variant(id)};
                if (member == "CheckAttachmentNameExist") args = keyed(k, s, doc, {Variant("quote.pdf")});
                if (member == "CheckAttachmentExist") {
                    args = {Variant(s), Variant(doc)};
                    for (const Kind& asked : kKinds) args.emplace_back(std::int32_t{&asked == &k ? 1 : 0});
                }
                if (member == "GetAllAttachments") args = keyed(k, s, doc);
                if (member == "Update")
                    args = {Variant(s), Variant(doc), Variant(id), Variant("Changed"), Variant(true)};
                if (member == "AddNew")
                    args = keyed(k, s, doc, {Variant("a.pdf"), Variant("u-2.pdf"), Variant("Why"), Variant(false)});
                if (member == "Delete") args = keyed(k, s, doc, {Variant(id)});
                if (member == "DeleteAll") args = keyed(k, s, doc);
                const Variant result = call(object, member, args);
                const std::string what = std::string(k.className) + "." + member + " by " + w.name;
                const bool answered = result.isObject() ? !result.isNothing() : vb::CBool(result);
                EXPECT_EQ(answered, w.allowed) << what;
                if (w.allowed) {
                    if (op.writes) {
                        EXPECT_NE(stored(k, doc), before) << what;
                    }
                    continue;
                }
                EXPECT_EQ(stored(k, doc), before) << what;
                const auto error = queryInterface<IRecord>(object)->Error();
                EXPECT_EQ(error->Location(), className + "::" + member + " " + className + "::" + member) << what;
            }
        }
}

// GetList shows the records of the documents within the reader's scope only.
TEST_P(AttachmentTest, GetListIsNarrowedToTheReadersScope) {
    struct Who {
        const char* name;
        std::int32_t user, borg;
        const char* sees;  // "root", "east", both, or "refused"
    };
    const Who table[] = {
        {"owner, scope 1", demo_, root_, "root"},
        {"director, scope 2", director_, root_, "root east"},
        {"child organization's user", buyer_, east_, "east"},
        {"other organization's user", stranger_, elsewhere_, ""},
        {"no privilege", nobody_, root_, "refused"},
    };
    for (const Kind& k : kKinds) {
        const std::int32_t rootId = record(k, docOf(k, false)), eastId = record(k, docOf(k, true));
        for (const Who& w : table) {
            const auto object = open(k);
            const Variant rows = call(object, "GetList", {Variant(as(w.user, w.borg))});
            const std::string what = std::string(k.className) + " for " + w.name;
            // No row in scope gives nothing with Success True; a refusal nothing with Success False.
            std::string seen = queryInterface<IKxOutcome>(object)->Success() ? "" : "refused";
            if (!rows.isNothing()) {
                auto& rs = *queryInterface<ado::Recordset>(rows.rawObject());
                for (; !rs.Eof(); rs.MoveNext()) {
                    const std::int32_t id = vb::CLng(rs.Collect(Variant(k.idColumn())));
                    seen += std::string(seen.empty() ? "" : " ") + (id == rootId   ? "root"
                                                                    : id == eastId ? "east"
                                                                                   : "?");
                }
            }
            EXPECT_EQ(seen, w.sees) << what;
        }
    }
}

// A record named with another document's id is neither shown, changed nor deleted.
TEST_P(AttachmentTest, AnotherDocumentsRecordIsNeverReached) {
    for (const Kind& k : kKinds) {
        const std::int32_t mine = docOf(k, false);
        const std::int32_t other =
            k.order ? newOrder(demo_, root_, "PO-OTHER-" + std::string(k.className)) : newReq(demo_, root_, "Other");
        if (k.order) orderLine(other, 1);
        else newLine(other, 1);
        const std::int32_t id = record(k, other);
        const auto s = as(demo_, root_);
        const auto object = open(k);
        EXPECT_TRUE(call(object, "GetAttachments", {Variant(s), Variant(mine), Variant(id)}).isNothing());
        EXPECT_TRUE(
            vb::CBool(call(object, "Update", {Variant(s), Variant(mine), Variant(id), Variant("X"), Variant(true)})));
        EXPECT_TRUE(vb::CBool(call(object, "Delete", keyed(k, s, mine, {Variant(id)}))));
        EXPECT_EQ(stored(k, other), std::to_string(id) + ":Offer") << k.className;
    }
}

// The records' life: add, read back into the properties, change, delete; IsDirty along the way.
TEST_P(AttachmentTest, RecordsAreAddedReadChangedAndDeleted) {
    for (const Kind& k : kKinds) {
        const std::int32_t doc = docOf(k, false);
        const auto s = as(demo_, root_);
        const auto object = open(k);
        auto& record = *queryInterface<IRecord>(object);
        ASSERT_TRUE(vb::CBool(
            call(object, "AddNew",
                 keyed(k, s, doc, {Variant("quote.pdf"), Variant("u-7.pdf"), Variant("  Offer "), Variant(true)}))))
            << k.className << " " << failure(record);
        const std::int32_t id = vb::CLng(record.Property(k.idColumn()));
        EXPECT_GT(id, 0);
        EXPECT_FALSE(record.IsDirty());
        EXPECT_EQ(vb::CLng(record.Property(k.document())), 0) << "AddNew sets only the id";

        EXPECT_TRUE(vb::CBool(call(object, "CheckAttachmentNameExist", keyed(k, s, doc, {Variant("quote.pdf")}))));
        EXPECT_FALSE(vb::CBool(call(object, "CheckAttachmentNameExist", keyed(k, s, doc, {Variant("other.pdf")}))));

        const auto reader = open(k);
        auto& read = *queryInterface<IRecord>(reader);
        EXPECT_FALSE(call(reader, "GetAttachments", {Variant(s), Variant(doc), Variant(id)}).isNothing());
        EXPECT_EQ(vb::CLng(read.Property(k.document())), doc);
        EXPECT_EQ(vb::CStr(read.Property("Purpose")), "Offer ") << "leading blanks dropped";
        EXPECT_EQ(vb::CStr(read.Property("AttachmentNameUnique")), "u-7.pdf");
        EXPECT_TRUE(vb::CBool(read.Property("SendtoSupplier")));
        if (k.line) {
            EXPECT_EQ(vb::CLng(read.Property("LineNumber")), 1);
        }
        EXPECT_FALSE(read.IsDirty());

        EXPECT_TRUE(
            vb::CBool(call(object, "Update", {Variant(s), Variant(doc), Variant(id), Variant(""), Variant(false)})));
        EXPECT_EQ(stored(k, doc), std::to_string(id) + ":");
        EXPECT_TRUE(vb::CBool(call(object, "Delete", keyed(k, s, doc, {Variant(id)}))));
        EXPECT_EQ(stored(k, doc), "");
        EXPECT_TRUE(call(reader, "GetAllAttachments", keyed(k, s, doc)).isNothing()) << "no record: nothing";

        read.LetProperty("Title", Variant("kept"));
        EXPECT_TRUE(vb::CBool(call(reader, "Clear", {})));
        EXPECT_TRUE(read.IsDirty());
        EXPECT_EQ(vb::CLng(read.Property(k.idColumn())), 0);
        EXPECT_EQ(vb::CStr(read.Property("Title")), "kept");
    }
}

// IsValid checks the ids, the name and the purpose in order, as the run-time's "=" compares them.
TEST_P(AttachmentTest, IsValidReportsTheFirstMissingValue) {
    struct Case {
        Variant doc, line, name, purpose;
        std::int32_t documentMessage;  // the expected message of ReqAttachment; 0 for valid
        const char* what;
    };
    const Case table[] = {
        {Variant(0), Variant(1), Variant("a"), Variant("b"), 1, "document 0"},
        {Variant(), Variant(1), Variant("a"), Variant("b"), 1, "document Empty"},
        {Variant(5), Variant(0), Variant("a"), Variant("b"), 2, "line 0"},
        {Variant(5), Variant(), Variant("a"), Variant("b"), 2, "line Empty"},
        {Variant(5), Variant(1), Variant(""), Variant(""), 3, "name and purpose empty"},
        {Variant(5), Variant(1), Variant("a"), Variant(""), 4, "purpose empty"},
        {Variant(-5), Variant::null(), Variant("  "), Variant::null(), 0, "negative, Null, blanks"},
    };
    // The messages of each class, in IsValid's order: document, line, name, purpose.
    const std::map<std::string, std::vector<std::int32_t>> messages = {
        {"ReqAttachment", {10028, 0, 10029, 10030}},
        {"ReqItemAttachment", {10038, 10039, 10040, 10041}},
        {"POAttachment", {10007, 0, 10008, 10009}},
        {"POItemAttachment", {10017, 10018, 10019, 10020}},
    };
    for (const Kind& k : kKinds)
        for (const Case& c : table) {
            if (!k.line && c.documentMessage == 2) continue;
            const auto object = open(k);
            VariantList args{Variant(as(demo_, root_)), c.doc};
            if (k.line) args.push_back(c.line);
            args.push_back(c.name);
            args.push_back(c.purpose);
            const bool valid = vb::CBool(call(object, "IsValid", args));
            const std::string what = std::string(k.className) + ": " + c.what;
            EXPECT_EQ(valid, c.documentMessage == 0) << what;
            if (valid) continue;
            const auto error = queryInterface<IRecord>(object)->Error();
            EXPECT_EQ(error->Number() - vbObjectError, messages.at(k.className)[c.documentMessage - 1]) << what;
            EXPECT_EQ(error->Location(), std::string(k.className) + "::IsValid " + k.className + "::IsValid") << what;
        }
}

// The stored name must be a bare file name; a refused one adds nothing. GetFileName only cuts text.
TEST_P(AttachmentTest, StoredNamesAreBareFileNames) {
    const std::string nul("a\0b", 3);
    struct Case {
        std::string unique;
        bool accepted;
    };
    const Case table[] = {{"u-1.pdf", true},
                          {"../x", false},
                          {"a/b", false},
                          {"a\\b", false},
                          {".", false},
                          {"..", false},
                          {"", false},
                          {nul, false},
                          {"tab\there", false},
                          {" ", false},
                          {"   ", false},
                          {"evil\u202Efdp.exe", false},
                          {"a\u202Ab", false},
                          {"a\u2066b", false},
                          {"a\u2069b", false},
                          {"a\u200Fb", false},
                          {"..\u2215..\u2215etc", false},
                          {"a\u2044b", false},
                          {"a\uFF0Fb", false},
                          {"a\u29F8b", false},
                          {"a\uFF3Cb", false},
                          {"a\u2216b", false},
                          {"a\u29F5b", false},
                          {"a\u29F9b", false},
                          {"Angebot M\u00FCller.pdf", true},
                          {std::string(255, 'n'), true},
                          {std::string(300, 'n'), false}};
    for (const Kind& k : kKinds)
        for (const Case& c : table) {
            EXPECT_EQ(refusalOfStored(k, c.unique), c.accepted ? 0 : 10044)
                << k.className << " [" << vb::Left(c.unique, 20) << "]";
        }
    EXPECT_EQ(number("SELECT COUNT(*) FROM ReqAttachment WHERE AttachmentNameUnique NOT IN ('u-1.pdf', ?) AND "
                     "LENGTH(AttachmentNameUnique) < 255",
                     {Variant("Angebot M\u00FCller.pdf")}),
              0);

    const auto files = make<IReqAttachment>("KxAttach03.ReqAttachment");
    struct Path {
        std::string in, out;
    };
    for (const Path& p :
         {Path{"docs\\offers\\quote.txt", "quote.txt"}, Path{"quote.txt", "quote.txt"}, Path{"docs\\", ""},
          Path{"", ""}, Path{"docs/offers/quote.txt", "docs/offers/quote.txt"}, Path{"..\\..\\etc", "etc"}}) {
        std::string in = p.in;
        EXPECT_EQ(files->GetFileName(in), p.out) << p.in;
    }
}

// Names are judged by what their characters are, not by a list: controls and format characters of every
// block, separators of lines and paragraphs, names that show nothing or read as "..", characters ignored
// when drawn, private-use and unassigned code points, overlay marks, whatever reads as "/" or "\\" and
// names longer than a file system takes are refused and add no row; letters of any script, accents,
// emoji and spaces inside a name stay.
TEST_P(AttachmentTest, StoredNamesAreJudgedByCharacterClass) {
    struct Case {
        const char* what;
        std::string unique;
        bool accepted;
    };
    const Case table[] = {
        {"C1 control CSI", "a\u009Bb.pdf", false},
        {"C1 next line", "a\u0085b.pdf", false},
        {"only a no-break space", "\u00A0", false},
        {"only ideographic spaces", "\u3000\u3000", false},
        {"only a Hangul filler", "\u3164", false},
        {"zero-width space", "a\u200Bb.pdf", false},
        {"zero-width joiner", "a\u200Db.pdf", false},
        {"byte order mark", "\uFEFFa.pdf", false},
        {"soft hyphen", "a\u00ADb.pdf", false},
        {"Arabic letter mark", "a\u061Cb.pdf", false},
        {"line separator", "a\u2028b.pdf", false},
        {"paragraph separator", "a\u2029b.pdf", false},
        {"box-drawing diagonal", "..\u2571..\u2571etc", false},
        {"long solidus overlay", "..\u0338..\u0338etc", false},
        {"short solidus overlay", "a\u0337b", false},
        {"reverse solidus overlay", "a\u20E5b", false},
        {"mathematical rising diagonal", "a\u27CBb", false},
        {"Philippine single punctuation", "a\u1735b", false},
        {"ill-formed UTF-8",
         "a\xC0\xAF"
         "b.pdf",
         false},
        {"a lone continuation byte", "a\x80.pdf", false},
        {"box-drawing diagonal drawn as a backslash", "..\u2572..\u2572etc", false},
        {"box-drawing diagonal cross", "a\u2573b", false},
        {"mathematical falling diagonal", "a\u27CDb", false},
        {"very heavy solidus", "a\U0001F67Cb", false},
        {"dotted solidus", "a\u2E4Ab", false},
        {"double solidus operator", "a\u2AFDb", false},
        {"only the blank braille cell", "\u2800", false},
        {"only blank braille cells and spaces", "\u2800 \u2800", false},
        {"combining grapheme joiner inside", "a\u034Fb.pdf", false},
        {"Hangul filler inside", "a\u3164b.pdf", false},
        {"two one-dot leaders", "\u2024\u2024", false},
        {"a two-dot leader", "\u2025", false},
        {"two full-width full stops", "\uFF0E\uFF0E", false},
        {"one full-width full stop", "\uFF0E", false},
        // Dots with marks drawn on them, or characters drawn as nothing, still read as "." or "..".
        {"two dots and a variation selector", "..\uFE0F", false},
        {"two dots and a combining dot above", "..\u0307", false},
        {"a dot under each of two dots", ".\u0323.\u0323", false},
        {"a mark before two dots", "\u0301..", false},
        {"an enclosing circle on a dot", ".\u20DD", false},
        {"a spacing mark after a dot leader", "\u2025\u0903", false},
        {"a variation selector between two dots", ".\uFE0E.", false},
        {"three dots and a mark", "...\u0307", true},
        {"private use", "a\uE000b.pdf", false},
        {"supplementary private use", "a\U000F0000b.pdf", false},
        {"unassigned", "a\U0002FFFDb.pdf", false},
        {"a noncharacter", "a\uFFFEb.pdf", false},
        {"255 characters in 256 bytes", std::string(254, 'x') + "\u00FC", false},
        {"255 three-byte letters (765 bytes)",
         [] {
             std::string name;
             for (int i = 0; i < 255; ++i) name += "\u4E2D";
             return name;
         }(),
         false},
        {"85 three-byte letters (255 bytes)",
         [] {
             std::string name;
             for (int i = 0; i < 85; ++i) name += "\u4E2D";
             return name;
         }(),
         true},
        {"a circled reverse solidus, a sign of its own", "a\u29B8b.pdf", true},
        {"a blank braille cell inside", "Punkte\u2800Liste.pdf", true},
        {"an emoji with its variation selector", "Herz\u2764\uFE0F.pdf", true},
        {"dot leaders beside a word", "Kapitel\u2024\u2024.pdf", true},
        {"a full-width full stop in a name", "\u8A18\u9332\uFF0Epdf", true},
        {"Japanese with the letter no", "\u30CE\u30FC\u30C8.pdf", true},
        {"a no-break space inside", "Angebot\u00A0M\u00FCller.pdf", true},
        {"a combining accent", "Cafe\u0301.pdf", true},
        {"Greek", "\u03A0\u03C1\u03BF\u03C3\u03C6\u03BF\u03C1\u03AC.pdf", true},
    };
    const std::int32_t before = number("SELECT COUNT(*) FROM ReqAttachment");
    for (const Kind& k : kKinds)
        for (const Case& c : table) {
            EXPECT_EQ(refusalOfStored(k, c.unique), c.accepted ? 0 : 10044) << k.className << ": " << c.what;
        }
    // The refused names added no row (an ill-formed one cannot even be asked for by name on PostgreSQL).
    std::int32_t accepted = 0;
    for (const Case& c : table) accepted += c.accepted ? 1 : 0;
    EXPECT_EQ(number("SELECT COUNT(*) FROM ReqAttachment") - before, accepted);
}

// Where the classes differ: SendtoSupplier as written or as a Boolean, and the create privilege.
TEST_P(AttachmentTest, TheClassesDifferOnlyWhereTheirKindSays) {
    // The get after SendtoSupplier = 1, by class: a Boolean, or the 16-bit value as written.
    const char* const flagAfterLetOne[] = {"True", "1", "True", "1"};
    const std::int32_t clerkReq = newReq(clerk_, root_, "Clerk's");
    newLine(clerkReq, 1);
    const std::int32_t clerkPO = newOrder(clerk_, root_, "PO-CLERK");
    orderLine(clerkPO, 1);
    for (std::size_t i = 0; i < std::size(kKinds); ++i) {
        const Kind& k = kKinds[i];
        const auto object = open(k);
        auto& record = *queryInterface<IRecord>(object);
        EXPECT_EQ(object->typeName(), k.className) << "TypeName";
        record.LetProperty("SendtoSupplier", Variant(std::int16_t{1}));
        EXPECT_EQ(vb::CStr(record.Property("SendtoSupplier")), flagAfterLetOne[i]) << k.className;
        // A peer whose scope is their own documents adds to their own.
        const bool added =
            vb::CBool(call(object, "AddNew",
                           keyed(k, as(clerk_, root_), k.order ? clerkPO : clerkReq,
                                 {Variant("a.pdf"), Variant("u-3.pdf"), Variant("Why"), Variant(true)})));
        EXPECT_TRUE(added) << k.className << " " << failure(record);
    }
    // The requisition's create privilege: "rec" alone is enough.
    const std::int32_t maker = user("t-maker", root_);
    Privileges(db().connectionString()).grant(maker, root_, "rec", 1);
    const auto req = open(kKinds[0]);
    EXPECT_TRUE(vb::CBool(call(req, "AddNew",
                               {Variant(as(maker, root_)), Variant(rootReq_), Variant("a.pdf"), Variant("u-4.pdf"),
                                Variant("Why"), Variant(false)})));
    // A document that does not exist takes no record.
    EXPECT_FALSE(vb::CBool(call(req, "AddNew",
                                {Variant(as(demo_, root_)), Variant(99999), Variant("a.pdf"), Variant("u-5.pdf"),
                                 Variant("Why"), Variant(false)})));
}

// A deleted line takes its records and smart-form values with it, so the next line added under its
// number starts with none; a deleted order takes all of its own.
TEST_P(AttachmentTest, DeletedLinesAndOrdersTakeTheirRecordsAlong) {
    const Kind& lineKind = kKinds[3];
    record(lineKind, rootPO_);
    sql("UPDATE POItemAttachment SET LineNum = 2 WHERE POID = ?", {Variant(rootPO_)});
    sql("INSERT INTO SmartFormPOItem (POID, LineNum, SmartFormID, Name, Value) VALUES (?, 2, 1, 'Colour', 'Red')",
        {Variant(rootPO_)});
    const auto data = make<ICDataAccess>("KxUtility03.CDataAccess");
    data->setConnString(db().connectionString());
    ASSERT_TRUE(data->SqlExecSp("POItem_Del", {{Variant(rootPO_), Variant(2)}}));
    orderLine(rootPO_, 2);
    EXPECT_EQ(number("SELECT COUNT(*) FROM POItemAttachment WHERE POID = ?", {Variant(rootPO_)}), 0);
    EXPECT_EQ(number("SELECT COUNT(*) FROM SmartFormPOItem WHERE POID = ?", {Variant(rootPO_)}), 0);

    record(kKinds[2], eastPO_);
    record(lineKind, eastPO_);
    ASSERT_TRUE(data->SqlExecSp("PO_Del", {{Variant(eastPO_)}}));
    for (const char* table : {"POAttachment", "POItemAttachment"})
        EXPECT_EQ(number(std::string("SELECT COUNT(*) FROM ") + table + " WHERE POID = ?", {Variant(eastPO_)}), 0)
            << table;

    sql("INSERT INTO SmartFormReqItem (ReqID, LineNum, SmartFormID, Name, Value) VALUES (?, 2, 1, 'Colour', 'Red')",
        {Variant(rootReq_)});
    ASSERT_TRUE(data->SqlExecSp("ReqItem_Del", {{Variant(rootReq_), Variant(2)}})) << data->Error()->Description();
    EXPECT_EQ(number("SELECT COUNT(*) FROM SmartFormReqItem WHERE ReqID = ?", {Variant(rootReq_)}), 0);
}

// An insert that gives no id back added nothing: AddNew fails instead of answering True with the id 0.
TEST_P(AttachmentTest, AnInsertWithoutRowIsAFailure) {
    const auto fake = ScopedClass::of<InsertWithoutRow>("KxUtility03.CDataAccess");
    for (const Kind& k : kKinds) {
        const auto object = open(k);
        EXPECT_FALSE(vb::CBool(call(object, "AddNew",
                                    keyed(k, as(demo_, root_), docOf(k, false),
                                          {Variant("a.pdf"), Variant("u-9.pdf"), Variant("Why"), Variant(true)}))))
            << k.className;
        const auto error = queryInterface<IRecord>(object)->Error();
        EXPECT_EQ(error->Number() - vbObjectError, 10043) << k.className;
        EXPECT_EQ(error->Location(), std::string(k.className) + "::AddNew " + k.className + "::AddNew");
    }
}

// Whether a document has records of the kinds asked for, as the facade asks ReqAttachment. Each kind
// asked for names a document of its own: the requisition's id asked as an order's too asks about that
// order, and a document out of reach is a refusal.
TEST_P(AttachmentTest, CheckAttachmentExistLooksInTheKindsAskedFor) {
    record(kKinds[1], rootReq_);
    record(kKinds[2], rootPO_);
    struct Case {
        std::int32_t id;
        std::int32_t inReq, inReqItem, inPO, inPOItem;
        bool found;
    };
    const Case table[] = {
        {rootReq_, 1, 0, 0, 0, false}, {rootReq_, 0, 1, 0, 0, true},  {rootReq_, 1, 1, 0, 0, true},
        {eastPO_, 1, 1, 1, 1, false},  {rootPO_, 0, 0, 1, 0, true},   {rootPO_, 0, 0, 0, 1, false},
        {rootPO_, 0, 0, 0, 0, false},  {eastReq_, 1, 1, 0, 0, false},
    };
    const auto attach = make<IReqAttachment>("KxAttach03.ReqAttachment");
    for (const Case& c : table)
        EXPECT_EQ(attach->CheckAttachmentExist(as(demo_, root_), c.id, c.inReq, c.inReqItem, c.inPO, c.inPOItem),
                  c.found)
            << c.id << ": " << c.inReq << c.inReqItem << c.inPO << c.inPOItem;
}

KX_INSTANTIATE_ENGINE_TESTS(AttachmentTest);

}  // namespace
}  // namespace kx::test
