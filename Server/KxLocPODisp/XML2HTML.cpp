#include "Server/KxLocPODisp/XML2HTML.h"

#include <filesystem>

#include "Platform/com/ClassRegistry.h"
#include "Platform/com/ComError.h"
#include "Platform/com/HtmlText.h"
#include "Platform/com/Vb.h"
#include "Platform/win/Files.h"
#include "Server/KxLocPODisp/GlobalSetting.h"

namespace kx::locpodisp {

namespace fs = std::filesystem;

namespace {

// Parse and run-time failures are both logged under this prefix, a parse error with the parser's code.
constexpr const char* kGenerateError = "XML2HTML:GenerateHTML Error: ";
constexpr const char* kWriteError = "XML2HTML:WriteFile Error: ";

std::string FormatRuntimeError(const std::string& description) {
    return "<font face=Verdana size=2><font size=4>XSL Runtime Error</font><P><B>" + html::escape(description) +
           "</B></P></font>";
}

// The page for a document that did not parse. The source line is shown in <pre>, escaped: it is the
// document's own text and must not become part of the page.
std::string FormatParseError(const ObjectPtr& error) {
    const std::int32_t line = vb::CLng(getProperty(error, "line"));
    const std::int32_t linepos = vb::CLng(getProperty(error, "linepos"));
    std::string page = "<font face=Verdana size=2><font size=4>XML Error loading '" +
                       html::escape(vb::CStr(getProperty(error, "url"))) + "'</font><P><B>" +
                       html::escape(vb::CStr(getProperty(error, "reason"))) + "</B></P></font>";
    if (line <= 0) return page;
    return page + "<font size=3>at line " + std::to_string(line) + ", character " + std::to_string(linepos) +
           "<br><pre>" + html::escape(vb::CStr(getProperty(error, "srcText"))) + "</pre><br><pre>" +
           std::string(static_cast<std::size_t>(std::max(linepos, 0)), ' ') + "^</pre></font>";
}

// A document that reads only below the load folders (a folder that does not exist is passed over).
ObjectPtr newDocument(const std::vector<std::string>& loadFolders) {
    ObjectPtr document = createObject("MSXML2.DOMDocument");
    letProperty(document, "async", Variant(false));
    for (const std::string& folder : loadFolders) {
        if (!win::Files::directoryExists(folder)) continue;
        callMember(document, "allowLoadsFrom", {Variant(folder)});
    }
    return document;
}

// The parser's code for why a load failed (a path refused, a file missing, a tag not closed), which the
// log shows in place of a bare 0.
std::int32_t codeOf(const ObjectPtr& error) { return vb::CLng(getProperty(error, "errorCode")); }

// The parse error of the document's last load, or nothing when it parsed.
ObjectPtr parseErrorOf(const ObjectPtr& document) {
    ObjectPtr error = getProperty(document, "parseError").rawObject();
    return codeOf(error) != 0 ? error : nullptr;
}

// What a failed load is logged with: the file (or that the document came as text), the parser's reason and
// the folders loads may come from, so that a path the settings do not cover says which settings were read.
std::string loadFailure(const std::string& step, const std::string& file, const ObjectPtr& error,
                        const std::vector<std::string>& loadFolders) {
    std::string folders;
    for (const std::string& folder : loadFolders) folders += (folders.empty() ? "" : ";") + folder;
    return GlobalSetting::failure(step, file,
                                  vb::CStr(getProperty(error, "reason")) + " (load folders: " + folders + ")");
}

bool isBelow(const fs::path& file, const fs::path& folder) {
    const auto rel = file.lexically_relative(folder);
    return !rel.empty() && *rel.begin() != ".." && !rel.is_absolute();
}

// The file a page goes to: below the output folder, judged with the links of its folder resolved.
fs::path outputFile(const std::string& path) {
    std::error_code ec;
    const std::string output = GlobalSetting::current().outputFolder;
    const fs::path folder = fs::canonical(output, ec);
    if (ec) raiseError(vbErrPathNotFound, "XML2HTML", "The output folder " + output + " does not exist.");
    const fs::path given = fs::path(path).is_absolute() ? fs::path(path) : folder / path;
    const fs::path file = fs::weakly_canonical(given.parent_path(), ec) / given.filename();
    if (ec || given.filename().empty() || !isBelow(file, folder))
        raiseError(vbErrPathFileAccess, "XML2HTML", "The file " + path + " lies outside the output folder.");
    return file;
}

}  // namespace

XML2HTML::XML2HTML() = default;

bool XML2HTML::GenerateHTML(const std::string& xml, bool isXMLFile, const std::string& xslFile,
                            std::string& htmString) {
    std::string step = "in new DOMDocument.";
    const std::string document = isXMLFile ? xml : "(the document given as text)";
    std::string subject = document;
    try {
        const std::vector<std::string> folders = GlobalSetting::current().loadFolders;
        const ObjectPtr order = newDocument(folders);
        step = "in load xml.";
        callMember(order, isXMLFile ? "load" : "loadXML", {Variant(xml)});
        if (const ObjectPtr error = parseErrorOf(order)) {
            htmString = FormatParseError(error);
            GlobalSetting::LogError(kGenerateError, codeOf(error), loadFailure(step, document, error, folders));
            return false;
        }
        step = "in new DOMDocument 2.";
        subject = xslFile;
        const ObjectPtr styleSheet = newDocument(folders);
        step = "in load xsl.";
        callMember(styleSheet, "load", {Variant(xslFile)});
        if (const ObjectPtr error = parseErrorOf(styleSheet)) {
            htmString = FormatParseError(error);
            GlobalSetting::LogError(kGenerateError, codeOf(error), loadFailure(step, xslFile, error, folders));
            return false;
        }
        step = "in transformNode.";
        htmString = vb::CStr(callMember(order, "transformNode", {Variant(styleSheet)}));
        return true;
    } catch (const ComError& e) {
        htmString = FormatRuntimeError(e.description());
        GlobalSetting::LogError(kGenerateError, e.number(), GlobalSetting::failure(step, subject, e.description()));
        return false;
    }
}

bool XML2HTML::WriteFile(const std::string& path, const std::string& text) {
    std::string step = "in open file " + path;
    try {
        const fs::path file = outputFile(path);
        step = "in write to file " + path;
        win::Files::replaceText(file, text);
        return true;
    } catch (const ComError& e) {
        GlobalSetting::LogError(kWriteError, e.number(), step + ": " + e.description());
        return false;
    }
}

bool XML2HTML::DoString2String(const std::string& xmlString, const std::string& xslFile, std::string& htmString) {
    return GenerateHTML(xmlString, false, xslFile, htmString);
}

bool XML2HTML::DoFile2File(const std::string& xmlFile, const std::string& xslFile, const std::string& htmFile) {
    std::string html;
    const bool generated = GenerateHTML(xmlFile, true, xslFile, html);
    return WriteFile(htmFile, html) && generated;
}

bool XML2HTML::DoString2File(const std::string& xmlString, const std::string& xslFile, const std::string& htmFile) {
    std::string html;
    const bool generated = GenerateHTML(xmlString, false, xslFile, html);
    return WriteFile(htmFile, html) && generated;
}

const DispatchTable& XML2HTML::dispatchTable() const {
    static const DispatchTable table = Dispatch<XML2HTML>()
                                           .method("DoFile2File", &XML2HTML::DoFile2File)
                                           .method("DoString2File", &XML2HTML::DoString2File)
                                           .method("DoString2String", &XML2HTML::DoString2String)
                                           .method("GenerateHTML", &XML2HTML::GenerateHTML)
                                           .build();
    return table;
}

KX_REGISTER_CLASS("KxLocPODisp.XML2HTML", XML2HTML);

}  // namespace kx::locpodisp
