// Payment card data at rest: card numbers and authorisation codes are stored sealed with AES-256-GCM
// under the installation's card key (keys/cards.key in the installation root: 64 hexadecimal digits on
// one line, owner-only), bound to their row and column, so a sealed value copied to another row does not
// open. The key lives only in that file, never in the database, the code or a settings file a member
// reads by name: the key folder is closed to every reader that takes a path (InstallRoot::holdsKeys).
// Lists show the last four characters.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace kx::db {

class CardCipher {
public:
    // The text to store for `clear` in (row, column); raises when the key is missing or malformed.
    static std::string seal(std::string_view clear, std::string_view binding);
    // The clear text of a stored value; raises the card-data error when the key is missing or wrong or
    // the value was changed. An empty stored value opens as the empty text.
    static std::string open(std::string_view sealed, std::string_view binding);
    // What lists show: the last four characters after four asterisks; empty for the empty text.
    static std::string masked(std::string_view lastFour);
    // The last four characters kept in the clear for lists.
    static std::string lastFour(std::string_view clear);
    // The binding of a value: its row and column ("PaymentMethod:12:CreditNum").
    static std::string binding(std::string_view table, std::int64_t id, std::string_view column);

    // The key's file: <root>/keys/cards.key. `kx init` moves a key an older installation kept in
    // KxINFO03.INI ([PaymentCards] Key) there.
    static std::filesystem::path keyFile();

    static constexpr const char* kUnreadable =
        "Payment card data cannot be read: the card key (keys/cards.key in the installation root) is missing or "
        "wrong.";
};

}  // namespace kx::db
