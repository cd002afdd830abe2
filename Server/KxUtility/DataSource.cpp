#include "Server/KxUtility/DataSource.h"

#include <filesystem>
#include <optional>

#include "Platform/ado/ConnectionString.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/VbString.h"
#include "Platform/win/Files.h"
#include "Platform/win/InstallRoot.h"
#include "Platform/win/ProfileFile.h"
#include "Server/KxUtility/DSN.h"

namespace kx::utility {
namespace {

constexpr const char* kIniFile = "KxINFO03.INI";
constexpr const char* kSection = "DataSource";
// The platform reader's buffer: 254 characters and the terminator.
constexpr std::int32_t kReaderRoom = 255;

constexpr std::int16_t kNoFile = 11810;
constexpr std::int16_t kNoValue = 11811;
constexpr std::int16_t kNoDatabaseName = 11812;
constexpr std::int16_t kNoIniFile = 11813;

// The key of section "DataSource" that holds an application's connection string; empty for an
// application that has none.
std::string keyOf(const std::string& application) {
    struct Entry {
        const char* application;
        const char* key;
    };
    static constexpr Entry kKeys[] = {
        {"ORDAVIA", "ORDAVIA"},
        {"KXADMIN", "KxADMIN"},
        {"ZELTRA", "ZELTRA"},
        {"ADMINHOST", "AdminHostConnectionString"},
    };
    for (const Entry& e : kKeys)
        if (vb::EqualsText(application, e.application)) return e.key;
    return "";
}

// The name of the database a connection reaches, in each engine's own form: PostgreSQL's current
// database, SQLite's main database file (its name, without the folder). nullopt when the server
// answers with no row.
std::optional<std::string> databaseNameOf(const std::string& connection) {
    const bool postgres = ado::ConnectionString(connection).provider() == "PostgreSQL";
    const auto names = std::make_shared<ado::Recordset>();
    names->Open(Variant(postgres ? "SELECT current_database() AS DB_NAME"
                                 : "SELECT file AS DB_NAME FROM pragma_database_list WHERE name = 'main'"),
                Variant(connection), ado::adOpenUnspecified, ado::adLockUnspecified, ado::adCmdUnspecified);
    if (ado::holdsNoRow(*names)) return std::nullopt;
    const std::string name = vb::CStr(names->Collect(Variant("DB_NAME")));
    return postgres ? name : std::filesystem::path(name).filename().string();
}

}  // namespace

DataSource::DataSource() : ClassFrame({"DataSource", std::string(kUtilityTitle), ConstructionFailure::Raise}) {}

// An installation root that cannot be made reads as no Windows directory, as the platform call's 0.
std::string DataSource::GetWindowsDir(const Variant&) {
    std::string folder;
    try {
        folder = win::InstallRoot::windowsDirectory().string();
    } catch (const ComError&) {
        return "";
    }
    const std::string trimmed = vb::Trim(folder);
    if (trimmed.ends_with('/') || trimmed.ends_with('\\')) return folder;
    return vb::RTrim(folder) + "/";
}

// A file that cannot be read gives the default, the empty text, as the platform reader does.
std::string DataSource::ReadIniFile(const std::string& strIniFile, const std::string& strSection,
                                    const std::string& strKey, const Variant&) {
    try {
        return vb::RTrim(win::ProfileFile(strIniFile).getString(strSection, strKey, "", kReaderRoom));
    } catch (const ComError&) {
        return "";
    }
}

std::string DataSource::fileInWindowsDir(const std::shared_ptr<IKxSession>& session, const std::string& name,
                                         std::int16_t message, const std::string& defaultText) {
    const std::string folder = GetWindowsDir();
    const auto found = folder.empty() ? std::nullopt : win::Files::findFile(folder, name);
    if (!found) raiseMessage(session, message, defaultText, {{Variant(name)}});
    return found->string();
}

std::string DataSource::GetIniDsn(const std::shared_ptr<IKxSession>& p_Session, const std::string& pstrApplication,
                                  const Variant&) {
    return run<Outcome::Untouched>("GetIniDsn", [&] {
        const std::string file = fileInWindowsDir(p_Session, kIniFile, kNoFile, "Cannot find the file @1");
        const std::string key = keyOf(pstrApplication);
        const std::string value = key.empty() ? "" : ReadIniFile(file, kSection, key);
        if (vb::Trim(value).empty())
            raiseMessage(p_Session, kNoValue, "Cannot find the datasource application value in @1 for @2",
                         {{Variant(kIniFile), Variant(pstrApplication)}});
        return value;
    });
}

std::string DataSource::GetIniInfo(const std::shared_ptr<IKxSession>& p_Session, const std::string& strIniFile,
                                   const std::string& strSection, const std::string& strKey, const Variant&) {
    return runAt<Outcome::Untouched>("DataSource:GetIniInfo", [&] {
        const std::string file =
            fileInWindowsDir(p_Session, strIniFile, kNoIniFile, "Cannot find the initialization file: @1");
        return ReadIniFile(file, strSection, strKey);
    });
}

// The name is appended as a quoted pair when it holds ";" or quotes, so that a database name can
// never add settings of its own to the connection string.
std::string DataSource::GetConnectionString(const std::shared_ptr<IKxSession>& p_Session, const Variant&) {
    return runAt<Outcome::Untouched>("DataSource:GetConnectionString", [&] {
        const std::string connection = DSN::GetDSN(p_Session);
        const auto name = databaseNameOf(connection);
        if (!name) raiseMessage(p_Session, kNoDatabaseName, "Cannot get the DB_NAME from database");
        std::string pair = ado::ConnectionString::formatPair("DATABASE", *name);
        pair.pop_back();  // its closing ";"
        return connection + ";" + pair;
    });
}

const DispatchTable& DataSource::dispatchTable() const {
    static const DispatchTable table =
        Dispatch<DataSource>()
            .extends(frameMembersWithoutSuccess())
            .method("GetConnectionString", &DataSource::GetConnectionString, {Variant::missing()})
            .method("GetIniDsn", &DataSource::GetIniDsn, {Variant::missing()})
            .method("GetIniInfo", &DataSource::GetIniInfo, {Variant::missing()})
            .method("GetWindowsDir", &DataSource::GetWindowsDir, {Variant::missing()})
            .method("ReadIniFile", &DataSource::ReadIniFile, {Variant::missing()})
            .build();
    return table;
}

KX_REGISTER_CLASS("KxUtility03.DataSource", DataSource);

}  // namespace kx::utility
