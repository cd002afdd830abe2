// The host's tenant list: which tenants this host serves and the connection string of each tenant's
// database, in "tenants.ini" in the installation root, one section per tenant id:
//     [1]
//     Name=Demonstration tenant
//     ConnectionString=Provider=SQLite;Data Source=...
// A section [Host] with a ConnectionString names the host database (the tenant table and the
// dispatchers' assignments); without it the host database is the installation's default data source.
// Connection strings may hold database passwords, so the file is created readable by its owner only
// and no text this class raises carries one.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

namespace kx::security {

class TenantList {
public:
    static std::filesystem::path file();

    // Read afresh on every call. Raises 5 when the tenant has no connection string in the list.
    static std::string connectionString(std::int32_t eboId);
    // The host database's connection string: [Host] of the list, else key "ORDAVIA" of section
    // "DataSource" of "KxINFO03.INI". Raises 5 when neither names one.
    static std::string hostConnectionString();
    // Adds the tenant when the list has no connection string for it; returns whether it did. A list
    // that does not exist yet is created with mode 0600 first.
    static bool addTenant(std::int32_t eboId, const std::string& name, const std::string& connectionString);
};

}  // namespace kx::security
