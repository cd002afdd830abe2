#include "Database/CardCipher.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/com/AsciiText.h"
#include "Platform/com/ComError.h"
#include "Platform/com/VbErrors.h"
#include "Platform/win/Files.h"
#include "Platform/win/InstallRoot.h"

namespace kx::db {
namespace {

constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kNonceBytes = 12;
constexpr std::size_t kTagBytes = 16;
constexpr std::string_view kVersion = "v1:";

using Key = std::array<unsigned char, kKeyBytes>;
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

[[noreturn]] void unreadable() { throw ComError(vbErrInvalidCall, "CardCipher", CardCipher::kUnreadable); }

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The installation's key, read afresh so a changed key counts at once; blanks and line ends around it
// are not part of it.
Key cardKey() {
    std::optional<std::string> text;
    try {
        text = win::Files::readText(CardCipher::keyFile());
    } catch (const ComError&) {
        unreadable();
    }
    const std::vector<std::string> lines = win::Files::splitLines(text.value_or(""));
    const std::string hex(lines.empty() ? std::string_view() : ascii::trimBlanks(lines.front()));
    if (hex.size() != kKeyBytes * 2) unreadable();
    Key key{};
    for (std::size_t i = 0; i < kKeyBytes; ++i) {
        const int high = hexDigit(hex[2 * i]);
        const int low = hexDigit(hex[2 * i + 1]);
        if (high < 0 || low < 0) unreadable();
        key[i] = static_cast<unsigned char>(high * 16 + low);
    }
    return key;
}

CipherContext newContext() {
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context) unreadable();
    return context;
}

std::string base64(const std::vector<unsigned char>& bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    const int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::vector<unsigned char> unbase64(std::string_view text) {
    if (text.size() % 4 != 0) unreadable();
    std::vector<unsigned char> out(3 * text.size() / 4);
    const int n =
        EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) unreadable();
    std::size_t padding = 0;
    for (auto it = text.rbegin(); it != text.rend() && *it == '='; ++it) ++padding;
    out.resize(static_cast<std::size_t>(n) - padding);
    return out;
}

}  // namespace

std::string CardCipher::seal(std::string_view clear, std::string_view binding) {
    if (clear.empty()) return {};
    const Key key = cardKey();
    std::vector<unsigned char> out(kNonceBytes + clear.size() + kTagBytes);
    if (RAND_bytes(out.data(), kNonceBytes) != 1) unreadable();
    const auto context = newContext();
    int n = 0;
    auto* sealed = out.data() + kNonceBytes;
    if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), out.data()) != 1 ||
        EVP_EncryptUpdate(context.get(), nullptr, &n, reinterpret_cast<const unsigned char*>(binding.data()),
                          static_cast<int>(binding.size())) != 1 ||
        EVP_EncryptUpdate(context.get(), sealed, &n, reinterpret_cast<const unsigned char*>(clear.data()),
                          static_cast<int>(clear.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), sealed + n, &n) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, sealed + clear.size()) != 1) {
        unreadable();
    }
    return std::string(kVersion) + base64(out);
}

std::string CardCipher::open(std::string_view stored, std::string_view binding) {
    if (stored.empty()) return {};
    if (stored.substr(0, kVersion.size()) != kVersion) unreadable();
    const std::vector<unsigned char> bytes = unbase64(stored.substr(kVersion.size()));
    if (bytes.size() < kNonceBytes + kTagBytes) unreadable();
    const Key key = cardKey();
    const std::size_t length = bytes.size() - kNonceBytes - kTagBytes;
    std::string clear(length, '\0');
    const auto context = newContext();
    std::array<unsigned char, kTagBytes> tag{};
    std::copy(bytes.end() - kTagBytes, bytes.end(), tag.begin());
    int n = 0;
    if (EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), bytes.data()) != 1 ||
        EVP_DecryptUpdate(context.get(), nullptr, &n, reinterpret_cast<const unsigned char*>(binding.data()),
                          static_cast<int>(binding.size())) != 1 ||
        EVP_DecryptUpdate(context.get(), reinterpret_cast<unsigned char*>(clear.data()), &n, bytes.data() + kNonceBytes,
                          static_cast<int>(length)) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(context.get(), reinterpret_cast<unsigned char*>(clear.data()) + n, &n) != 1) {
        unreadable();
    }
    return clear;
}

std::filesystem::path CardCipher::keyFile() { return win::InstallRoot::keyDirectory() / "cards.key"; }

std::string CardCipher::lastFour(std::string_view clear) {
    return std::string(clear.size() > 4 ? clear.substr(clear.size() - 4) : clear);
}

std::string CardCipher::masked(std::string_view lastFour) {
    return lastFour.empty() ? std::string() : "****" + std::string(lastFour);
}

std::string CardCipher::binding(std::string_view table, std::int64_t id, std::string_view column) {
    return std::string(table) + ":" + std::to_string(id) + ":" + std::string(column);
}

}  // namespace kx::db
