// The event log stand-in: one append-only text file per log under <root>/logs ("Application.log"),
// and a copy to syslog when KX_SYSLOG=1. An entry reads
//   <local time YYYY-MM-DD HH:MM:SS> TAB <type> TAB <source> TAB <event id> TAB <category> TAB <text>
// and, for an entry with raw data, TAB and the data as hexadecimal digits (two a byte, upper case). A line
// break of the text (CR LF) ends the line, and the entry goes on in the next line after a tab; backslash,
// tab and any other carriage return or line feed in source and text are written as \\ \t \r \n and other
// control characters as \xHH, so that the file shows nothing but text. The file is readable by its owner
// only; an entry goes in whole or not at all.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kx::win {

struct EventLogEntry {
    std::string time;
    int type = 0;
    std::string source;
    std::uint32_t eventId = 0;
    int category = 0;
    std::string text;
    std::vector<std::uint8_t> data;  // the entry's raw data; empty for none
};

class EventLog {
public:
    // The platform's entry type codes; any other number is written as it is.
    static constexpr int Success = 0;
    static constexpr int Error = 1;
    static constexpr int Warning = 2;
    static constexpr int Information = 4;
    static constexpr int AuditSuccess = 8;
    static constexpr int AuditFailure = 16;

    // A log name is a plain file name (no separator, no ".."): error 5 otherwise.
    explicit EventLog(std::string_view logName = "Application");

    // Appends one entry with a single write, so entries of several processes never interleave.
    // A failure to write raises error 75.
    void report(int type, std::string_view source, std::uint32_t eventId, std::string_view text, int category = 0,
                const std::vector<std::uint8_t>& data = {}) const;

    // The entries written so far, oldest first (lines that do not read as entries are passed over).
    std::vector<EventLogEntry> entries() const;

    const std::filesystem::path& file() const { return file_; }

    // "error", "warning", "information", "success", "audit success", "audit failure", or the number.
    static std::string typeName(int type);

private:
    void append(std::string line) const;

    std::filesystem::path file_;
};

}  // namespace kx::win
