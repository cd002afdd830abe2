#include "Outside/Setup/InitialConfiguration.h"

#include "Database/DbCommand.h"
#include "Outside/DsnLocator/DataSourceList.h"
#include "Outside/KxSecurity/TenantList.h"
#include "Outside/Setup/WebImages.h"
#include "Platform/win/InstallRoot.h"
#include "Platform/win/ProfileFile.h"
#include "Platform/win/Registry.h"

namespace kx::setup {
namespace {

constexpr const char* kIniFile = "KxINFO03.INI";
constexpr const char* kSection = "DataSource";
constexpr const char* kDefaultKey = "ORDAVIA";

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

}  // namespace

std::string InitialConfiguration::embeddedDatabase() { return db::installationConnectionString(); }

std::vector<std::string> InitialConfiguration::write() {
    win::InstallRoot::initialize();
    const bool dataSource = writeDefaultDataSource();
    const bool tenant =
        security::TenantList::addTenant(kDemonstrationTenant, "Demonstration tenant", embeddedDatabase());
    const bool dispatcher = writeDispatcherDataSource();
    const bool pictures = WebImages::write();
    return {outcome(std::string(kIniFile) + " [" + kSection + "] " + kDefaultKey, dataSource),
            outcome(security::TenantList::file().string() + " tenant " + std::to_string(kDemonstrationTenant), tenant),
            outcome(dsnlocator::DataSourceList::file().string() + " [" + kDispatcherName + "]", dispatcher),
            outcome(WebImages::folder().string() + " (the web pages' pictures)", pictures)};
}

}  // namespace kx::setup
