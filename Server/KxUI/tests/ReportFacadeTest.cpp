// The report facade UIReport: each report file's arguments reach its report class after the session
// (recording classes in their places) and the name comes back as the class gave it; the lookups' nine
// values, copied in order also after a failed lookup; Nothing from the catalogue or a pick list recorded;
// and the report classes' refusals reaching the page as an empty name, no file and their reason in Error.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/ado/Recordset.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbErrors.h"
#include "Server/KxReport/AR_PO.h"
#include "Server/KxReport/AR_POByBorg.h"
#include "Server/KxReport/AR_POByCommodity.h"
#include "Server/KxReport/AR_POReceipts.h"
#include "Server/KxReport/AR_PrivByBorg.h"
#include "Server/KxReport/AR_Req.h"
#include "Server/KxReport/ReportParam.h"
#include "Server/KxUI/UIReport.h"
#include "Testing/FacadeTesting.h"
#include "Testing/ReportTesting.h"

namespace kx::test {
namespace {

using Texts = std::vector<std::string>;

// A report class that keeps "<Class>.Session" when given the session and "<Class>.<Member> <arguments>"
// when asked for its file, and answers "<Class>.pdf"; the summary classes write "19980101" into an
// empty first day, as the real ones write their defaults back.
template <class Real>
class RecordingReport : public Real {
public:
    RecordingReport(std::string name, Texts& log) : name_(std::move(name)), log_(log) {}
    void setSession(const std::shared_ptr<IKxSession>& value) override {
        log_.push_back(name_ + ".Session");
        Real::setSession(value);
    }

protected:
    std::string file(const std::string& call) {
        log_.push_back(name_ + "." + call);
        return name_ + ".pdf";
    }
    static std::string defaulted(std::string& start) {
        if (start.empty()) start = "19980101";
        return start;
    }

private:
    std::string name_;
    Texts& log_;
};

struct RecordingReq : RecordingReport<reports::AR_Req> {
    using RecordingReport::RecordingReport;
    std::string GenerateReqFile(std::int32_t id, const Variant&) override {
        return file("GenerateReqFile " + std::to_string(id));
    }
};
struct RecordingPO : RecordingReport<reports::AR_PO> {
    using RecordingReport::RecordingReport;
    std::string GeneratePOFile(std::int32_t id, const Variant&) override {
        return file("GeneratePOFile " + std::to_string(id));
    }
};
struct RecordingReceipts : RecordingReport<reports::AR_POReceipts> {
    using RecordingReport::RecordingReport;
    std::string GeneratePOReceiptsFile(std::int32_t id, const Variant&) override {
        return file("GeneratePOReceiptsFile " + std::to_string(id));
    }
};
struct RecordingByBorg : RecordingReport<reports::AR_POByBorg> {
    using RecordingReport::RecordingReport;
    std::string GeneratePOByBorgFile(std::string& list, std::string& start, std::string& end, std::string& currency,
                                     std::int32_t user, const Variant&) override {
        return file("GeneratePOByBorgFile " + list + " " + defaulted(start) + " " + end + " " + currency + " " +
                    std::to_string(user));
    }
};
struct RecordingByCommodity : RecordingReport<reports::AR_POByCommodity> {
    using RecordingReport::RecordingReport;
    std::string GeneratePOByCommodityFile(std::string& list, std::string& start, std::string& end,
                                          std::string& currency, std::string& commodities, std::int32_t user,
                                          const Variant&) override {
        return file("GeneratePOByCommodityFile " + list + " " + defaulted(start) + " " + end + " " + currency + " " +
                    commodities + " " + std::to_string(user));
    }
};
struct RecordingPrivileges : RecordingReport<reports::AR_PrivByBorg> {
    using RecordingReport::RecordingReport;
    std::string GeneratePrivByBorgFile(std::string& list, std::int32_t user, const Variant&) override {
        if (list.empty()) list = "11, 12";
        return file("GeneratePrivByBorgFile " + list + " " + std::to_string(user));
    }
};

// A parameter definition whose lookup fills the eight values with "new" ones and whose read of one of
// them fails, as a value that cannot be converted fails.
class FailingParameter : public reports::ReportParam {
public:
    std::string failingAt;
    bool GetReportParamName(const std::shared_ptr<IKxSession>&, std::int32_t, const std::string&,
                            const Variant&) override {
        LetProperty("ReportParamID", Variant(99));
        for (const char* name :
             {"ReportParamName", "DisplayObject", "ValidationTable", "ValidationField", "DisplayField", "HelpText"})
            LetProperty(name, Variant(std::string("new ") + name));
        LetProperty("MultiSelect", Variant(false));
        return true;
    }
    Variant Property(const std::string& name) override {
        if (name == failingAt) raiseVbError(vbErrTypeMismatch);
        return ReportParam::Property(name);
    }
};

class ReportFacadeTest : public ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        if (IsSkipped()) return;
        sql("UPDATE Req SET CreateDate = '2024-03-01 09:30:00'");
    }
    std::int32_t reportOf(const char* cls) {
        return number("SELECT ReportID FROM Report WHERE ReportClass = ?", {Variant(std::string(cls))});
    }
    // The nine values as one text, in the order the lookups copy them.
    std::string values() const {
        return std::to_string(ui_->ReportParamID()) + "|" + std::to_string(ui_->ReportID()) + "|" +
               ui_->ReportParamName() + "|" + ui_->DisplayObject() + "|" + ui_->ValidationTable() + "|" +
               ui_->ValidationField() + "|" + ui_->DisplayField() + "|" + (ui_->MultiSelect() ? "True" : "False") +
               "|" + ui_->HelpText();
    }
    std::string failureOf() const { return recorded(ui_->Error()); }

    std::shared_ptr<ui::UIReport> ui_ = facade<ui::UIReport>("KxUI03.UIReport");
    Variant custom_ = Variant::missing();
};

TEST_P(ReportFacadeTest, EachReportFileReachesItsClassAfterTheSession) {
    Texts log;
    const ScopedClass req = ScopedClass::instance("KxReport03.AR_Req", std::make_shared<RecordingReq>("AR_Req", log));
    const ScopedClass po = ScopedClass::instance("KxReport03.AR_PO", std::make_shared<RecordingPO>("AR_PO", log));
    const ScopedClass receipts =
        ScopedClass::instance("KxReport03.AR_POReceipts", std::make_shared<RecordingReceipts>("AR_POReceipts", log));
    const ScopedClass byBorg =
        ScopedClass::instance("KxReport03.AR_POByBorg", std::make_shared<RecordingByBorg>("AR_POByBorg", log));
    const ScopedClass byCommodity = ScopedClass::instance(
        "KxReport03.AR_POByCommodity", std::make_shared<RecordingByCommodity>("AR_POByCommodity", log));
    const ScopedClass privileges =
        ScopedClass::instance("KxReport03.AR_PrivByBorg", std::make_shared<RecordingPrivileges>("AR_PrivByBorg", log));
    const Variant s{ObjectPtr(reporter(demo_, root_))};
    struct Case {
        const char* member;
        VariantList args;
        const char* reached;
        const char* cls;
    };
    const std::vector<Case> cases = {
        {"GenerateReqFile", {s, Variant(7)}, "GenerateReqFile 7", "AR_Req"},
        {"GeneratePOFile", {s, Variant(9)}, "GeneratePOFile 9", "AR_PO"},
        {"GeneratePOReceiptsFile", {s, Variant(9)}, "GeneratePOReceiptsFile 9", "AR_POReceipts"},
        {"GeneratePOByBorgFile",
         {s, Variant("1, 2"), Variant("20240301"), Variant("20240331"), Variant("EUR"), Variant(5)},
         "GeneratePOByBorgFile 1, 2 20240301 20240331 EUR 5",
         "AR_POByBorg"},
        {"GeneratePOByBorgFile",
         {s, Variant("1"), Variant("20240301"), Variant("20240331")},
         "GeneratePOByBorgFile 1 20240301 20240331  0",
         "AR_POByBorg"},
        {"GeneratePOByCommodityFile",
         {s, Variant("1"), Variant("20240301"), Variant("20240331"), Variant("USD"), Variant("40, 41"), Variant(5)},
         "GeneratePOByCommodityFile 1 20240301 20240331 USD 40, 41 5",
         "AR_POByCommodity"},
        {"GeneratePrivByBorgFile", {s, Variant("3")}, "GeneratePrivByBorgFile 3 0", "AR_PrivByBorg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reached);
        log.clear();
        const std::string cls = c.cls;
        EXPECT_EQ(vb::CStr(call(ui_, c.member, c.args)), cls + ".pdf");
        EXPECT_EQ(log, (Texts{cls + ".Session", cls + "." + c.reached}));
    }
    // The defaults a summary report applies come back into the page's variables.
    Variant list(""), start(""), end("20240331");
    call(ui_, "GeneratePOByBorgFile", {s, Variant::byRef(list), Variant::byRef(start), Variant::byRef(end)});
    EXPECT_EQ(vb::CStr(start), "19980101");
    call(ui_, "GeneratePrivByBorgFile", {s, Variant::byRef(list)});
    EXPECT_EQ(vb::CStr(list), "11, 12");
    EXPECT_EQ(failureOf(), "0 at [] ");
}

// Only readers of a requisition print it (the approve privilege covers the requisitions it reaches); a
// refused report is an empty name, no file, and Error as it was.
TEST_P(ReportFacadeTest, ARefusedReportIsAnEmptyNameAndNoFile) {
    for (const Who& who : accessTable()) {
        SCOPED_TRACE(who.name);
        const bool allowed =
            who.allowed || (who.user == approver_ && !who.eastDoc) || (who.user == demo_ && who.eastDoc);
        const std::size_t before = reportFiles();
        std::int32_t req = who.eastDoc ? eastReq_ : rootReq_;
        const auto ui = facade<ui::UIReport>("KxUI03.UIReport");
        const std::string name = ui->GenerateReqFile(signedInReporter(who.user, who.borg, "en", "US"), req, custom_);
        EXPECT_EQ(!name.empty(), allowed);
        EXPECT_EQ(reportFiles(), before + (allowed ? 1 : 0));
        if (allowed) {
            EXPECT_TRUE(std::filesystem::exists(reports() / name)) << name;
        }
        const std::int32_t refusal = who.user == nobody_ ? 11190 : 11191;
        EXPECT_EQ(ui->Error()->Number(), allowed ? 0 : vbObjectError + refusal) << recorded(ui->Error());
    }
    // An organization outside the report privilege's scope in the list: no file, and the page's values as
    // the report left them.
    const auto s = signedInReporter(demo_, root_, "en", "US");
    std::string list = std::to_string(elsewhere_), start = "20240301", end = "20240331", currency = "USD";
    std::int32_t user = 0;
    const std::size_t before = reportFiles();
    EXPECT_EQ(ui_->GeneratePOByBorgFile(s, list, start, end, currency, user, custom_), "");
    EXPECT_EQ(reportFiles(), before);
    list = std::to_string(root_);
    EXPECT_NE(ui_->GeneratePOByBorgFile(s, list, start, end, currency, user, custom_), "");
    EXPECT_EQ(reportFiles(), before + 1);
}

// A report that writes no file gives the page its reason: the report object's number and description,
// and its location after the facade member's, for every report file alike.
TEST_P(ReportFacadeTest, AReportWithoutFileLeavesItsReasonInError) {
    const Variant none{ObjectPtr(signedInReporter(nobody_, root_, "en", "US"))};
    const Variant s{ObjectPtr(signedInReporter(demo_, root_, "en", "US"))};  // holds all six report codes
    const Variant hostile("1) OR (1 = 1"), day("20240301");
    const std::string noPrivilege = "User does not have the privilege to run this report.";
    const std::string notAList = "The report's list is not a list of ids.";
    struct Case {
        const char* member;
        VariantList args;
        const char* location;  // the report's, after the facade member's
        std::int32_t message;
        std::string description;
    };
    const std::vector<Case> cases = {
        {"GenerateReqFile", {none, Variant(rootReq_)}, "AR_Req::GetReqData", 11190, noPrivilege},
        {"GeneratePOFile", {none, Variant(rootPO_)}, "AR_PO::GetPOData", 11190, noPrivilege},
        {"GeneratePOReceiptsFile", {none, Variant(rootPO_)}, "AR_POReceipts::GetPOReceiptsData", 11190, noPrivilege},
        {"GeneratePOByBorgFile", {s, hostile, day, day}, "AR_POByBorg::GetPOByBorgData", 11194, notAList},
        {"GeneratePOByCommodityFile",
         {s, hostile, day, day},
         "AR_POByCommodity::GetPOByCommodityData",
         11194,
         notAList},
        {"GeneratePrivByBorgFile", {s, hostile}, "AR_PrivByBorg::GetPrivByBorgData", 11194, notAList},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        const auto ui = facade<ui::UIReport>("KxUI03.UIReport");
        const std::size_t before = reportFiles();
        EXPECT_EQ(vb::CStr(call(ui, c.member, c.args)), "");
        EXPECT_EQ(reportFiles(), before);
        EXPECT_EQ(ui->Error()->Number(), vbObjectError + c.message) << recorded(ui->Error());
        EXPECT_EQ(ui->Error()->Description(), c.description);
        EXPECT_TRUE(ui->Error()->Location().starts_with(std::string("UIReport::") + c.member + " " + c.location))
            << recorded(ui->Error());
    }
}

TEST_P(ReportFacadeTest, LookupsKeepTheirNineValues) {
    const auto s = reporter(demo_, root_);
    const std::int32_t byBorg = reportOf("AR_POByBorg"), requisition = reportOf("AR_Req");
    EXPECT_EQ(values(), "0|0||||||False|") << "nothing before the first lookup";
    std::int32_t report = byBorg;
    std::string name = "BorgIDList";
    ASSERT_TRUE(ui_->GetReportParamName(s, report, name, custom_)) << failureOf();
    const std::string parameter = values();
    EXPECT_EQ(parameter.substr(parameter.find('|')), "|0|BorgIDList|List|Borg|BorgID|BorgName|True|Organizations");
    std::string file = "rptRequisition.asp";
    EXPECT_TRUE(ui_->GetReportByFileName(s, file, custom_));
    EXPECT_EQ(ui_->ReportID(), requisition);
    EXPECT_EQ(ui_->ReportParamName(), "BorgIDList") << "the report lookup keeps the parameter's values";
    name = "ReportCurrencyCode";
    ASSERT_TRUE(ui_->GetReportParamName(s, report, name, custom_));
    EXPECT_EQ(values().substr(values().find('|')),
              "|" + std::to_string(requisition) +
                  "|ReportCurrencyCode|List|CurrencyCodes|CurrencyCode|CurrencyName|"
                  "False|Currency of the amounts");

    // Lookups that find nothing: False, Error untouched, the values the component's object holds after it
    // (a new object's, with the name asked for).
    file = "rptNone.asp";
    EXPECT_FALSE(ui_->GetReportByFileName(s, file, custom_));
    EXPECT_EQ(ui_->ReportID(), 0);
    name = "NoSuchParameter";
    EXPECT_FALSE(ui_->GetReportParamName(s, report, name, custom_));
    EXPECT_EQ(values(), "0|0|NoSuchParameter|||||False|");
    EXPECT_EQ(failureOf(), "0 at [] ");

    // A value that cannot be read part-way: the ones before it new, the rest as they were.
    ASSERT_TRUE(ui_->GetReportParamName(s, report, name = "BorgIDList", custom_));
    const auto failing = std::make_shared<FailingParameter>();
    failing->failingAt = "DisplayField";
    const ScopedClass replaced = ScopedClass::instance("KxReport03.ReportParam", failing);
    EXPECT_FALSE(ui_->GetReportParamName(s, report, name, custom_));
    EXPECT_EQ(values().substr(values().find('|')),
              "|0|new ReportParamName|new DisplayObject|new ValidationTable|new ValidationField|BorgName|True|"
              "Organizations");
    EXPECT_EQ(values().substr(0, 3), "99|");
    EXPECT_EQ(ui_->Error()->Number(), vbErrTypeMismatch);
    EXPECT_TRUE(ui_->Error()->Location().starts_with("UIReport::GetReportParamName ")) << failureOf();
}

// Nothing from the catalogue or a pick list is the component's failure, recorded with its number and
// location; the folder is the catalogue's text as it comes.
TEST_P(ReportFacadeTest, ListsAndTheFolderComeFromTheComponent) {
    const auto s = reporter(demo_, root_);
    std::int32_t borg = root_;
    const auto organizations = ui_->GetPickListBorgs(s, borg, custom_);
    ASSERT_TRUE(organizations) << failureOf();
    EXPECT_NE(column(organizations, "BorgID").find(std::to_string(root_)), std::string::npos);
    const auto menu = ui_->GetReportsForBorgUser(s, custom_);
    ASSERT_TRUE(menu) << failureOf();
    EXPECT_EQ(column(menu, "ReportClass"), "AR_Req|AR_PO|AR_POReceipts|AR_POByBorg|AR_POByCommodity|AR_PrivByBorg");
    EXPECT_EQ(ui_->ReportsPath(s, custom_), make<IReport>("KxReport03.Report")->ReportsPath(s));

    // A pick list over a table no parameter names is refused by the catalogue.
    std::string display = "Password", value = "SysUserID", table = "SysUserCredential";
    EXPECT_FALSE(ui_->GetReportPickList(s, display, value, table, custom_));
    const auto refusal = make<IReportParam>("KxReport03.ReportParam");
    refusal->GetReportPickList(s, display, value, table);
    EXPECT_EQ(failureOf(), std::to_string(refusal->Error()->Number()) + " at [UIReport::GetReportPickList " +
                               refusal->Error()->Location() + "] " + refusal->Error()->Description());
    // Nor is it opened by a parameter row rewritten to name it (the ERP gateway can write parameter rows).
    display = "PasswordHash";
    sql("UPDATE ReportParam SET ValidationTable = ?, ValidationField = ?, DisplayField = ? "
        "WHERE ReportParamName = 'UserID'",
        {Variant(table), Variant(value), Variant(display)});
    EXPECT_FALSE(ui_->GetReportPickList(s, display, value, table, custom_));
    EXPECT_EQ(ui_->Error()->Number(), vbObjectError + 11192) << failureOf();
    // An empty catalogue gives no menu.
    sql("DELETE FROM ReportParam");
    sql("DELETE FROM Report");
    EXPECT_FALSE(ui_->GetReportsForBorgUser(s, custom_));
    EXPECT_TRUE(ui_->Error()->Location().starts_with("UIReport::GetReportsForBorgUser Report::GetReportsForBorgUser"))
        << failureOf();
}

}  // namespace

KX_INSTANTIATE_ENGINE_TESTS(ReportFacadeTest);

}  // namespace kx::test
