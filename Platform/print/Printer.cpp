#include "Platform/print/Printer.h"

#include <fstream>

#include "Platform/com/ComError.h"
#include "Platform/com/HtmlText.h"
#include "Platform/com/VbString.h"
#include "Platform/process/Process.h"
#include "Platform/win/Guid.h"
#include "Platform/win/InstallRoot.h"
#include "Platform/win/ProfileFile.h"

namespace kx::print {

namespace fs = std::filesystem;

namespace {

const char* const kSource = "Printer";

// Run by the configured Python: HTML from standard input to the PDF named by the first argument, with
// a URL fetcher that refuses everything but data: URLs.
const char* const kRenderScript = R"(import sys
import weasyprint
def fetch(url):
    if url.startswith('data:'):
        return weasyprint.default_url_fetcher(url)
    raise ValueError('not fetched: ' + url.split(':')[0])
html = sys.stdin.buffer.read().decode('utf-8', 'replace')
weasyprint.HTML(string=html, url_fetcher=fetch).write_pdf(sys.argv[1])
)";

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) raiseError(vbErrFileNotFound, kSource, "The file " + file.string() + " cannot be read.");
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// A local path from a path or a file: URL (percent escapes decoded); other schemes are refused.
fs::path localPath(std::string_view pathOrUrl) {
    std::string text(pathOrUrl);
    const auto colon = text.find(':');
    const bool hasScheme = colon != std::string::npos && colon > 1 && text.find('/') > colon;
    if (!hasScheme) return fs::path(text);
    if (!vb::EqualsText(text.substr(0, colon), "file"))
        raiseError(vbErrInvalidCall, kSource, "Only local files are printed.");
    text = text.substr(colon + 1);
    if (text.starts_with("//")) text = text.substr(2);
    if (!text.starts_with("/")) raiseError(vbErrInvalidCall, kSource, "Only local files are printed.");
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            decoded += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return fs::path(decoded);
}

}  // namespace

PrintSettings PrintSettings::configured() {
    const win::ProfileFile ini((win::InstallRoot::path() / "printer.ini").string());
    PrintSettings s;
    s.folder = win::InstallRoot::path() / "print";
    s.renderer = {ini.getString("Printer", "Python", "/usr/bin/python3", 4096), "-c", kRenderScript};
    s.queue = ini.getString("Printer", "Queue", "", 4096);
    return s;
}

Printer::Printer(PrintSettings settings) : settings_(std::move(settings)) {}

fs::path Printer::newFile() const {
    fs::create_directories(settings_.folder);
    return settings_.folder / (win::Guid::create() + ".pdf");
}

fs::path Printer::printHtml(std::string_view html, std::chrono::milliseconds deadline) const {
    if (settings_.renderer.empty() || !process::Process::isInstalled(settings_.renderer[0]))
        raiseError(vbErrFileNotFound, kSource, "The HTML renderer is not installed.");
    const fs::path pdf = newFile();
    std::vector<std::string> argv = settings_.renderer;
    argv.push_back(pdf.string());
    process::ProcessOptions options;
    options.deadline = deadline;
    options.input = std::string(html);
    const auto result = process::Process::run(argv, options);
    std::error_code ec;
    if (!result.succeeded() || !fs::is_regular_file(pdf, ec)) {
        fs::remove(pdf, ec);
        if (!result.started) raiseError(vbErrFileNotFound, kSource, "The HTML renderer cannot be started.");
        if (result.timedOut) raiseError(vbErrPathFileAccess, kSource, "The page was not rendered in time.");
        raiseError(vbErrPathFileAccess, kSource, "The HTML renderer failed: " + result.errorOutput.substr(0, 500));
    }
    sendToQueue(pdf, deadline);
    return pdf;
}

fs::path Printer::printFile(std::string_view pathOrUrl, std::chrono::milliseconds deadline) const {
    const fs::path file = localPath(pathOrUrl);
    const std::string extension = vb::LCase(file.extension().string());
    const std::string content = readAll(file);
    if (extension == ".pdf") {
        const fs::path pdf = newFile();
        std::ofstream(pdf, std::ios::binary) << content;
        sendToQueue(pdf, deadline);
        return pdf;
    }
    if (extension == ".htm" || extension == ".html" || extension == ".xhtml") return printHtml(content, deadline);
    return printHtml("<!DOCTYPE html><html><body><pre>" + html::escape(content) + "</pre></body></html>", deadline);
}

void Printer::sendToQueue(const fs::path& pdf, std::chrono::milliseconds deadline) const {
    if (settings_.queue.empty()) return;
    process::ProcessOptions options;
    options.deadline = deadline;
    const auto result = process::Process::run({"lp", "-d", settings_.queue, "--", pdf.string()}, options);
    if (!result.succeeded())
        raiseError(vbErrPathFileAccess, kSource, "The print queue " + settings_.queue + " did not take the file.");
}

}  // namespace kx::print
