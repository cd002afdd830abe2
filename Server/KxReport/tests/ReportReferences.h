// A printed report against its reviewed references in tests/data: the text pdftotext reads out of it
// (<name>.expected.txt) and its first page at 50 dpi (<name>-page1.png, at most 0.5% of the pixels
// visibly different). KX_UPDATE_REPORT_REFERENCES=1 rewrites both for review instead of comparing.
#pragma once
#include <filesystem>
#include <string>

namespace kx::test {

void expectAsReviewed(const std::filesystem::path& pdf, const std::string& text, const std::string& name,
                      const std::filesystem::path& workFolder);

}  // namespace kx::test
