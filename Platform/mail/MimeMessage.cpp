#include "Platform/mail/MimeMessage.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>

#include "Platform/com/ComError.h"
#include "Platform/com/VbString.h"
#include "Platform/mail/GMimeSupport.h"
#include "Platform/mail/MailErrors.h"
#include "Platform/win/Guid.h"

namespace kx::mail {

namespace {

bool isPrintableAscii(std::string_view s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) return false;
    return true;
}

// The next chunk of at most `limit` bytes that ends on a character boundary of UTF-8 text.
std::size_t utf8Chunk(std::string_view s, std::size_t limit) {
    if (s.size() <= limit) return s.size();
    std::size_t n = limit;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xc0) == 0x80) --n;
    return n == 0 ? limit : n;
}

std::string formatAddress(const MailAddress& a) {
    if (a.name.empty()) return a.address;
    if (!isPrintableAscii(a.name)) return encodeHeaderText(a.name) + " <" + a.address + ">";
    std::string quoted = "\"";
    for (const char c : a.name) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\" <" + a.address + ">";
}

std::string formatList(const std::vector<MailAddress>& list) {
    std::string out;
    for (const auto& a : list) out += (out.empty() ? "" : ",\r\n ") + formatAddress(a);
    return out;
}

// Text with every line end as CRLF.
std::string crlfLines(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (text[i] == '\n') {
            out += "\r\n";
        } else {
            out += text[i];
        }
    }
    return out;
}

bool fitsSevenBit(std::string_view text) {
    std::size_t line = 0;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) > 0x7e || c == '\0') return false;
        line = (c == '\n') ? 0 : line + 1;
        if (line > 998) return false;
    }
    return true;
}

std::string contentTypeOf(std::string_view fileName) {
    static const std::pair<const char*, const char*> types[] = {
        {".pdf", "application/pdf"}, {".htm", "text/html"},   {".html", "text/html"},      {".txt", "text/plain"},
        {".xml", "application/xml"}, {".csv", "text/csv"},    {".rtf", "application/rtf"}, {".png", "image/png"},
        {".jpg", "image/jpeg"},      {".jpeg", "image/jpeg"}, {".gif", "image/gif"},       {".zip", "application/zip"}};
    const auto dot = fileName.rfind('.');
    if (dot != std::string_view::npos) {
        const std::string extension = vb::LCase(std::string(fileName.substr(dot)));
        for (const auto& [ext, type] : types)
            if (extension == ext) return type;
    }
    return "application/octet-stream";
}

// The filename parameter: quoted when it is plain ASCII, RFC 2231 percent-encoded UTF-8 otherwise.
std::string fileNameParameter(std::string_view name) {
    if (isPrintableAscii(name)) {
        std::string quoted = "filename=\"";
        for (const char c : name) {
            if (c == '"' || c == '\\') quoted += '\\';
            quoted += c;
        }
        return quoted + "\"";
    }
    std::string encoded = "filename*=utf-8''";
    for (const unsigned char c : name) {
        if (std::isalnum(c) || c == '.' || c == '-' || c == '_') {
            encoded += static_cast<char>(c);
            continue;
        }
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", c);
        encoded += hex;
    }
    return encoded;
}

// A header line as it stands in the message: the value as given, its folds included.
void appendHeader(std::string& out, std::string_view name, std::string_view value) {
    out.append(name).append(": ").append(value).append("\r\n");
}

constexpr char kDays[][4] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr char kMonths[][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Now in local time as RFC 5322 writes a date: "Tue, 05 Jan 2027 09:04:05 -0330".
std::string dateNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const long minutes = std::labs(local.tm_gmtoff) / 60;
    char text[96];  // room for any value the fields could hold
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d %c%04ld", kDays[local.tm_wday], local.tm_mday,
                  kMonths[local.tm_mon], local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
                  local.tm_gmtoff < 0 ? '-' : '+', minutes / 60 * 100 + minutes % 60);
    return text;
}

// The multipart boundary: "=-" and 120 random bits in base64 (20 characters). No base64 line starts with
// "=", and a text line would have to hold those very bits.
std::string newBoundary() {
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::string bits(15, '\0');
    for (char& c : bits) c = static_cast<char>(random() & 0xff);
    return "=-" + base64Encode(bits, false);
}

// Base64 content lines: CRLF after each line, the last one too.
void appendBase64(std::string& out, std::string_view data) {
    if (data.empty()) return;
    out.append(base64Encode(data, true)).append("\r\n");
}

// The body with CRLF line ends: as it stands when 7-bit lines carry it, else base64. A message of one
// part ends with a line end; in a multipart the boundary's own line end follows the text.
void appendBodyPart(std::string& out, const std::string& body, bool html, bool alone) {
    const bool sevenBit = fitsSevenBit(body);
    appendHeader(out, "Content-Type", html ? "text/html; charset=utf-8" : "text/plain; charset=utf-8");
    appendHeader(out, "Content-Transfer-Encoding", sevenBit ? "7bit" : "base64");
    out.append("\r\n");
    const std::string text = crlfLines(body);
    if (!sevenBit) return appendBase64(out, text);
    out.append(text);
    if (alone && !text.empty() && text.back() != '\n') out.append("\r\n");
}

void appendAttachmentPart(std::string& out, const MailAttachment& attachment) {
    appendHeader(out, "Content-Type", contentTypeOf(attachment.fileName));
    appendHeader(out, "Content-Transfer-Encoding", "base64");
    appendHeader(out, "Content-Disposition", "attachment; " + fileNameParameter(attachment.fileName));
    out.append("\r\n");
    appendBase64(out, attachment.data);
}

bool isToken(std::string_view name) {
    if (name.empty()) return false;
    for (const char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
    return true;
}

// The headers that the message writes itself; a caller's header may not stand in for one of them.
bool isOwnHeader(std::string_view name) {
    static const char* const own[] = {"From",       "Sender",       "To",           "Cc",
                                      "Bcc",        "Reply-To",     "Subject",      "Date",
                                      "Message-ID", "MIME-Version", "Content-Type", "Content-Transfer-Encoding",
                                      "Importance", "X-Priority",   "Return-Path"};
    for (const char* h : own)
        if (vb::EqualsText(std::string(name), h)) return true;
    return false;
}

void checkAll(const std::vector<MailAddress>& list, std::string_view field) {
    for (const auto& a : list) {
        checkHeaderValue(a.name, field);
        checkHeaderValue(a.address, field);
    }
}

}  // namespace

std::string base64Encode(std::string_view data, bool wrap) {
    std::string encoded(GMIME_BASE64_ENCODE_LEN(data.size()), '\0');
    int state = 0;
    guint32 save = 0;
    encoded.resize(g_mime_encoding_base64_encode_close(reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                                                       reinterpret_cast<unsigned char*>(encoded.data()), &state,
                                                       &save));
    // GMime ends each line of 76 characters, the last one too, with LF.
    std::string out;
    out.reserve(encoded.size() + encoded.size() / 76 + 2);
    for (const char c : encoded) {
        if (c != '\n') out += c;
        else if (wrap) out += "\r\n";
    }
    if (out.ends_with("\r\n")) out.resize(out.size() - 2);
    return out;
}

std::string encodeHeaderText(std::string_view text) {
    if (isPrintableAscii(text)) return std::string(text);
    // 36 bytes make 48 base64 characters: with "=?UTF-8?B?", "?=" and a header name in front the
    // first line stays within 76 characters, as RFC 2047 asks.
    std::string out;
    while (!text.empty()) {
        const std::size_t n = utf8Chunk(text, 36);
        out += (out.empty() ? "" : "\r\n ") + std::string("=?UTF-8?B?") + base64Encode(text.substr(0, n), false) + "?=";
        text.remove_prefix(n);
    }
    return out;
}

std::vector<std::string> MimeMessage::envelopeRecipients() const {
    std::vector<std::string> all;
    for (const auto* list : {&to, &cc, &bcc})
        for (const auto& a : *list) all.push_back(a.address);
    return all;
}

std::string MimeMessage::render() const {
    checkHeaderValue(from.name, "From");
    checkHeaderValue(from.address, "From");
    if (sender) checkAll({*sender}, "Sender");
    checkAll(to, "To");
    checkAll(cc, "Cc");
    checkAll(bcc, "Bcc");
    checkAll(replyTo, "Reply-To");
    checkHeaderValue(subject, "Subject");
    for (const auto& [name, value] : headers) {
        if (!isToken(name) || isOwnHeader(name))
            raiseError(mailErrInvalidParameter, "Mail", "The header name " + name + " cannot be set.");
        checkHeaderValue(value, name);
    }
    if (envelopeRecipients().empty()) raiseError(mailErrInvalidParameter, "Mail", "The mail has no recipient.");

    for (const auto& a : attachments) checkHeaderValue(a.fileName, "attachment name");

    std::string out;
    out.reserve(1024 + body.size() * 4 / 3);
    appendHeader(out, "Date", dateNow());
    appendHeader(out, "Message-Id",
                 "<" + win::Guid::create() + "@" + from.address.substr(from.address.rfind('@') + 1) + ">");
    appendHeader(out, "From", formatAddress(from));
    if (sender) appendHeader(out, "Sender", formatAddress(*sender));
    if (!to.empty()) appendHeader(out, "To", formatList(to));
    if (!cc.empty()) appendHeader(out, "Cc", formatList(cc));
    if (!replyTo.empty()) appendHeader(out, "Reply-To", formatList(replyTo));
    appendHeader(out, "Subject", encodeHeaderText(subject));
    if (importance == ImportanceLow || importance == ImportanceHigh) {
        appendHeader(out, "Importance", importance == ImportanceLow ? "low" : "high");
        appendHeader(out, "X-Priority", importance == ImportanceLow ? "5" : "1");
    }
    for (const auto& [name, value] : headers) appendHeader(out, name, encodeHeaderText(value));
    appendHeader(out, "MIME-Version", "1.0");
    if (attachments.empty()) {
        appendBodyPart(out, body, html, true);
        return out;
    }
    const std::string boundary = newBoundary();
    appendHeader(out, "Content-Type", "multipart/mixed; boundary=\"" + boundary + "\"");
    out.append("\r\nThis is a multi-part message in MIME format.\r\n--").append(boundary).append("\r\n");
    appendBodyPart(out, body, html, false);
    for (const auto& a : attachments) {
        out.append("\r\n--").append(boundary).append("\r\n");
        appendAttachmentPart(out, a);
    }
    out.append("\r\n--").append(boundary).append("--\r\n");
    return out;
}

}  // namespace kx::mail
