#include <gtest/gtest.h>

#include <filesystem>

#include "Platform/com/ClassRegistry.h"
#include "Platform/xml/Document.h"
#include "Platform/xml/NodeList.h"
#include "Platform/xml/XmlErrors.h"
#include "Testing/RaisedError.h"
#include "Testing/TempHome.h"

namespace kx::xml {
namespace {
namespace fs = std::filesystem;
using test::raisedError;
using test::TempHome;

std::shared_ptr<Node> asNode(const ObjectPtr& object) { return std::dynamic_pointer_cast<Node>(object); }

std::shared_ptr<Node> rootOf(const std::string& text) {
    auto doc = std::make_shared<Document>(ParseLimits{});
    EXPECT_TRUE(doc->loadXML(text)) << doc->parseError()->reason();
    return asNode(doc->documentElement());
}

TEST(DocumentTest, ChildNodesLeaveOutWhiteSpaceBetweenElements) {
    const struct Case {
        const char* name;
        const char* xml;
        std::vector<std::int32_t> kinds;
        std::string text;
    } cases[] = {
        {"white space only", "<l>\n  <a>1</a>\n\t<b>2</b>\r\n</l>", {kElementNode, kElementNode}, "12"},
        {"comment", "<l><a>1</a> <!-- note --> <b>2</b></l>", {kElementNode, kCommentNode, kElementNode}, "12"},
        {"cdata", "<l> <![CDATA[<x> & y]]> </l>", {kCDataSectionNode}, "<x> & y"},
        {"blank cdata counts", "<l><![CDATA[ ]]></l>", {kCDataSectionNode}, " "},
        {"processing instruction", "<l><?pi data?><a/></l>", {kProcessingInstructionNode, kElementNode}, ""},
        {"mixed text", "<l>one <b>two</b> three</l>", {kTextNode, kElementNode, kTextNode}, "one two three"},
        {"nesting", "<l><a><b><c>deep</c></b></a><d>er</d></l>", {kElementNode, kElementNode}, "deeper"},
        {"preserved white space", "<l xml:space='preserve'> <a/> </l>", {kTextNode, kElementNode, kTextNode}, "  "},
        {"entity", "<!DOCTYPE l [<!ENTITY e 'expanded'>]><l>&e;&amp;</l>", {kTextNode}, "expanded&"},
        {"empty", "<l/>", {}, ""},
    };
    for (const Case& c : cases) {
        const auto root = rootOf(c.xml);
        ASSERT_TRUE(root) << c.name;
        const auto children = root->childNodes();
        std::vector<std::int32_t> kinds;
        for (std::int32_t i = 0; i < children->length(); ++i) kinds.push_back(asNode(children->item(i))->nodeType());
        EXPECT_EQ(kinds, c.kinds) << c.name;
        EXPECT_EQ(root->text(), c.text) << c.name;
        EXPECT_EQ(children->item(children->length()), nullptr) << c.name;
        EXPECT_EQ(children->item(-1), nullptr) << c.name;
    }
}

TEST(DocumentTest, NamesTextsAndLookups) {
    const auto root = rootOf(
        "<p:Order xmlns:p='urn:o' xmlns='urn:d'>"
        "<Line n='1'><Price><UnitPrice Currency='EUR' Kind='net'>12.50</UnitPrice></Price></Line>"
        "<Line n='2'><!--c--><UnitPrice>3</UnitPrice></Line>"
        "<?audit by=x?></p:Order>");
    EXPECT_EQ(root->nodeName(), "p:Order");
    EXPECT_EQ(root->attributes() ? std::dynamic_pointer_cast<NodeList>(root->attributes())->length() : -1, 0)
        << "namespace declarations are not attributes";

    const auto line = asNode(root->selectSingleNode("Line"));
    ASSERT_TRUE(line);
    const auto firstAttribute = asNode(std::dynamic_pointer_cast<NodeList>(line->attributes())->item(0));
    EXPECT_EQ(firstAttribute->nodeName(), "n");
    EXPECT_EQ(firstAttribute->text(), "1");
    EXPECT_EQ(firstAttribute->nodeType(), kAttributeNode);

    const auto price = asNode(asNode(line->selectSingleNode("Price"))->selectSingleNode("UnitPrice"));
    const auto attributes = std::dynamic_pointer_cast<NodeList>(price->attributes());
    EXPECT_EQ(attributes->length(), 2);
    EXPECT_EQ(asNode(attributes->item(0))->text(), "EUR");
    EXPECT_EQ(asNode(attributes->item(1))->nodeName(), "Kind");
    EXPECT_EQ(asNode(price->childNodes()->item(0))->text(), "12.50");
    EXPECT_EQ(asNode(price->childNodes()->item(0))->nodeName(), "#text");

    EXPECT_EQ(line->selectSingleNode("Missing"), nullptr);
    const auto second = asNode(root->childNodes()->item(1));
    EXPECT_EQ(asNode(second->childNodes()->item(0))->nodeName(), "#comment");
    EXPECT_EQ(asNode(second->childNodes()->item(0))->text(), "c");
    const auto pi = asNode(root->childNodes()->item(2));
    EXPECT_EQ(pi->nodeName(), "audit");
    EXPECT_EQ(pi->text(), "by=x");
    EXPECT_EQ(pi->attributes(), nullptr);
    EXPECT_EQ(raisedError([&] { root->selectSingleNode("Line/Price"); }), vbErrInvalidCall);
    EXPECT_EQ(raisedError([&] { root->selectSingleNode("//Line"); }), vbErrInvalidCall);
}

// What a reader in this process walks (NodeRef) answers as the nodes do, on texts short enough to be
// kept inside their nodes and on longer ones, texts joined from pieces, and prefixed names.
TEST(DocumentTest, NodeRefsAnswerAsTheNodes) {
    const struct Case {
        const char* inner;
        std::string text;
    } texts[] = {
        {"", ""},
        {"a", "a"},
        {"123456789012345", "123456789012345"},
        {"1234567890123456", "1234567890123456"},
        {"12345678901234567", "12345678901234567"},
        {"12&amp;34", "12&34"},
        {"ab<![CDATA[cd]]>ef", "abcdef"},
        {"caf&#233; &#x4E2D;", "caf\xC3\xA9 \xE4\xB8\xAD"},
        {"<!--lead-->x", "x"},
    };
    for (const Case& c : texts) {
        Document doc{ParseLimits{}};
        const std::string xml =
            std::string("<p:r xmlns:p='urn:p'>\n <p:v k='1' j='2'>") + c.inner + "</p:v>\n <v>plain</v></p:r>";
        ASSERT_TRUE(doc.loadXML(xml)) << c.inner;
        const NodeRef root = doc.root();
        const NodeRef value = root.child("p:v");
        ASSERT_TRUE(value) << c.inner;
        EXPECT_EQ(value.text(), c.text) << c.inner;
        EXPECT_EQ(value.text(), asNode(asNode(doc.documentElement())->selectSingleNode("p:v"))->text()) << c.inner;
        EXPECT_EQ(root.child("v").text(), "plain") << "an unprefixed name finds the unprefixed element";
        EXPECT_FALSE(root.child("p:w")) << c.inner;
        EXPECT_EQ(root.children().size(), 2u) << "white space between elements is no child";
        EXPECT_EQ(root.firstChild().get(), value.get());
        EXPECT_EQ(value.firstAttribute().text(), "1");
        EXPECT_EQ(qualifiedName(value.firstAttribute().get()), "k");
        EXPECT_EQ(qualifiedName(value.get()), "p:v");
    }
    const NodeRef nothing;
    EXPECT_FALSE(nothing.child("a") || nothing.firstChild() || nothing.firstAttribute());
    EXPECT_EQ(nothing.text(), "");
    EXPECT_TRUE(nothing.children().empty());
    EXPECT_FALSE(Document(ParseLimits{}).root()) << "nothing loaded";
}

TEST(DocumentTest, NodesOutliveTheirDocumentsNextLoad) {
    Document doc{ParseLimits{}};
    ASSERT_TRUE(doc.loadXML("<first><a>kept</a></first>"));
    const auto first = asNode(doc.documentElement());
    ASSERT_TRUE(doc.loadXML("<second/>"));
    EXPECT_EQ(first->text(), "kept");
    EXPECT_EQ(asNode(doc.documentElement())->nodeName(), "second");

    EXPECT_FALSE(doc.loadXML("<broken>"));
    EXPECT_EQ(doc.documentElement(), nullptr) << "a failed load leaves the document empty";
    EXPECT_EQ(first->nodeName(), "first");
    EXPECT_TRUE(doc.loadXML("<again/>"));
    EXPECT_EQ(doc.parseError()->errorCode(), 0);
}

using LoadTest = TempHome;

TEST_F(LoadTest, ReadsOnlyBelowTheFoldersNamed) {
    const fs::path inbox = root_ / "inbox";
    const fs::path elsewhere = root_ / "elsewhere";
    fs::create_directories(inbox / "sub");
    fs::create_directories(elsewhere);
    writeFile(inbox / "sub" / "order.xml", "<order>in</order>");
    writeFile(elsewhere / "secret.xml", "<secret>out</secret>");
    fs::create_symlink(elsewhere / "secret.xml", inbox / "link.xml");
    fs::create_symlink(elsewhere, inbox / "dirlink");

    Document doc{ParseLimits{}};
    EXPECT_FALSE(doc.load((inbox / "sub" / "order.xml").string())) << "no folder named yet";
    EXPECT_EQ(doc.parseError()->errorCode(), xmlErrPathRefused);

    doc.allowLoadsFrom(inbox.string());
    EXPECT_TRUE(doc.load((inbox / "sub" / "order.xml").string()));
    EXPECT_EQ(asNode(doc.documentElement())->text(), "in");
    EXPECT_EQ(doc.url(), fs::canonical(inbox / "sub" / "order.xml").string());

    const struct Case {
        std::string path;
        std::int32_t code;
    } cases[] = {
        {(elsewhere / "secret.xml").string(), xmlErrPathRefused},
        {(inbox / "sub" / ".." / ".." / "elsewhere" / "secret.xml").string(), xmlErrPathRefused},
        {(inbox / "link.xml").string(), xmlErrPathRefused},
        {(inbox / "dirlink" / "secret.xml").string(), xmlErrPathRefused},
        {"file://" + (inbox / "sub" / "order.xml").string(), xmlErrPathRefused},
        {"http://127.0.0.1/order.xml", xmlErrPathRefused},
        {(inbox / "missing.xml").string(), xmlErrFileUnreadable},
        {(elsewhere / "missing.xml").string(), xmlErrPathRefused},
        {(inbox / "sub").string(), xmlErrFileUnreadable},
        {inbox.string(), xmlErrPathRefused},
        {(inbox / "sub").string() + std::string(4096, '/') + "order.xml", xmlErrPathRefused},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(doc.load(c.path)) << c.path;
        EXPECT_EQ(doc.parseError()->errorCode(), c.code) << c.path;
        EXPECT_EQ(doc.parseError()->url(), c.path);
        EXPECT_EQ(doc.parseError()->line(), 0) << c.path;
        EXPECT_EQ(doc.documentElement(), nullptr) << c.path;
    }
    EXPECT_EQ(raisedError([&] { doc.allowLoadsFrom((root_ / "nowhere").string()); }), vbErrPathNotFound);
}

TEST_F(LoadTest, CallersDriveItByName) {
    writeFile(root_ / "order.xml", "<order><line no='7'>chairs</line></order>");
    const ObjectPtr doc = createObject("MSXML2.DOMDocument");
    letProperty(doc, "async", false);
    callMember(doc, "allowLoadsFrom", {root_.string()});
    EXPECT_TRUE(callMember(doc, "load", {(root_ / "order.xml").string()}).rawInt() != 0);
    const ObjectPtr root = getProperty(doc, "documentElement").rawObject();
    const ObjectPtr line = callMember(root, "selectSingleNode", {"line"}).rawObject();
    EXPECT_EQ(getProperty(line, "text").rawString(), "chairs");
    const ObjectPtr children = getProperty(root, "childNodes").rawObject();
    EXPECT_EQ(getProperty(children, "length").rawInt(), 1);
    const ObjectPtr attribute = callMember(getProperty(line, "attributes").rawObject(), "item", {0}).rawObject();
    EXPECT_EQ(getProperty(attribute, "text").rawString(), "7");

    EXPECT_FALSE(callMember(doc, "loadXML", {"<a>"}).rawInt() != 0);
    const ObjectPtr error = getProperty(doc, "parseError").rawObject();
    EXPECT_NE(getProperty(error, "errorCode").rawInt(), 0);
    EXPECT_EQ(getProperty(error, "line").rawInt(), 1);
    EXPECT_TRUE(getProperty(doc, "documentElement").isNothing());
}

}  // namespace
}  // namespace kx::xml
