// A printed report against its reviewed references: the text pdftotext reads out of it
// (<name>.expected.txt) and its first page at 50 dpi (<name>-page1.png, at most 0.5% of the pixels
// visibly different), both in a test folder's data directory. KX_UPDATE_REPORT_REFERENCES=1 rewrites
// the references for review instead of comparing. The report kit's tests and the report library's
// tests share these.
#pragma once
#include <filesystem>
#include <string>

namespace kx::test {

// Whether this run rewrites the references (KX_UPDATE_REPORT_REFERENCES=1).
bool updatingReportReferences();
// The file's bytes; empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);
// How many pixels of two PNG images differ visibly (by more than 48 in a colour channel), with the
// image's pixel count in `total`; -1 when the images cannot be read or differ in size.
long differingPixels(const std::filesystem::path& actualPng, const std::filesystem::path& wantedPng, long& total);
// Page 1 of the PDF as a 50 dpi image in the work folder, compared with <data>/<name>-page1.png (at
// most 0.5% of the pixels may differ), and `text` with <data>/<name>.expected.txt; or, when updating,
// both written for review and the test skipped.
void expectAsReviewed(const std::filesystem::path& pdf, const std::string& text, const std::string& name,
                      const std::filesystem::path& dataFolder, const std::filesystem::path& workFolder);

}  // namespace kx::test
