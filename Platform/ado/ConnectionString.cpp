/*
 * Turns "name=value;" text into an ordered list of pairs, answers lookups on it and writes it back
 * with passwords kept, masked or left out. Parsed lists are immutable and shared through a
 * process-wide table guarded by a mutex, so equal texts are normally parsed once. Writing and
 * reading are counterparts: formatPair quotes what readValue would otherwise cut or trim.
 */
#include "Platform/ado/ConnectionString.h"

#include <mutex>
#include <unordered_map>

#include "Platform/ado/AdoErrors.h"
#include "Platform/com/AsciiText.h"
#include "Platform/com/VbString.h"

namespace kx::ado {
namespace {

std::string trim(std::string_view s) { return std::string(ascii::trimBlanks(s)); }

[[noreturn]] void malformed() {
    raiseProviderError(kProviderMalformedConnectionString, "ADODB.Connection",
                       "Format of the initialization string does not conform to the OLE DB specification.");
}

// Reads one value starting at i (after "="), up to the next ";" outside quotes.
std::string readValue(std::string_view text, std::size_t& i) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    // In a quoted value ";" and blanks are kept, and a doubled quote stands for one: "a"";b" is
    // read as a";b. Text that ends before the closing quote is malformed, and only blanks may
    // stand between that quote and the next ";".
    if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
        const char quote = text[i++];
        std::string value;
        for (;;) {
            if (i >= text.size()) malformed();
            if (text[i] == quote) {
                if (i + 1 < text.size() && text[i + 1] == quote) {
                    value += quote;
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            value += text[i++];
        }
        while (i < text.size() && text[i] != ';') {
            if (text[i] != ' ' && text[i] != '\t') malformed();
            ++i;
        }
        return value;
    }
    // Quotes past the first character are ordinary text here. The index is left on the ";" or at
    // the end of the text, as in the quoted case, and the caller steps over it.
    const std::size_t end = text.find(';', i);
    const std::string value = trim(text.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i));
    i = end == std::string_view::npos ? text.size() : end;
    return value;
}

// Blanks at either end count because readValue would trim them from an unquoted value.
bool needsQuotes(const std::string& value) {
    return value.find_first_of(";\"'") != std::string::npos || value != trim(value);
}

std::string quoted(const std::string& value) {
    if (!needsQuotes(value)) return value;
    // Appended rather than concatenated: g++ 12 at -O3 reports a false overlap for "\"" + text.
    std::string out = "\"";
    // Only double quotes are doubled, as they are the delimiter: a"b;c is written as "a""b;c" and
    // read back unchanged.
    out += vb::Replace(value, "\"", "\"\"");
    out += '"';
    return out;
}

}  // namespace

ConnectionString::ConnectionString(std::string_view text) : pairs_(parsedOnce(text)) {}

std::shared_ptr<const ConnectionString::Pairs> ConnectionString::parsedOnce(std::string_view text) {
    // Never destroyed: objects destroyed at exit may still open connections.
    static auto& mutex = *new std::mutex;
    static auto& parsed = *new std::unordered_map<std::string, std::shared_ptr<const Pairs>>;
    constexpr std::size_t kMostKept = 256;  // past it a text is parsed each time
    const std::string key(text);
    {
        // The lock is not held while parsing, so two threads may parse the same new text at once.
        // The first result is stored, and the other thread returns its own equal list.
        std::lock_guard lock(mutex);
        if (const auto it = parsed.find(key); it != parsed.end()) return it->second;
    }
    auto pairs = std::make_shared<Pairs>();
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t eq = text.find('=', i);
        const std::size_t semi = text.find(';', i);
        // A ";" before the next "=" closes a segment without a name, which is accepted only if
        // blank, as in "a=1; ;b=2".
        if (semi != std::string_view::npos && (eq == std::string_view::npos || semi < eq)) {
            if (!trim(text.substr(i, semi - i)).empty()) malformed();
            i = semi + 1;
            continue;
        }
        if (eq == std::string_view::npos) {
            if (!trim(text.substr(i)).empty()) malformed();
            break;
        }
        // The name ends at the first "=", and later ones belong to the value: "a=b=c" gives the
        // name a and the value b=c.
        std::string name = trim(text.substr(i, eq - i));
        if (name.empty()) malformed();
        i = eq + 1;
        std::string value = readValue(text, i);
        if (i < text.size()) ++i;  // the ";"
        pairs->emplace_back(std::move(name), std::move(value));
    }
    std::lock_guard lock(mutex);
    // Malformed text has raised before this point and is never stored. When the table is full,
    // earlier entries stay and new texts are not added.
    if (parsed.size() < kMostKept) parsed.try_emplace(key, pairs);
    return pairs;
}

const ConnectionString::Pairs& ConnectionString::pairs() const {
    // Stands in when no list is attached, so lookups on such an object find nothing.
    static const Pairs none;
    return pairs_ ? *pairs_ : none;
}

std::optional<std::string> ConnectionString::find(std::initializer_list<std::string_view> keys) const {
    // Searches from the end, so the last matching pair wins whatever the order of keys: in
    // "PWD=a;Password=b", asking for both names gives b.
    for (auto it = pairs().rbegin(); it != pairs().rend(); ++it)
        for (const auto key : keys)
            if (vb::EqualsText(it->first, key)) return it->second;
    return std::nullopt;
}

std::string ConnectionString::get(std::initializer_list<std::string_view> keys, std::string fallback) const {
    auto value = find(keys);
    // The fallback is for an absent key only; a key present with an empty value yields the empty
    // string.
    return value ? *value : std::move(fallback);
}

std::string ConnectionString::provider() const {
    const std::string name = get({"Provider"});
    // Covers both a missing Provider and an empty one, as in "Provider=;".
    return name.empty() ? "SQLite" : name;
}

bool ConnectionString::isSecretKey(std::string_view key) {
    return vb::EqualsText(key, "Password") || vb::EqualsText(key, "PWD");
}

std::string ConnectionString::formatPair(const std::string& key, const std::string& value) {
    return key + "=" + quoted(value) + ";";
}

// The text is normalised, not copied: each pair ends in ";" and quotes appear only where needed.
// mask matters only when keepSecrets is true.
std::string ConnectionString::rebuild(bool keepSecrets, bool mask) const {
    std::string out;
    for (const auto& [key, value] : pairs()) {
        const bool secret = isSecretKey(key);
        if (secret && !keepSecrets) continue;
        out += secret && mask ? key + "=***;" : formatPair(key, value);
    }
    return out;
}

std::string ConnectionString::redacted() const { return rebuild(true, true); }

std::string ConnectionString::withoutSecrets() const { return rebuild(false, false); }

std::string ConnectionString::scrub(std::string message) const {
    for (const auto& [key, value] : pairs()) {
        // An empty value must be skipped, since an empty search string matches at every position
        // and the loop would keep inserting masks.
        if (!isSecretKey(key) || value.empty()) continue;
        // The search resumes after the three characters just written. Otherwise a password such as
        // "*" would be found in its own mask again and again.
        for (std::size_t at = message.find(value); at != std::string::npos; at = message.find(value, at + 3))
            message.replace(at, value.size(), "***");
    }
    return message;
}

}  // namespace kx::ado
