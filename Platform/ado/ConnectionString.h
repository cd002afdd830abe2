// An ADO connection string: "key=value;" pairs, keys compared without regard to case, values optionally
// quoted with " or ' (a doubled quote stands for itself). Knows which keys are secret, so that no
// printed form, log line or error text ever carries a password.
#pragma once
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kx::ado {

class ConnectionString {
public:
    ConnectionString() = default;
    // Raises the provider error for a malformed string (a pair without "=", an unclosed quote).
    explicit ConnectionString(std::string_view text);

    // The value of the first of the given keys (aliases) that is present; later pairs override earlier ones.
    std::optional<std::string> find(std::initializer_list<std::string_view> keys) const;
    std::string get(std::initializer_list<std::string_view> keys, std::string fallback = "") const;
    bool empty() const { return pairs().empty(); }

    // "SQLite" when no provider is named: the embedded engine is the default.
    std::string provider() const;

    // The string with every secret value replaced by "***": for messages and listings.
    std::string redacted() const;
    // The string without its secret pairs, as ADO shows an open connection's string unless
    // "Persist Security Info=True" was given.
    std::string withoutSecrets() const;
    // Replaces any secret value that occurs in a message (an engine may echo what it was given).
    std::string scrub(std::string message) const;

    static bool isSecretKey(std::string_view key);
    // "key=value;" with the value quoted when it holds ";", quotes or outer blanks.
    static std::string formatPair(const std::string& key, const std::string& value);

private:
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    // The pairs of a text, parsed once per distinct text: a connection is opened from the same few
    // strings all the time (every executor call opens one).
    static std::shared_ptr<const Pairs> parsedOnce(std::string_view text);
    const Pairs& pairs() const;
    std::string rebuild(bool keepSecrets, bool mask) const;

    std::shared_ptr<const Pairs> pairs_;  // shared by the strings made from the same text
};

}  // namespace kx::ado
