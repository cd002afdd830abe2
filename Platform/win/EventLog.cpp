// Event-log files. Each entry is appended with one write(2) while the writer holds a lock
// on the log, so entries of concurrent writers never mix. An entry the disk has no room for is cut
// off again, and an entry that still ended torn (a crash mid-write) is left on a line of its own by
// the next writer, so a reader loses the torn entry only.
#include "Platform/win/EventLog.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <syslog.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "Platform/com/ComError.h"
#include "Platform/win/FileDescriptor.h"
#include "Platform/win/Files.h"
#include "Platform/win/InstallRoot.h"

namespace kx::win {

namespace {

constexpr std::pair<int, std::string_view> kTypeNames[] = {
    {EventLog::Error, "error"},
    {EventLog::Warning, "warning"},
    {EventLog::Information, "information"},
    {EventLog::Success, "success"},
    {EventLog::AuditSuccess, "audit success"},
    {EventLog::AuditFailure, "audit failure"},
};

// Control characters (ESC, BEL, NUL ...) would act on a terminal that shows the log, or end the line:
// all are written as escapes.
std::string escape(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            default:
                if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) {
                    out += c;
                    break;
                }
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
                out += hex;
        }
    }
    return out;
}

// An entry's line breaks (CR LF, as the message tables write them) are real line ends in the file, each
// following line starting with a tab: an entry reads as it would in an event viewer, and a line that starts
// with a tab (a time never does) continues the entry above it. Any other CR or LF stays an escape.
constexpr std::string_view kLineBreak = "\r\n";
constexpr std::string_view kContinuation = "\n\t";

std::string escapeText(std::string_view text) {
    std::string out;
    for (std::size_t at; (at = text.find(kLineBreak)) != std::string_view::npos; text.remove_prefix(at + 2))
        out += escape(text.substr(0, at)) + std::string(kContinuation);
    return out + escape(text);
}

// The file's lines joined into one record an entry, its line breaks back in place.
std::vector<std::string> records(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        if (line.starts_with('\t') && !out.empty()) out.back() += std::string(kLineBreak) + line.substr(1);
        else out.push_back(line);
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        if (c == 'x' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
            continue;
        }
        out += c == 't' ? '\t' : c == 'r' ? '\r' : c == 'n' ? '\n' : c;
    }
    return out;
}

std::string localTime() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

std::optional<int> typeFromName(std::string_view name) {
    for (const auto& [code, text] : kTypeNames)
        if (text == name) return code;
    try {
        return std::stoi(std::string(name));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::vector<std::string_view> splitTabs(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t end; (end = line.find('\t')) != std::string_view::npos; line.remove_prefix(end + 1))
        fields.push_back(line.substr(0, end));
    fields.push_back(line);
    return fields;
}

std::string hexOf(const std::vector<std::uint8_t>& data) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (const std::uint8_t b : data) {
        out += kDigits[b >> 4];
        out += kDigits[b & 0x0F];
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> bytesOf(std::string_view hex) {
    std::vector<std::uint8_t> out;
    if (hex.size() % 2 != 0) return std::nullopt;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = hexDigit(hex[i]), low = hexDigit(hex[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return out;
}

std::optional<EventLogEntry> parseEntry(std::string_view line) {
    const auto f = splitTabs(line);
    if (f.size() != 6 && f.size() != 7) return std::nullopt;
    const auto type = typeFromName(f[1]);
    const auto data = f.size() == 7 ? bytesOf(f[6]) : std::vector<std::uint8_t>{};
    if (!type || !data) return std::nullopt;
    try {
        return EventLogEntry{std::string(f[0]),
                             *type,
                             unescape(f[2]),
                             static_cast<std::uint32_t>(std::stoul(std::string(f[3]))),
                             std::stoi(std::string(f[4])),
                             unescape(f[5]),
                             *data};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

int syslogPriority(int type) {
    switch (type) {
        case EventLog::Error:
        case EventLog::AuditFailure: return LOG_ERR;
        case EventLog::Warning: return LOG_WARNING;
        default: return LOG_INFO;
    }
}

bool syslogConfigured() {
    const char* setting = std::getenv("KX_SYSLOG");
    return setting && std::string_view(setting) == "1";
}

}  // namespace

EventLog::EventLog(std::string_view logName) {
    if (logName.empty() || logName.find_first_of("/\\") != std::string_view::npos ||
        logName.find("..") != std::string_view::npos)
        raiseError(vbErrInvalidCall, "EventLog",
                   "Invalid procedure call or argument: \"" + std::string(logName) + "\" is not a log name");
    file_ = InstallRoot::logDirectory() / (std::string(logName) + ".log");
}

void EventLog::report(int type, std::string_view source, std::uint32_t eventId, std::string_view text, int category,
                      const std::vector<std::uint8_t>& data) const {
    const std::string line = localTime() + "\t" + typeName(type) + "\t" + escape(source) + "\t" +
                             std::to_string(eventId) + "\t" + std::to_string(category) + "\t" + escapeText(text) +
                             (data.empty() ? "" : "\t" + hexOf(data)) + "\n";
    append(line);
    if (syslogConfigured())
        ::syslog(LOG_USER | syslogPriority(type), "%s[%u]: %s", escape(source).c_str(), eventId, escape(text).c_str());
}

void EventLog::append(std::string line) const {
    const FileDescriptor fd(::open(file_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
    if (!fd.valid()) Files::raiseAccessError("EventLog", "open", file_, {errno, std::generic_category()});
    while (::flock(fd.get(), LOCK_EX) != 0)
        if (errno != EINTR) Files::raiseAccessError("EventLog", "lock", file_, {errno, std::generic_category()});
    struct stat st {};
    char last = '\n';
    if (::fstat(fd.get(), &st) == 0 && st.st_size > 0 && ::pread(fd.get(), &last, 1, st.st_size - 1) == 1 &&
        last != '\n')
        line.insert(0, 1, '\n');  // a torn entry before this one keeps a line of its own
    ssize_t written;
    do {
        written = ::write(fd.get(), line.data(), line.size());
    } while (written < 0 && errno == EINTR);
    const std::error_code error{errno, std::generic_category()};
    if (written >= 0 && static_cast<std::size_t>(written) == line.size()) return;
    // Whole or not at all: what part of the entry got in is cut off again, the lock keeping others out.
    if (written > 0 && ::fstat(fd.get(), &st) == 0) {
        [[maybe_unused]] const int cut = ::ftruncate(fd.get(), st.st_size - written);
    }
    Files::raiseAccessError("EventLog", "append a whole entry to", file_,
                            written < 0 ? error : std::make_error_code(std::errc::no_space_on_device));
}

std::vector<EventLogEntry> EventLog::entries() const {
    std::vector<EventLogEntry> out;
    for (const std::string& record : records(Files::splitLines(Files::readText(file_).value_or(""))))
        if (auto entry = parseEntry(record)) out.push_back(std::move(*entry));
    return out;
}

std::string EventLog::typeName(int type) {
    for (const auto& [code, text] : kTypeNames)
        if (code == type) return std::string(text);
    return std::to_string(type);
}

}  // namespace kx::win
