// The parameters of every member as the class reference (docs/classes.md) writes them: their names, which
// the compiled dispatch tables do not keep, and their types in Visual Basic's notation. The rule-kind tables
// choose each argument's value by its name ("p_ReqID" gets the requisition the call is about).
#pragma once
#include <map>
#include <string>
#include <vector>

namespace kx::access {

struct MemberParameter {
    std::string name;  // "p_ReqID"
    std::string type;  // "Long", "IKxSession", "Recordset"
    bool optional = false;
    bool byRef = false;
    bool paramArray = false;
};

// "ProgID.Member" -> its parameters, from the member's Function, Sub or Property Get line (the first).
std::map<std::string, std::vector<MemberParameter>> memberParameters(const std::string& classReference);

}  // namespace kx::access
