#include "Outside/Setup/InitialConfiguration.h"

#include <optional>

#include "Database/CardCipher.h"
#include "Database/DbCommand.h"
#include "Outside/DsnLocator/DataSourceList.h"
#include "Outside/KxSecurity/TenantList.h"
#include "Outside/Setup/WebImages.h"
#include "Platform/com/AsciiText.h"
#include "Platform/win/Files.h"
#include "Platform/win/InstallRoot.h"
#include "Platform/win/ProfileFile.h"
#include "Platform/win/Registry.h"

namespace kx::setup {
namespace {

constexpr const char* kIniFile = "KxINFO03.INI";
constexpr const char* kSection = "DataSource";
constexpr const char* kDefaultKey = "ORDAVIA";
constexpr const char* kCardSection = "PaymentCards";
constexpr const char* kCardKey = "Key";

namespace fs = std::filesystem;

// The dispatcher's database the order-response intake looks references up in: the installation's own.
constexpr const char* kDispatcherKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Velmora\\Ordavia";
constexpr const char* kDispatcherValue = "DispatcherDataSource";
constexpr const char* kDispatcherName = "Dispatcher";

// The process that names the data source also points the registry at it, unless it points elsewhere.
bool writeDispatcherDataSource() {
    if (!dsnlocator::DataSourceList::addUnlessSet(kDispatcherName, InitialConfiguration::embeddedDatabase()))
        return false;
    win::Registry registry;
    if (!registry.read(kDispatcherKey, kDispatcherValue))
        registry.write(kDispatcherKey, kDispatcherValue, win::RegValue::string(kDispatcherName));
    return true;
}

std::string outcome(const std::string& setting, bool written) { return setting + (written ? ": written" : ": kept"); }

bool writeDefaultDataSource() {
    return win::ProfileFile(kIniFile).writeUnlessSet(kSection, kDefaultKey,
                                                     {{kDefaultKey, InitialConfiguration::embeddedDatabase()}});
}

// An older installation kept the card key in KxINFO03.INI, where a member reading a named INI key could
// hand it out. It moves, value unchanged, to the key folder the cipher reads; a different key already
// there stays the one in use, and the moved one is kept beside it, so no key that sealed a card is lost;
// the line then says that the cards it sealed stay closed until one key is chosen, and where to read how.
std::optional<std::string> moveCardKey() {
    win::ProfileFile ini(kIniFile);
    const std::string key = ini.getString(kCardSection, kCardKey, "", 4096);
    if (key.empty()) return std::nullopt;
    fs::path target = db::CardCipher::keyFile();
    const auto present = win::Files::readText(target);
    const auto lines = win::Files::splitLines(present.value_or(""));
    const bool same = !lines.empty() && ascii::trimBlanks(lines.front()) == key;
    const bool setAside = present && !same;
    if (setAside) target += ".from-ini";
    if (!same) win::Files::replaceText(target, key + "\n");
    ini.writeString(kCardSection, kCardKey, std::nullopt);
    if (ini.keyNames(kCardSection).empty()) ini.deleteSection(kCardSection);
    const std::string moved =
        std::string(kIniFile) + " [" + kCardSection + "] " + kCardKey + ": moved to " + target.string();
    if (!setAside) return moved;
    // Two keys, and only one in use: the cards the other sealed read as unreadable until someone chooses.
    return moved + "; it differs from the key in use, " + db::CardCipher::keyFile().string() +
           ", so cards sealed under it will not open until one key is chosen: see \"The card key set aside\" in "
           "README.md";
}

}  // namespace

std::string InitialConfiguration::embeddedDatabase() { return db::installationConnectionString(); }

std::vector<std::string> InitialConfiguration::write() {
    win::InstallRoot::initialize();
    const bool dataSource = writeDefaultDataSource();
    const bool tenant =
        security::TenantList::addTenant(kDemonstrationTenant, "Demonstration tenant", embeddedDatabase());
    const bool dispatcher = writeDispatcherDataSource();
    const bool pictures = WebImages::write();
    const auto cardKey = moveCardKey();
    std::vector<std::string> lines{
        outcome(std::string(kIniFile) + " [" + kSection + "] " + kDefaultKey, dataSource),
        outcome(security::TenantList::file().string() + " tenant " + std::to_string(kDemonstrationTenant), tenant),
        outcome(dsnlocator::DataSourceList::file().string() + " [" + kDispatcherName + "]", dispatcher),
        outcome(WebImages::folder().string() + " (the web pages' pictures)", pictures)};
    if (cardKey) lines.push_back(*cardKey);
    return lines;
}

}  // namespace kx::setup
