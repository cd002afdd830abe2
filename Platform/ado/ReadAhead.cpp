/*
 * Holds, for each thread, the reads named ahead and the numbers of the scopes still alive. The
 * constructor files a read under a fresh scope number, take hands over the whole list and leaves
 * it empty, and the destructor withdraws what remains. The state is thread-local and needs no
 * lock, but a ReadAhead must end on the thread that made it.
 */
#include "Platform/ado/ReadAhead.h"

#include <algorithm>
#include <utility>

#include "Platform/ado/ProcedureCatalog.h"
#include "Platform/com/ComError.h"

namespace kx::ado {
namespace {

thread_local std::vector<AheadRead> waitingReads;
thread_local std::vector<std::uint64_t> liveScopes;  // the thread's living ReadAheads
thread_local std::uint64_t scopesMade = 0;

}  // namespace

ReadAhead::ReadAhead(std::string_view procedure, const VariantList& values) : scope_(++scopesMade) {
    liveScopes.push_back(scope_);
    const auto info = ProcedureCatalog::instance().find(procedure);
    if (!info || !info->readAhead) return;
    VariantList conformed = values;
    try {
        std::size_t input = 0;
        for (const auto& declared : info->parameters) {
            // A return value takes no place among the values: when it is declared first,
            // conformed[0] belongs to the second declared parameter.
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
    std::erase(liveScopes, scope_);
}

bool ReadAhead::live(std::uint64_t scope) {
    return std::find(liveScopes.begin(), liveScopes.end(), scope) != liveScopes.end();
}

bool ReadAhead::pending() { return !waitingReads.empty(); }

std::vector<AheadRead> ReadAhead::take() { return std::exchange(waitingReads, {}); }

}  // namespace kx::ado
