// The database kind "Cat_DbmsType" answers, replaced for a test's scope, so the catalogue writes its
// SQL Server or Oracle texts on the test database.
#pragma once
#include <memory>
#include <string>

#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"

namespace kx::test {

class ScopedDbmsType {
public:
    explicit ScopedDbmsType(std::string kind) : previous_(ado::ProcedureCatalog::instance().find("Cat_DbmsType")) {
        ado::ProcedureCatalog::instance().add(
            {"Cat_DbmsType", [kind](ado::ProcedureCall& call) { call.setOutput(0, Variant(kind)); }});
    }
    ~ScopedDbmsType() { ado::ProcedureCatalog::instance().add(*previous_); }

private:
    std::shared_ptr<const ado::ProcedureInfo> previous_;
};

}  // namespace kx::test
