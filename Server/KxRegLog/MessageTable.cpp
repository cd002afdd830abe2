/*
 * Turns a message id, a language and insertion strings into the finished text of a log entry. The
 * formatter looks the id up, picks one of the two language texts and fills its places in one pass
 * from left to right; an unknown id yields a notice that still carries the strings. The table is
 * constant data, so lookups share no changing state.
 */
#include "Server/KxRegLog/MessageTable.h"

#include <cstdlib>

namespace kx::reglog {

namespace {

constexpr EventMessage kComponentMessages[] = {
    {1, "General", "General"},
    {2, "PO local service", "In Local PO Service"},
    {3, "PO to Mercavo service", "To Mercavo PO Service"},
    {4, "Price check service", "Price etc Service"},
    {5, "PO response service", "PO Response Service"},
    {257, "%1", "%1"},
    {258, "Error in %1 \r\nError Code = %2", "%1 Error \r\nError Code=%2"},
    {259, "Error in %1 \r\nError Code = %2 \r\nDescription: %3", "(%1) Error Code=%2 \r\nDescription: %3"},
};

constexpr MessageTable kComponentTable{kComponentMessages};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

const EventMessage* MessageTable::find(std::uint32_t id) const {
    for (const EventMessage& m : messages_)
        if (m.id == id) return &m;
    return nullptr;
}

std::string MessageTable::format(std::uint32_t id, MessageLanguage language,
                                 const std::vector<std::string>& inserts) const {
    const EventMessage* message = find(id);
    if (!message) {
        std::string notice = "The description for Event ID " + std::to_string(id) +
                             " cannot be found. The following information was included with the event:";
        for (const std::string& s : inserts) notice += "\r\n" + s;
        return notice;
    }
    const std::string_view text =
        language == MessageLanguage::UnitedKingdom ? message->unitedKingdom : message->unitedStates;
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Testing for the end of the text first keeps text[i + 1] in range, so a trailing percent
        // sign is copied as it stands.
        if (text[i] != '%' || i + 1 == text.size() || !isDigit(text[i + 1])) {
            out += text[i];
            continue;
        }
        // At most two digits are taken, which keeps stoul within range: "%123" is place 12
        // followed by a plain "3".
        std::size_t end = i + 1;
        while (end < text.size() && end < i + 3 && isDigit(text[end])) ++end;
        const std::size_t place = std::stoul(std::string(text.substr(i + 1, end - i - 1)));
        // Places count from 1; "%0" is copied as written, and place - 1 cannot wrap below zero.
        if (place >= 1 && place <= inserts.size()) out += inserts[place - 1];
        else out += text.substr(i, end - i);
        // The loop's own ++i then lands on the first character after the place.
        i = end - 1;
    }
    return out;
}

MessageLanguage MessageTable::readerLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // An empty variable counts as unset, but LC_ALL=C ends the search and hides
        // LANG=en_GB.UTF-8.
        if (!value || !*value) continue;
        return std::string_view(value).starts_with("en_GB") ? MessageLanguage::UnitedKingdom
                                                            : MessageLanguage::UnitedStates;
    }
    return MessageLanguage::UnitedStates;
}

const MessageTable& componentMessages() { return kComponentTable; }

}  // namespace kx::reglog
