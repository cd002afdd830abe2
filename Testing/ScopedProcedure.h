// A registered procedure replaced for one scope (a failing one, one that answers otherwise, or one
// that runs the original and then fails), and the original put back at the end of the scope.
#pragma once
#include <memory>
#include <string>

#include "Platform/ado/ProcedureCatalog.h"

namespace kx::test {

class ScopedProcedure {
public:
    ScopedProcedure(const std::string& name, ado::ProcedureInfo::Body body)
        : original_(ado::ProcedureCatalog::instance().find(name)) {
        ado::ProcedureCatalog::instance().add(ado::ProcedureInfo(name, std::move(body), original_->parameters,
                                                                 original_->description, original_->access));
    }
    ~ScopedProcedure() { ado::ProcedureCatalog::instance().add(*original_); }
    ScopedProcedure(const ScopedProcedure&) = delete;
    ScopedProcedure& operator=(const ScopedProcedure&) = delete;

private:
    std::shared_ptr<const ado::ProcedureInfo> original_;
};

}  // namespace kx::test
