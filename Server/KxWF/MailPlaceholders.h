// The places of a workflow mail's body ("<%Requisitioner%>", "<%URL%>" ...) and the values one mail
// gives them. The body is filled in one pass from left to right: a value put in is never searched
// again, so a comment that holds "<%URL%>" reaches the mail as typed. In an HTML body every value is
// escaped as element text; a plain-text body takes it as it is. The two characters backslash and "n"
// of the body's own text become a line break.
#pragma once
#include <array>
#include <string>
#include <string_view>

namespace kx::wf {

class MailPlaceholders {
public:
    enum Name {
        Requisitioner,
        Approver,
        Reviewer,
        Administrator,
        Delegate,
        Submitter,
        ReqName,
        ReqBorgName,
        ApproverBorgName,
        ReviewerBorgName,
        DelegateBorgName,
        ReqCreateDate,
        ApproveBeginDate,
        DelegateStartDate,
        DelegateEndDate,
        ApprovalType,
        Comments,
        URL,
        Count
    };

    void set(Name name, std::string value) { values_[name] = std::move(value); }
    const std::string& value(Name name) const { return values_[name]; }
    std::string fill(std::string_view body, bool html) const;

private:
    std::array<std::string, Count> values_;
};

}  // namespace kx::wf
