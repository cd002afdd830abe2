// The Java class path the product's archives are added to. There is no Java VM here: the value stays
// where the setup program keeps it, "Classpath" of "SOFTWARE\Microsoft\Java VM" in the registry store.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace kx::win {
class Registry;
}

namespace kx::instutil {

// The class path with the archive folder, the product's three archives in it and the lines given,
// each added in front of the lines (folder first) unless the old value holds it as an entry of its
// own. Entries are compared whole, so "a.jar" is missing from "ba.jar"; empty lines add nothing.
std::string withProductArchives(const std::string& oldValue, const std::vector<std::string>& lines,
                                const std::string& archiveDir);

// Adds the lines of the list file and the product's archives in archiveDir to the stored class path,
// and writes the result for a Java launcher to classPathFile(). A missing or empty class path is left
// alone; a list file that cannot be read adds no lines.
// <root>/classpath: one line, the class path's entries joined by ":".
std::filesystem::path classPathFile();

void SetClassPath(win::Registry& registry, const std::string& listFile, const std::string& archiveDir);

}  // namespace kx::instutil
