// The approval map as a browser shows it: a chain holding every status, a comment and the approver's own
// step, turned into the example page (examples/map.xsl) in the installation's web folder beside the
// pictures kx init lays down, and opened in headless Chromium. A script added to a copy of the page reports
// every picture and clicks a step, whose details must reach the page's comment field.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "Outside/Setup/WebImages.h"
#include "Platform/process/Process.h"
#include "Platform/win/Files.h"
#include "Platform/win/Registry.h"
#include "Server/KxWF/tests/ApprovalTesting.h"
#include "Server/References/KxLocPODisp.h"
#include "Server/References/KxWF03.h"

namespace kx::test {
namespace {

namespace fs = std::filesystem;

// Added before </body> of the copy: after the load, one line per picture, then a click on step 2 and the
// comment field as the click left it.
constexpr const char* kCheck = R"(<script>
window.addEventListener('load', function () {
  var lines = [];
  for (var i = 0; i < document.images.length; i++) {
    var img = document.images[i];
    lines.push((img.complete && img.naturalWidth > 0 ? 'loaded ' : 'broken ') + img.getAttribute('src'));
  }
  var step = document.querySelector("a[href='javascript:SendComment(2);']");
  lines.push(step ? 'step 2 found' : 'no step 2');
  if (step) step.click();
  setTimeout(function () {
    var form = window.frames['topframe'].document.forms['frmMainform'];
    var result = document.createElement('pre');
    result.id = 'kx-result';
    result.textContent = lines.join('\n') + '\ncomment: ' + form.comment.value.replace(/\n/g, ' | ');
    document.body.appendChild(result);
  }, 300);
});
</script>)";

class MapPageTest : public ApprovalTest {
protected:
    void SetUp() override {
        ApprovalTest::SetUp();
        if (IsSkipped()) return;
        const std::int32_t borg = number("SELECT BorgID FROM Borg WHERE BorgName = 'Demonstration Organization'");
        const std::int32_t demo = number("SELECT SysUserID FROM SysUser WHERE LoginID = 'demo'");
        addRequisition(borg);
        sql("UPDATE Req SET RequisitionerID = ? WHERE ReqID = ?", {Variant(demo), Variant(kReq)});
        session_ = session();
        session_->setUserID(demo);
        session_->setBorgID(borg);
        // Approved, rejected, pending, waiting, suspended: one step of each, the first with a comment, and a
        // sixth, waiting, the approver's own (the focus).
        for (std::int32_t seq = 1; seq <= 6; ++seq) addStep({seq, seq - 1, seq == 6 ? 0 : seq + 1, 1, 0}, demo);
        sql("UPDATE Approval SET ApprovalStatusID = CASE WHEN SeqNum = 6 THEN 4 ELSE SeqNum END, "
            "ApproveBeginDate = ?, ApproveEndDate = ? WHERE ReqID = ?",
            {Variant(Date{46000.5}), Variant(Date{46001.5}), Variant(kReq)});
        sql("UPDATE Approval SET Comments = 'Within budget' WHERE ReqID = ? AND SeqNum = 1", {Variant(kReq)});
    }

    // The page as the tour writes it: the map's HTML in a map document, through the example style sheet,
    // into the web folder.
    fs::path writePage(const fs::path& web) {
        const auto map = make<IDiagram>("KxWF03.Diagram");
        Variant html;
        EXPECT_TRUE(map->BuildDataStructure(session_, kReq, "", 6, html, "Arial")) << map->Error()->Description();
        win::Registry registry;
        const std::string key = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Velmora\\POTransform";
        registry.write(key, "Load Folders", win::RegValue::string(KX_EXAMPLES_DIR));
        registry.write(key, "Output Folder", win::RegValue::string(web.string()));
        const auto render = queryInterface<IXML2HTML>(createObject("KxLocPODisp.XML2HTML"));
        const std::string document = "<map name=\"Tour\"><html><![CDATA[" + vb::CStr(html) + "]]></html></map>";
        EXPECT_TRUE(render->DoString2File(document, std::string(KX_EXAMPLES_DIR) + "/map.xsl", "approval-map.htm"));
        return web / "approval-map.htm";
    }

    std::shared_ptr<IKxSession> session_;
};

TEST_P(MapPageTest, EveryPictureLoadsAndAClickFillsTheCommentField) {
    ASSERT_TRUE(process::Process::isInstalled("chromium")) << "scripts/install-deps installs it";
    ASSERT_TRUE(setup::WebImages::write());
    const fs::path page = writePage(setup::WebImages::folder().parent_path());
    std::string text = win::Files::readText(page).value_or("");
    const auto body = text.rfind("</body>");
    ASSERT_NE(body, std::string::npos) << text;
    const fs::path checked = page.parent_path() / "approval-map-check.htm";
    win::Files::replaceText(checked, text.insert(body, kCheck));

    process::ProcessOptions options;
    options.deadline = std::chrono::seconds(60);
    const auto browser =
        process::Process::run({"chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                               "--user-data-dir=" + (home() / "chromium").string(), "--virtual-time-budget=5000",
                               "--dump-dom", "file://" + checked.string()},
                              options);
    ASSERT_TRUE(browser.succeeded()) << browser.startError << browser.errorOutput;
    std::smatch found;
    ASSERT_TRUE(std::regex_search(browser.output, found, std::regex("<pre id=\"kx-result\">([^<]*)</pre>")))
        << browser.output;
    const std::string result = found[1].str();

    for (const std::string& name : setup::WebImages::names())
        EXPECT_NE(result.find("loaded images/" + name), std::string::npos) << name << " is not shown:\n" << result;
    EXPECT_EQ(result.find("broken"), std::string::npos) << result;
    EXPECT_NE(result.find("step 2 found"), std::string::npos) << result;
    EXPECT_NE(result.find("comment: Approver:"), std::string::npos) << "the click reaches the field:\n" << result;
}

KX_INSTANTIATE_ENGINE_TESTS(MapPageTest);

}  // namespace
}  // namespace kx::test
