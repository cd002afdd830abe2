/*
 * Takes the folder out of a setup command line by skipping the program, then stripping quotes and
 * leading blanks from the rest and cutting it at the last separator.
 */
#include "Server/kxinstutil/InstallDirectory.h"

#include <algorithm>

namespace kx::instutil {

std::string GetInstallDirectory(const std::string& commandLine) {
    std::size_t rest = 0;
    const std::size_t start = commandLine.find_first_not_of(' ');
    if (start == std::string::npos) return "";
    if (commandLine[start] == '"') {
        const std::size_t close = commandLine.find('"', start + 1);
        if (close == std::string::npos) return "";
        rest = close + 1;
    } else {
        rest = commandLine.find(' ', start);
        if (rest == std::string::npos) return "";
    }
    std::string path = commandLine.substr(rest);
    // For "C:\s.exe" "D:\x y\f.inf" the rest becomes D:\x y\f.inf and the result D:\x y; a rest of
    // blanks only is erased whole and gives an empty result.
    path.erase(std::remove(path.begin(), path.end(), '"'), path.end());
    path.erase(0, path.find_first_not_of(' '));
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

}  // namespace kx::instutil
