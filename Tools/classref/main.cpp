// kx-classref: writes the class reference (docs/classes.md) to standard output, or with --check FILE
// compares FILE with it and says how to bring the file up to date.
#include <fstream>
#include <iostream>
#include <sstream>

#include "Tools/classref/ClassReference.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const kx::classref::SourceIndex sources(KX_SOURCE_DIR);
    const std::string reference = kx::classref::ClassReference(sources).write();
    if (args.empty()) {
        std::cout << reference;
        return 0;
    }
    if (args.size() != 2 || args[0] != "--check") {
        std::cerr << "usage: kx-classref [--check FILE]\n";
        return 2;
    }
    std::ifstream in(args[1]);
    std::ostringstream written;
    written << in.rdbuf();
    if (written.str() == reference) return 0;
    // The first line that differs, so the message says which class changed.
    std::istringstream a(written.str()), b(reference);
    std::string lineA, lineB;
    int number = 1;
    while (std::getline(b, lineB) && std::getline(a, lineA) && lineA == lineB) ++number;
    std::cerr << args[1] << " is not the class reference the dispatch tables give (first difference at line " << number
              << ": \"" << lineB << "\").\nRegenerate it and commit the result:\n"
              << "  ninja -C build kx-classref && build/bin/kx-classref > docs/classes.md\n";
    return 1;
}
