// The three parallel lists of a quantity update (line numbers, shipped, back-ordered) from the shapes
// callers pass: three single values, three texts split at a delimiter, or three arrays. The line
// numbers' type decides the shape of all three. Lists that do not pair entry for entry (another length
// or other bounds) are refused here, before anything is stored: a German "1,5" for one line would
// otherwise split into two entries and store the 1.
#pragma once
#include <string>
#include <variant>

#include "Platform/com/Variant.h"

namespace kx::recpo {

struct QuantityLists {
    enum class Refusal {
        NoLines,    // the line numbers are Empty or Null
        WrongType,  // the line numbers are of a type no shape takes
        Unequal,    // the lists do not pair entry for entry
    };
    VariantList lines, shipped, backOrders;
};

// The lists, or why there are none.
std::variant<QuantityLists, QuantityLists::Refusal> quantityLists(const Variant& lineNumbers, const Variant& shipped,
                                                                  const Variant& backOrders,
                                                                  const std::string& delimiter);

// Whether an entry is a number, taken as it is, rather than text to be read in the user's locale.
bool isNumberEntry(const Variant& entry);

}  // namespace kx::recpo
