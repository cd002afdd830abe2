/*
 * Replaces the named places of a mail body with one mail's values. At each position fill asks
 * placeAt whether a known place starts there; an unknown or unclosed one is copied as ordinary
 * text, character by character.
 */
#include "Server/KxWF/MailPlaceholders.h"

#include <optional>

#include "Platform/com/HtmlText.h"

namespace kx::wf {
namespace {

// The order must match the enum Name: placeAt turns an index of this list into a Name, and fill
// uses that Name as an index again.
constexpr std::array<std::string_view, MailPlaceholders::Count> kNames = {
    "Requisitioner",    "Approver",          "Reviewer",
    "Administrator",    "Delegate",          "Submitter",
    "ReqName",          "ReqBorgName",       "ApproverBorgName",
    "ReviewerBorgName", "DelegateBorgName",  "ReqCreateDate",
    "ApproveBeginDate", "DelegateStartDate", "DelegateEndDate",
    "ApprovalType",     "Comments",          "URL"};

// The place that starts at `at` ("<%" + a known name + "%>"), compared with exact case.
std::optional<MailPlaceholders::Name> placeAt(std::string_view body, std::size_t at) {
    if (body.substr(at, 2) != "<%") return std::nullopt;
    const std::size_t close = body.find("%>", at + 2);
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view name = body.substr(at + 2, close - at - 2);
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) return static_cast<MailPlaceholders::Name>(i);
    }
    return std::nullopt;
}

}  // namespace

std::string MailPlaceholders::fill(std::string_view body, bool html) const {
    std::string out;
    out.reserve(body.size());
    for (std::size_t i = 0; i < body.size();) {
        if (const auto place = placeAt(body, i)) {
            out += html ? html::escape(values_[*place]) : values_[*place];
            // The 4 covers the two-character marks on both sides, so for URL the scan moves on by
            // 3 + 4 = 7.
            i += kNames[*place].size() + 4;
        } else if (body.substr(i, 2) == "\\n") {
            out += "\r\n";
            i += 2;
        } else {
            out += body[i++];
        }
    }
    return out;
}

}  // namespace kx::wf
