/*
 * Keeps this computer's dispatcher identity in an ini file and uses it as the first argument of
 * the procedures that list, add and remove its tenants. The database members work inside the
 * frame's run: they fetch the host connection string, read the identity, then call one procedure,
 * and a failure reported by the data access object is raised again so that run can record it. Only
 * the listing creates an identity when none is stored, so a new computer has to list before it can
 * save or remove. Service control shares none of this and goes straight to InstallUtility.
 */
#include "Server/ConfigDispatch/ConfigEBODispatch.h"

#include <filesystem>

#include "Outside/KxSecurity/KxSecurity03.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/VbString.h"
#include "Platform/win/Guid.h"
#include "Platform/win/ProfileFile.h"
#include "Server/ConfigDispatch/InstallUtility.h"

namespace kx::configdispatch {
namespace {

constexpr const char* kIdentityFile = "Dispatch03.ini";
constexpr const char* kIdentityKey = "DispatchID";
constexpr const char* kDispatchService = "KxDISPATCH";
// The room given to getString when the identity is read back.
constexpr std::int32_t kIniRoom = 255;
// vbObjectError is -2147221504, so callers see -2147221337 as the error number.
constexpr std::int32_t kNothingToList = vbObjectError + 167;

// The text before its first zero character.
std::string trimAtNul(const std::string& text) { return text.substr(0, text.find('\0')); }

}  // namespace

ConfigEBODispatch::ConfigEBODispatch() : ClassFrame({"ConfigEBODispatch", "ConfigDispatch"}) {}

std::shared_ptr<ado::Recordset> ConfigEBODispatch::GetAssigmentEBO() {
    return run("GetAssigmentEBO", [&] {
        auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
        // Fetched before the identity is touched: if the security component fails, no new id has
        // been written to the ini file.
        const std::string host = getHostConnString();
        std::string id = ReadDispatchID();
        // AssignDispatchID gives an empty string when the id could not be stored, and the
        // procedure is then called with that empty id.
        if (id.empty()) id = AssignDispatchID();
        data->setConnString(host);
        auto rows = data->SqlExecSpRs("DispatchEBO_Lst_Assign", {{Variant(id)}});
        if (!data->Success()) utility::raiseFailureOf(*data);
        // An empty result is raised as an error, not returned as an empty recordset. The caller
        // gets a null reference, and the message is in Error().
        if (data->NoRows())
            raiseError(kNothingToList, "ConfigEBODispatch::GetAssigmentEBO",
                       "Get Assignment Configuration successful. But there is no EBO to be listed. All of them are "
                       "assigned to other Dispatchers.");
        return rows;
    });
}

bool ConfigEBODispatch::SaveAssigmentEBO(const std::string& lstEBO) {
    return changeAssignment("SaveAssigmentEBO", "DispatchEBO_Ins", lstEBO);
}

bool ConfigEBODispatch::RemoveAssigmentEBO(const std::string& lstEBO) {
    return changeAssignment("RemoveAssigmentEBO", "DispatchEBO_del", lstEBO);
}

// No identity is assigned here: without one the procedure refuses the empty id it is sent.
bool ConfigEBODispatch::changeAssignment(const char* member, const char* procedure, const std::string& lstEBO) {
    return run(member, [&] {
        const auto data = create<IMDataAccess>("KxUtility03.MDataAccess");
        const std::string host = getHostConnString();
        const std::string id = ReadDispatchID();
        utility::openConnection(*data, host);
        // Committed only after the procedure succeeded; a failure rolls back on the way out.
        return utility::inTransaction(*data, [&] {
            const bool result = data->SqlExecSp(procedure, {{Variant(id), Variant(lstEBO)}});
            // The failure has to leave the lambda as an exception, because that is the way out on
            // which the transaction is rolled back.
            if (!data->Success()) utility::raiseFailureOf(*data);
            return result;
        });
    });
}

std::string ConfigEBODispatch::CreateGUID() {
    try {
        // A failure gives an empty string instead of an error, and AssignDispatchID tests for
        // exactly that.
        return win::Guid::create();
    } catch (...) {
        return "";
    }
}

// Only a file of the Windows directory: a caller's path could otherwise write any file the service
// account may write.
bool ConfigEBODispatch::WriteIniFile(const std::string& strIniFile, const std::string& strSection,
                                     const std::string& strKey, const std::string& strValue) {
    try {
        // A name must equal its own last path component: "sub/a.ini" has the filename "a.ini" and
        // is refused. The backslash needs its own test because a POSIX path does not split there,
        // and "." and ".." need theirs because each is its own filename.
        if (strIniFile.empty() || std::filesystem::path(strIniFile).filename() != strIniFile ||
            strIniFile.find('\\') != std::string::npos || strIniFile == "." || strIniFile == "..")
            return false;
        win::ProfileFile(strIniFile).writeString(strSection, strKey, strValue);
        return true;
    } catch (...) {
        return false;
    }
}

// Makes a new id without looking for a stored one, so GetAssigmentEBO calls it only after
// ReadDispatchID came back empty. The GUID is returned only once it is written; otherwise the
// caller would register tenants under an id that the next read could not find.
std::string ConfigEBODispatch::AssignDispatchID() {
    const std::string guid = CreateGUID();
    if (guid.empty() || !WriteIniFile(kIdentityFile, kIdentityKey, kIdentityKey, guid)) return "";
    return guid;
}

std::string ConfigEBODispatch::ReadDispatchID() {
    const std::string value = win::ProfileFile(kIdentityFile).getString(kIdentityKey, kIdentityKey, "", kIniRoom);
    // The cut at the zero character comes first, so that blanks standing before it become trailing
    // blanks and RTrim can remove them. A missing entry gives the empty default, which means "no
    // identity".
    return vb::RTrim(trimAtNul(value));
}

std::string ConfigEBODispatch::getHostConnString() {
    return queryInterface<ISecurityService>(createObject("KxSecurity03.SecurityService"))->GetHostConnectionString();
}

// The service is always the dispatch service: the name given is accepted and not used.
std::int32_t ConfigEBODispatch::StartDispService(const std::string&) {
    return controlService("StartDispService", "StartNTService");
}

std::int32_t ConfigEBODispatch::StopDispService(const std::string&) {
    return controlService("StopDispService", "StopNTService");
}

std::int32_t ConfigEBODispatch::controlService(const char* member, const char* function) {
    // The utility's own result is passed through. When the call raises, as with a missing library,
    // the result is -1 and the error stays readable in Error().
    return run<Outcome::Untouched>(
        member, [&] { return InstallUtility::call(function, kDispatchService); }, -1);
}

const DispatchTable& ConfigEBODispatch::dispatchTable() const {
    // Built once and shared by all instances. Callers that bind by name use these strings, so
    // their spelling, "Assigment" included, is part of the interface.
    static const DispatchTable table = Dispatch<ConfigEBODispatch>()
                                           .extends(frameMembers())
                                           .method("GetAssigmentEBO", &ConfigEBODispatch::GetAssigmentEBO)
                                           .method("SaveAssigmentEBO", &ConfigEBODispatch::SaveAssigmentEBO)
                                           .method("RemoveAssigmentEBO", &ConfigEBODispatch::RemoveAssigmentEBO)
                                           .method("CreateGUID", &ConfigEBODispatch::CreateGUID)
                                           .method("WriteIniFile", &ConfigEBODispatch::WriteIniFile)
                                           .method("AssignDispatchID", &ConfigEBODispatch::AssignDispatchID)
                                           .method("getHostConnString", &ConfigEBODispatch::getHostConnString)
                                           .method("StartDispService", &ConfigEBODispatch::StartDispService)
                                           .method("StopDispService", &ConfigEBODispatch::StopDispService)
                                           .build();
    return table;
}

KX_REGISTER_CLASS("ConfigDispatch.ConfigEBODispatch", ConfigEBODispatch);

}  // namespace kx::configdispatch
