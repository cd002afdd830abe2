// The one raised-error type of the system: what Visual Basic's Err.Raise carries across calls
// (number, source, description). Platform, database and own errors all travel in this shape.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

#include "Platform/com/VbErrors.h"

namespace kx {

class ComError : public std::runtime_error {
public:
    ComError(std::int32_t number, std::string source, std::string description);

    std::int32_t number() const { return number_; }
    const std::string& source() const { return source_; }
    const std::string& description() const { return description_; }

private:
    std::int32_t number_;
    std::string source_;
    std::string description_;
};

// Err.Raise.
[[noreturn]] void raiseError(std::int32_t number, const std::string& source, const std::string& description);

// The runtime's own errors (VbErrors.h) with their standard text.
[[noreturn]] void raiseVbError(std::int32_t number, const std::string& source = "");
std::string vbErrorText(std::int32_t number);

// Whether `work` ran without the overflow (6) a conversion or an arithmetic raises for a value beyond its type:
// False after one, True when it ran through; any other error is raised on.
template <class Work>
bool withoutOverflow(Work&& work) {
    try {
        work();
        return true;
    } catch (const ComError& e) {
        if (e.number() != vbErrOverflow) throw;
        return false;
    }
}

// Turns any exception into the ComError shape, as an "On Error" handler sees it.
ComError toComError(const std::exception& e);

}  // namespace kx
