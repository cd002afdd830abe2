#include "Server/KxLocPODisp/IEPrint.h"

#include <chrono>

#include "Platform/com/ClassRegistry.h"
#include "Platform/com/ComError.h"
#include "Platform/com/HtmlText.h"
#include "Platform/print/Printer.h"
#include "Server/KxLocPODisp/GlobalSetting.h"
#include "Server/KxLocPODisp/XML2HTML.h"

namespace kx::locpodisp {

namespace {

constexpr const char* kPrintError = "IEPrint:PrintHTML Error:";

}  // namespace

IEPrint::IEPrint() {
    try {
        printer_ = std::make_unique<print::Printer>();
    } catch (const ComError& e) {
        GlobalSetting::LogError("IEPrint:Class_Initialize Error:", e.number(),
                                "Create IE instance. " + e.description());
    }
}

IEPrint::~IEPrint() = default;

// The render stands for both of the browser's waits, the load and the print-ready one: a render that runs
// out of time is logged with the text of the wait it stands for.
bool IEPrint::PrintHTML(const std::string& htmSource, bool isFile) {
    using Clock = std::chrono::steady_clock;
    const auto timeout = std::chrono::milliseconds(std::chrono::seconds(GlobalSetting::GetPrintTimeout()));
    const auto start = Clock::now();
    const std::string what = isFile ? htmSource : "(the page given as text)";
    try {
        if (!printer_) raiseError(vbErrObjectNotSet, "IEPrint", "There is no printer to print on.");
        printed_ =
            (isFile ? printer_->printFile(htmSource, timeout) : printer_->printHtml(htmSource, timeout)).string();
        return true;
    } catch (const ComError& e) {
        if (printer_ && Clock::now() - start >= timeout) {
            GlobalSetting::LogError(
                kPrintError, e.number(),
                GlobalSetting::failure(
                    isFile ? "Waiting to load timeout!" : "Waiting to load string timeout!", what,
                    "not printed within " + std::to_string(timeout.count() / 1000) + " seconds (POPrint \"Timeout\")"));
            return false;
        }
        GlobalSetting::LogError(kPrintError, e.number(), what + ": " + e.description());
        return false;
    }
}

bool IEPrint::PrintFile(const std::string& url) { return PrintHTML(url, true); }

bool IEPrint::PrintXMLString(const std::string& xmlString, const std::string& xslFileUrl) {
    if (xslFileUrl.empty()) return PrintHTML("<pre>" + html::escape(xmlString) + "</pre>", false);
    std::string html;
    return XML2HTML().GenerateHTML(xmlString, false, xslFileUrl, html) && PrintHTML(html, false);
}

bool IEPrint::PrintXMLFile(const std::string& xmlFileUrl, const std::string& xslFileUrl) {
    if (xslFileUrl.empty()) return PrintHTML(xmlFileUrl, true);
    std::string html;
    return XML2HTML().GenerateHTML(xmlFileUrl, true, xslFileUrl, html) && PrintHTML(html, false);
}

const DispatchTable& IEPrint::dispatchTable() const {
    static const DispatchTable table = Dispatch<IEPrint>()
                                           .method("PrintXMLString", &IEPrint::PrintXMLString, {Variant("")})
                                           .method("PrintXMLFile", &IEPrint::PrintXMLFile, {Variant("")})
                                           .method("PrintFile", &IEPrint::PrintFile)
                                           .method("PrintHTML", &IEPrint::PrintHTML, {Variant(true)})
                                           .get("PrintedFile", &IEPrint::PrintedFile)
                                           .build();
    return table;
}

KX_REGISTER_CLASS("KxLocPODisp.IEPrint", IEPrint);

}  // namespace kx::locpodisp
