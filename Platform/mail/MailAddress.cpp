#include "Platform/mail/MailAddress.h"

#include <cctype>
#include <optional>
#include <utility>

#include "Platform/com/ComError.h"
#include "Platform/mail/GMimeSupport.h"
#include "Platform/mail/MailErrors.h"

namespace kx::mail {

namespace {

const char* const kSource = "Mail";

[[noreturn]] void refuse(std::string_view field, std::string_view why) {
    raiseError(mailErrInvalidParameter, kSource, "The " + std::string(field) + " " + std::string(why) + ".");
}

std::string trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t");
    return std::string(s.substr(first, last - first + 1));
}

// The characters of a dot-atom (RFC 5322), the only local parts passed on: GMime reads quoted local
// parts too, which are legal but which nobody's purchasing mailbox needs.
bool isAtomChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("!#$%&'*+-/=?^_`{|}~").find(c) != std::string_view::npos;
}

bool isDotAtom(std::string_view s, bool domain) {
    if (s.empty() || s.front() == '.' || s.back() == '.') return false;
    char previous = 0;
    for (const char c : s) {
        if (c == '.' && previous == '.') return false;
        const bool ok =
            c == '.' || (domain ? (std::isalnum(static_cast<unsigned char>(c)) || c == '-') : isAtomChar(c));
        if (!ok) return false;
        previous = c;
    }
    return true;
}

bool isAddrSpec(std::string_view s) {
    const auto at = s.rfind('@');
    if (at == std::string_view::npos || s.size() > 254) return false;
    return isDotAtom(s.substr(0, at), false) && isDotAtom(s.substr(at + 1), true);
}

// An address alone, of letters, digits and ". - _ +", in dot-atom form: GMime reads it as itself with no
// display name, so it needs no reading (most addresses callers give are such).
bool isPlainAddress(std::string_view s) {
    for (const char c : s) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '-' || c == '_' || c == '+' || c == '@';
        if (!ok) return false;
    }
    return isAddrSpec(s);
}

// The one mailbox GMime reads in the text: its display name unquoted and with encoded words decoded.
std::optional<MailAddress> readMailbox(const std::string& text) {
    const GOwned<InternetAddressList> list(internet_address_list_parse(strictAddressOptions(), text.c_str()));
    if (!list || internet_address_list_length(list.get()) != 1) return std::nullopt;
    InternetAddress* address = internet_address_list_get_address(list.get(), 0);
    if (!INTERNET_ADDRESS_IS_MAILBOX(address)) return std::nullopt;
    const char* name = internet_address_get_name(address);
    return MailAddress{name ? name : "", internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address))};
}

// GMime mends what it cannot read ("a@b@" reads as "a@b"): the address it found must stand in the
// text as written, alone or in angle brackets at the end.
bool writtenAsIs(const std::string& text, const std::string& address) {
    return text == address || text.ends_with("<" + address + ">");
}

// Splits at separators that stand outside quotes and angle brackets.
std::vector<std::string> splitList(std::string_view text) {
    std::vector<std::string> parts;
    std::string current;
    bool quoted = false, angled = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted && c == '\\' && i + 1 < text.size()) {
            current += c;
            current += text[++i];
            continue;
        }
        if (c == '"' && !angled) quoted = !quoted;
        if (!quoted && c == '<') angled = true;
        if (!quoted && c == '>') angled = false;
        if (!quoted && !angled && (c == ';' || c == ',')) {
            parts.push_back(current);
            current.clear();
            continue;
        }
        current += c;
    }
    parts.push_back(current);
    return parts;
}

}  // namespace

void checkHeaderValue(std::string_view value, std::string_view field) {
    if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
        refuse(field, "holds a line break or NUL character");
}

MailAddress parseAddress(std::string_view text, std::string_view field) {
    checkHeaderValue(text, field);
    std::string s = trim(text);
    if (isPlainAddress(s)) return MailAddress{"", std::move(s)};
    const auto mailbox = readMailbox(s);
    if (!mailbox || !isAddrSpec(mailbox->address) || !writtenAsIs(s, mailbox->address))
        refuse(field, "is not a valid mail address");
    return *mailbox;
}

std::vector<MailAddress> parseAddressList(std::string_view text, std::string_view field) {
    checkHeaderValue(text, field);
    std::vector<MailAddress> list;
    for (const auto& part : splitList(text)) {
        if (trim(part).empty()) continue;
        list.push_back(parseAddress(part, field));
    }
    return list;
}

}  // namespace kx::mail
