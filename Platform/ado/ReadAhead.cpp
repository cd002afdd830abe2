#include "Platform/ado/ReadAhead.h"

#include <utility>

#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/com/ComError.h"

namespace kx::ado {
namespace {

thread_local std::vector<AheadRead> waitingReads;
thread_local std::uint64_t liveScope = 0;    // the innermost ReadAhead of the thread
thread_local std::uint64_t scopesMade = 0;

}  // namespace

ReadAhead::ReadAhead(std::string_view procedure, const VariantList& values)
    : scope_(++scopesMade), outer_(std::exchange(liveScope, scope_)) {
    const auto info = ProcedureCatalog::instance().find(procedure);
    if (!info || !info->readAhead) return;
    VariantList conformed = values;
    try {
        std::size_t input = 0;
        for (const auto& declared : info->parameters) {
            if (declared.direction == adParamReturnValue) continue;
            if (input >= conformed.size()) break;
            conformed[input] = conformedValue(conformed[input], declared, info->name);
            ++input;
        }
    } catch (const ComError&) {
        return;  // the call itself reports it
    }
    AheadRead read = info->readAhead(conformed);
    read.scope = scope_;
    waitingReads.push_back(std::move(read));
}

ReadAhead::~ReadAhead() {
    std::erase_if(waitingReads, [this](const AheadRead& read) { return read.scope == scope_; });
    liveScope = outer_;
}

bool ReadAhead::live(std::uint64_t scope) { return scope != 0 && scope == liveScope; }

bool ReadAhead::pending() { return !waitingReads.empty(); }

std::vector<AheadRead> ReadAhead::take() { return std::exchange(waitingReads, {}); }

}  // namespace kx::ado
