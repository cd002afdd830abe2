// Text made safe to stand in an HTML page: as element text or as a quoted attribute value. Pages the
// system writes (error pages, printed text, mail bodies) put outside text through this one function.
#pragma once
#include <string>
#include <string_view>

namespace kx::html {

inline std::string escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace kx::html
