#include "Outside/KxSecurity/TenantList.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <system_error>

#include "Platform/com/ComError.h"
#include "Platform/win/FileDescriptor.h"
#include "Platform/win/Files.h"
#include "Platform/win/InstallRoot.h"
#include "Platform/win/ProfileFile.h"

namespace kx::security {
namespace {

constexpr const char* kSource = "KxSecurity03.SecurityService";
constexpr const char* kConnectionKey = "ConnectionString";
// Room for any connection string: the reader's buffer, not a limit of the format.
constexpr std::int32_t kValueRoom = 32767;
constexpr std::string_view kHeader =
    "; The tenants this host serves: one section per tenant id, with the tenant's name and the\n"
    "; connection string of its database. Readable by its owner only: it may hold passwords.\n";

constexpr const char* kHostSection = "Host";

std::string sectionOf(std::int32_t eboId) { return std::to_string(eboId); }

// Creates the file with owner-only access unless it exists; an existing file keeps its mode, and
// the profile writer keeps the mode of the file it replaces.
void createPrivately(const std::filesystem::path& path) {
    const win::FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!fd.valid() && errno == EEXIST) return;
    if (!fd.valid()) win::Files::raiseAccessError(kSource, "create", path, {errno, std::generic_category()});
    if (::write(fd.get(), kHeader.data(), kHeader.size()) != static_cast<ssize_t>(kHeader.size()))
        win::Files::raiseAccessError(kSource, "write", path, {errno, std::generic_category()});
}

}  // namespace

std::filesystem::path TenantList::file() { return win::InstallRoot::path() / "tenants.ini"; }

std::string TenantList::connectionString(std::int32_t eboId) {
    const std::string value =
        win::ProfileFile(file().string()).getString(sectionOf(eboId), kConnectionKey, "", kValueRoom);
    if (value.empty())
        raiseError(vbErrInvalidCall, kSource,
                   "Invalid procedure call or argument: tenant " + std::to_string(eboId) +
                       " has no connection string in the host's tenant list " + file().string());
    return value;
}

std::string TenantList::hostConnectionString() {
    const std::string listed =
        win::ProfileFile(file().string()).getString(kHostSection, kConnectionKey, "", kValueRoom);
    if (!listed.empty()) return listed;
    const std::string installed = win::ProfileFile("KxINFO03.INI").getString("DataSource", "ORDAVIA", "", kValueRoom);
    if (installed.empty())
        raiseError(vbErrInvalidCall, kSource,
                   "Invalid procedure call or argument: no host database: neither [Host] of the host's tenant list " +
                       file().string() + " nor the installation's default data source names one");
    return installed;
}

bool TenantList::addTenant(std::int32_t eboId, const std::string& name, const std::string& connectionString) {
    const auto path = file();
    createPrivately(path);
    return win::ProfileFile(path.string())
        .writeUnlessSet(sectionOf(eboId), kConnectionKey, {{"Name", name}, {kConnectionKey, connectionString}});
}

}  // namespace kx::security
