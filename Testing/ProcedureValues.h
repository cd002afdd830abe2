// The values of a direct call of a registered procedure, as `kx db call` or the executor makes one without the
// writer's class around it: each value given by its parameter's name ("@OrderQty"), every other Empty (sent as
// NULL; the executors take no Null), or False for a flag, as its declaration says. A name the procedure does not
// declare fails the test.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/com/Variant.h"

namespace kx::test {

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

}  // namespace kx::test
