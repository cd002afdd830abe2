// The report pipeline, written once for every report class: Get...Data runs the report's procedure
// (after the privilege questions) and hands the rows to Localize...RS, which fills the Formatted...
// columns of a copy from the class's table; Generate...File builds the layout, feeds it the rows,
// the captions, the print date, the font and the paper of the user, and exports it as PDF, or RTF for
// Japanese, Chinese and Korean users, into a report file whose bare name it returns.
//
// A report class gives its table (ReportSpec: procedure, locations, captions, Formatted... columns),
// its privilege questions (which also turn the caller's request into the procedure's arguments) and
// its layout. Nothing is raised to the caller: a failure leaves Error
// filled and the result empty, and no file behind.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/com/Vb.h"
#include "Server/KxReport/ReportUtil.h"
#include "Server/KxUtility/ClassFrame.h"
#include "Server/KxUtility/DocumentAccess.h"
#include "Server/References/KxReport03.h"

namespace kx::reports {

class ReportFrame;
class ReportLayout;

// What a Formatted... column's value is computed from: the row being copied, the report's copies of
// the session's values and its ReportUtil, and the running total of the rows so far.
struct RowContext {
    ado::Recordset& row;
    ReportFrame& report;
    double total = 0;
    std::map<std::string, bool> optedIn;  // euro opt-in answers asked during this localisation

    Variant value(const char* column) const;
    bool isNull(const char* column) const { return value(column).isNull(); }
    // A number or text the row leaves Null reads as 0 or the empty text, as the documents' totals count
    // it: one line without a price, quantity or name is printed with the others, never the reason that no
    // report is made. A date has no such value and fails on Null (storedDate prints nothing for one).
    Date date(const char* column) const;
    double number(const char* column) const;
    std::int32_t whole(const char* column) const;
    std::string text(const char* column) const;
};

using Formatter = std::function<Variant(RowContext&)>;

// The column's stored date moved into the user's zone and formatted as every report date is; the empty
// text for none (Null, or the zero date: a line without a requested delivery date).
Formatter storedDate(const char* column);
// The column's number formatted for the user's locale.
Formatter localNumber(const char* column);

struct ReportSpec {
    struct Caption {
        const char* label;
        std::int16_t message;
        const char* text;
    };
    struct Column {
        const char* name;  // upper case: "FORMATTEDCREATEDATE"
        Formatter value;
    };
    std::string className;  // "AR_Req": the catalogue row's ReportClass
    std::string procedure;  // "rpt_Req"
    std::string getMember, localizeMember, generateMember;
    std::vector<Caption> captions;
    std::vector<Column> columns;
};

class ReportFrame : public utility::ClassFrame, public virtual IReportObject {
public:
    void setSession(const std::shared_ptr<IKxSession>& value) override;
    void setBorgCurrencyCode(const std::string& value) override { borgCurrencyCode_ = value; }
    void setBorgID(std::int32_t value) override { borgId_ = value; }
    void setConnString(const std::string& value) override { connString_ = value; }
    void setLocaleID(std::int32_t value) override { localeId_ = value; }
    void setUserTimeZoneID(std::int32_t value) override { userTimeZoneId_ = value; }

    // What the Formatted... columns use.
    ReportUtil& util() { return util_; }
    std::int32_t localeId() const { return localeId_; }
    std::int32_t borgId() const { return borgId_; }
    const std::string& borgCurrencyCode() const { return borgCurrencyCode_; }
    const std::string& connString() const { return connString_; }
    // A stored date moved into the user's zone and formatted as every report date is.
    std::string reportDate(Date stored);
    // The currency the summary reports convert into (the Localize...RS argument).
    const std::string& reportCurrency() const { return reportCurrency_; }
    // The date a summary report converts its amounts at: the day of the run.
    Date rateDate() const;

protected:
    ReportFrame(const std::string& className, const ReportSpec& spec);

    // `request`: what the caller asked for (a document id; a summary report's parameters).
    std::shared_ptr<ado::Recordset> getData(const VariantList& request);
    std::shared_ptr<ado::Recordset> localize(const std::shared_ptr<ado::Recordset>& input);
    // `request` is asked for inside the operation, so that a summary report's defaults, which read the
    // session, fail like the rest of it.
    std::string generate(const std::function<VariantList()>& request);

    // Raises the refusal unless the user may read what the request names (each class asks its own
    // codes), after the catalogue code has been asked (`scope`: its list filter); the procedure's
    // arguments for the request.
    virtual VariantList readableArguments(const VariantList& request, const utility::ListFilter& scope) = 0;
    virtual std::unique_ptr<ReportLayout> makeLayout() = 0;
    // The values the layout needs while it runs, besides the session (AR_Req: one more caption).
    virtual void handOver(ReportLayout&) {}

    const std::shared_ptr<IKxSession>& session() const { return session_; }
    std::int32_t userTimeZoneId() const { return userTimeZoneId_; }
    void setReportCurrency(const std::string& code) { reportCurrency_ = code; }
    // The list filter of the report's catalogue privilege (the code of the class's catalogue row): the
    // organizations the user's scope of that code covers. No value when the user does not hold it.
    std::optional<utility::ListFilter> catalogueScope();
    // As catalogueScope, refused when the user does not hold the code.
    utility::ListFilter requireCatalogueCode();
    // A refusal of this report's data operation.
    [[noreturn]] void refuse(std::int16_t message, const std::string& text);

private:
    const ReportSpec& spec_;
    ReportUtil util_;
    std::shared_ptr<IKxSession> session_;
    std::int32_t localeId_ = 0;
    std::string borgCurrencyCode_;
    std::int32_t borgId_ = 0;
    std::string connString_;
    std::int32_t userTimeZoneId_ = 0;
    std::string reportCurrency_;
};

// The document reports' request: the document's id.
inline std::int32_t documentOf(const VariantList& request) { return vb::CLng(request.at(0)); }

// The dispatch entries every report class has: DLLName and Error, and its lets (Session also set as an
// object); a class adds its three operations.
template <class T>
Dispatch<T> reportMembers() {
    Dispatch<T> members;
    members.extends(utility::ClassFrame::frameMembersWithoutSuccess())
        .let("BorgCurrencyCode", &T::setBorgCurrencyCode)
        .let("BorgID", &T::setBorgID)
        .let("ConnString", &T::setConnString)
        .let("LocaleID", &T::setLocaleID)
        .let("Session", &T::setSession)
        .set("Session", &T::setSession)
        .let("UserTimeZoneID", &T::setUserTimeZoneID);
    return members;
}

}  // namespace kx::reports
