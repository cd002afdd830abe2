// The stored-procedure call convention's binding rules, shared by the three executors: how one
// value becomes a parameter of the command ("@P" + its index, typed, sized and valued by its
// Variant type, with the Oracle 8 rules), and how a kept parameter is refilled with a new value.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "Platform/com/Variant.h"

namespace kx::ado {
class Command;
class Parameter;
}  // namespace kx::ado

namespace kx::utility {

// The values of one call with the index of the first (0 for an argument list; a caller's own
// array keeps its lower bound, and "@P" names follow the indexes). It views the arguments it was made
// from, which outlive it (every call binds the caller's own list), instead of copying each value.
struct ValueList {
    std::span<const Variant> values;
    std::int32_t lower = 0;

    // The list a call binds: its arguments, or, when the one argument is itself an array of
    // Variants, that array's elements (the unwrapping that SqlExecSpRs does).
    static ValueList of(const VariantList& arguments, bool unwrapOneArray);
    std::int32_t upper() const { return lower + static_cast<std::int32_t>(values.size()) - 1; }
    // Element index; 9 (subscript out of range) outside the list.
    const Variant& at(std::int32_t index) const;
};

class ParameterBinding {
public:
    // Appends one parameter named name for value (read through a reference): text as adVarWChar of
    // its length (at least 1); decimals, and on Oracle 8 currency, single and double too, as
    // adDecimal(19, 4) of size 20; anything else typed by VarTypeToAdo and sized by the length of
    // its text form (so Null fails with 94). On Oracle 8 text goes without its outer blanks, or
    // as one blank when nothing is left.
    static void append(ado::Command& command, const std::string& name, const Variant& value, std::int32_t direction,
                       bool oracle);
    // Appends "@P" + i for the elements i = first .. last of values (none when last < first).
    // The convention counts elements in a 16-bit integer: longer lists overflow (6).
    static void appendRange(ado::Command& command, const ValueList& values, std::int32_t first, std::int32_t last,
                            std::int32_t direction, bool oracle);
    // A new value for a kept parameter: its type, direction, precision and scale stay; text sets
    // its size again.
    static void refill(ado::Parameter& parameter, const Variant& value, bool oracle);
};

}  // namespace kx::utility
