// The class reference: every class a caller can create by ProgID, with its members as its dispatch
// table has them and their arguments as the C++ declarations behind the table give them (names, types,
// Optional and ByRef marks, results), written as Markdown to docs/classes.md. The test
// ClassReferenceIsCurrent compares the file with what the tables and sources say now, so a class added
// or changed without regenerating the file fails the tests.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "Platform/com/Dispatch.h"
#include "Tools/classref/SourceIndex.h"

namespace kx::classref {

class ClassReference {
public:
    explicit ClassReference(const SourceIndex& sources) : sources_(sources) {}

    // The whole reference: every registered ProgID, by component.
    std::string write() const;
    // A member's declarations, one line each, in Visual Basic's form
    // ("Function GetData(p_Session As IKxSession, Optional p_CustomData As Variant) As Boolean").
    // file: the .cpp that registers the class; className: its C++ name.
    std::vector<std::string> declarations(const std::string& file, const std::string& className,
                                          const std::string& member, const DispatchTable::Member& thunks) const;

    // The type a caller knows for a C++ parameter or result type: "const std::string&" -> "String".
    static std::string callerType(std::string_view cppType);

private:
    std::string line(const char* kind, const std::string& file, const std::string& className,
                     const std::string& member) const;

    const SourceIndex& sources_;
};

}  // namespace kx::classref
