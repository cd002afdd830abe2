// Numbered places in a text ("@1", "@2" ...) filled from a list of values: the one way message texts
// take their values, used by the language servers and by the web facade's own fallback texts.
#pragma once
#include <string>

#include "Platform/com/Variant.h"

namespace kx {

// Fills "@" + (index + 1) with each value's text, the values numbered from the list's lower bound. One
// array of Variants passed alone stands for its elements (how callers pass their own argument list
// on); any other list is taken as it is. One pass from left to right: each "@" takes the longest
// place number that has a value, and text put in is never searched again, so "@10" is not read as
// "@1" followed by "0" and a value holding "@2" stays as it is. Raises when a value has no text form
// (Null, an array, an object without a default value) or an index does not fit a 16-bit counter.
std::string fillPlaces(const std::string& text, const VariantList& values);

}  // namespace kx
