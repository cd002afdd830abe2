// The installation root: $KX_HOME, or ~/.local/share/kx when unset (created on first use). It holds
// the "Windows directory" with the INI files, the registry store, the event logs, the temporary report
// folder, the mail pickup folder and the embedded databases. All of it is private to its owner:
// files 0600, folders 0700.
#pragma once
#include <filesystem>

namespace kx::win {

class InstallRoot {
public:
    static std::filesystem::path path();              // created when missing
    static std::filesystem::path windowsDirectory();  // <root>/windows, GetWindowsDirectory
    // <root>/registry.reg, creating no folder. The object factory reads the store on every creation, so
    // this is the thread's own copy, made again only when KX_HOME changes: good until the thread's next call.
    static const std::filesystem::path& registryFile();
    static std::filesystem::path logDirectory();     // <root>/logs
    static std::filesystem::path dataDirectory();    // <root>/data
    static std::filesystem::path databaseFile();     // <root>/data/ordavia.db, the embedded default database
                                                     // (creates no folder either)
    static std::filesystem::path reportDirectory();  // <root>/reports, temporary report files
    static std::filesystem::path mailDirectory();    // <root>/mail, the mail pickup folder
    // <root>/keys: the installation's secret keys, each read only by the code it belongs to. No reader
    // that takes a path from a caller opens a file there (the profile files, the confined reads, the XML
    // loads ask holdsKeys), so no member that reads a named file can hand a key out.
    static std::filesystem::path keyDirectory();
    // Whether `path`, its links followed, lies in the key folder (a missing file as the path reads).
    static bool holdsKeys(const std::filesystem::path& path);

    // Creates the root and its folders (owner-only, whatever the umask); leaves an existing root and
    // its contents as they are.
    static void initialize();
    // Creates a folder and the missing ones above it, each owner-only whatever the umask (the print
    // folder, the mail pickup and temp folders); returns it.
    static std::filesystem::path privateFolder(const std::filesystem::path& folder);
    // Takes group and other access away from the root and everything in it (links are left alone), for
    // a root created before its files were made owner-only.
    static void restrictAccess();
};

}  // namespace kx::win
