#include <gtest/gtest.h>

#include "Platform/mail/MailAddress.h"
#include "Platform/mail/MailErrors.h"
#include "Platform/mail/MimeMessage.h"
#include "Testing/RaisedError.h"
#include "Testing/SmtpTestServer.h"

using namespace kx::mail;
using kx::test::raisedError;

namespace {

TEST(MailAddressTest, AcceptedForms) {
    const struct {
        const char* text;
        MailAddress expected;
    } cases[] = {
        {"buyer@example.com", {"", "buyer@example.com"}},
        {"  buyer@example.com ", {"", "buyer@example.com"}},
        {"Anna Buyer <anna.buyer@example.com>", {"Anna Buyer", "anna.buyer@example.com"}},
        {"\"Buyer, Anna\" <a+orders@mail.example.com>", {"Buyer, Anna", "a+orders@mail.example.com"}},
        {"購買部 <po@example.jp>", {"購買部", "po@example.jp"}},
    };
    for (const auto& c : cases) EXPECT_EQ(parseAddress(c.text, "To"), c.expected) << c.text;
}

TEST(MailAddressTest, RefusedForms) {
    for (const char* text : {"", "no-at-sign", "a@b@", "@example.com", "a..b@example.com", "a@-bad_domain.com",
                             "Name <a@example.com", "a@example.com>", "\"q\"@example.com", "a b@example.com",
                             "a@example.com\r\nBcc: x@evil.example", "a@example.com\n", "x\r@example.com"})
        EXPECT_EQ(raisedError([&] { parseAddress(text, "To"); }), mailErrInvalidParameter) << text;
}

TEST(MailAddressTest, ListsSplitOutsideQuotes) {
    const auto list = parseAddressList("\"Doe; John\" <j@example.com>; a@example.com,b@example.com;", "Cc");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, "Doe; John");
    EXPECT_EQ(list[2].address, "b@example.com");
    EXPECT_TRUE(parseAddressList("", "Cc").empty());
}

// GMime reads the display name (encoded words decoded, quoted pairs undone); what it would mend or
// read past (a second at sign, a comment after the address) is refused.
TEST(MailAddressTest, DisplayNamesAsGMimeReadsThem) {
    const struct {
        const char* text;
        const char* name;  // nullptr: refused
        const char* address;
    } cases[] = {
        {"=?UTF-8?B?5pys5paH?= <q@example.com>", "本文", "q@example.com"},
        {"\"A \\\"quoted\\\" name\" <q@example.com>", "A \"quoted\" name", "q@example.com"},
        {"<q@example.com>", "", "q@example.com"},
        {"q@example.com (Purchasing)", nullptr, ""},
        {"x@y@example.com", nullptr, ""},
        {"Name <a@b.example> trailing", nullptr, ""},
        {"Group: a@example.com;", nullptr, ""},
    };
    for (const auto& c : cases) {
        if (!c.name) {
            EXPECT_EQ(raisedError([&] { parseAddress(c.text, "To"); }), mailErrInvalidParameter) << c.text;
            continue;
        }
        EXPECT_EQ(parseAddress(c.text, "To"), (MailAddress{c.name, c.address})) << c.text;
    }
}

// Base64 as attachments carry it: RFC 4648's vectors, lines of 76 characters ended by CRLF when
// wrapped, and no line end after the last.
TEST(MimeMessageTest, Base64) {
    std::string fullLine;  // 57 bytes "xxx...", 76 characters
    for (int i = 0; i < 19; ++i) fullLine += "eHh4";
    const struct {
        std::string data;
        bool wrap;
        std::string expected;
    } cases[] = {
        {"", true, ""},
        {"f", false, "Zg=="},
        {"fo", false, "Zm8="},
        {"foo", true, "Zm9v"},
        {"foobar", false, "Zm9vYmFy"},
        {std::string(57, 'x'), true, fullLine},
        {std::string(60, 'x'), true, fullLine + "\r\n" + "eHh4"},
        {std::string(60, 'x'), false, fullLine + "eHh4"},
        {std::string(114, 'x'), true, fullLine + "\r\n" + fullLine},
    };
    for (const auto& c : cases) EXPECT_EQ(base64Encode(c.data, c.wrap), c.expected) << c.data.size() << " bytes";
}

TEST(MimeMessageTest, NonAsciiHeadersBecomeEncodedWordsWithinLineLength) {
    MimeMessage m;
    m.from = {"発注 担当", "po@example.jp"};
    m.to = {{"", "s@example.com"}};
    m.subject = std::string("承認のお願い：") + std::string(60, 'x') + "注文書";
    m.body = "本文";
    const std::string text = m.render();
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find("\r\n", start);
        EXPECT_LE(end - start, 998u);
        if (end > text.find("\r\n\r\n")) break;
        EXPECT_LE(end - start, 78u) << text.substr(start, end - start);
        start = end + 2;
    }
    EXPECT_EQ(kx::test::mimeHeader(text, "Subject"), m.subject);
    EXPECT_EQ(kx::test::mimeHeader(text, "From"), "発注 担当 <po@example.jp>");
    EXPECT_EQ(kx::test::mimeParts(text).at(0).content, "本文");
}

TEST(MimeMessageTest, OwnHeadersCannotBeReplacedAndBccNeverShows) {
    MimeMessage m;
    m.from = {"", "po@example.com"};
    m.bcc = {{"", "hidden@example.com"}};
    m.body = "x";
    EXPECT_EQ(m.envelopeRecipients(), std::vector<std::string>{"hidden@example.com"});
    EXPECT_EQ(m.render().find("hidden"), std::string::npos);
    m.headers = {{"Bcc", "a@example.com"}};
    EXPECT_EQ(raisedError([&] { m.render(); }), mailErrInvalidParameter);
    m.headers = {{"X-Order", "1\r\nBcc: a@example.com"}};
    EXPECT_EQ(raisedError([&] { m.render(); }), mailErrInvalidParameter);
    m.headers = {};
    m.bcc = {};
    EXPECT_EQ(raisedError([&] { m.render(); }), mailErrInvalidParameter);  // no recipient
}

}  // namespace
