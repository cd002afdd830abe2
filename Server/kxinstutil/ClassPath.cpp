/*
 * Merges new entries into a semicolon-separated class path and stores it in two forms.
 * SetClassPath reads the registry value and passes it with the list file's lines to
 * withProductArchives. The merged text goes back to the registry first, then to the launcher's
 * file.
 */
#include "Server/kxinstutil/ClassPath.h"

#include <algorithm>
#include <fstream>

#include "Platform/win/Files.h"
#include "Platform/win/InstallRoot.h"
#include "Platform/win/Registry.h"

namespace kx::instutil {
namespace {

constexpr const char* kJavaKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Java VM";
constexpr const char* kArchives[] = {"kxadmin03.jar", "kxcomwrapper03.jar", "KxOrdavia.jar"};

// Empty entries are kept: "a;" gives "a" and "", and an empty value gives one empty entry.
std::vector<std::string> entriesOf(const std::string& value) {
    std::vector<std::string> entries;
    std::size_t from = 0;
    while (from <= value.size()) {
        const std::size_t end = std::min(value.find(';', from), value.size());
        entries.push_back(value.substr(from, end - from));
        from = end + 1;
    }
    return entries;
}

std::string trimSemicolons(const std::string& text) {
    const std::size_t first = text.find_first_not_of(';');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(';') - first + 1);
}

std::vector<std::string> linesOf(const std::string& file) {
    std::vector<std::string> lines;
    std::ifstream in(file, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        // Without this, a line from a CRLF file would keep its "\r" and never match an entry of
        // the old value.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

std::string withProductArchives(const std::string& oldValue, const std::vector<std::string>& lines,
                                const std::string& archiveDir) {
    const std::vector<std::string> old = entriesOf(oldValue);
    const auto held = [&](const std::string& entry) { return std::find(old.begin(), old.end(), entry) != old.end(); };
    std::string added;
    for (const std::string& line : lines)
        if (!line.empty() && !held(line)) added += line + ";";
    added = trimSemicolons(added);
    // Each archive goes in front of the previous one, so they end up in reverse of kArchives: with
    // folder "d" and line "x", an old value "a" becomes
    // "a;d;d/KxOrdavia.jar;d/kxcomwrapper03.jar;d/kxadmin03.jar;x".
    for (const char* archive : kArchives) {
        const std::string entry = archiveDir + "/" + archive;
        if (!held(entry)) added = entry + ";" + added;
    }
    if (!held(archiveDir)) added = archiveDir + ";" + added;
    // The outer trim drops the joining ";" when nothing was added or the old value held only
    // semicolons.
    return trimSemicolons(trimSemicolons(oldValue) + ";" + added);
}

std::filesystem::path classPathFile() { return win::InstallRoot::path() / "classpath"; }

void SetClassPath(win::Registry& registry, const std::string& listFile, const std::string& archiveDir) {
    const auto old = registry.read(kJavaKey, "Classpath");
    if (!old || old->text.empty()) return;
    const std::string value = withProductArchives(old->text, linesOf(listFile), archiveDir);
    registry.write(kJavaKey, "Classpath", win::RegValue::string(value));
    // The launcher's form: the same entries joined by ":", the separator of a Java class path here.
    std::string launcher;
    // Semicolons doubled inside the old value survive the merge, so empty entries are skipped
    // here: "a;;b" becomes "a:b".
    for (const std::string& entry : entriesOf(value))
        if (!entry.empty()) launcher += (launcher.empty() ? "" : ":") + entry;
    win::Files::replaceText(classPathFile(), launcher + "\n");
}

}  // namespace kx::instutil
