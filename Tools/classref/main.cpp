// kx-classref: writes the class reference (docs/classes.md) to standard output, or with --check FILE
// compares FILE with it and says how to bring the file up to date. Either way a member whose line cannot
// be checked against its C++ declaration is named on standard error and the exit status is 1.
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "Tools/classref/ClassReference.h"

namespace {

const char* const kRegenerate = "  ninja -C build kx-classref && build/bin/kx-classref > docs/classes.md\n";

}  // namespace

int main(int argc, char** argv) {
    using namespace kx::classref;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && (args.size() != 2 || args[0] != "--check")) {
        std::cerr << "usage: kx-classref [--check FILE]\n";
        return 2;
    }
    const SourceIndex sources(KX_SOURCE_DIR);
    ReferenceDatabase database;
    std::map<std::string, std::optional<ReferenceDatabase::Columns>> known;
    auto columnsOf = [&](const std::string& procedure) {
        const auto it = known.find(procedure);
        if (it != known.end()) return it->second;
        return known[procedure] = database.columnsOf(procedure);
    };
    std::vector<ClassReference::Codes> codes;
    for (auto set : codeSets()) {
        // An enumeration's own comment says what its values mean.
        if (set.note.empty() && !set.enumeration.empty()) {
            const std::size_t colon = set.enumeration.rfind(':');
            set.note =
                enumerationComment(sources.text(set.enumeration.substr(0, colon)), set.enumeration.substr(colon + 1));
        }
        codes.push_back({set, valuesOf(set, sources, database)});
    }
    ClassReference reference(sources, columnsOf, std::move(codes));
    const std::string text = reference.write();
    for (const auto& p : reference.problems()) std::cerr << "kx-classref: " << p << "\n";
    if (!reference.problems().empty()) {
        std::cerr << reference.problems().size()
                  << " member(s) differ from their C++ declarations or have none the sources show; the reference "
                     "is not written.\n";
        return 1;
    }
    if (args.empty()) {
        std::cout << text;
        return 0;
    }
    std::ifstream in(args[1]);
    std::ostringstream written;
    written << in.rdbuf();
    if (written.str() == text) return 0;
    // The first line that differs, so the message says which class changed.
    std::istringstream a(written.str()), b(text);
    std::string lineA, lineB;
    int number = 1;
    while (std::getline(b, lineB) && std::getline(a, lineA) && lineA == lineB) ++number;
    std::cerr << args[1] << " is not the class reference the dispatch tables give (first difference at line " << number
              << ": \"" << lineB << "\").\nRegenerate it and commit the result:\n"
              << kRegenerate;
    return 1;
}
