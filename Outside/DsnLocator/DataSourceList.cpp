#include "Outside/DsnLocator/DataSourceList.h"

#include "Platform/win/InstallRoot.h"
#include "Platform/win/ProfileFile.h"

namespace kx::dsnlocator {
namespace {

constexpr const char* kConnectionKey = "ConnectionString";
// Room for any connection string: the reader's buffer, not a limit of the format.
constexpr std::int32_t kValueRoom = 32767;

}  // namespace

std::filesystem::path DataSourceList::file() { return win::InstallRoot::path() / "datasources.ini"; }

std::string DataSourceList::connectionString(const std::string& name) {
    if (name.empty()) return "";
    return win::ProfileFile(file().string()).getString(name, kConnectionKey, "", kValueRoom);
}

bool DataSourceList::addUnlessSet(const std::string& name, const std::string& connectionString) {
    return win::ProfileFile(file().string()).writeUnlessSet(name, kConnectionKey, {{kConnectionKey, connectionString}});
}

}  // namespace kx::dsnlocator
