/*
 * Looks up an application's connection string in the INI file and raises an error rather than
 * return an empty one.
 */
#include "Outside/OlderUtility/UtilityDataSource.h"

#include "Platform/com/ComError.h"
#include "Platform/win/ProfileFile.h"

namespace kx::olderutility {

std::string UtilityDataSource::GetConnString(const std::string& application) const {
    const std::string value = win::ProfileFile("KxINFO03.INI").getString("DataSource", application, "", 4096);
    // The default is empty, so a missing key and a key with no value end in the same error.
    if (value.empty())
        raiseError(vbObjectError + 1, "UtilityDataSource.GetConnString",
                   "No connection string for application " + application + " in KxINFO03.INI.");
    return value;
}

}  // namespace kx::olderutility
