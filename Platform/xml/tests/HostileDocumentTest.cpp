// Documents built to hurt the reader: each must end as an ordinary parse error, in a child process
// whose time (and, outside the sanitizers, address space) is capped, so a parser that expands,
// recurses or blocks on a read fails the test instead of the machine.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "Platform/win/InstallRoot.h"
#include "Platform/xml/Document.h"
#include "Platform/xml/XmlErrors.h"
#include "Testing/TempHome.h"

namespace kx::xml {
namespace {
namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

constexpr unsigned kSecondsAllowed = 60;
constexpr rlim_t kAddressSpace = rlim_t{2} << 30;

// The parse error code of loading `xml` in a child process; -1 when the child did not finish.
std::int32_t boundedParseCode(const std::string& xml, const ParseLimits& limits) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeEnds[0]);
        ::alarm(kSecondsAllowed);
        if (!kSanitized) {
            const rlimit cap{kAddressSpace, kAddressSpace};
            ::setrlimit(RLIMIT_AS, &cap);
        }
        Document doc{limits};
        const bool loaded = doc.loadXML(xml);
        std::int32_t code = doc.parseError()->errorCode();
        if (loaded == (code != 0) || (code != 0 && doc.documentElement())) code = -2;
        ::write(pipeEnds[1], &code, sizeof code);
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::int32_t code = -1;
    if (::read(pipeEnds[0], &code, sizeof code) != sizeof code) code = -1;
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return code;
}

std::string repeated(const std::string& text, std::size_t times) {
    std::string out;
    out.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += text;
    return out;
}

// " a0='' a1='' ...": count attributes of distinct names.
std::string manyAttributes(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += " a" + std::to_string(i) + "=''";
    return text;
}

std::string billionLaughs(const char* use) {
    std::string dtd = "<!DOCTYPE l [<!ENTITY e0 'lol'>";
    for (int i = 1; i < 10; ++i)
        dtd += "<!ENTITY e" + std::to_string(i) + " '" + repeated("&e" + std::to_string(i - 1) + ";", 10) + "'>";
    return dtd + "]>" + use;
}

class HostileDocumentTest : public test::TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        // A reader that opened the canary would block on it until the child is killed.
        canary_ = (root_ / "canary").string();
        ASSERT_EQ(::mkfifo(canary_.c_str(), 0600), 0);
    }
    std::string canary_;
};

TEST_F(HostileDocumentTest, EachIsAParseErrorInBoundedTimeAndMemory) {
    const std::string deep = repeated("<a>", 100000) + repeated("</a>", 100000);
    const std::string bigEntity(100000, 'x');
    const struct Case {
        const char* name;
        std::string xml;
        std::int32_t code;  // 0: any parse error of libxml2's own
    } cases[] = {
        {"nested entity expansion", billionLaughs("<l>&e9;</l>"), 0},
        {"nested expansion in an attribute", billionLaughs("<l a='&e9;'/>"), 0},
        {"one large entity used many times",
         "<!DOCTYPE l [<!ENTITY big '" + bigEntity + "'>]><l>" + repeated("&big;", 20000) + "</l>", 0},
        {"external entity", "<!DOCTYPE l [<!ENTITY x SYSTEM 'file://" + canary_ + "'>]><l>&x;</l>",
         xmlErrEntityRefused},
        {"external entity by relative path", "<!DOCTYPE l [<!ENTITY x SYSTEM 'canary'>]><l>&x;</l>",
         xmlErrEntityRefused},
        {"unparsed entity", "<!DOCTYPE l [<!NOTATION n SYSTEM 'n'><!ENTITY x SYSTEM 'canary' NDATA n>]><l/>",
         xmlErrEntityRefused},
        {"external DTD", "<!DOCTYPE l SYSTEM '" + canary_ + "'><l/>", xmlErrExternalDtdRefused},
        {"external DTD over the network", "<!DOCTYPE l PUBLIC '-//x//y' 'http://127.0.0.1:9/l.dtd'><l/>",
         xmlErrExternalDtdRefused},
        {"external parameter entity", "<!DOCTYPE l [<!ENTITY % p SYSTEM '" + canary_ + "'> %p;]><l/>",
         xmlErrEntityRefused},
        {"internal parameter entity", "<!DOCTYPE l [<!ENTITY % p '<!ENTITY x \"y\">'> %p;]><l>&x;</l>",
         xmlErrEntityRefused},
        {"undeclared parameter entity", "<!DOCTYPE l [%p;]><l/>", xmlErrEntityRefused},
        {"XInclude", "<l xmlns:xi='http://www.w3.org/2001/XInclude'><xi:include href='" + canary_ + "'/></l>",
         xmlErrXIncludeRefused},
        {"older XInclude", "<l><include xmlns='http://www.w3.org/2003/XInclude' href='canary'/></l>",
         xmlErrXIncludeRefused},
        {"nesting 100,000 deep", deep, xmlErrTooDeep},
        {"80,000 attributes on one element", "<l" + manyAttributes(80000) + "/>", xmlErrTooManyAttributes},
        {"over the size limit", "<l>" + std::string(ParseLimits::kDefaultMaxBytes, ' ') + "</l>",
         xmlErrDocumentTooLarge},
    };
    for (const Case& c : cases) {
        const std::int32_t code = boundedParseCode(c.xml, ParseLimits{});
        if (c.code == 0) EXPECT_GT(code, 0) << c.name;
        else EXPECT_EQ(code, c.code) << c.name;
    }
}

TEST_F(HostileDocumentTest, ASmallEntityIsStillExpanded) {
    Document doc{ParseLimits{}};
    EXPECT_TRUE(doc.loadXML("<!DOCTYPE l [<!ENTITY e 'ok'>]><l a='&e;'>&e;&e;</l>"));
    EXPECT_EQ(std::dynamic_pointer_cast<Node>(doc.documentElement())->text(), "okok");
}

TEST_F(HostileDocumentTest, AttributesPerElementAreCountedBeforeTheParserReadsThem) {
    test::TempHome::writeFile(win::InstallRoot::windowsDirectory() / "KxINFO03.INI", "[XML]\nMaxElementAttributes=2\n");
    const struct Case {
        std::string xml;
        std::int32_t code;
        int line, column;
    } cases[] = {
        {"<a x='1' y=\"2\"><b p='=' q='a=b'/></a>", 0, 0, 0},  // "=" inside values is no attribute
        {"<a>\n <b x='1' y='2' z='3'/></a>", xmlErrTooManyAttributes, 2, 2},
        {"<a xmlns:p='u' p:x='1' y='2'/>", xmlErrTooManyAttributes, 1, 1},
        {"<!-- a=1 b=2 c=3 --><?pi a=1 b=2 c=3?><a><![CDATA[<b x=1 y=2 z=3>]]></a>", 0, 0, 0},
        {"<!DOCTYPE a [<!ENTITY e 'x=1 y=2 z=3>'><!-- it's -->]><a x='&e;'/>", 0, 0, 0},
        // The place after text, a comment over lines and a CRLF; after a DOCTYPE; a tag the document ends in.
        {"<a>x=1 > y=2\n<!-- \n -->\r\n  <b x='1' y='2' z='3'/></a>", xmlErrTooManyAttributes, 4, 3},
        {"<!DOCTYPE a [<!-- ] > -->]>\n<a x='1' y='2' z='3'/>", xmlErrTooManyAttributes, 2, 1},
        {"<a/>\n\n<b x='1' y='2' z='3'", xmlErrTooManyAttributes, 3, 1},
    };
    for (const Case& c : cases) {
        Document doc;
        doc.setProhibitDTD(false);
        doc.loadXML(c.xml);
        EXPECT_EQ(doc.parseError()->errorCode(), c.code) << c.xml;
        if (c.code == 0) continue;
        EXPECT_EQ(doc.parseError()->line(), c.line) << c.xml;
        EXPECT_EQ(doc.parseError()->linepos(), c.column) << c.xml;
    }
}

TEST_F(HostileDocumentTest, LimitsComeFromTheSettings) {
    const std::string threeDeep = "<a><b><c/></b></a>";
    const std::string withDoctype = "<!DOCTYPE a><a/>";
    EXPECT_TRUE(Document().loadXML(threeDeep));
    EXPECT_TRUE(Document().loadXML(withDoctype));

    test::TempHome::writeFile(win::InstallRoot::windowsDirectory() / "KxINFO03.INI",
                              "[XML]\nMaxElementDepth=2\nMaxDocumentBytes=17\nProhibitDTD=1\n");
    const struct Case {
        std::string xml;
        std::int32_t code;
    } cases[] = {
        {threeDeep, xmlErrDocumentTooLarge},
        {"<a><b><c/></b>", xmlErrTooDeep},
        {"<a><b/></a>", 0},
        {withDoctype, xmlErrDoctypeRefused},
    };
    for (const Case& c : cases) {
        Document doc;
        doc.loadXML(c.xml);
        EXPECT_EQ(doc.parseError()->errorCode(), c.code) << c.xml;
    }
    Document allowing;
    allowing.setProhibitDTD(false);
    EXPECT_TRUE(allowing.loadXML(withDoctype));

    test::TempHome::writeFile(win::InstallRoot::windowsDirectory() / "KxINFO03.INI",
                              "[XML]\nMaxElementDepth=100000\nMaxDocumentBytes=-1\n");
    Document clamped;
    EXPECT_FALSE(clamped.loadXML(repeated("<a>", 300) + repeated("</a>", 300)));
    EXPECT_EQ(clamped.parseError()->errorCode(), xmlErrTooDeep) << "never deeper than libxml2's own limit";
}

TEST_F(HostileDocumentTest, AFileOverTheLimitIsNotRead) {
    writeFile(root_ / "big.xml", "<l>" + std::string(2000, ' ') + "</l>");
    ParseLimits limits;
    limits.maxBytes = 1000;
    Document doc{limits};
    doc.allowLoadsFrom(root_.string());
    EXPECT_FALSE(doc.load((root_ / "big.xml").string()));
    EXPECT_EQ(doc.parseError()->errorCode(), xmlErrDocumentTooLarge);
    EXPECT_FALSE(doc.load(canary_)) << "a FIFO is no file";
    EXPECT_EQ(doc.parseError()->errorCode(), xmlErrFileUnreadable);
}

// A file of the installation's key folder is no document, even with the whole root allowed: a parse error
// would show its first line (srcText).
TEST_F(HostileDocumentTest, TheKeyFolderIsNoDocument) {
    writeFile(win::InstallRoot::keyDirectory() / "cards.key", "00112233\n");
    Document doc;
    doc.allowLoadsFrom(root_.string());
    EXPECT_FALSE(doc.load((win::InstallRoot::keyDirectory() / "cards.key").string()));
    EXPECT_EQ(doc.parseError()->errorCode(), xmlErrPathRefused);
    EXPECT_EQ(doc.parseError()->srcText(), "");
    EXPECT_FALSE(doc.load((root_ / "windows" / ".." / "keys" / "missing.xml").string()));
    EXPECT_EQ(doc.parseError()->errorCode(), xmlErrPathRefused) << "not even whether a file is there";
}

}  // namespace
}  // namespace kx::xml
