#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <regex>

#include "Platform/com/ComError.h"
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

// An address alone of letters, digits and ". - _ +" is taken without GMime's reading: every such text,
// up to five characters of "a0.-_+@" and the length limits, is taken or refused, and read, as GMime reads
// it in angle brackets (where it always reads it).
TEST(MailAddressTest, PlainAddressesReadAsGMimeReadsThem) {
    const auto outcome = [](const std::string& text) -> std::optional<MailAddress> {
        try {
            return parseAddress(text, "To");
        } catch (const kx::ComError&) {
            return std::nullopt;
        }
    };
    std::vector<std::string> texts{"A@B.C",     "Zz.Y-x_w+v@Mail-1.Example.COM", "a@localhost",
                                   "a@1.2.3.4", "x@" + std::string(252, 'd'),    "x@" + std::string(253, 'd')};
    std::vector<std::string> shorter{""};
    for (int length = 1; length <= 5; ++length) {
        std::vector<std::string> longer;
        for (const auto& text : shorter)
            for (const char c : std::string("a0.-_+@")) longer.push_back(text + c);
        texts.insert(texts.end(), longer.begin(), longer.end());
        shorter = std::move(longer);
    }
    int taken = 0;
    for (const auto& text : texts) {
        const auto plain = outcome(text);
        ASSERT_EQ(plain, outcome("<" + text + ">")) << text;
        if (!plain) continue;
        EXPECT_EQ(*plain, (MailAddress{"", text}));
        ++taken;
    }
    EXPECT_GT(taken, 900);  // the table holds both kinds (995 taken)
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

// The written message byte for byte, for every form a part can take (the bytes mail servers and readers
// have received so far). The date, the message id and the boundary vary: their forms are checked, then
// they are read as placeholders.
TEST(MimeMessageTest, WrittenBytesTable) {
    MimeMessage plain;
    plain.from = {"Ordavia Admin", "admin@localhost"};
    plain.to = {{"", "approver@buyer.example"}};
    plain.subject = "Requisition 4711 waits";
    plain.body = "Dear approver,\nplease approve.";
    const std::string head =
        "Date: <date>\r\n"
        "Message-Id: <<id>@localhost>\r\n"
        "From: \"Ordavia Admin\" <admin@localhost>\r\n";
    const std::string plainHeaders = head +
                                     "To: approver@buyer.example\r\n"
                                     "Subject: Requisition 4711 waits\r\n"
                                     "MIME-Version: 1.0\r\n";
    const std::string textPart =
        "Content-Type: text/plain; charset=utf-8\r\n"
        "Content-Transfer-Encoding: 7bit\r\n"
        "\r\n";
    const std::string multipart =
        "Content-Type: multipart/mixed; boundary=\"<boundary>\"\r\n"
        "\r\n"
        "This is a multi-part message in MIME format.\r\n"
        "--<boundary>\r\n";

    MimeMessage empty = plain;
    empty.body = "";
    MimeMessage lineEnds = plain;
    lineEnds.body = "a\rb\r\n\r\nc\n";
    MimeMessage html = plain;
    html.html = true;
    html.body = "<p>Grüße</p>\nline";
    html.subject = "承認依頼：発注書 4711 をご確認ください 承認依頼";
    html.sender = MailAddress{"", "po@buyer.example"};
    html.cc = {{"Dele \"Q\" Gate", "d@x.example"}, {"Ünï", "u@x.example"}};
    html.replyTo = {{"", "r@x.example"}};
    html.importance = MimeMessage::ImportanceHigh;
    html.headers = {{"X-Custom", "välue"}, {"x-plain", "v"}};
    MimeMessage longLine = plain;
    longLine.body = std::string(999, 'z');
    longLine.importance = MimeMessage::ImportanceLow;
    std::string zLines;  // 999 bytes: 17 lines of 57 bytes and 30 bytes
    for (int line = 0; line < 17; ++line) {
        for (int i = 0; i < 19; ++i) zLines += "enp6";
        zLines += "\r\n";
    }
    for (int i = 0; i < 10; ++i) zLines += "enp6";
    MimeMessage attached = plain;
    attached.body = "abc";
    attached.attachments = {{"po1.pdf", "%PDF-1.4 order one"}, {"注文.txt", "line one\nline two\n"}, {"empty.bin", ""}};
    MimeMessage overALine = plain;
    overALine.body = "abc\n";
    overALine.attachments = {{"a.csv", std::string(60, 'x')}};

    const struct {
        const char* title;
        const MimeMessage& message;
        std::string expected;
    } cases[] = {
        {"text without a last line end", plain, plainHeaders + textPart + "Dear approver,\r\nplease approve.\r\n"},
        {"empty body", empty, plainHeaders + textPart},
        {"CR and LF line ends", lineEnds, plainHeaders + textPart + "a\r\nb\r\n\r\nc\r\n"},
        {"HTML in base64, encoded words, folded lists", html,
         head + "Sender: po@buyer.example\r\n"
                "To: approver@buyer.example\r\n"
                "Cc: \"Dele \\\"Q\\\" Gate\" <d@x.example>,\r\n"
                " =?UTF-8?B?w5xuw68=?= <u@x.example>\r\n"
                "Reply-To: r@x.example\r\n"
                "Subject: =?UTF-8?B?5om/6KqN5L6d6aC877ya55m65rOo5pu4IDQ3MTEg44KS44GU?=\r\n"
                " =?UTF-8?B?56K66KqN44GP44Gg44GV44GEIOaJv+iqjeS+nemgvA==?=\r\n"
                "Importance: high\r\n"
                "X-Priority: 1\r\n"
                "X-Custom: =?UTF-8?B?dsOkbHVl?=\r\n"
                "x-plain: v\r\n"
                "MIME-Version: 1.0\r\n"
                "Content-Type: text/html; charset=utf-8\r\n"
                "Content-Transfer-Encoding: base64\r\n"
                "\r\n"
                "PHA+R3LDvMOfZTwvcD4NCmxpbmU=\r\n"},
        {"a line longer than 998", longLine,
         head +
             "To: approver@buyer.example\r\n"
             "Subject: Requisition 4711 waits\r\n"
             "Importance: low\r\n"
             "X-Priority: 5\r\n"
             "MIME-Version: 1.0\r\n"
             "Content-Type: text/plain; charset=utf-8\r\n"
             "Content-Transfer-Encoding: base64\r\n"
             "\r\n" +
             zLines + "\r\n"},
        {"attachments, one empty", attached,
         plainHeaders + multipart + textPart +
             "abc\r\n"
             "--<boundary>\r\n"
             "Content-Type: application/pdf\r\n"
             "Content-Transfer-Encoding: base64\r\n"
             "Content-Disposition: attachment; filename=\"po1.pdf\"\r\n"
             "\r\n"
             "JVBERi0xLjQgb3JkZXIgb25l\r\n"
             "\r\n"
             "--<boundary>\r\n"
             "Content-Type: text/plain\r\n"
             "Content-Transfer-Encoding: base64\r\n"
             "Content-Disposition: attachment; filename*=utf-8''%E6%B3%A8%E6%96%87.txt\r\n"
             "\r\n"
             "bGluZSBvbmUKbGluZSB0d28K\r\n"
             "\r\n"
             "--<boundary>\r\n"
             "Content-Type: application/octet-stream\r\n"
             "Content-Transfer-Encoding: base64\r\n"
             "Content-Disposition: attachment; filename=\"empty.bin\"\r\n"
             "\r\n"
             "\r\n"
             "--<boundary>--\r\n"},
        {"an attachment over a line, the text ending its line", overALine,
         plainHeaders + multipart + textPart +
             "abc\r\n"
             "\r\n"
             "--<boundary>\r\n"
             "Content-Type: text/csv\r\n"
             "Content-Transfer-Encoding: base64\r\n"
             "Content-Disposition: attachment; filename=\"a.csv\"\r\n"
             "\r\n"
             "eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4\r\n"
             "eHh4\r\n"
             "\r\n"
             "--<boundary>--\r\n"},
    };
    const std::regex date(
        "^Date: (Mon|Tue|Wed|Thu|Fri|Sat|Sun), \\d\\d "
        "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \\d{4} \\d\\d:\\d\\d:\\d\\d [+-]\\d{4}\r\n");
    const std::regex id("Message-Id: <[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}@");
    const std::regex boundary("=-[A-Za-z0-9+/]{20}");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        std::string text = c.message.render();
        ASSERT_TRUE(std::regex_search(text, date)) << text.substr(0, text.find('\n'));
        text = std::regex_replace(text, date, "Date: <date>\r\n");
        text = std::regex_replace(text, id, "Message-Id: <<id>@", std::regex_constants::format_first_only);
        std::smatch found;
        if (std::regex_search(text, found, boundary)) {
            const std::string first = found.str();
            text = std::regex_replace(text, boundary, "<boundary>");
            EXPECT_EQ(c.message.render().find(first), std::string::npos) << "a new boundary for each message";
        }
        EXPECT_EQ(text, c.expected);
    }
}

// The date is local time with the zone's offset, minutes too and west of Greenwich negative.
TEST(MimeMessageTest, DateInTheLocalZone) {
    const char* before = std::getenv("TZ");
    const std::string saved = before ? before : "";
    for (const auto& [zone, offset] :
         {std::pair{"<-0330>3:30", "-0330"}, {"<+0545>-5:45", "+0545"}, {"UTC0", "+0000"}}) {
        ::setenv("TZ", zone, 1);
        ::tzset();
        MimeMessage m;
        m.from = {"", "po@example.com"};
        m.to = {{"", "s@example.com"}};
        const std::time_t start = std::time(nullptr);
        const std::string written = kx::test::mimeHeader(m.render(), "Date");
        bool matched = false;
        for (std::time_t t = start; t <= std::time(nullptr) && !matched; ++t) {
            std::tm local{};
            localtime_r(&t, &local);
            char expected[64];
            std::strftime(expected, sizeof expected, "%a, %d %b %Y %H:%M:%S ", &local);
            matched = written == std::string(expected) + offset;
        }
        EXPECT_TRUE(matched) << zone << ": " << written;
    }
    if (before) ::setenv("TZ", saved.c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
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
