// The approval map: the layout of serial runs, branches and free-standing steps on the grid of HTML
// cells, the failures beyond the map's limits, and values from the database that reach the page as
// text only, parsed back with libxml2's HTML parser.
#include <gtest/gtest.h>

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include "Server/KxWF/tests/ApprovalTesting.h"
#include "Server/References/KxWF03.h"

namespace kx::test {
namespace {

// Runs KxWF03.Diagram against a real database and checks the grid and page it makes from the
// Approval rows of one requisition. Each test writes steps with chain, sometimes changes their
// states and dates with sql, then calls build, which hands back both the page and the map object,
// so cells, sizes and errors can be read afterwards. The requisition is shared by all cases of a
// table, so a test that needs different steps deletes the old ones first. Layout is compared
// through boxes, escaping through parse and walk, and whole pages against kept files.
class DiagramTest : public ApprovalTest {
protected:
    void SetUp() override {
        ApprovalTest::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the
        // queries below would run with no database prepared.
        if (IsSkipped()) return;
        const std::int32_t borg = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Organization'");
        demo_ = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'demo'");
        addRequisition(borg);
        sql("UPDATE Req SET RequisitionerID = ? WHERE ReqID = ?", {Variant(demo_), Variant(kReq)});
        session_ = session();
        session_->setUserID(demo_);
        session_->setBorgID(borg);
    }
    // Adds to the steps already stored and removes none, so one case may call it several times to
    // build up its rows. In a link the first three numbers are the step, the one before it and the
    // one after it; 0 means none, and -999 stands where a split or join has several.
    void chain(const std::vector<Link>& links) {
        for (const Link& l : links) addStep(l, demo_);
    }
    // Builds the map; the result, with the map's text in html.
    bool build(std::string& html, std::shared_ptr<IDiagram>& map) {
        // The map goes to the caller even when the build fails, since the error number, text and
        // location are read from it.
        map = make<IDiagram>("KxWF03.Diagram");
        Variant result;
        const bool built = map->BuildDataStructure(session_, kReq, "", 0, result, "Arial");
        html = vb::CStr(result);
        return built;
    }
    // "SeqNum@x,y" of every step box, row by row.
    static std::string boxes(IDiagram& map) {
        std::string placed;
        // Only the cell that opens a step's box carries this marker, so connectors, empty cells
        // and the two end boxes add nothing to the result.
        const std::regex box("<!-- Start: SeqNum=(\\d+) -->");
        // Cells count from 1 in both directions. Rows form the outer loop, so a step on a lower
        // branch comes after the whole first row: in the split and join, 6@11,1 stands before
        // 5@7,3.
        for (std::int16_t y = 1; y <= map.HTMLyMax(); ++y)
            for (std::int16_t x = 1; x <= map.HTMLxMax(); ++x) {
                std::smatch m;
                const std::string cell = map.GetHTML(x, y);
                if (std::regex_search(cell, m, box))
                    placed +=
                        (placed.empty() ? "" : " ") + m[1].str() + "@" + std::to_string(x) + "," + std::to_string(y);
            }
        return placed;
    }
    std::int32_t demo_ = 0;
    std::shared_ptr<IKxSession> session_;
};

TEST_P(DiagramTest, LayoutTable) {
    struct Case {
        const char* name;
        std::vector<Link> links;
        std::int16_t xMax, yMax;
        const char* boxes;
    };
    // Steps stand on odd columns from 3 on and branches on odd rows, leaving the even ones between
    // them. The width is twice the longest path plus 3: the split and join runs 1, 2, 3, 4, 6,
    // which is five steps, so 2 * 5 + 3 = 13. With no steps the two end boxes alone give 3.
    const Case cases[] = {
        {"no steps", {}, 3, 1, ""},
        {"a serial chain of three", {{1, 0, 2, 1, 0}, {2, 1, 3, 1, 0}, {3, 2, 0, 1, 0}}, 9, 1, "1@3,1 2@5,1 3@7,1"},
        {"a chain beside a free-standing step",
         {{1, 0, 2, 1, 0}, {2, 1, 0, 1, 0}, {3, 0, 0, 1, 0}},
         7,
         3,
         "1@3,1 2@5,1 3@3,3"},
        {"the split and join",
         {{1, 0, 2, 1, 0}, {2, 1, -999, 1, 0}, {3, 2, 4, 1, 0}, {4, 3, 6, 1, 0}, {5, 2, 6, 1, 0}, {6, -999, 0, 1, 0}},
         13,
         3,
         "1@3,1 2@5,1 3@7,1 4@9,1 6@11,1 5@7,3"},
        {"a split without a join",
         {{1, 0, -999, 1, 0}, {2, 1, 3, 1, 0}, {3, 2, 0, 1, 0}, {4, 1, 0, 1, 0}},
         9,
         3,
         "1@3,1 2@5,1 3@7,1 4@5,3"},
    };
    for (const Case& c : cases) {
        sql("DELETE FROM Approval WHERE ReqID = ?", {Variant(kReq)});
        chain(c.links);
        std::string html;
        std::shared_ptr<IDiagram> map;
        ASSERT_TRUE(build(html, map)) << c.name << ": " << map->Error()->Description();
        EXPECT_EQ(map->HTMLxMax(), c.xMax) << c.name;
        EXPECT_EQ(map->HTMLyMax(), c.yMax) << c.name;
        EXPECT_EQ(boxes(*map), c.boxes) << c.name;
        // The requestor's box opens the first row and the purchase-order box closes it, whatever
        // the number of branches, so the second is looked up at the expected width.
        EXPECT_NE(map->GetHTML(1, 1).find("<!-- Start: Requestor -->"), std::string::npos) << c.name;
        EXPECT_NE(map->GetHTML(c.xMax, 1).find("<!-- Start: Create PO -->"), std::string::npos) << c.name;
        EXPECT_NE(html.find("</table>"), std::string::npos) << c.name;
    }
}

TEST_P(DiagramTest, BeyondTheMapsLimitsTheCallFails) {
    struct Case {
        const char* name;
        std::function<void()> fill;
        const char* text;
    };
    // The cases reach a limit in different ways: one row with a high number, a long run with
    // numbers up to 53, and a single split whose branches are steps 2 to 52. Rows in the message
    // is the count of stored steps, so the split gives 51 + 1 = 52.
    const Case cases[] = {
        {"a SeqNum of 101",
         [&] {
             chain({{101, 0, 0, 1, 0}});
         },
         "Error in creating workflow map: ReqID =501 , Rows=1"},
        {"a run of 51 steps",
         [&] {
             for (std::int32_t s = 1; s <= 52; ++s) chain({{s, s == 1 ? 0 : s - 1, s == 52 ? -999 : s + 1, 1, 0}});
             chain({{53, 52, 0, 1, 0}});
         },
         "Error in creating workflow map: ReqID =501 , Rows=53"},
        {"51 branches",
         [&] {
             chain({{1, 0, -999, 1, 0}});
             for (std::int32_t s = 2; s <= 52; ++s) chain({{s, 1, 0, 1, 0}});
         },
         "Error in creating workflow map: ReqID =501 , Rows=52"},
    };
    for (const Case& c : cases) {
        sql("DELETE FROM Approval WHERE ReqID = ?", {Variant(kReq)});
        // The steps can be stored only now, after the delete; filling them while the table of
        // cases is built would mix the rows of all three.
        c.fill();
        std::string html;
        std::shared_ptr<IDiagram> map;
        EXPECT_FALSE(build(html, map)) << c.name;
        // On failure the result holds the message alone, so an exact comparison also shows that no
        // part of a page was left in it.
        EXPECT_EQ(html, c.text) << c.name;
        EXPECT_EQ(map->Error()->Number(), 9) << c.name;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; whatever follows the method's name in the location is left open.
        EXPECT_EQ(map->Error()->Location().rfind("Diagram::BuildDataStructure", 0), 0u) << c.name;
    }
}

// Every element and attribute of a parsed page, and its text.
struct ParsedPage {
    std::vector<std::string> elements;  // "name" and "name@attribute"
    std::string text;                   // the text of every node, script text included
};

// Goes along the siblings in a loop and down into the children by recursion; a null node ends
// both. Attributes are read only from element nodes, because other node types have no property
// list to follow. Attribute values are not kept, only their names.
void walk(xmlNode* node, ParsedPage& page) {
    for (; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE) {
            page.elements.push_back(reinterpret_cast<const char*>(node->name));
            for (xmlAttr* a = node->properties; a; a = a->next)
                page.elements.push_back(std::string(reinterpret_cast<const char*>(node->name)) + "@" +
                                        reinterpret_cast<const char*>(a->name));
        } else if (node->content) {
            page.text += reinterpret_cast<const char*>(node->content);
        }
        walk(node->children, page);
    }
}

ParsedPage parse(const std::string& html) {
    ParsedPage page;
    // The wrapper gives the parser one root, from which walk reaches everything in the page.
    const std::string doc = "<html><body>" + html + "</body></html>";
    // The encoding is named so that the parser need not guess it, which matters for the value
    // holding U+2028. The options keep parse messages off the error output and forbid network
    // access.
    htmlDocPtr parsed = htmlReadMemory(doc.data(), static_cast<int>(doc.size()), nullptr, "UTF-8",
                                       HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    // A document that could not be parsed has a null root, which leaves the page empty; the test's
    // count of one script element then fails. The strings are copied out here, before the tree is
    // freed.
    walk(xmlDocGetRootElement(parsed), page);
    xmlFreeDoc(parsed);
    return page;
}

TEST_P(DiagramTest, ValuesReachThePageAsTextOnly) {
    // Each value breaks a different context: quotes end an attribute or a script string, a closing
    // tag ends the script element even inside a string, the image would bring its own handler, and
    // a line feed ends a line within a script string.
    const std::string hostile[] = {
        "say \"hi\"",  "it's",           "</script><script>alert(1)</script>", "<img src=x onerror=alert(2)>",
        "line\nbreak", "sep\u2028arator"};
    for (const std::string& value : hostile) {
        sql("DELETE FROM Approval WHERE ReqID = ?", {Variant(kReq)});
        chain({{1, 0, 0, 1, 0}});
        sql("UPDATE Approval SET Comments = ? WHERE ReqID = ?", {Variant(value), Variant(kReq)});
        // The prefix tells the name from the comment, which holds the same value; without it, the
        // comment's text could satisfy the search for the name.
        sql("UPDATE SysUser SET Name = ? WHERE SysUserID = ?", {Variant("Name " + value), Variant(demo_)});
        std::string html;
        std::shared_ptr<IDiagram> map;
        ASSERT_TRUE(build(html, map)) << value << ": " << map->Error()->Description();
        const ParsedPage page = parse(html);
        const auto count = [&](const std::string& e) {
            return std::count(page.elements.begin(), page.elements.end(), e);
        };
        // The one script element is the page's own, so a second would have come from a value.
        EXPECT_EQ(count("script"), 1) << value << "\n" << html;
        EXPECT_EQ(count("img@onerror"), 0) << value;
        // The parser has turned character references back into characters, so the text is compared
        // with the value as it was stored.
        EXPECT_NE(page.text.find("Name " + value), std::string::npos) << value << ": the name shows as text";
        EXPECT_EQ(html.find("</script><script>"), std::string::npos) << value;
    }
}

// What the boxes say: a step that has not ended (a suspended one keeps the no-end date) shows no end
// date, in its box or its details; the purchase-order box shows the orders once they exist.
TEST_P(DiagramTest, TheBoxesSayWhatHappened) {
    // Three branches, so the middle one's box is one row high; the first step rejected the rest.
    chain({{1, 0, -999, 1, 0}, {2, 1, 5, 1, 0}, {3, 1, 5, 1, 0}, {4, 1, 5, 1, 0}, {5, -999, 0, 1, 0}});
    // Day 767011 is 1 January 4000, the no-end date. Shown in a zone behind UTC it becomes 31
    // December 3999, which is why both years are searched for below.
    sql("UPDATE Approval SET ApprovalStatusID = 5, ApproveBeginDate = ?, ApproveEndDate = ? WHERE ReqID = ?",
        {Variant(Date{46001.25}), Variant(Date{767011.0}), Variant(kReq)});
    // Must follow the update of all steps, which would otherwise overwrite the first step's status
    // and end date.
    sql("UPDATE Approval SET ApprovalStatusID = 2, ApproveEndDate = ? WHERE ReqID = ? AND SeqNum = 1",
        {Variant(Date{46002.5}), Variant(kReq)});
    struct Case {
        std::int32_t reqStatus;
        const char* orderImage;
        bool daysToProcess;
    };
    // Only the requisition's status changes between the cases while the steps stay as they are, so
    // a difference in the last box comes from that status.
    for (const Case& c : {Case{4, "icon_workflow_suspend", false}, Case{2, "icon_workflow_waiting", false},
                          Case{5, "icon_workflow_waiting", false}, Case{6, "icon_workflow_approved", true},
                          Case{7, "icon_workflow_approved", true}}) {
        SCOPED_TRACE(c.reqStatus);
        sql("UPDATE Req SET ReqStatusID = ? WHERE ReqID = ?", {Variant(c.reqStatus), Variant(kReq)});
        std::string html;
        std::shared_ptr<IDiagram> map;
        ASSERT_TRUE(build(html, map)) << map->Error()->Description();
        EXPECT_EQ(html.find("3999"), std::string::npos) << html;
        EXPECT_EQ(html.find("4000"), std::string::npos) << html;
        EXPECT_NE(html.find("2025"), std::string::npos) << "the rejection's date shows";
        const std::string order = map->GetHTML(map->HTMLxMax(), 1);
        EXPECT_NE(order.find(c.orderImage), std::string::npos) << order;
        EXPECT_EQ(order.find("Days to Process") != std::string::npos, c.daysToProcess) << order;
    }
}

// The whole page of a three-step chain and of the split and join, against the pages kept in
// tests/golden (on both engines the same page). KX_UPDATE_GOLDEN=1 writes them anew.
TEST_P(DiagramTest, GoldenPages) {
    // Holds the current time at noon on 19 December 2025, so a page that depends on it comes out
    // the same on every run.
    const ScopedClock clock(Date{46010.5});
    struct Case {
        const char* file;
        std::vector<Link> links;
    };
    const Case cases[] = {
        {"three-step-chain.html", {{1, 0, 2, 1, 0}, {2, 1, 3, 1, 0}, {3, 2, 0, 1, 0}}},
        {"split-and-join.html",
         {{1, 0, 2, 1, 0}, {2, 1, -999, 1, 0}, {3, 2, 4, 1, 0}, {4, 3, 6, 1, 0}, {5, 2, 6, 1, 0}, {6, -999, 0, 1, 0}}},
    };
    for (const Case& c : cases) {
        sql("DELETE FROM Approval WHERE ReqID = ?", {Variant(kReq)});
        chain(c.links);
        // The first step approved, the next ones pending, the rest waiting, with their dates.
        sql("UPDATE Approval SET ApprovalStatusID = 1, ApproveBeginDate = ?, ApproveEndDate = ?, "
            "Comments = 'Within budget' WHERE ReqID = ? AND SeqNum = 1",
            {Variant(Date{46001.25}), Variant(Date{46002.5}), Variant(kReq)});
        // The chain has no step 5, so there this reaches steps 2 and 3 only; in the split and
        // join, 3 and 5 are the two branches after step 2.
        sql("UPDATE Approval SET ApprovalStatusID = 3, ApproveBeginDate = ? WHERE ReqID = ? AND SeqNum IN (2, 3, 5)",
            {Variant(Date{46002.5}), Variant(kReq)});
        std::string html;
        std::shared_ptr<IDiagram> map;
        ASSERT_TRUE(build(html, map)) << c.file << ": " << map->Error()->Description();
        const std::filesystem::path golden = std::filesystem::path(KX_WF_GOLDEN_DIR) / c.file;
        // Any value of the variable switches writing on, even 0. The temporary stream closes at
        // the end of this statement, so the read below sees the full page and compares it with
        // itself.
        if (std::getenv("KX_UPDATE_GOLDEN")) std::ofstream(golden, std::ios::binary) << html;
        // Binary mode on both sides keeps line ends as they are. A missing file reads as empty
        // text, so the comparison fails instead of passing unnoticed.
        std::ifstream in(golden, std::ios::binary);
        std::stringstream kept;
        kept << in.rdbuf();
        EXPECT_EQ(html, kept.str()) << c.file;
    }
}

// The parameterized tests above run only through this instantiation, which supplies the engines.
KX_INSTANTIATE_ENGINE_TESTS(DiagramTest);

}  // namespace
}  // namespace kx::test
