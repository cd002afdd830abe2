// A direct call of a registered procedure, as `kx db call` or the executor makes one without the writer's class
// around it: its values (procedureValues), and the call through an executor (directCall).
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/com/Variant.h"
#include "Platform/com/VbErrors.h"
#include "Testing/ProductTesting.h"

namespace kx::test {

// Each value given by its parameter's name ("@OrderQty"), every other Empty (sent as NULL; the executors take no
// Null), or False for a flag, as the procedure's declaration says. A name the procedure does not declare fails the
// test.
inline ParamArray procedureValues(const std::string& procedure, const std::map<std::string, Variant>& named) {
    const auto info = ado::ProcedureCatalog::instance().find(procedure);
    ParamArray values;
    if (!info) {
        ADD_FAILURE() << "no procedure " << procedure;
        return values;
    }
    std::size_t found = 0;
    for (const ado::ProcedureParameter& p : info->parameters) {
        const auto given = named.find(p.name);
        if (given != named.end()) ++found;
        values.items.push_back(given != named.end()       ? given->second
                               : p.type == ado::adBoolean ? Variant(false)
                                                          : Variant());
    }
    EXPECT_EQ(found, named.size()) << procedure << " does not declare every value named";
    return values;
}

// Runs a procedure through an executor on the database, as `kx db call` does: "" when it ran, else the message
// number of its refusal and the description ("11311 A negative Order quantity is not allowed.").
inline std::string directCall(const std::string& connectionString, const std::string& procedure,
                              const ParamArray& values) {
    const auto data = make<ICDataAccess>("KxUtility03.CDataAccess");
    data->setConnString(connectionString);
    if (data->SqlExecSp(procedure, values)) return "";
    return std::to_string(data->Error()->Number() - vbObjectError) + " " + data->Error()->Description();
}

}  // namespace kx::test
