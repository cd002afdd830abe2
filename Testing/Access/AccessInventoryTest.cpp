// The access inventory against the dispatch tables: every class the sources register, created by ProgID,
// every member of it that takes a session, and the rows of docs/access.md. A member added without its row,
// a row left behind by a removed or renamed member, and a kind the page does not define fail here, one
// line each.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Platform/com/Vb.h"
#include "Platform/com/VbString.h"
#include "Testing/Access/AccessInventory.h"
#include "Tools/classref/SourceIndex.h"

namespace kx::access {
namespace {

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(AccessInventoryTest, ListsEveryMemberThatTakesASessionWithAKindOfThePage) {
    const auto page = readInventory(fileText(std::string(KX_SOURCE_DIR) + "/docs/access.md"));
    ASSERT_FALSE(page.kinds.empty()) << "docs/access.md defines no kinds (a table headed \"| kind |\")";
    std::vector<std::string> progIds;
    for (const auto& r : classref::SourceIndex(KX_SOURCE_DIR).registrations()) progIds.push_back(r.progId);
    std::vector<std::string> notCreated;
    const Classes classes = walkDispatchTables(progIds, notCreated);
    EXPECT_TRUE(notCreated.empty()) << "classes not created, whose members are not checked:\n"
                                    << vb::Join(notCreated, "\n");
    const auto problems = inventoryProblems(page, classes);
    EXPECT_TRUE(problems.empty()) << problems.size() << " problem(s) with docs/access.md:\n"
                                  << vb::Join(problems, "\n");
}

// The checker itself, on a small page and two classes.
const char* const kPage = R"(# Access inventory

| kind | what |
|---|---|
| document | asks |
| delegates | as the members named |
| nothing | asks nothing |

## KxA

| member | kind | rule |
|---|---|---|
| `KxA.Doc.Delete` | document | "del" over the document |
| `KxA.Doc.Gone` | document | a removed member |
| `KxA.Doc.Read` | writes | a kind of its own |
| KxA.Doc.Plain | nothing | no backticks |
| `KxA.Doc.Delete` | document | again |
| `KxA.Doc.Update` | delegates | Doc.Delete, named without backticks |
| `KxA.Doc.Error` | nothing | writes: nothing a table |

## Members that write without taking a session

| member | kind | rule |
|---|---|---|
| `KxA.Admin.Save` | nothing | the installer's own |
| `KxA.Doc.List` | nothing | takes a session, listed only here |
)";

Classes twoClasses() {
    Classes classes;
    classes["KxA.Doc"].members = {"Delete", "Read", "List", "Update", "Plain", "Error"};
    classes["KxA.Doc"].sessionTaking = {{"Delete", "an IKxSession argument"},
                                        {"Read", "an IKxSession argument"},
                                        {"List", "an IKxSession argument"},
                                        {"Update", "the session handed through Session"}};
    classes["KxA.Admin"].members = {"Save"};
    return classes;
}

TEST(AccessInventoryTest, ReadsTheKindsTableApartFromTheRows) {
    const auto page = readInventory(kPage);
    EXPECT_EQ(page.kinds, (std::vector<std::string>{"document", "delegates", "nothing"}));
    ASSERT_EQ(page.rows.size(), 9u);
    EXPECT_EQ(page.rows[0].member, "KxA.Doc.Delete");
    EXPECT_EQ(page.rows[0].rule, "\"del\" over the document");
    EXPECT_EQ(page.rows[0].section, "KxA");
    EXPECT_EQ(page.rows[0].line, 13);
    EXPECT_FALSE(page.rows[3].inBackticks);
    EXPECT_EQ(page.rows[8].section, kNoSessionSection);
}

TEST(AccessInventoryTest, NamesEachProblemOnALineOfItsOwn) {
    const auto problems = inventoryProblems(readInventory(kPage), twoClasses());
    const std::vector<std::string> expected = {
        "docs/access.md:14: KxA.Doc.Gone: no such member",
        "docs/access.md:15: KxA.Doc.Read: kind \"writes\" is not one of the page's kinds",
        "docs/access.md:16: KxA.Doc.Plain: the first column is not `ProgID.Member` in backticks",
        "docs/access.md:17: KxA.Doc.Delete: listed again (first at line 13)",
        "docs/access.md:18: KxA.Doc.Update: delegates to no member of the page (name each in backticks)",
        "docs/access.md:19: KxA.Doc.Error: \"writes:\" names no table",
        "missing: KxA.Doc.List (takes an IKxSession argument)",
    };
    EXPECT_EQ(problems, expected);
}

// What a facade's row names: the full name, a class of its own component, a member of its own class; a name
// that is no row of the page is left out, and the writes a row declares are read as a list of tables.
TEST(AccessInventoryTest, ResolvesTheMembersADelegatesRowNamesAndTheTablesARowWrites) {
    const auto page = readInventory(
        "## KxA\n\n| member | kind | rule |\n|---|---|---|\n"
        "| `KxA.Doc.Delete` | document | r |\n| `KxA.Doc.Read` | document | r |\n| `KxA.Admin.Save` | nothing | r |\n"
        "| `KxA.Doc.List` | delegates | `Read`, `Admin.Save`, `KxA.Doc.Delete`, `KxA.Doc.Gone`, `List` |\n");
    std::vector<std::string> named;
    for (const InventoryRow* r : delegatedRows(page.rows[3], page)) named.push_back(r->member);
    EXPECT_EQ(named, (std::vector<std::string>{"KxA.Doc.Read", "KxA.Admin.Save", "KxA.Doc.Delete"}));
    EXPECT_EQ(declaredWrites("the caller's own lock; writes: Req, ReqItem"),
              (std::vector<std::string>{"Req", "ReqItem"}));
    EXPECT_EQ(declaredWrites("writes nothing"), std::vector<std::string>{});
}

TEST(AccessInventoryTest, APageListingEveryMemberHasNoProblem) {
    const std::string page =
        "| kind | what |\n|---|---|\n| own | x |\n\n## KxA\n\n| member | kind | rule |\n|---|---|---|\n"
        "| `KxA.Doc.Delete` | own | r |\n| `KxA.Doc.Read` | own | r |\n"
        "| `KxA.Doc.List` | own | r |\n| `KxA.Doc.Update` | own | r |\n";
    EXPECT_EQ(inventoryProblems(readInventory(page), twoClasses()), std::vector<std::string>{});
}

}  // namespace
}  // namespace kx::access
