/*
 * Turns HTML or a local file into a PDF in the print folder and, if a queue is configured, passes
 * it to lp. printFile reads the file within the allowed roots, then either copies a PDF or hands
 * HTML to printHtml, which runs the renderer as a child process. Both have newFile create the
 * private output file before anything is written, and both end in sendToQueue. The settings are
 * the sole state and do not change after construction.
 */
#include "Platform/print/Printer.h"

#include <fcntl.h>

#include <fstream>

#include "Platform/com/ComError.h"
#include "Platform/com/HtmlText.h"
#include "Platform/com/VbString.h"
#include "Platform/process/Process.h"
#include "Platform/win/FileDescriptor.h"
#include "Platform/win/Files.h"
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

std::string readBelow(const fs::path& file, const std::vector<fs::path>& roots) {
    auto read = win::Files::readConfined(file, roots);
    const std::string quoted = "\"" + file.string() + "\"";
    switch (read.outcome) {
        case win::Files::Confined::Read: return std::move(read.data);
        case win::Files::Confined::Missing:
            raiseError(vbErrFileNotFound, kSource, "The file " + quoted + " does not exist.");
        case win::Files::Confined::Outside:
            raiseError(vbErrPathFileAccess, kSource,
                       "The file " + quoted + " lies outside the folders files are printed from.");
        case win::Files::Confined::NotRegular:
            raiseError(vbErrPathFileAccess, kSource, "The file " + quoted + " is not a regular file.");
        // Leads to the raise after the switch. The cases above need no break because raiseError
        // throws.
        case win::Files::Confined::Unreadable: break;
    }
    raiseError(vbErrPathFileAccess, kSource, "The file " + quoted + " cannot be read.");
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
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
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        // Two characters must follow the percent sign: "/%41" passes with 3 < 4, "/%4" fails with
        // 3 < 3.
        const bool complete = i + 2 < text.size();
        const int high = complete ? hexDigit(text[i + 1]) : -1;
        const int low = complete ? hexDigit(text[i + 2]) : -1;
        if (high < 0 || low < 0) raiseError(vbErrInvalidCall, kSource, "The file URL has a malformed % escape.");
        // "%41" gives 4 * 16 + 1 = 65, the letter A. Decoding happens before readBelow judges the
        // path, so an escaped ".." is judged as what it means.
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return fs::path(decoded);
}

}  // namespace

PrintSettings PrintSettings::configured() {
    const win::ProfileFile ini((win::InstallRoot::path() / "printer.ini").string());
    PrintSettings s;
    s.folder = win::InstallRoot::path() / "print";
    // Python's -c takes the script as an argument, so the path appended by printHtml arrives as
    // sys.argv[1].
    s.renderer = {ini.getString("Printer", "Python", "/usr/bin/python3", 4096), "-c", kRenderScript};
    s.queue = ini.getString("Printer", "Queue", "", 4096);
    s.roots = {win::InstallRoot::reportDirectory(), win::InstallRoot::path() / "attachments"};
    // Configured roots add to the two defaults. Empty pieces, as in "a;;b", are skipped so that no
    // empty path becomes a root.
    for (const auto& root : vb::Split(ini.getString("Printer", "Roots", "", 32767), ";"))
        if (!root.empty()) s.roots.emplace_back(root);
    return s;
}

Printer::Printer(PrintSettings settings) : settings_(std::move(settings)) {}

// Made here, empty and owner-only, so whatever writes it (this process or the renderer, whose umask
// is its own) leaves a private file.
fs::path Printer::newFile() const {
    win::InstallRoot::privateFolder(settings_.folder);
    const fs::path pdf = settings_.folder / (win::Guid::create() + ".pdf");
    // O_EXCL makes the open fail if the name exists, even as a link, and the mode applies from
    // creation on. The descriptor closes on return; later writers truncate the file and keep its
    // mode.
    const win::FileDescriptor fd(::open(pdf.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!fd.valid()) raiseError(vbErrPathFileAccess, kSource, "The print folder cannot be written.");
    return pdf;
}

fs::path Printer::printHtml(std::string_view html, std::chrono::milliseconds deadline) const {
    // Checked before newFile, so a missing renderer leaves no empty PDF behind.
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
    // newFile has already made the file, so its existence proves nothing and a size of 0 counts as
    // failure. file_size returns a huge value on error, which is why ec is tested too, after the
    // call that sets it.
    if (!result.succeeded() || fs::file_size(pdf, ec) == 0 || ec) {
        // Removes the partial file. An error in doing so is ignored, so the raise below reports
        // the rendering failure itself.
        fs::remove(pdf, ec);
        if (!result.started) raiseError(vbErrFileNotFound, kSource, "The HTML renderer cannot be started.");
        if (result.timedOut) raiseError(vbErrPathFileAccess, kSource, "The page was not rendered in time.");
        raiseError(vbErrPathFileAccess, kSource, "The HTML renderer failed: " + result.errorOutput.substr(0, 500));
    }
    // If the queue refuses, this raises and the caller gets no path, though the PDF stays in the
    // folder.
    sendToQueue(pdf, deadline);
    return pdf;
}

fs::path Printer::printFile(std::string_view pathOrUrl, std::chrono::milliseconds deadline) const {
    const fs::path file = localPath(pathOrUrl);
    const std::string extension = vb::LCase(file.extension().string());
    // Read before any output is created, so a refused file leaves nothing in the print folder.
    const std::string content = readBelow(file, settings_.roots);
    if (extension == ".pdf") {
        const fs::path pdf = newFile();
        std::ofstream(pdf, std::ios::binary | std::ios::trunc) << content;
        sendToQueue(pdf, deadline);
        return pdf;
    }
    if (extension == ".htm" || extension == ".html" || extension == ".xhtml") return printHtml(content, deadline);
    // Escaping makes markup in the text print as characters, and pre keeps its line breaks.
    return printHtml("<!DOCTYPE html><html><body><pre>" + html::escape(content) + "</pre></body></html>", deadline);
}

// lp gets the full deadline again, apart from what rendering has used.
void Printer::sendToQueue(const fs::path& pdf, std::chrono::milliseconds deadline) const {
    if (settings_.queue.empty()) return;
    process::ProcessOptions options;
    options.deadline = deadline;
    // The arguments go as a list, and "--" ends the options, so the path is taken as a file name.
    const auto result = process::Process::run({"lp", "-d", settings_.queue, "--", pdf.string()}, options);
    if (!result.succeeded())
        raiseError(vbErrPathFileAccess, kSource, "The print queue " + settings_.queue + " did not take the file.");
}

}  // namespace kx::print
