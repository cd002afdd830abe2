// The web directories over the web-server store: creation and its refusals with their event-log
// tags, applications, deletion that keeps the directory when its application cannot go, no password
// text anywhere, and the Apache and nginx snippets written from the store.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "Platform/win/EventLog.h"
#include "Server/kxinstutil/WebDirectories.h"
#include "Server/kxinstutil/WebServerExport.h"
#include "Testing/TempHome.h"

namespace kx::instutil {
namespace {

// A store whose application deletes fail, as a web server refusing them would.
class RefusingStore : public WebServerStore {
public:
    using WebServerStore::WebServerStore;
    // Off until a test sets it, so directories and applications can be created first and only the
    // later delete fails.
    bool refuseAppDelete = false;
    void appDelete(const std::string& path, bool recursive) override {
        // Windows error 50 carries the text "The request is not supported.", which the deletion
        // test looks for in the log. It is raised before the base call, so the application is
        // still in the store afterwards.
        if (refuseAppDelete) raiseWindowsError(50);
        WebServerStore::appDelete(path, recursive);
    }
};

class WebDirectoriesTest : public test::TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        // The password test reads this same file back as raw text, so the name must match there.
        store_.emplace(root_ / "webserver.reg");
        // Site 1 is the only site added, which is what makes the call for site 2 a refusal.
        store_->addSite(1);
        log_.emplace();
        web_.emplace(*store_, *log_);
    }
    // The log's order is kept, so back() is the newest entry and the size before and after a call
    // tells how many it wrote.
    std::vector<std::string> logged() const {
        std::vector<std::string> texts;
        for (const auto& entry : log_->entries()) texts.push_back(entry.source + " " + entry.text);
        return texts;
    }
    // A file that cannot be opened gives an empty string, not an error.
    std::string file(const std::filesystem::path& path) const {
        std::stringstream text;
        text << std::ifstream(path).rdbuf();
        return text.str();
    }
    // These are optional because SetUp builds them anew for each test. web_ is given the store and
    // the log, so it is declared last and destroyed first.
    std::optional<RefusingStore> store_;
    std::optional<win::EventLog> log_;
    std::optional<WebDirectories> web_;
};

TEST_F(WebDirectoriesTest, CreationAndItsRefusals) {
    const std::string key = "/LM/W3SVC/1/ROOT/Ordavia";
    // The calls answer 1 when done and 0 when refused; a refusal is told apart only by its log
    // entry.
    EXPECT_EQ(web_->CreateVirtualRoot("Ordavia", "/srv/ordavia/web", 513, 1), 1);
    EXPECT_EQ(store_->text(key, kMdKeyType), "IIsWebVirtualDir");
    EXPECT_EQ(store_->text(key, kMdVrPath), "/srv/ordavia/web");
    EXPECT_EQ(store_->number(key, kMdAccessPerm), 513u);
    // CreateVirtualRoot writes this value while CreateVirtualRootEx leaves it out, as the password
    // test checks.
    EXPECT_TRUE(store_->hasValue(key, kMdAspAllowSessionState));
    EXPECT_TRUE(logged().empty());

    struct Case {
        const char* name;
        std::function<std::int32_t()> call;
        const char* entry;  // the event-log entry written
    };
    // The messages are the system texts of Windows errors 183, 3, 50 and 87. The tag names the
    // inner step that failed, so a refused CreateVirtualRoot is logged under WrAddKey.
    const Case cases[] = {
        {"an existing directory", [&] { return web_->CreateVirtualRoot("Ordavia", "/elsewhere", 1, 1); },
         "Ordavia Install Utility WrAddKey: Cannot create a file when that file already exists."},
        {"a site that does not exist", [&] { return web_->CreateVirtualRoot("Other", "/srv/other", 1, 2); },
         "Ordavia Install Utility WrAddKey: The system cannot find the path specified."},
        {"data type 5", [&] { return web_->WrSetData(key, MetabaseValue::ofType(9999, 5)); },
         "Ordavia Install Utility WrSetData: The request is not supported."},
        {"data type 6", [&] { return web_->WrSetData(key, MetabaseValue::ofType(9999, 6)); },
         "Ordavia Install Utility WrSetData: The parameter is incorrect."},
        {"a path without a separator", [&] { return web_->WrAddKey("LM"); },
         "Ordavia Install Utility WrAddKey: The parameter is incorrect."},
        {"a name with a backslash", [&] { return web_->CreateVirtualRoot("a\\b", "/srv", 1, 1); },
         "Ordavia Install Utility WrAddKey: The parameter is incorrect."},
    };
    for (const Case& c : cases) {
        const std::size_t before = logged().size();
        EXPECT_EQ(c.call(), 0) << c.name;
        // A refusal writes exactly one entry, so the first case takes the log from 0 to 1. This
        // asserts instead of expecting because back() needs a list that is not empty.
        ASSERT_EQ(logged().size(), before + 1) << c.name;
        EXPECT_EQ(logged().back(), c.entry) << c.name;
    }
    EXPECT_EQ(store_->text(key, kMdVrPath), "/srv/ordavia/web") << "an existing directory is left as it was";
}

TEST_F(WebDirectoriesTest, ApplicationsAndDeletion) {
    ASSERT_EQ(web_->CreateVirtualRoot("Ordavia", "/srv/ordavia/web", 1, 1), 1);
    EXPECT_EQ(web_->CreateApplication("W3SVC/1/ROOT/Ordavia", 1), 1) << "a path without / is taken below /LM/";
    EXPECT_EQ(store_->text("/LM/W3SVC/1/ROOT/Ordavia", kMdAppRoot), "/LM/W3SVC/1/ROOT/Ordavia");
    // CreateApplication does not make a missing key; it refuses and logs under its own name.
    EXPECT_EQ(web_->CreateApplication("/LM/W3SVC/1/ROOT/Missing", 0), 0);
    EXPECT_EQ(logged().back(), "Ordavia Install Utility CreateApplication: The system cannot find the path specified.");

    store_->refuseAppDelete = true;
    EXPECT_EQ(web_->DeleteVirtualRoot("Ordavia", 1), 0);
    EXPECT_TRUE(store_->keyExists("/LM/W3SVC/1/ROOT/Ordavia")) << "the directory stays";
    const auto entries = logged();
    // The refusal for Missing is already in the log, so only the last two entries are compared,
    // the inner step's before the outer one's. The size check keeps size() - 2 from wrapping below
    // zero.
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[entries.size() - 2], "Ordavia Install Utility DeleteApplication: The request is not supported.");
    EXPECT_EQ(entries.back(), "Ordavia Install Utility DeleteVirtualRoot: The request is not supported.");

    store_->refuseAppDelete = false;
    // The same call goes through once the store accepts the delete, so a refused attempt can
    // simply be repeated. Only the directory's own key goes; its parent ROOT stays.
    EXPECT_EQ(web_->DeleteVirtualRoot("Ordavia", 1), 1);
    EXPECT_FALSE(store_->keyExists("/LM/W3SVC/1/ROOT/Ordavia"));
    EXPECT_TRUE(store_->keyExists("/LM/W3SVC/1/ROOT"));
}

TEST_F(WebDirectoriesTest, NoPasswordTextInTheStoreOrTheExport) {
    ASSERT_EQ(web_->CreateVirtualRootEx("Reports", "/srv/reports", 1, 1, "visitor", "Sesame7"), 1);
    EXPECT_EQ(store_->text("/LN/S5IBE/0/CSZH/Ptkekkz", kMdAnonymousUserName), "visitor");
    // A fixed marker is stored where the password would be, so the store still tells that one was
    // given.
    EXPECT_EQ(store_->text("/LN/S5IBE/0/CSZH/Ptkekkz", kMdVrPassword), WebDirectories::kPasswordGiven);
    EXPECT_FALSE(store_->hasValue("/LN/S5IBE/0/CSZH/Ptkekkz", kMdAspAllowSessionState));
    // Searching the whole file covers every key and value, beyond the two looked up above.
    EXPECT_EQ(file(root_ / "webserver.reg").find("Sesame7"), std::string::npos);
    for (const auto server : {WebServerExport::Server::Apache, WebServerExport::Server::Nginx}) {
        const std::string text = WebServerExport::write(*store_, server);
        EXPECT_EQ(text.find("Sesame7"), std::string::npos) << text;
        EXPECT_EQ(text.find("visitor"), std::string::npos) << "no user either: " << text;
    }
}

TEST_F(WebDirectoriesTest, TheSnippetsForApacheAndNginx) {
    ASSERT_EQ(web_->CreateVirtualRoot("Ordavia", "/srv/ordavia/web", 1, 1), 1);
    // The 0 given here is what both snippets show as "(isolated)".
    ASSERT_EQ(web_->CreateApplication("/LM/W3SVC/1/ROOT/Ordavia", 0), 1);
    // Access 0 becomes "Require all denied" for Apache and "deny all;" for nginx, where the
    // directories with access 1 are open.
    ASSERT_EQ(web_->CreateVirtualRoot("RptExports", "/srv/ordavia/reports", 0, 1), 1);
    // The quote and line break in this path would end the Alias string and start a directive of
    // their own. The store accepts the path; the export has to leave it out.
    ASSERT_EQ(web_->CreateVirtualRoot("Bad", "/srv/x\";\ninclude /etc/passwd", 1, 1), 1);
    // Bad was created last but its line comes first, so the expected order is by name and not by
    // creation. The line left for it repeats neither its name nor its path.
    EXPECT_EQ(WebServerExport::write(*store_, WebServerExport::Server::Apache),
              "# The product's web directories, written from the installation's web-server store.\n"
              "# Site 1\n"
              "# a directory left out: its name or path cannot be written here safely\n"
              "Alias \"/Ordavia\" \"/srv/ordavia/web\"\n"
              "<Directory \"/srv/ordavia/web\">\n"
              "    Require all granted\n"
              "</Directory>\n"
              "# Ordavia is an application (isolated)\n"
              "Alias \"/RptExports\" \"/srv/ordavia/reports\"\n"
              "<Directory \"/srv/ordavia/reports\">\n"
              "    Require all denied\n"
              "</Directory>\n");
    // Location and alias both end in a slash, since nginx replaces the matched prefix literally.
    // An open directory gets no access line here, unlike Apache's explicit grant.
    EXPECT_EQ(WebServerExport::write(*store_, WebServerExport::Server::Nginx),
              "# The product's web directories, written from the installation's web-server store.\n"
              "# Site 1\n"
              "# a directory left out: its name or path cannot be written here safely\n"
              "location /Ordavia/ {\n"
              "    alias /srv/ordavia/web/;\n"
              "}\n"
              "# Ordavia is an application (isolated)\n"
              "location /RptExports/ {\n"
              "    alias /srv/ordavia/reports/;\n"
              "    deny all;\n"
              "}\n");
}

}  // namespace
}  // namespace kx::instutil
