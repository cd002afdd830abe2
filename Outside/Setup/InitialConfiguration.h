// The configuration a new installation needs to run with no editing: "KxINFO03.INI" in the Windows
// directory with the default data source (key "ORDAVIA" of section "DataSource": the embedded
// database <root>/data/ordavia.db), and a demonstration tenant (id 1) on the same database in the
// host's tenant list, and the pictures of the web folder's pages (WebImages). Values and files already
// present are left as they are, so running it again, or on an installation configured by hand, changes
// nothing. A card key an older installation kept in KxINFO03.INI ([PaymentCards] Key) moves to the key
// folder (db::CardCipher::keyFile), where no member that reads a named file reaches it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kx::setup {

class InitialConfiguration {
public:
    static constexpr std::int32_t kDemonstrationTenant = 1;

    // The embedded database's connection string for the current installation root.
    static std::string embeddedDatabase();
    // Writes what is missing; returns one line per setting saying whether it was written or kept, and a
    // line for a card key moved (the lines name settings and files, never a connection string or key).
    static std::vector<std::string> write();
};

}  // namespace kx::setup
