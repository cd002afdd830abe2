/*
 * Sends mail through the registered "KxLocPODisp.SendMail" class over both transports and inspects
 * what arrived: files in the pickup folder for CDONTS, messages held by a test SMTP server for
 * CDO. The fixture writes a mail profile that points at that server and two small files to attach.
 * Each test sets "Use MAPI" in the registry before it creates the mail object on a new thread,
 * then compares the mails or the newest event log entry with what the case expects.
 */
#include <filesystem>
#include <optional>
#include <thread>

#include "Platform/com/ClassRegistry.h"
#include "Platform/win/EventLog.h"
#include "Platform/win/Registry.h"
#include "Server/KxLocPODisp/SendMail.h"
#include "Testing/RaisedError.h"
#include "Testing/SmtpTestServer.h"
#include "Testing/TempHome.h"

namespace kx::locpodisp {
namespace {

namespace fs = std::filesystem;
using test::mimeHeader;
using test::mimeParts;
using test::SmtpTestServer;

// Both "Use MAPI" and "MAPI Logon Profile" are written under this key.
const std::string kEmailKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Velmora\\POEmail";

// Each case runs on a thread of its own: nothing the library reads may stay behind on the test's thread.
template <class F>
void onNewThread(F work) {
    // The join makes it sound for the work to capture the test's locals by reference, and means
    // that sending is over when the checks start.
    std::thread(work).join();
}

class SendMailTest : public test::TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        fs::create_directories(root_ / "reports");
        fs::create_directories(root_ / "mail");
        writeFile(root_ / "reports" / "a.txt", "first file");
        writeFile(root_ / "reports" / "b.txt", "second file");
        // The only profile in the file, used by the CDO cases that name no other. Its port is the
        // one the test server reports, and its mailbox address is what those cases expect in From
        // or, when sending on behalf, in Sender.
        const fs::path profiles = root_ / "mail" / "profiles.ini";
        writeFile(profiles, "[POManager]\nServer=127.0.0.1\nPort=" + std::to_string(server_.port()) +
                                "\nTLS=none\nMailbox=Purchasing <po@buyer.example>\nTimeout=5\n");
        fs::permissions(profiles, fs::perms::owner_read | fs::perms::owner_write);
    }

    // The value is deleted first, so that nullopt leaves none at all rather than the one of the
    // previous case.
    static void useMapi(std::optional<std::uint32_t> value) {
        win::Registry registry;
        registry.deleteValue(kEmailKey, "Use MAPI");
        if (value) registry.write(kEmailKey, "Use MAPI", win::RegValue::number(*value));
    }
    // Call it after useMapi: the transport can be read from UseCDONTS as soon as the object
    // exists.
    static std::shared_ptr<ISendMail> newMail() {
        return queryInterface<ISendMail>(createObject("KxLocPODisp.SendMail"));
    }

    // The mails that arrived, by either way: the pickup folder's files or the SMTP server's data.
    std::vector<std::string> pickedUp() const {
        // With the error code passed in, a pickup folder that does not exist yields an empty list
        // instead of an exception. Directory order is unspecified, so back() is sure to be the
        // latest mail only when the folder was emptied before sending.
        std::vector<std::string> mails;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(root_ / "mail" / "pickup", ec)) mails.push_back(readFile(e.path()));
        return mails;
    }
    static win::EventLogEntry lastEvent() {
        const auto entries = win::EventLog().entries();
        return entries.empty() ? win::EventLogEntry{} : entries.back();
    }
    // Adds 1 for each part whose Content-Disposition begins with "attachment", so a file name
    // after it does not matter and body text without that header counts 0.
    static std::size_t attachmentCount(const std::string& mail) {
        std::size_t n = 0;
        for (const auto& part : mimeParts(mail)) n += part.header("Content-Disposition").starts_with("attachment");
        return n;
    }

    // Lives as long as one test, so its mails pile up over the cases of a loop; compare with an
    // earlier count or take the last one.
    SmtpTestServer server_;
};

// "Use MAPI" chooses the transport and the sender headers: CDONTS sends as given, CDO from the profile's
// mailbox with the sender as reply address, and on behalf (2) from the sender through the mailbox.
TEST_F(SendMailTest, UseMapiChoosesTransportAndHeaders) {
    struct Case {
        const char* name;
        std::optional<std::uint32_t> useMapi;
        std::string replyTo;
        bool smtp;
        std::string from, sender, replyToHeader;
    } cases[] = {
        {"no value", std::nullopt, "", false, "buyer@buyer.example", "", ""},
        {"0 with a reply address", 0, "replies@buyer.example", false, "buyer@buyer.example", "",
         "replies@buyer.example"},
        {"1", 1, "", true, "po@buyer.example", "", "buyer@buyer.example"},
        {"2, on behalf", 2, "", true, "buyer@buyer.example", "po@buyer.example", ""},
        {"2 with a reply address", 2, "replies@buyer.example", true, "buyer@buyer.example", "po@buyer.example",
         "replies@buyer.example"},
        {"40000 does not fit: the defaults", 40000, "", false, "buyer@buyer.example", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useMapi(c.useMapi);
        // Clearing the folder leaves this case's mail as its only file, whereas the SMTP server
        // keeps the earlier ones; hence the counts taken before sending.
        fs::remove_all(root_ / "mail" / "pickup");
        const std::size_t smtpBefore = server_.mails().size(), pickupBefore = pickedUp().size();
        onNewThread([&] {
            const auto mail = newMail();
            EXPECT_EQ(mail->UseCDONTS(), !c.smtp);
            EXPECT_TRUE(mail->Send("buyer@buyer.example", "vendor@vendor.example", "Order 4711", "Please deliver", "",
                                   c.replyTo));
        });
        // Both counts are checked, so a mail that went the wrong way, or both ways, fails. The
        // ASSERT also stops the test before back() is called on an empty list.
        ASSERT_EQ(server_.mails().size(), smtpBefore + (c.smtp ? 1 : 0));
        ASSERT_EQ(pickedUp().size(), pickupBefore + (c.smtp ? 0 : 1));
        const std::string data = c.smtp ? server_.mails().back().data : pickedUp().back();
        EXPECT_NE(mimeHeader(data, "From").find(c.from), std::string::npos) << mimeHeader(data, "From");
        EXPECT_NE(mimeHeader(data, "To").find("vendor@vendor.example"), std::string::npos);
        EXPECT_EQ(mimeHeader(data, "Subject"), "Order 4711");
        const std::string sender = mimeHeader(data, "Sender");
        const std::string replyTo = mimeHeader(data, "Reply-To");
        EXPECT_TRUE(c.sender.empty() ? sender.empty() : sender.find(c.sender) != std::string::npos) << sender;
        EXPECT_TRUE(c.replyToHeader.empty() ? replyTo.empty() : replyTo.find(c.replyToHeader) != std::string::npos)
            << replyTo;
    }
}

TEST_F(SendMailTest, HtmlThroughCdoArrivesAsHtmlWithoutTheMarker) {
    useMapi(1);
    onNewThread([&] {
        const auto mail = newMail();
        mail->setHTMLContent(true);
        mail->setCcAddress("copy@buyer.example");
        EXPECT_TRUE(mail->Send("buyer@buyer.example", "vendor@vendor.example", "Order", "<p>Approve</p>", "", ""));
    });
    const auto mails = server_.mails();
    ASSERT_EQ(mails.size(), 1u);
    const auto& received = mails[0];
    // The copy address must be among the recipients the server was given, since a Cc header alone
    // delivers nothing.
    EXPECT_NE(std::find(received.recipients.begin(), received.recipients.end(), "copy@buyer.example"),
              received.recipients.end());
    // No part may contain the marker, but one text/html part with the markup is enough, so a plain
    // text alternative beside it is allowed.
    bool html = false;
    for (const auto& part : mimeParts(received.data)) {
        EXPECT_EQ(part.content.find("fromhtml1"), std::string::npos);
        html = html || (part.header("Content-Type").starts_with("text/html") &&
                        part.content.find("<p>Approve</p>") != std::string::npos);
    }
    EXPECT_TRUE(html) << received.data;
}

TEST_F(SendMailTest, AttachmentLists) {
    const std::string a = (root_ / "reports" / "a.txt").string(), b = (root_ / "reports" / "b.txt").string();
    // In ";a;b;" the leading separator is passed over and the trailing one adds nothing, which
    // gives 2 files. In "a;;b" the empty element ends the list before b, which gives 1.
    struct Case {
        std::string list;
        std::size_t attached;
    } cases[] = {{";" + a + ";" + b + ";", 2}, {a + ";;" + b, 1}, {a, 1}, {"", 0}};
    for (const bool smtp : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.list + (smtp ? " through CDO" : " through CDONTS"));
            useMapi(smtp ? 1 : 0);
            fs::remove_all(root_ / "mail" / "pickup");
            onNewThread([&] {
                EXPECT_TRUE(
                    newMail()->Send("buyer@buyer.example", "vendor@vendor.example", "Files", "see", c.list, ""));
            });
            EXPECT_EQ(attachmentCount(smtp ? server_.mails().back().data : pickedUp().back()), c.attached);
        }
    // The same rules checked on the parser itself, without files or transport. 32,767 characters
    // is one above the limit, and here error 6 reaches the caller, where Send would log it and
    // answer False.
    EXPECT_EQ(SendMail::attachmentPaths(";x;y;"), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(SendMail::attachmentPaths("x;;y"), std::vector<std::string>{"x"});
    EXPECT_TRUE(SendMail::attachmentPaths(";").empty());
    EXPECT_EQ(test::raisedError([] { SendMail::attachmentPaths(std::string(32767, 'x')); }), 6);
}

// A failure answers False and leaves the step it reached, what it was sending and the reason in the event
// log, under "PO local service".
TEST_F(SendMailTest, FailuresAreLoggedWithTheirStep) {
    // A null profile stands for no registry value. The last case gives only the start of its
    // description, as the list itself is 40,000 characters long; it fails while attachments are
    // added, whereas a path outside the roots gets as far as the send step.
    struct Case {
        const char* name;
        std::uint32_t useMapi;
        const char* profile;
        std::string attachments;
        std::string prefix, step, what;
    } cases[] = {
        {"attachment outside the roots, CDONTS", 0, nullptr, "/etc/hostname",
         "SendMail:SendByCDONTS Error:", "in send mail.", "the mail to vendor@vendor.example with /etc/hostname: "},
        {"attachment outside the roots, CDO", 1, nullptr, "/etc/hostname", "SendMail:SendByCDO Error:", "in send mail.",
         "the mail to vendor@vendor.example with /etc/hostname: "},
        {"a profile that does not exist", 1, "Nobody", "", "SendMail:SendByCDO Error:", "in Session.logon.",
         "the profile Nobody: "},
        {"a list too long", 0, nullptr, std::string(40000, 'x'), "SendMail:SendByCDONTS Error:",
         "in add attachments, cc, bcc and reply-to address.", "the mail to vendor@vendor.example with xxx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useMapi(c.useMapi);
        win::Registry registry;
        // Removed for each case, so that the profile "Nobody" does not carry over into the case
        // after it.
        registry.deleteValue(kEmailKey, "MAPI Logon Profile");
        if (c.profile) registry.write(kEmailKey, "MAPI Logon Profile", win::RegValue::string(c.profile));
        // The sum covers both transports, so an unchanged total shows that the failed mail left by
        // neither.
        const std::size_t before = server_.mails().size() + pickedUp().size();
        onNewThread([&] {
            EXPECT_FALSE(newMail()->Send("buyer@buyer.example", "vendor@vendor.example", "x", "y", c.attachments, ""));
        });
        EXPECT_EQ(server_.mails().size() + pickedUp().size(), before);
        const auto entry = lastEvent();
        EXPECT_EQ(entry.source, "Kx Component");
        EXPECT_EQ(entry.eventId, 259u);
        EXPECT_EQ(entry.category, 2);
        EXPECT_NE(entry.text.find("Error in " + c.prefix), std::string::npos) << entry.text;
        EXPECT_NE(entry.text.find("Description: " + c.step + " " + c.what), std::string::npos) << entry.text;
    }
}

}  // namespace
}  // namespace kx::locpodisp
