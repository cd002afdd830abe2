// The installation's named data sources, "datasources.ini" in the installation root, one section per
// name with the data source's connection string:
//     [Dispatcher]
//     ConnectionString=Provider=SQLite;Data Source=...
// Connection strings may hold database passwords, so a new list is written readable by its owner only.
#pragma once
#include <filesystem>
#include <string>

namespace kx::dsnlocator {

class DataSourceList {
public:
    static std::filesystem::path file();
    // Read afresh on every call; "" for a name the list does not hold.
    static std::string connectionString(const std::string& name);
    // Names the data source unless the list names it already; returns whether it wrote.
    static bool addUnlessSet(const std::string& name, const std::string& connectionString);
};

}  // namespace kx::dsnlocator
