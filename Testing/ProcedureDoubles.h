// Stand-ins for a registered stored procedure while a test scope lives: one replaced by another body
// (a failing procedure, or one that answers otherwise), or one watched (its values recorded, the
// procedure running as before). The catalogue gets the original back when the scope ends.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Platform/ado/ProcedureCall.h"
#include "Platform/ado/ProcedureCatalog.h"

namespace kx::test {

class ReplacedProcedure {
public:
    ReplacedProcedure(const std::string& name, ado::ProcedureInfo::Body body)
        : previous_(ado::ProcedureCatalog::instance().find(name)) {
        ado::ProcedureCatalog::instance().add({name, std::move(body), previous_->parameters, "", previous_->access});
    }
    ~ReplacedProcedure() { ado::ProcedureCatalog::instance().add(*previous_); }
    ReplacedProcedure(const ReplacedProcedure&) = delete;
    ReplacedProcedure& operator=(const ReplacedProcedure&) = delete;

private:
    std::shared_ptr<const ado::ProcedureInfo> previous_;
};

// Records the values a procedure is called with, in call order.
class ProcedureSpy {
public:
    explicit ProcedureSpy(const std::string& name) : original_(ado::ProcedureCatalog::instance().find(name)) {
        ado::ProcedureInfo spying = *original_;
        spying.body = [this, body = original_->body](ado::ProcedureCall& call) {
            VariantList values;
            for (std::size_t i = 0; i < call.argCount(); ++i) values.push_back(call.arg(i));
            calls_.push_back(values);
            body(call);
        };
        ado::ProcedureCatalog::instance().add(spying);
    }
    ~ProcedureSpy() { ado::ProcedureCatalog::instance().add(*original_); }
    ProcedureSpy(const ProcedureSpy&) = delete;
    ProcedureSpy& operator=(const ProcedureSpy&) = delete;

    const std::vector<VariantList>& calls() const { return calls_; }

private:
    std::shared_ptr<const ado::ProcedureInfo> original_;
    std::vector<VariantList> calls_;
};

}  // namespace kx::test
