// A logging library's message table: its category names and event texts in the two languages it ships
// (1033 English, United States; 2057 English, United Kingdom), with "%1", "%2" ... for the insertion
// strings. The platform picked the language when someone read the log; the stand-in log stores text,
// so the text is made when the entry is written, in the language of the process's locale.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kx::reglog {

enum class MessageLanguage : std::int32_t { UnitedStates = 1033, UnitedKingdom = 2057 };

struct EventMessage {
    std::uint32_t id;
    std::string_view unitedStates;
    std::string_view unitedKingdom;
};

class MessageTable {
public:
    constexpr explicit MessageTable(std::span<const EventMessage> messages) : messages_(messages) {}

    // The text of a message with its insertion strings in place, each put in once (a string holding "%2"
    // is not filled again); a place without a string stays as written. Line breaks are CR LF; the line
    // break that ends every message is left off. An id the table lacks gives the platform's notice.
    std::string format(std::uint32_t id, MessageLanguage language, const std::vector<std::string>& inserts) const;
    // A category's name (categories are messages 1, 2, ... of the same table).
    std::string categoryName(int category, MessageLanguage language) const { return format(category, language, {}); }

    // English, United Kingdom when LC_ALL, LC_MESSAGES or LANG (the first one set) names en_GB.
    static MessageLanguage readerLanguage();

private:
    const EventMessage* find(std::uint32_t id) const;

    std::span<const EventMessage> messages_;
};

// The table of KxRegLog (source "Kx Component").
const MessageTable& componentMessages();

}  // namespace kx::reglog
