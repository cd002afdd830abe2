// The report pipeline, written once for every report class: Get...Data runs the report's procedure
// (after the privilege questions) and hands the rows to Localize...RS, which fills the Formatted...
// columns of a copy from the class's table; Generate...File builds the layout, feeds it the rows,
// the captions, the print date, the font and the paper of the user, and exports it as PDF, or RTF for
// Japanese, Chinese and Korean users, into a report file whose bare name it returns.
//
// A report class gives its table (ReportSpec: procedure, locations, captions, Formatted... columns),
// its privilege question and its layout. Nothing is raised to the caller: a failure leaves Error
// filled and the result empty, and no file behind.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Server/KxReport/ReportUtil.h"
#include "Server/KxUtility/ClassFrame.h"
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
    // Plain conversions that fail on Null, as the reports read their columns.
    Date date(const char* column) const;
    double number(const char* column) const;
    std::int32_t whole(const char* column) const;
    std::string text(const char* column) const;
};

using Formatter = std::function<Variant(RowContext&)>;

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

protected:
    ReportFrame(const std::string& className, const ReportSpec& spec);

    std::shared_ptr<ado::Recordset> getData(std::int32_t documentId);
    std::shared_ptr<ado::Recordset> localize(const std::shared_ptr<ado::Recordset>& input);
    std::string generate(std::int32_t documentId);

    // Raises the refusal unless the user may read the document (each class asks its own codes).
    virtual void requireReader(std::int32_t documentId) = 0;
    virtual std::unique_ptr<ReportLayout> makeLayout() = 0;
    // The values the layout needs while it runs, besides the session (AR_Req: one more caption).
    virtual void handOver(ReportLayout&) {}

    const std::shared_ptr<IKxSession>& session() const { return session_; }
    // The report's catalogue privilege: the user must hold the code of the class's catalogue row.
    void requireCatalogueCode();

private:
    const ReportSpec& spec_;
    ReportUtil util_;
    std::shared_ptr<IKxSession> session_;
    std::int32_t localeId_ = 0;
    std::string borgCurrencyCode_;
    std::int32_t borgId_ = 0;
    std::string connString_;
    std::int32_t userTimeZoneId_ = 0;
};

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
