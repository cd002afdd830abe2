/*
 * Sends mail through both transports, an SMTP session logged on from a profile and a pickup folder
 * that takes finished files, and checks what comes out. The objects are late bound: tests create
 * them by name and reach their members through callMember, getProperty and letProperty, which the
 * fixture's helpers wrap into building a message. An SMTP test starts its server first, since the
 * profile needs the port, then logs on, builds, sends and reads the mail back from the server.
 * Errors are compared by number through raisedError, where 0 means that nothing was raised.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "Platform/com/ClassRegistry.h"
#include "Platform/mail/MailErrors.h"
#include "Platform/mail/MailSettings.h"
#include "Platform/mail/PickupFolder.h"
#include "Platform/win/EventLog.h"
#include "Testing/RaisedError.h"
#include "Testing/SmtpTestServer.h"
#include "Testing/TempHome.h"

using namespace kx;
using namespace kx::mail;
using kx::test::mimeHeader;
using kx::test::mimeParts;
using kx::test::raisedError;
using kx::test::SmtpTestServer;
namespace fs = std::filesystem;

namespace {

// SmtpOutcomes keeps c_str() pointers into this string, so it has to outlive the case table. The
// text occurs nowhere else in a mail or profile, so finding it in an error or the event log means
// it leaked from the settings.
const std::string kPassword = "s3cret-Pa55";

class MailTransportTest : public kx::test::TempHome {
protected:
    // The base runs first because root_ is used right after it. The second report has a non-ASCII
    // name and bare line feeds, which MimeTableThroughSmtp needs to check file name encoding and
    // unchanged attachment bytes.
    void SetUp() override {
        TempHome::SetUp();
        fs::create_directories(root_ / "reports");
        writeFile(root_ / "reports" / "po1.pdf", "%PDF-1.4 order one");
        writeFile(root_ / "reports" / "注文.txt", "line one\nline two\n");
    }

    // The extra text lands inside the [POManager] section, so it can add keys such as User and
    // Password. Timeout=2 keeps the stalled server test short, and TLS=none is accepted with a
    // password here because the server is on 127.0.0.1.
    void writeProfile(int port, const std::string& extra = "") {
        fs::create_directories(root_ / "mail");
        const fs::path file = root_ / "mail" / "profiles.ini";
        writeFile(file, "[POManager]\nServer=127.0.0.1\nPort=" + std::to_string(port) +
                            "\nTLS=none\nMailbox=Purchasing <po@buyer.example>\nTimeout=2\n" + extra);
        // A profile file that the group can read is refused at load, so the mode is set explicitly
        // instead of being left to the umask. This has to follow the write that creates the file.
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    }

    // Logon already talks to the server, so this helper alone raises mailErrLogonFailed for a bad
    // greeting, a wrong password or a stall. Tests that expect such an error must call it inside
    // raisedError.
    ObjectPtr logon(const std::string& profile = "POManager") {
        ObjectPtr session = createObject("MAPI.Session");
        callMember(session, "Logon", {Variant(profile)});
        return session;
    }

    // A message made as the dispatch library makes one: recipients added by "SMTP:" address and resolved.
    static ObjectPtr newMessage(const ObjectPtr& session, const std::string& subject, const std::string& text) {
        // The message is added to the session's Outbox but goes nowhere until Send is called on
        // it.
        const ObjectPtr messages = getProperty(getProperty(session, "Outbox").rawObject(), "Messages").rawObject();
        ObjectPtr message = callMember(messages, "Add").rawObject();
        letProperty(message, "Subject", Variant(subject));
        letProperty(message, "Text", Variant(text));
        return message;
    }
    // The type is 1 for To, 2 for Cc and 3 for Bcc. The returned object stays usable for reading
    // its ID, Name and AddressEntry, which setReplyTo and the on-behalf test depend on.
    static ObjectPtr addRecipient(const ObjectPtr& message, const std::string& address, int type) {
        const ObjectPtr recipients = getProperty(message, "Recipients").rawObject();
        // The first argument, the name, is left empty and the address goes second with its "SMTP:"
        // prefix. A bad address may raise here or in Resolve, before any Send.
        ObjectPtr r = callMember(recipients, "Add", {Variant(), Variant("SMTP:" + address), Variant(type)}).rawObject();
        callMember(r, "Resolve");
        return r;
    }
    static void attach(const ObjectPtr& message, const fs::path& file) {
        const ObjectPtr attachments = getProperty(message, "Attachments").rawObject();
        const ObjectPtr a = callMember(attachments, "Add").rawObject();
        letProperty(a, "Type", Variant(1));
        letProperty(a, "Position", Variant(0));
        letProperty(a, "Source", Variant(file.string()));
    }
    // The reply-recipient fields as the dispatch library builds them from a resolved recipient.
    static void setReplyTo(const ObjectPtr& message, const std::string& address) {
        // A To recipient is added just to obtain an ID and a name for the address. Both must be
        // read before the Delete below, and without that Delete the reply address would also
        // receive the mail.
        const ObjectPtr r = addRecipient(message, address, 1);
        const std::string id = getProperty(r, "ID").rawString();
        const std::string name = getProperty(r, "Name").rawString();
        callMember(r, "Delete");
        // Writes a number as eight hex digits, lowest byte first: 300 is 0x012C and becomes
        // "2C010000". The ninth char of the buffer holds the terminator.
        auto le32 = [](std::size_t n) {
            char hex[9];
            std::snprintf(hex, sizeof hex, "%02X%02X%02X%02X", unsigned(n & 0xff), unsigned((n >> 8) & 0xff),
                          unsigned((n >> 16) & 0xff), unsigned((n >> 24) & 0xff));
            return std::string(hex);
        };
        // The ID is hex text with two digits to a byte, so half its length is the byte count. A
        // 20-byte ID has 40 digits and gets the prefix "14000000", which makes an entry of 48
        // digits.
        const std::string entry = le32(id.size() / 2) + id;
        // The list is the number of entries, here one, then the byte length of all that follows,
        // then the entry with its own length. For the 48-digit entry of a 20-byte ID that length
        // is 24, written "18000000".
        const std::string list = "01000000" + le32(entry.size() / 2) + entry;
        const ObjectPtr fields = getProperty(message, "Fields").rawObject();
        callMember(fields, "Add", {Variant(0x0050001E), Variant(name)});
        callMember(fields, "Add", {Variant(0x004F0102), Variant(list)});
    }

    // With the error code overload a missing folder gives an empty list instead of an exception,
    // so this can be called before any mail has made the folder. The order of the files is
    // unspecified.
    std::vector<fs::path> pickupFiles() const {
        std::vector<fs::path> files;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(root_ / "mail" / "pickup", ec)) files.push_back(e.path());
        return files;
    }
    // Reads the log anew at each call, so a search covers everything written up to that moment.
    std::string eventLogText() const { return readFile(root_ / "logs" / "Application.log"); }
};

// text/HTML x copies or none x 0/2 attachments x ASCII/Japanese subject and body, read back part by part.
TEST_F(MailTransportTest, MimeTableThroughSmtp) {
    SmtpTestServer server;
    writeProfile(server.port());
    const ObjectPtr session = logon();
    int sent = 0;
    // Four flags give 16 mails, all sent through the same session, so state left over from one
    // message would show up in the next.
    for (const bool html : {false, true})
        for (const bool copies : {false, true})
            for (const bool attachments : {false, true})
                for (const bool japanese : {false, true}) {
                    SCOPED_TRACE(testing::Message() << "html " << html << " copies " << copies << " attachments "
                                                    << attachments << " japanese " << japanese);
                    const std::string subject =
                        japanese ? "承認依頼：発注書 4711 をご確認ください" : "Order 4711 waits";
                    const std::string body =
                        html ? (japanese ? "<p>発注書を承認してください</p>" : "<p>Please approve</p>")
                             : (japanese ? "発注書を承認してください\n二行目" : "Please approve\nline 2");
                    // The prefix marks the text as HTML. It must not reach the recipient: the part
                    // is compared below with the body that lacks it.
                    const ObjectPtr m = newMessage(session, subject, html ? "\\fromhtml1 " + body : body);
                    addRecipient(m, "approver@buyer.example", 1);
                    if (copies) {
                        addRecipient(m, "delegate@buyer.example", 2);
                        addRecipient(m, "audit@buyer.example", 3);
                        // This runs after the real recipients are added, so the envelope check
                        // below also proves that the temporary reply recipient was removed.
                        setReplyTo(m, "replies@buyer.example");
                    }
                    if (attachments) {
                        attach(m, root_ / "reports" / "po1.pdf");
                        attach(m, root_ / "reports" / "注文.txt");
                    }
                    callMember(m, "Send", {Variant(false), Variant(false)});
                    ++sent;

                    const auto mails = server.mails();
                    // The count shows that each Send delivered exactly one mail by the time it
                    // returned. It is an assertion because back() on an empty list is undefined.
                    ASSERT_EQ(static_cast<int>(mails.size()), sent);
                    const auto& mail = mails.back();
                    EXPECT_EQ(mail.mailFrom, "po@buyer.example");
                    // Envelope recipients are expected in the order they were added. The Bcc
                    // address belongs here, since the server could not deliver to it otherwise.
                    const std::vector<std::string> envelope =
                        copies ? std::vector<std::string>{"approver@buyer.example", "delegate@buyer.example",
                                                          "audit@buyer.example"}
                               : std::vector<std::string>{"approver@buyer.example"};
                    EXPECT_EQ(mail.recipients, envelope);
                    EXPECT_EQ(mimeHeader(mail.data, "Subject"), subject);
                    EXPECT_EQ(mimeHeader(mail.data, "From"), "\"Purchasing\" <po@buyer.example>");
                    EXPECT_EQ(mimeHeader(mail.data, "To"), "approver@buyer.example");
                    // mimeHeader gives an empty string for a header that is absent, which is what
                    // a mail without copies should show.
                    EXPECT_EQ(mimeHeader(mail.data, "Cc"), copies ? "delegate@buyer.example" : "");
                    EXPECT_EQ(mimeHeader(mail.data, "Reply-To"), copies ? "replies@buyer.example" : "");
                    EXPECT_EQ(mimeHeader(mail.data, "Bcc"), "");
                    // Searches headers and body alike, so the blind recipient may not turn up
                    // under another header either.
                    EXPECT_EQ(mail.data.find("audit@"), std::string::npos);
                    const auto parts = mimeParts(mail.data);
                    // A mail without attachments has one part; with them it is the body followed
                    // by the two files in the order attached. The assertion guards the indexes
                    // used below.
                    ASSERT_EQ(parts.size(), attachments ? 3u : 1u);
                    EXPECT_EQ(parts[0].header("Content-Type"),
                              std::string(html ? "text/html" : "text/plain") + "; charset=utf-8");
                    // Line feeds in the body go out as CRLF, so the expected text is converted the
                    // same way. The step of two passes the pair just written: in "a\nb" the break
                    // is at 1 and the search goes on from 3. A smaller step would find the same
                    // line feed again and never end.
                    std::string expectedBody = body;
                    for (std::size_t at = 0; (at = expectedBody.find('\n', at)) != std::string::npos; at += 2)
                        expectedBody.replace(at, 1, "\r\n");
                    // Compares just the start of the part, so a line break that ends the message
                    // after the body does not matter.
                    EXPECT_EQ(parts[0].content.substr(0, expectedBody.size()), expectedBody);
                    if (!attachments) continue;
                    EXPECT_EQ(parts[1].header("Content-Type"), "application/pdf");
                    EXPECT_EQ(parts[1].header("Content-Disposition"), "attachment; filename=\"po1.pdf\"");
                    EXPECT_EQ(parts[1].content, "%PDF-1.4 order one");
                    // A name outside ASCII is sent as percent-encoded UTF-8 bytes: the first
                    // character of the name is E6 B3 A8.
                    EXPECT_EQ(parts[2].header("Content-Disposition"),
                              "attachment; filename*=utf-8''%E6%B3%A8%E6%96%87.txt");
                    // Attachments keep their bare line feeds, unlike the body, because a file must
                    // arrive byte for byte.
                    EXPECT_EQ(parts[2].content, "line one\nline two\n");
                }
}

// The sender fields change the From header alone. The profile's mailbox remains the envelope
// sender and appears in the Sender header, which tells the reader who really submitted the mail.
TEST_F(MailTransportTest, SendingOnBehalfOfTheSender) {
    SmtpTestServer server;
    writeProfile(server.port());
    const ObjectPtr m = newMessage(logon(), "On behalf", "text");
    // Anna is added as a recipient so that resolving her yields an address entry, whose values are
    // then copied into the message fields one by one.
    const ObjectPtr sender = addRecipient(m, "anna@buyer.example", 1);
    const ObjectPtr entry = getProperty(sender, "AddressEntry").rawObject();
    const ObjectPtr fields = getProperty(m, "Fields").rawObject();
    callMember(fields, "Add", {Variant(0x0064001E), getProperty(entry, "Type")});
    callMember(fields, "Add", {Variant(0x0065001E), getProperty(entry, "Address")});
    callMember(fields, "Add", {Variant(0x00410102), getProperty(entry, "ID")});
    callMember(fields, "Add", {Variant(0x0042001E), getProperty(entry, "Name")});
    // The search key is not a named property of the entry, so it is fetched from the entry's own
    // Fields collection by number.
    const Variant searchKey = getProperty(callMember(entry, "Fields", {Variant(0x300B0102)}).rawObject(), "Value");
    callMember(fields, "Add", {Variant(0x003B0102), searchKey});
    // Delete on the collection empties it, so Anna does not get the mail herself. It must come
    // after her entry has been read and before the real recipient is added.
    callMember(getProperty(m, "Recipients").rawObject(), "Delete");
    addRecipient(m, "supplier@vendor.example", 1);
    callMember(m, "Send");
    const auto mails = server.mails();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mimeHeader(mails[0].data, "From"), "anna@buyer.example");
    EXPECT_EQ(mimeHeader(mails[0].data, "Sender"), "\"Purchasing\" <po@buyer.example>");
    EXPECT_EQ(mails[0].mailFrom, "po@buyer.example");
    EXPECT_EQ(mails[0].recipients, std::vector<std::string>{"supplier@vendor.example"});
}

TEST_F(MailTransportTest, ImportanceHeaders) {
    SmtpTestServer server;
    writeProfile(server.port());
    const ObjectPtr session = logon();
    // Importance 1 is the normal case and is expected to send no header at all.
    for (const auto& [importance, header] : {std::pair{0, "low"}, {1, ""}, {2, "high"}}) {
        const ObjectPtr m = newMessage(session, "i", "t");
        letProperty(m, "Importance", Variant(importance));
        addRecipient(m, "a@buyer.example", 1);
        callMember(m, "Send");
        EXPECT_EQ(mimeHeader(server.mails().back().data, "Importance"), header) << importance;
    }
}

// A line break in any address, subject or reply address refuses the mail: nothing is sent or dropped.
TEST_F(MailTransportTest, InjectionTable) {
    SmtpTestServer server;
    writeProfile(server.port());
    const ObjectPtr session = logon();
    const std::string evil = "x@buyer.example";
    // A lone CR, a lone LF and the pair are tried separately, since a check for one form would let
    // the others through. With six fields that makes 18 cases for each transport.
    for (const std::string breakText : {"\r", "\n", "\r\n"}) {
        // The text after the break has the form of a header line. If it were written out
        // unchanged, the mail would gain a Bcc header that the caller never set.
        const std::string bad = evil + breakText + "Bcc: victim@else.example";
        for (const std::string field : {"From", "To", "Cc", "Bcc", "Reply-To", "Subject"}) {
            SCOPED_TRACE(field + " with break of length " + std::to_string(breakText.size()));
            // The pickup transport.
            auto send = [&] {
                ObjectPtr mail = createObject("CDONTS.NewMail");
                // Reply-To has no property of its own and goes through the indexed Value. From and
                // To are passed as arguments of Send below.
                if (field == "Reply-To") letProperty(mail, "Value", Variant(bad), {Variant("Reply-To")});
                else if (field == "Cc" || field == "Bcc" || field == "Subject") letProperty(mail, field, Variant(bad));
                // The subject argument is left out when the Subject property is being tested, so
                // that the bad property value is the one Send has to judge.
                callMember(mail, "Send",
                           {Variant(field == "From" ? bad : "po@buyer.example"),
                            Variant(field == "To" ? bad : "s@vendor.example"),
                            field == "Subject" ? Variant::missing() : Variant("subject"), Variant("body")});
            };
            EXPECT_EQ(raisedError(send), mailErrInvalidParameter);
            EXPECT_TRUE(pickupFiles().empty());

            // The profile transport: a refused address is refused when it is resolved or sent.
            const ObjectPtr m = newMessage(session, field == "Subject" ? bad : "subject", "body");
            // Building and sending share one lambda because the refusal may come from Add, Resolve
            // or Send, depending on the field. The subject is set by newMessage outside it, so a
            // bad subject has to pass the property assignment and be refused at Send.
            const int errorNumber = raisedError([&] {
                if (field == "From") {
                    callMember(getProperty(m, "Fields").rawObject(), "Add", {Variant(0x0065001E), Variant(bad)});
                    addRecipient(m, "s@vendor.example", 1);
                } else if (field == "Reply-To") {
                    addRecipient(m, "s@vendor.example", 1);
                    setReplyTo(m, bad);
                } else {
                    addRecipient(m, field == "To" ? bad : "s@vendor.example", 1);
                    if (field == "Cc") addRecipient(m, bad, 2);
                    if (field == "Bcc") addRecipient(m, bad, 3);
                }
                callMember(m, "Send");
            });
            EXPECT_EQ(errorNumber, mailErrInvalidParameter);
        }
    }
    // One check after the loops covers all 18 attempts, as they share this server.
    EXPECT_TRUE(server.mails().empty());
    EXPECT_NE(eventLogText().find("line break"), std::string::npos);
}

TEST_F(MailTransportTest, SmtpOutcomes) {
    // Greeting and login failures surface at Logon, while a refused recipient or a lost connection
    // surfaces at Send, hence the two error numbers. The reason is the SMTP reply code that the
    // description has to pass on.
    const struct {
        const char* name;
        SmtpTestServer::Behaviour behaviour;
        const char* rejected;
        const char* password;
        std::int32_t error;
        const char* reason;
    } cases[] = {
        {"accepted", SmtpTestServer::Behaviour::Accept, "", kPassword.c_str(), 0, ""},
        {"421 at the greeting", SmtpTestServer::Behaviour::Greet421, "", kPassword.c_str(), mailErrLogonFailed, "421"},
        {"550 for a recipient", SmtpTestServer::Behaviour::Accept, "cc@vendor.example", kPassword.c_str(),
         mailErrSendFailed, "550"},
        {"line dropped", SmtpTestServer::Behaviour::DropAfterRecipients, "", kPassword.c_str(), mailErrSendFailed, ""},
        {"bad login", SmtpTestServer::Behaviour::Accept, "", "wrong-password", mailErrLogonFailed, "535"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case starts with no mails and default behaviour, so the final
        // count belongs to this case. The event log, by contrast, goes on growing through the
        // cases.
        SmtpTestServer server;
        server.requireLogin("orders", kPassword);
        if (*c.rejected) server.rejectRecipient(c.rejected);
        // The server insists on kPassword while the profile carries the password of the case, so a
        // differing one produces the failed login.
        writeProfile(server.port(), std::string("User=orders\nPassword=") + c.password + "\n");
        // This must be set before the logon, because the 421 case already answers at the greeting.
        server.setBehaviour(c.behaviour);
        std::string description;
        // raisedError yields just the number, so the inner handler saves the description and
        // rethrows.
        const int error = raisedError([&] {
            try {
                const ObjectPtr m = newMessage(logon(), "s", "b");
                addRecipient(m, "to@vendor.example", 1);
                addRecipient(m, "cc@vendor.example", 2);
                callMember(m, "Send");
            } catch (const ComError& e) {
                description = e.description();
                throw;
            }
        });
        EXPECT_EQ(error, c.error) << description;
        EXPECT_NE(description.find(c.reason), std::string::npos) << description;
        // Looks for the password that the case actually used, so a wrong one must stay out of the
        // messages too.
        EXPECT_EQ(description.find(c.password), std::string::npos);
        EXPECT_EQ(eventLogText().find(c.password), std::string::npos);
        EXPECT_EQ(server.mails().size(), c.error == 0 ? 1u : 0u);
    }
}

TEST_F(MailTransportTest, AStalledServerTimesOut) {
    SmtpTestServer server;
    writeProfile(server.port());
    server.setBehaviour(SmtpTestServer::Behaviour::Stall);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(raisedError([&] { logon(); }), mailErrLogonFailed);
    // The profile allows 2 seconds for a wait, and the limit of 8 leaves room for a slow machine.
    // The steady clock keeps changes of the system time out of the measurement.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
}

TEST_F(MailTransportTest, LogonNeedsAnOwnerOnlyProfileThatExists) {
    EXPECT_EQ(raisedError([&] { logon(); }), mailErrLogonFailed);  // no file
    writeProfile(25);
    EXPECT_EQ(raisedError([&] { logon("NoSuchProfile"); }), mailErrLogonFailed);
    // Adds one bit and keeps the owner's, so the file is still readable and the refusal can only
    // be about its mode. The profile is loaded directly, which needs no server.
    fs::permissions(root_ / "mail" / "profiles.ini", fs::perms::group_read, fs::perm_options::add);
    EXPECT_EQ(raisedError([&] { SmtpProfile::load("POManager"); }), mailErrLogonFailed);
    // A password is not sent in the clear to another host.
    writeFile(
        root_ / "mail" / "profiles.ini",
        "[Remote]\nServer=mail.example.com\nTLS=none\nMailbox=po@buyer.example\nUser=u\nPassword=" + kPassword + "\n");
    // Takes the group bit away again. Left in place, it would have the load refused for the file's
    // mode and the TLS rule would not be reached.
    fs::permissions(root_ / "mail" / "profiles.ini", fs::perms::owner_read | fs::perms::owner_write);
    std::string description;
    try {
        SmtpProfile::load("Remote");
    } catch (const ComError& e) {
        description = e.description();
    }
    // If nothing was raised the description is still empty, so this line also catches a load that
    // succeeds.
    EXPECT_NE(description.find("without TLS"), std::string::npos);
    EXPECT_EQ(description.find(kPassword), std::string::npos);
}

TEST_F(MailTransportTest, AttachmentPaths) {
    const fs::path reports = root_ / "reports";
    fs::create_directories(root_ / "outside");
    writeFile(root_ / "outside" / "secret.txt", "secret");
    // The two links differ in where they lead: one leaves the reports folder and one stays in it.
    // The policy has to judge the target, not the place of the link.
    fs::create_symlink(root_ / "outside" / "secret.txt", reports / "link-out.txt");
    fs::create_symlink(reports / "po1.pdf", reports / "link-in.pdf");
    fs::create_directories(reports / "folder");
    // A FIFO has no content to attach, and a plain open for reading would block until a writer
    // came, so it has to be refused without hanging.
    ASSERT_EQ(::mkfifo((reports / "fifo").c_str(), 0600), 0);
    // The path with ".." begins with the reports folder as text, so comparing prefixes alone would
    // accept it. A missing file has its own error number, which tells it apart from one that is
    // not allowed.
    const struct {
        std::string path;
        std::int32_t error;
    } cases[] = {
        {(reports / "po1.pdf").string(), 0},
        {(reports / "link-in.pdf").string(), 0},
        {(reports / ".." / "outside" / "secret.txt").string(), mailErrInvalidParameter},
        {(reports / "link-out.txt").string(), mailErrInvalidParameter},
        {(reports / "missing.pdf").string(), vbErrFileNotFound},
        {(reports / "folder").string(), mailErrInvalidParameter},
        {(reports / "fifo").string(), mailErrInvalidParameter},
        {"/etc/passwd", mailErrInvalidParameter},
    };
    const AttachmentPolicy policy;
    for (const auto& c : cases) EXPECT_EQ(raisedError([&] { policy.load(c.path); }), c.error) << c.path;
    // The recipient sees the name that the caller gave, not po1.pdf, the name of the link's
    // target.
    EXPECT_EQ(policy.load((reports / "link-in.pdf").string()).fileName, "link-in.pdf");

    // A configured root adds to the defaults.
    writeFile(root_ / "mail" / "mail.ini", "[Attachments]\nRoots=" + (root_ / "outside").string() + "\n");
    // A new policy is made once mail.ini exists. This is the same file that was refused above
    // through "..", so the configured root makes the difference.
    EXPECT_EQ(AttachmentPolicy().load((root_ / "outside" / "secret.txt").string()).data, "secret");
}

TEST_F(MailTransportTest, PickupFileCarriesTheEnvelopeAndTheWholeMail) {
    ObjectPtr mail = createObject("CDONTS.NewMail");
    letProperty(mail, "BodyFormat", Variant(0));
    letProperty(mail, "MailFormat", Variant(0));
    callMember(mail, "AttachFile", {Variant((root_ / "reports" / "po1.pdf").string())});
    letProperty(mail, "Cc", Variant("cc@vendor.example"));
    letProperty(mail, "Bcc", Variant("audit@buyer.example"));
    letProperty(mail, "Value", Variant("replies@buyer.example"), {Variant("Reply-To")});
    // The arguments are sender, recipient, subject, body and importance, where 2 gives the "high"
    // checked below.
    callMember(mail, "Send",
               {Variant("po@buyer.example"), Variant("Supplier <s@vendor.example>"), Variant("注文書 4711"),
                Variant("<b>Order</b>"), Variant(2)});
    const auto files = pickupFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].extension(), ".eml");
    EXPECT_EQ(getProperty(mail, "PickupFile").rawString(), files[0].string());
    // Masks the mode with the bits of group and others: 0600 leaves nothing, while 0640 would
    // leave the group's read bit.
    EXPECT_EQ(fs::status(files[0]).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
    const std::string text = readFile(files[0]);
    // The envelope stands in front of the message, with receivers in the order To, Cc, Bcc and as
    // bare addresses: the display name "Supplier" is dropped.
    EXPECT_TRUE(
        text.starts_with("x-sender: po@buyer.example\r\nx-receiver: s@vendor.example\r\n"
                         "x-receiver: cc@vendor.example\r\nx-receiver: audit@buyer.example\r\n"));
    // Cuts the envelope off after the line break that ends the last x-receiver line. In
    // "x-receiver: a\r\nSubject: s" the break is at 13, so the message starts at 15.
    const std::string message = text.substr(text.find("\r\n", text.rfind("x-receiver:")) + 2);
    EXPECT_EQ(mimeHeader(message, "Subject"), "注文書 4711");
    EXPECT_EQ(mimeHeader(message, "Reply-To"), "replies@buyer.example");
    EXPECT_EQ(mimeHeader(message, "Importance"), "high");
    // Searches the message without its envelope lines, where the blind address has to be.
    EXPECT_EQ(message.find("audit@"), std::string::npos);
    const auto parts = mimeParts(message);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].header("Content-Type"), "text/html; charset=utf-8");
    // Nothing may remain in the temp folder once the finished file stands in pickup.
    EXPECT_TRUE(fs::is_empty(root_ / "mail" / "temp"));
    // Sent once only.
    EXPECT_EQ(raisedError([&] { callMember(mail, "Send"); }), mailErrInvalidParameter);
    // An attachment outside the roots refuses the whole mail.
    ObjectPtr other = createObject("CDONTS.NewMail");
    // Attaching the path raises nothing, as it is outside raisedError; the refusal comes when Send
    // loads the file.
    callMember(other, "AttachFile", {Variant("/etc/passwd")});
    EXPECT_EQ(raisedError([&] {
                  callMember(other, "Send", {Variant("po@buyer.example"), Variant("s@vendor.example")});
              }),
              mailErrInvalidParameter);
    // Still the single file of the first mail, so neither the repeated Send nor the refused mail
    // left anything behind.
    EXPECT_EQ(pickupFiles().size(), 1u);
}

TEST_F(MailTransportTest, ThePickupFoldersAreTheOwnersOnly) {
    // The folders do not exist until a mail is sent, so this Send creates what the loop then
    // inspects.
    ObjectPtr mail = createObject("CDONTS.NewMail");
    callMember(mail, "Send", {Variant("po@buyer.example"), Variant("s@vendor.example"), Variant("Order")});
    for (const char* folder : {"pickup", "temp"})
        EXPECT_EQ(fs::status(root_ / "mail" / folder).permissions() & (fs::perms::group_all | fs::perms::others_all),
                  fs::perms::none)
            << folder;
}

}  // namespace
