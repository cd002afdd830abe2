// "KxLocPODisp.IEPrint": prints HTML, an HTML or other local file, or an order document transformed by a
// style sheet, on the default printer (a PDF in the print folder, Platform/print), with the print
// time-out of GlobalSetting as the deadline of the render. It never raises: a failure is logged and the
// call answers False.
#pragma once
#include <memory>
#include <string>

#include "Platform/com/Dispatch.h"
#include "Server/References/KxLocPODisp.h"

namespace kx::print {
class Printer;
}

namespace kx::locpodisp {

class IEPrint : public virtual IIEPrint {
public:
    IEPrint();
    ~IEPrint() override;

    // Without a style sheet the XML text prints as text.
    bool PrintXMLString(const std::string& xmlString, const std::string& xslFileUrl) override;
    // Without a style sheet the file prints as the printer shows it (a non-HTML file as text).
    bool PrintXMLFile(const std::string& xmlFileUrl, const std::string& xslFileUrl) override;
    bool PrintFile(const std::string& url) override;
    // A local file by path or file: URL when isFile, else the HTML text itself; other URLs are refused.
    bool PrintHTML(const std::string& htmSource, bool isFile) override;

    // The PDF the last successful print wrote.
    std::string PrintedFile() const { return printed_; }

    const DispatchTable& dispatchTable() const override;
    std::string typeName() const override { return "IEPrint"; }

private:
    std::unique_ptr<print::Printer> printer_;
    std::string printed_;
};

}  // namespace kx::locpodisp
