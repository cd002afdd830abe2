// UtilityDataSource of the product's older utility component, outside this system: the connection
// string of an application's database, from the host's "KxINFO03.INI" (section "DataSource", key the
// application's name in any case). The ERP library opens its connections on it.
#pragma once
#include <string>

namespace kx::olderutility {

class UtilityDataSource {
public:
    // Raises vbObjectError + 1 when the file holds no connection string for the application.
    std::string GetConnString(const std::string& application) const;
};

}  // namespace kx::olderutility
