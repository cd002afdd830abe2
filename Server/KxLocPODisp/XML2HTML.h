// "KxLocPODisp.XML2HTML": turns an order document (XML, as text or a file) into HTML with an XSL style
// sheet, through "MSXML2.DOMDocument". Documents and style sheets are read only below the load folders
// of GlobalSetting, never from a URL, and pages are written only below its output folder. A failure
// answers False with an HTML error page in place of the result and an entry in the event log.
#pragma once
#include <string>

#include "Platform/com/Dispatch.h"
#include "Server/References/KxLocPODisp.h"

namespace kx::locpodisp {

class XML2HTML : public virtual IXML2HTML {
public:
    XML2HTML();

    // The page (or the error page) is written in every case; True only when both steps succeeded.
    bool DoFile2File(const std::string& xmlFile, const std::string& xslFile, const std::string& htmFile) override;
    bool DoString2File(const std::string& xmlString, const std::string& xslFile, const std::string& htmFile) override;
    bool DoString2String(const std::string& xmlString, const std::string& xslFile, std::string& htmString) override;
    bool GenerateHTML(const std::string& xml, bool isXMLFile, const std::string& xslFile,
                      std::string& htmString) override;

    const DispatchTable& dispatchTable() const override;
    std::string typeName() const override { return "XML2HTML"; }

private:
    // UTF-8, whole or not at all, only below the output folder; a relative path lies in it.
    static bool WriteFile(const std::string& path, const std::string& text);
};

}  // namespace kx::locpodisp
