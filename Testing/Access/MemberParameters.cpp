/*
 * Scans the class reference line by line, remembering the latest ProgID heading, and turns each
 * declaration under it into a list of parameters keyed by ProgID and member.
 */
#include "Testing/Access/MemberParameters.h"

#include <regex>
#include <sstream>

#include "Tools/classref/SourceIndex.h"

namespace kx::access {
namespace {

// "Optional ByRef p_Name As Long" -> its parts.
MemberParameter parameterOf(std::string text) {
    MemberParameter p;
    text = classref::trim(text);
    // Each word is tried once in this order, so "Optional ByRef p_Name As Long" loses both
    // prefixes. Without a written ByRef, byRef stays false.
    for (const char* word : {"Optional ", "ByRef ", "ByVal ", "ParamArray "}) {
        if (!text.starts_with(word)) continue;
        if (std::string(word) == "Optional ") p.optional = true;
        if (std::string(word) == "ParamArray ") p.paramArray = true;
        if (std::string(word) == "ByRef ") p.byRef = true;
        text = text.substr(std::string(word).size());
    }
    const std::size_t as = text.find(" As ");
    // With no " As " the whole text is the name and the type stays empty.
    p.name = text.substr(0, as);
    if (p.name.ends_with("()")) p.name.resize(p.name.size() - 2);
    if (as != std::string::npos) p.type = classref::trim(std::string_view(text).substr(as + 4));
    return p;
}

}  // namespace

std::map<std::string, std::vector<MemberParameter>> memberParameters(const std::string& classReference) {
    // The greedy group runs to the last bracket, so an array's "()" stays inside the list.
    // Property Let and Set lines do not match.
    static const std::regex line(R"re(^(?:Function|Sub|Property Get) (\w+)(?:\((.*)\))?(?: As \w+)?$)re");
    std::map<std::string, std::vector<MemberParameter>> out;
    std::istringstream in(classReference);
    std::string text, progId;
    while (std::getline(in, text)) {
        if (text.starts_with("### ")) {
            progId = classref::trim(std::string_view(text).substr(4));
            continue;
        }
        std::smatch m;
        if (progId.empty() || !std::regex_match(text, m, line)) continue;
        const std::string key = progId + "." + m[1].str();
        if (out.contains(key)) continue;
        // The entry is made before the list is read, so a member without parameters is still
        // found.
        auto& parameters = out[key];
        std::istringstream list(m[2].str());
        for (std::string part; std::getline(list, part, ',');)
            if (!classref::trim(part).empty()) parameters.push_back(parameterOf(part));
    }
    return out;
}

}  // namespace kx::access
