#include "Platform/com/Places.h"

#include <algorithm>
#include <climits>
#include <unordered_map>

#include "Platform/com/ComError.h"
#include "Platform/com/SafeArray.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbErrors.h"

namespace kx {
namespace {

// Place text ("1" for "@1") -> the value's text.
using Places = std::unordered_map<std::string, std::string>;

Places placesOf(const VariantList& values) {
    const bool unpack = values.size() == 1 && values[0].valueType() == (vtArray | vtVariant);
    const SafeArray list = unpack ? values[0].array() : SafeArray::ofVariants(values);
    const std::int32_t lower = list.lbound();
    const std::int32_t upper = list.ubound();
    if (lower < SHRT_MIN || upper >= SHRT_MAX) raiseVbError(vbErrOverflow);
    Places places;
    for (std::int32_t i = lower; i <= upper; ++i) places[std::to_string(i + 1)] = vb::CStr(list.at(i));
    return places;
}

// The length of the longest place number at text[start...], 0 when none stands there.
std::size_t placeLength(const std::string& text, std::size_t start, const Places& places, std::size_t longest) {
    for (std::size_t length = std::min(longest, text.size() - start); length > 0; --length)
        if (places.count(text.substr(start, length))) return length;
    return 0;
}

}  // namespace

std::string fillPlaces(const std::string& text, const VariantList& values) {
    const Places places = placesOf(values);
    std::size_t longest = 0;
    for (const auto& entry : places) longest = std::max(longest, entry.first.size());
    std::string out;
    std::size_t pos = 0;
    for (auto at = text.find('@'); at != std::string::npos; at = text.find('@', pos)) {
        out.append(text, pos, at - pos);
        pos = at + 1;
        const std::size_t length = placeLength(text, pos, places, longest);
        if (length == 0) {
            out += '@';
            continue;
        }
        out += places.at(text.substr(pos, length));
        pos += length;
    }
    out.append(text, pos);
    return out;
}

}  // namespace kx
