/*
 * Holds a rendered report against stored references, or replaces them when the environment asks
 * for it. expectAsReviewed drives the rest: it renders the page through pdftoppm, then either
 * overwrites both references and skips, or checks the text through readFile and the image through
 * differingPixels.
 */
#include "Testing/ReportReferences.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kx::test {

namespace fs = std::filesystem;

// Only the exact value 1 switches to rewriting; unset, empty or "true" compares.
bool updatingReportReferences() {
    const char* update = std::getenv("KX_UPDATE_REPORT_REFERENCES");
    return update && std::string(update) == "1";
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// On -1, total is left as the caller set it.
long differingPixels(const fs::path& actualPng, const fs::path& wantedPng, long& total) {
    cairo_surface_t* actual = cairo_image_surface_create_from_png(actualPng.c_str());
    cairo_surface_t* wanted = cairo_image_surface_create_from_png(wantedPng.c_str());
    long differing = -1;
    if (cairo_surface_status(actual) == CAIRO_STATUS_SUCCESS && cairo_surface_status(wanted) == CAIRO_STATUS_SUCCESS &&
        cairo_image_surface_get_width(actual) == cairo_image_surface_get_width(wanted) &&
        cairo_image_surface_get_height(actual) == cairo_image_surface_get_height(wanted)) {
        const int width = cairo_image_surface_get_width(actual), height = cairo_image_surface_get_height(actual);
        // Rows may be padded and the two images may pad differently, so each is addressed by its
        // own stride.
        const int strideA = cairo_image_surface_get_stride(actual), strideW = cairo_image_surface_get_stride(wanted);
        const auto* a = cairo_image_surface_get_data(actual);
        const auto* w = cairo_image_surface_get_data(wanted);
        differing = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                int worst = 0;
                // Three of a pixel's four bytes are colour; the fourth, alpha or unused, is not
                // compared.
                for (int c = 0; c < 3; ++c)
                    worst = std::max(worst, std::abs(a[y * strideA + x * 4 + c] - w[y * strideW + x * 4 + c]));
                // A pixel counts once, by its worst channel: a difference of 48 passes, 49 counts.
                differing += worst > 48;
            }
        total = static_cast<long>(width) * height;
    }
    // Cairo returns a surface object even for a failed load, so both are released on every path.
    cairo_surface_destroy(actual);
    cairo_surface_destroy(wanted);
    return differing;
}

void expectAsReviewed(const fs::path& pdf, const std::string& text, const std::string& name, const fs::path& dataFolder,
                      const fs::path& workFolder) {
    const fs::path expected = dataFolder / (name + ".expected.txt");
    const fs::path image = dataFolder / (name + "-page1.png");
    const std::string page = (workFolder / (name + "-page1")).string();
    const std::string command = "pdftoppm -r 50 -png -f 1 -l 1 -singlefile '" + pdf.string() + "' '" + page + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    if (updatingReportReferences()) {
        std::ofstream(expected, std::ios::binary) << text;
        fs::copy_file(page + ".png", image, fs::copy_options::overwrite_existing);
        GTEST_SKIP() << "wrote " << expected << " and " << image;
    }
    // Does not end the function on a mismatch, so the image is still compared.
    EXPECT_EQ(text, readFile(expected));
    long total = 0;
    const long differing = differingPixels(page + ".png", image, total);
    ASSERT_GE(differing, 0) << "the page image cannot be compared with " << image;
    // Integer division: a page of 425 by 550 has 233750 pixels, so 1168 may differ.
    EXPECT_LE(differing, total / 200) << differing << " pixels differ";
}

}  // namespace kx::test
