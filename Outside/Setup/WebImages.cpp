#include "Outside/Setup/WebImages.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "Platform/win/FileLock.h"
#include "Platform/win/Files.h"
#include "Platform/win/InstallRoot.h"

namespace kx::setup {
namespace {

struct Rgb {
    std::uint8_t r, g, b;
};

struct Stroke {
    double x1, y1, x2, y2;
};

// A round icon of one colour with a white sign drawn in strokes of the given half width.
struct Icon {
    const char* name;
    Rgb colour;
    std::vector<Stroke> sign;
    double halfWidth;
};

constexpr int kSize = 15;
constexpr Rgb kWhite{0xFF, 0xFF, 0xFF}, kOutline{0x33, 0x33, 0x33};

// The map's statuses keep their colours (approved green, rejected red, pending yellow, waiting grey,
// suspended teal), darker so the white sign stands out; comments and the approver's own step are blue.
const std::vector<Icon>& icons() {
    static const std::vector<Icon> all{
        {"icon_workflow_approved.gif", {0x3A, 0x9A, 0x3A}, {{3.5, 7.5, 6, 10}, {6, 10, 11, 4.5}}, 0.8},
        {"icon_workflow_reject.gif", {0xC8, 0x32, 0x32}, {{4, 4, 10, 10}, {10, 4, 4, 10}}, 0.8},
        {"icon_workflow_pending.gif", {0xC9, 0x9A, 0x00}, {{7, 3, 7, 7}, {7, 7, 10.5, 7}}, 0.7},
        {"icon_workflow_waiting.gif", {0x70, 0x80, 0x90}, {{3, 7, 3, 7}, {7, 7, 7, 7}, {11, 7, 11, 7}}, 1.0},
        {"icon_workflow_suspend.gif", {0x2A, 0x8D, 0x8D}, {{5.5, 4, 5.5, 10}, {8.5, 4, 8.5, 10}}, 0.8},
        {"icon_workflow_comments.gif", {0x4A, 0x62, 0xB0}, {{4, 5, 10, 5}, {4, 7.5, 10, 7.5}, {4, 10, 8, 10}}, 0.6},
        {"icon_workflow_approverfocus.gif",
         {0x1F, 0x5F, 0xD0},
         {{3.5, 7, 10.5, 7}, {7, 3.5, 10.5, 7}, {7, 10.5, 10.5, 7}},
         0.7},
    };
    return all;
}

constexpr const char* kSpacer = "spacer.gif";

double distance(double x, double y, const Stroke& s) {
    const double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
    const double length = dx * dx + dy * dy;
    const double t = length == 0 ? 0 : std::clamp(((x - s.x1) * dx + (y - s.y1) * dy) / length, 0.0, 1.0);
    return std::hypot(x - (s.x1 + t * dx), y - (s.y1 + t * dy));
}

// Palette entries: 0 the transparent ground, 1 the icon's colour, 2 its sign, 3 its rim.
std::vector<std::uint8_t> draw(const Icon& icon) {
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const double r2 = (x - 7) * (x - 7) + (y - 7) * (y - 7);
            std::uint8_t p = 0;
            if (r2 <= 52) p = r2 > 40 ? 3 : 1;
            if (p == 1 && std::any_of(icon.sign.begin(), icon.sign.end(),
                                      [&](const Stroke& s) { return distance(x, y, s) <= icon.halfWidth; }))
                p = 2;
            pixels.push_back(p);
        }
    return pixels;
}

void put16(std::string& out, int value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

// The pixels as LZW codes of a fixed 5 bits (a 16-colour table): each pixel its own code, with a clear
// code often enough that the decoder's table never grows to 6-bit codes.
std::string compress(const std::vector<std::uint8_t>& pixels) {
    constexpr int kClear = 16, kEnd = 17, kBits = 5, kRun = 12;
    std::string bytes;
    std::uint32_t buffer = 0;
    int held = 0;
    const auto emit = [&](int code) {
        buffer |= static_cast<std::uint32_t>(code) << held;
        for (held += kBits; held >= 8; held -= 8, buffer >>= 8) bytes += static_cast<char>(buffer & 0xFF);
    };
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (i % kRun == 0) emit(kClear);
        emit(pixels[i]);
    }
    emit(kEnd);
    if (held > 0) bytes += static_cast<char>(buffer & 0xFF);
    std::string blocks;
    for (std::size_t at = 0; at < bytes.size(); at += 255) {
        const std::string block = bytes.substr(at, 255);
        blocks += static_cast<char>(block.size());
        blocks += block;
    }
    return blocks + '\0';
}

// A GIF89a of one image with a 16-colour table whose entry 0 is transparent.
std::string gif(int width, int height, const std::array<Rgb, 4>& colours, const std::vector<std::uint8_t>& pixels) {
    std::string out = "GIF89a";
    put16(out, width);
    put16(out, height);
    out += static_cast<char>(0xF3);  // a global table of 16 entries, 8 bits per primary
    out += '\0';
    out += '\0';
    for (int i = 0; i < 16; ++i) {
        const Rgb c = i < 4 ? colours[static_cast<std::size_t>(i)] : Rgb{0, 0, 0};
        out += static_cast<char>(c.r);
        out += static_cast<char>(c.g);
        out += static_cast<char>(c.b);
    }
    out += std::string("\x21\xF9\x04\x01\0\0\0\0", 8);  // graphic control: entry 0 is transparent
    out += '\x2C';
    put16(out, 0);
    put16(out, 0);
    put16(out, width);
    put16(out, height);
    out += '\0';
    out += '\x04';  // the LZW minimum code size of a 16-colour table
    return out + compress(pixels) + '\x3B';
}

}  // namespace

std::filesystem::path WebImages::folder() { return win::InstallRoot::path() / "web" / "images"; }

std::vector<std::string> WebImages::names() {
    std::vector<std::string> all;
    for (const Icon& icon : icons()) all.emplace_back(icon.name);
    all.emplace_back(kSpacer);
    return all;
}

std::string WebImages::picture(const std::string& name) {
    if (name == kSpacer) return gif(1, 1, {kWhite, kWhite, kWhite, kWhite}, {0});
    for (const Icon& icon : icons())
        if (name == icon.name) return gif(kSize, kSize, {kWhite, icon.colour, kWhite, kOutline}, draw(icon));
    return {};
}

bool WebImages::write() {
    std::filesystem::create_directories(folder());
    // Two set-ups at once: one writes the missing pictures, the other finds them there.
    const win::FileLock lock(folder());
    bool wrote = false;
    for (const std::string& name : names()) {
        const auto file = folder() / name;
        if (win::Files::exists(file)) continue;
        win::Files::replaceText(file, picture(name));
        wrote = true;
    }
    return wrote;
}

}  // namespace kx::setup
