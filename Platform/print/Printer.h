// The "default printer": a folder of PDF files, <root>/print. HTML becomes PDF through WeasyPrint run as
// a child process (it has no script engine), which is given the page on its standard input and may
// fetch nothing but data: URLs, so a page cannot pull remote or local files into the print. The
// render runs against a deadline, which stands for the browser's load and print-ready waits. Each PDF
// may also go to a CUPS queue through lp.
//
// Settings, from <root>/printer.ini, section [Printer]:
//   Queue     the CUPS queue that receives every PDF through lp; empty (the default): none
//   Python    the Python 3 interpreter whose WeasyPrint renders (default /usr/bin/python3, Debian's)
//   Roots     folders separated by ";" whose files may be printed, besides the report folder and
//             <root>/attachments (as mail attachments: a path names a file from a web page)
//
// The print folder is owner-only and so is every PDF in it, as the rest of the installation root.
#pragma once
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kx::print {

struct PrintSettings {
    std::filesystem::path folder;              // where the PDF files go
    std::vector<std::string> renderer;         // reads HTML on its input and writes the PDF to the path added last
    std::string queue;                         // CUPS queue; empty: keep the file only
    std::vector<std::filesystem::path> roots;  // printFile reads only files below these

    static PrintSettings configured();
};

class Printer {
public:
    explicit Printer(PrintSettings settings = PrintSettings::configured());

    // Renders the page and returns the PDF written. Raises vbErrFileNotFound when the renderer is not
    // installed, vbErrPathFileAccess when it fails or the deadline passes (it is then killed).
    std::filesystem::path printHtml(std::string_view html, std::chrono::milliseconds deadline) const;
    // A local file, by path or file: URL: a PDF is copied, an HTML file rendered, any other file printed
    // as plain text. Other URLs and malformed escapes are refused (error 5): nothing is fetched from
    // elsewhere. Only a regular file below the roots is read, judged after its links are resolved and on
    // the file opened: anything else is error 75 (53 when it does not exist).
    std::filesystem::path printFile(std::string_view pathOrUrl, std::chrono::milliseconds deadline) const;

    const PrintSettings& settings() const { return settings_; }

private:
    std::filesystem::path newFile() const;
    void sendToQueue(const std::filesystem::path& pdf, std::chrono::milliseconds deadline) const;

    PrintSettings settings_;
};

}  // namespace kx::print
