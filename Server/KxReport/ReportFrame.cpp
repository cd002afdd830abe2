#include "Server/KxReport/ReportFrame.h"

#include <chrono>
#include <filesystem>
#include <optional>

#include "Platform/ado/Clock.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbDate.h"
#include "Platform/com/VbString.h"
#include "Platform/com/ZeroDate.h"
#include "Platform/report/DataControl.h"
#include "Platform/report/PdfExport.h"
#include "Platform/report/RtfExport.h"
#include "Server/KxReport/RecordsetCopy.h"
#include "Server/KxReport/ReportLayout.h"
#include "Server/KxReport/ReportTitle.h"
#include "Server/KxUtility/DocumentAccess.h"
#include "Server/KxUtility/ReportFiles.h"
#include "Server/KxUtility/Util.h"

namespace kx::reports {
namespace {

namespace fs = std::filesystem;

constexpr std::int16_t kFontMessage = 11071;
// Longer than any report runs, from its name's reservation to its file: the largest measured (100,000
// orders, 2,130 pages) takes under a minute, and a loaded host several times that. A reservation or a
// writer's temporary file untouched for longer belongs to a run that died, and the next report removes it.
constexpr std::chrono::hours kLongestReportRun{1};
constexpr std::int16_t kNoReportPrivilege = 11190;

// Japanese, Chinese and Korean users get RTF, everyone else PDF.
bool writesRtf(const std::string& languageCode) {
    const std::string language = vb::LCase(languageCode);
    return language == "ja" || language == "zh" || language == "ko";
}

}  // namespace

Variant RowContext::value(const char* column) const { return row.Collect(Variant(column)); }
Date RowContext::date(const char* column) const { return vb::CDate(value(column)); }
double RowContext::number(const char* column) const { return utility::Util::NullToDouble(value(column)); }
std::int32_t RowContext::whole(const char* column) const { return utility::Util::NullToLong(value(column)); }
std::string RowContext::text(const char* column) const { return vb::NullToString(value(column)); }

Formatter storedDate(const char* column) {
    return [column](RowContext& r) {
        const Variant stored = r.value(column);
        if (stored.isNull() || vb::isZeroDate(stored)) return Variant(std::string());
        return Variant(r.report.reportDate(vb::CDate(stored)));
    };
}

Formatter localNumber(const char* column) {
    return [column](RowContext& r) {
        return Variant(r.report.util().FormatNumber(r.number(column), r.report.localeId()));
    };
}

ReportFrame::ReportFrame(const std::string& className, const ReportSpec& spec)
    : ClassFrame({className, std::string(kReportTitle)}), spec_(spec) {}

// The copies are taken once, here; the plain lets may replace them afterwards.
void ReportFrame::setSession(const std::shared_ptr<IKxSession>& value) {
    IKxSession& s = utility::required(value);
    session_ = value;
    localeId_ = s.LocaleID();
    borgId_ = s.BorgID();
    borgCurrencyCode_ = s.BorgCurrencyCode();
    connString_ = s.ConnectionString();
    userTimeZoneId_ = s.UserTimeZoneID();
}

std::string ReportFrame::reportDate(Date stored) {
    return util_.FormatDate(stored, localeId_, kReportDateFormat, userTimeZoneId_, kStoredTimeZone);
}

Date ReportFrame::rateDate() const {
    const Date now = ado::Clock::fixed().value_or(vb::NowUtc());
    return vb::DateSerial(vb::Year(now), vb::Month(now), vb::Day(now));
}

void ReportFrame::refuse(std::int16_t message, const std::string& text) {
    utility::refuse(session_, {message, text, location(spec_.getMember)});
}

std::optional<utility::ListFilter> ReportFrame::catalogueScope() {
    const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
    data->setConnString(session_->ConnectionString());
    const auto row = data->SqlExecSpRs("Report_Sel_Class", {{Variant(spec_.className)}});
    if (!data->Success()) utility::raiseFailureOf(*data);
    const Variant code = data->NoRows() ? Variant() : row->Collect(Variant("PrivilegeCode"));
    if (code.isNull() || vb::CStr(code).empty()) return std::nullopt;
    return utility::listFilter(session_, vb::CStr(code));
}

utility::ListFilter ReportFrame::requireCatalogueCode() {
    const auto filter = catalogueScope();
    if (!filter) refuse(kNoReportPrivilege, "User does not have the privilege to run this report.");
    return *filter;
}

std::shared_ptr<ado::Recordset> ReportFrame::getData(const VariantList& request) {
    return run<Outcome::Untouched>(spec_.getMember, [&]() -> std::shared_ptr<ado::Recordset> {
        utility::required(session_);
        const VariantList arguments = readableArguments(request, requireCatalogueCode());
        // The database the privilege questions were asked in: a ConnString let naming another one would
        // read a document there that no question covered.
        const auto data = create<ICDataAccess>("KxUtility03.CDataAccess");
        data->setConnString(session_->ConnectionString());
        auto rows = data->SqlExecSpRs(spec_.procedure, ParamArray{arguments});
        if (!data->Success()) utility::raiseFailureOf(*data);
        if (data->NoRows()) return rows ? rows : std::make_shared<ado::Recordset>();
        return localize(rows);
    });
}

std::shared_ptr<ado::Recordset> ReportFrame::localize(const std::shared_ptr<ado::Recordset>& input) {
    return run<Outcome::Untouched>(spec_.localizeMember, [&] {
        ado::Recordset& rows = utility::required(input);
        util_.forgetConversions();  // rates may have changed since this object's last report
        RowContext context{rows, *this, 0, {}};
        return copyRows(
            rows, [] { return true; },
            [&](std::int32_t i, const std::string& name) {
                for (const ReportSpec::Column& column : spec_.columns)
                    if (name == column.name) return column.value(context);
                return rows.Collect(Variant(i));
            });
    });
}

// A failed read or localisation writes no file. The file's name is reserved by its draft until the
// export has written the file whole (the kit writes a hidden file and renames it), so a run that fails
// or dies leaves no report file; the draft a dead run leaves is removed by a later report.
std::string ReportFrame::generate(const std::function<VariantList()>& request) {
    std::optional<fs::path> reserved;
    return run<Outcome::Untouched>(
        spec_.generateMember,
        [&] {
            utility::required(session_);
            const VariantList asked = request();
            const auto layout = makeLayout();
            const auto rows = getData(asked);
            if (!rows) return std::string();
            report::DataControl* source = layout->dataSource();
            if (!source) raiseVbError(vbErrObjectNotSet);
            report::DataControl& data = *source;
            data.connectionString.clear();
            data.source.clear();
            data.userName.clear();
            data.databaseName.clear();
            data.recordset = rows;
            for (const ReportSpec::Caption& c : spec_.captions)
                layout->label(c.label).caption = messageText(session_, c.message, c.text);
            layout->label("lblPrintDate").caption = reportDate(ado::Clock::fixed().value_or(vb::NowUtc()));
            layout->Session = session_;
            handOver(*layout);
            ReportUtil::SetReportFont(*layout, messageText(session_, kFontMessage, "Arial"));
            layout->CustomHeight = ReportUtil::GetPageSize("Height", session_->CountryCode());
            layout->CustomWidth = ReportUtil::GetPageSize("Width", session_->CountryCode());

            const bool rtf = writesRtf(session_->LanguageCode());
            const std::string extension = rtf ? ".rtf" : ".pdf";
            const std::string folder = ReportUtil::GetTempReportPath(session_);
            utility::ReportFiles::removeStaleDrafts(folder, kLongestReportRun);
            const std::string name = ReportUtil::MakeUniqueReportFileName(session_, folder, extension);
            reserved = fs::path(folder) / (name + extension);
            std::unique_ptr<report::ExportFilter> filter;
            if (rtf) filter = std::make_unique<report::RtfExport>();
            else filter = std::make_unique<report::PdfExport>();
            filter->fileName = *reserved;
            layout->Run(false);
            layout->Export(*filter);  // written whole under the reserved name, or not at all
            utility::ReportFiles::release(*reserved);
            reserved.reset();
            return name + extension;
        },
        std::string(),
        [&] {
            if (reserved) utility::ReportFiles::release(*reserved);
        });
}

}  // namespace kx::reports
