// The approval map through UIWF.BuildDataStructure: the page's arguments reach the map in order and its
// HTML comes back; every failure (the map's refusal, the map class missing) leaves "Error in creating
// workflow map" in the page's variable, with Success False and the failure recorded.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/com/Vb.h"
#include "Server/KxUI/UIWF.h"
#include "Server/KxWF/Diagram.h"
#include "Testing/DecisionTesting.h"
#include "Testing/FacadeTesting.h"

namespace kx::test {
namespace {

constexpr const char* kMapFailed = "Error in creating workflow map";

// Keeps "<arguments>" of each call (the session and p_CustomData left out) and writes its HTML, or,
// refusing, a text of its own and False with its Error filled.
class RecordingMap : public wf::Diagram {
public:
    std::vector<std::string> reached;
    bool refusing = false;

    bool BuildDataStructure(const std::shared_ptr<IKxSession>&, std::int32_t req, const std::string& mode,
                            std::int16_t seq, Variant& html, const std::string& font, const Variant&) override {
        reached.push_back(std::to_string(req) + " " + mode + " " + std::to_string(seq) + " " + vb::CStr(html) + " " +
                          font);
        if (refusing) {
            html = Variant("the map's own text");
            SetError("Diagram::BuildDataStructure", vbObjectError + 11211, "no such requisition", "");
            return false;
        }
        html = Variant("<table>map of " + std::to_string(req) + "</table>");
        return true;
    }
};

class ApprovalMapFacadeTest : public DecisionTest {
protected:
    std::shared_ptr<ui::UIWF> ui_ = facade<ui::UIWF>("KxUI03.UIWF");
    std::string failureOf() const { return recorded(ui_->Error()); }
    Variant custom_ = Variant::missing();
};

TEST_P(ApprovalMapFacadeTest, TheMapsHtmlOrTheFailureText) {
    const auto map = std::make_shared<RecordingMap>();
    const ScopedClass replaced = ScopedClass::instance("KxWF03.Diagram", map);
    const Variant s{ObjectPtr(demo())};
    Variant html("from the page");
    EXPECT_TRUE(vb::CBool(
        call(ui_, "BuildDataStructure",
             {s, Variant(7), Variant("preview"), Variant(std::int16_t{2}), Variant::byRef(html), Variant("Verdana")})));
    EXPECT_EQ(map->reached, std::vector<std::string>{"7 preview 2 from the page Verdana"});
    EXPECT_EQ(vb::CStr(html), "<table>map of 7</table>");
    EXPECT_TRUE(ui_->Success());

    map->refusing = true;
    html = Variant("from the page");
    EXPECT_FALSE(ui_->BuildDataStructure(demo(), 7, "", 0, html, "Arial", custom_));
    EXPECT_EQ(vb::CStr(html), kMapFailed) << "the map's own text is replaced";
    EXPECT_FALSE(ui_->Success());
    EXPECT_EQ(failureOf(), std::to_string(vbObjectError + 11211) +
                               " at [UIWF::BuildDataStructure Diagram::BuildDataStructure ] no such requisition");

    const ScopedClass missing = unavailable("KxWF03.Diagram");
    html = Variant("from the page");
    EXPECT_FALSE(ui_->BuildDataStructure(demo(), 7, "", 0, html, "Arial", custom_));
    EXPECT_EQ(vb::CStr(html), kMapFailed);
    EXPECT_EQ(ui_->Error()->Number(), vbErrCannotCreateObject);
    EXPECT_TRUE(ui_->Error()->Location().starts_with("UIWF::BuildDataStructure ")) << failureOf();
}

// The real map: the requisitioner sees the chain; a user who may not read the requisition gets the
// failure text and nothing of the chain.
TEST_P(ApprovalMapFacadeTest, OnlyReadersOfTheRequisitionSeeItsMap) {
    Variant html;
    ASSERT_TRUE(ui_->BuildDataStructure(requester(), req_, "", 0, html, "Arial", custom_)) << failureOf();
    EXPECT_NE(vb::CStr(html).find("SeqNum=1"), std::string::npos);
    EXPECT_TRUE(ui_->Success());
    EXPECT_FALSE(ui_->BuildDataStructure(einkauf(), req_, "", 0, html, "Arial", custom_));
    EXPECT_EQ(vb::CStr(html), kMapFailed);
    EXPECT_TRUE(ui_->Error()->Location().starts_with("UIWF::BuildDataStructure Diagram::BuildDataStructure"))
        << failureOf();
}

}  // namespace

KX_INSTANTIATE_ENGINE_TESTS(ApprovalMapFacadeTest);

}  // namespace kx::test
