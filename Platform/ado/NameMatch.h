// Names of markers, values and columns compared as VB compares text. Statements compare every name with
// every other (the catalogue search some twenty values and markers, a step's row forty fields), so once
// every name in play is known to be ASCII the inline rule answers, and different lengths at once.
#pragma once
#include <string_view>

#include "Platform/com/AsciiText.h"
#include "Platform/com/VbString.h"

namespace kx::ado {

class NameMatch {
public:
    explicit NameMatch(bool ascii = true) : ascii_(ascii) {}

    // Each name that takes part in the comparisons, before the first one.
    void admit(std::string_view name) { ascii_ = ascii_ && ascii::isAscii(name); }
    bool allAscii() const { return ascii_; }

    bool operator()(std::string_view a, std::string_view b) const {
        return ascii_ ? ascii::equalsIgnoringCase(a, b) : vb::EqualsText(a, b);
    }

private:
    bool ascii_;
};

}  // namespace kx::ado
