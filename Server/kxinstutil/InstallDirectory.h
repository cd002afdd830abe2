// The installation folder a setup program was started for: its command line is the program's path
// followed by the path of a file in that folder.
#pragma once
#include <string>

namespace kx::instutil {

// The program's path (quoted whole when it holds blanks, else up to the first blank) is passed over;
// the rest, without its quotes, is cut before its last "/" (or "\"). Empty when nothing follows the
// program or the rest holds no separator.
std::string GetInstallDirectory(const std::string& commandLine);

}  // namespace kx::instutil
