#include "Platform/mail/MimeMessage.h"

#include <cctype>
#include <cstdio>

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

// A header GMime carries as it is written here. GMime would spell an ASCII display name unquoted,
// write encoded words longer than the 75 characters RFC 2047 allows and name the charset of an
// RFC 2231 parameter in capitals; what it is given is parsed into its objects all the same. The
// header appended is the list's last; should GMime have put it elsewhere, it writes it its own way.
void setHeader(GMimeObject* object, const char* name, const std::string& value) {
    g_mime_object_append_header(object, name, value.c_str(), "utf-8");
    GMimeHeaderList* list = g_mime_object_get_header_list(object);
    const int count = g_mime_header_list_get_count(list);
    GMimeHeader* last = count > 0 ? g_mime_header_list_get_header_at(list, count - 1) : nullptr;
    if (last && g_ascii_strcasecmp(g_mime_header_get_name(last), name) == 0)
        g_mime_header_set_raw_value(last, (" " + value + "\n").c_str());
}

GOwned<GMimePart> newPart(const std::string& mimeType, std::string_view data, GMimeContentEncoding encoding) {
    const auto slash = mimeType.find('/');
    GOwned<GMimePart> part(g_mime_part_new_with_type(mimeType.substr(0, slash).c_str(),
                                                     mimeType.substr(slash + 1).c_str()));
    const GOwned<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(data.data(), data.size()));
    const GOwned<GMimeDataWrapper> content(
        g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
    g_mime_part_set_content(part.get(), content.get());
    g_mime_part_set_content_encoding(part.get(), encoding);
    return part;
}

// The body with CRLF line ends: as it stands when 7-bit lines carry it, else base64.
GOwned<GMimePart> bodyPart(const std::string& body, bool html) {
    const std::string text = crlfLines(body);
    auto part = newPart(html ? "text/html" : "text/plain", text,
                        fitsSevenBit(body) ? GMIME_CONTENT_ENCODING_7BIT : GMIME_CONTENT_ENCODING_BASE64);
    g_mime_object_set_content_type_parameter(GMIME_OBJECT(part.get()), "charset", "utf-8");
    return part;
}

GOwned<GMimePart> attachmentPart(const MailAttachment& attachment) {
    checkHeaderValue(attachment.fileName, "attachment name");
    auto part = newPart(contentTypeOf(attachment.fileName), attachment.data, GMIME_CONTENT_ENCODING_BASE64);
    setHeader(GMIME_OBJECT(part.get()), "Content-Disposition",
              "attachment; " + fileNameParameter(attachment.fileName));
    return part;
}

// The whole message, CRLF line ends.
std::string written(GMimeMessage* message) {
    GMimeFormatOptions* options = g_mime_format_options_new();
    g_mime_format_options_set_newline_format(options, GMIME_NEWLINE_FORMAT_DOS);
    const GOwned<GMimeStream> stream(g_mime_stream_mem_new());
    const auto length = g_mime_object_write_to_stream(GMIME_OBJECT(message), options, stream.get());
    g_mime_format_options_free(options);
    if (length < 0) raiseError(mailErrSendFailed, "Mail", "The mail could not be written.");
    const GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(stream.get()));
    return std::string(reinterpret_cast<const char*>(bytes->data), bytes->len);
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
    encoded.resize(g_mime_encoding_base64_encode_close(reinterpret_cast<const unsigned char*>(data.data()),
                                                       data.size(), reinterpret_cast<unsigned char*>(encoded.data()),
                                                       &state, &save));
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

    useGMime();
    const GOwned<GMimeMessage> message(g_mime_message_new(FALSE));
    GMimeObject* top = GMIME_OBJECT(message.get());
    GDateTime* now = g_date_time_new_now_local();
    g_mime_message_set_date(message.get(), now);
    g_date_time_unref(now);
    g_mime_message_set_message_id(message.get(),
                                  (win::Guid::create() + "@" + from.address.substr(from.address.rfind('@') + 1)).c_str());
    setHeader(top, "From", formatAddress(from));
    if (sender) setHeader(top, "Sender", formatAddress(*sender));
    if (!to.empty()) setHeader(top, "To", formatList(to));
    if (!cc.empty()) setHeader(top, "Cc", formatList(cc));
    if (!replyTo.empty()) setHeader(top, "Reply-To", formatList(replyTo));
    setHeader(top, "Subject", encodeHeaderText(subject));
    if (importance == ImportanceLow || importance == ImportanceHigh) {
        setHeader(top, "Importance", importance == ImportanceLow ? "low" : "high");
        setHeader(top, "X-Priority", importance == ImportanceLow ? "5" : "1");
    }
    for (const auto& [name, value] : headers) setHeader(top, name.c_str(), encodeHeaderText(value));

    const GOwned<GMimePart> body = bodyPart(this->body, html);
    if (attachments.empty()) {
        g_mime_message_set_mime_part(message.get(), GMIME_OBJECT(body.get()));
        return written(message.get());
    }
    const GOwned<GMimeMultipart> mixed(g_mime_multipart_new_with_subtype("mixed"));
    g_mime_multipart_set_prologue(mixed.get(), "This is a multi-part message in MIME format.");
    g_mime_multipart_add(mixed.get(), GMIME_OBJECT(body.get()));
    for (const auto& a : attachments) g_mime_multipart_add(mixed.get(), GMIME_OBJECT(attachmentPart(a).get()));
    g_mime_message_set_mime_part(message.get(), GMIME_OBJECT(mixed.get()));
    return written(message.get());
}

}  // namespace kx::mail
