/*
 * Turns a business recordset into a display recordset for a page, adding formatted columns and,
 * for lists, paging values. opened fixes the structure: business fields first, then the method's
 * columns, then the paging columns. copyRow fills one row by those same positions, so the two must
 * stay in step. allRows, currentRow and page differ in which business rows they copy. Column
 * functions run for each copied row and call the formatting methods, which use the session's
 * locale and time zone. Formatters and the server time are kept after first use, while settings
 * are read anew on each request.
 */
#include "Server/KxUI/DisplayBuilder.h"

#include <algorithm>

#include "Outside/KxLocale/KxLocale03.h"
#include "Platform/ado/Field.h"
#include "Platform/ado/Fields.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbDate.h"
#include "Platform/com/VbString.h"
#include "Platform/com/ZeroDate.h"
#include "Server/KxUI/UIUtil.h"
#include "Server/KxUtility/ClassFrame.h"
#include "Server/References/KxClassFactory03.h"
#include "Server/References/KxUtility03.h"

namespace kx::ui {
namespace {

constexpr std::int32_t kStoredZone = 15;  // the zone dates are stored in
// page fills these by position, so its paging array must list its values in this order.
constexpr const char* kPagingColumns[] = {"UIDisplay_PageSize", "UIDisplay_CurrentPage", "UIDisplay_TotalRecords",
                                          "UIDisplay_StartRecord", "UIDisplay_EndRecord"};

}  // namespace

PageWindow ComputePageWindow(std::int32_t total, std::int32_t pageSize, std::int32_t pageAsked) {
    // 45 rows at 20 a page give 2 full pages and a rest of 5, so 3 pages. Both total and pageSize
    // must be above 0: page returns before this call for an empty result, and ReadPageSize refuses
    // a size of 0 or below.
    const std::int32_t lastPage = total / pageSize + (total % pageSize != 0 ? 1 : 0);
    if (pageAsked == 0) return {1, std::min(pageSize, total), 1};
    if (pageAsked >= 1 && pageAsked <= lastPage)
        return {(pageAsked - 1) * pageSize + 1, std::min(pageAsked * pageSize, total), pageAsked};
    // With 45 rows and 20 a page, asking for page 9 or -1 gives rows 41 to 45 as page 3.
    return {(lastPage - 1) * pageSize + 1, total, lastPage};
}

std::shared_ptr<ado::Recordset> oneRow(const std::vector<FixedColumn>& columns, RowState state) {
    auto record = std::make_shared<ado::Recordset>();
    record->setCursorLocation(ado::adUseClient);
    const auto fields = record->Fields();
    // Widths have to be settled before Open, so each value is measured here and stored only after
    // AddNew. A text of 250 characters in a column stated as 100 gets width 250; a Null keeps 100.
    for (const FixedColumn& c : columns) {
        // A text value (the usual one) is measured where it stands.
        const std::int32_t width =
            c.value.isNull() || c.type != ado::adVarWChar
                ? c.definedSize
                : std::max<std::int32_t>(
                      c.definedSize, c.value.isString() ? vb::Len(c.value.rawString()) : vb::Len(vb::CStr(c.value)));
        fields->Append(c.name, c.type, width, ado::adFldUnspecified);
    }
    record->Open(Variant::missing(), Variant::missing(), ado::adOpenUnspecified, ado::adLockUnspecified,
                 ado::adCmdUnspecified);
    record->AddNew();
    for (std::size_t i = 0; i < columns.size(); ++i) record->setFieldValue(i, columns[i].value);
    if (state == RowState::Saved) record->Update();
    return record;
}

DisplayBuilder::DisplayBuilder(ICFactory& factory, std::shared_ptr<IKxSession> session, Variant customData)
    : factory_(factory), session_(std::move(session)), customData_(std::move(customData)) {}

DisplayBuilder::~DisplayBuilder() = default;

std::optional<std::int32_t> DisplayBuilder::configured(const std::string& section, const std::string& name) {
    const auto config = queryInterface<IAppIni>(factory_.KxCreateObject("KxUtility03.AppIni"));
    // False from GetData means there is no value to use, and the callers then put in their own
    // default. Text that is found but is not a number fails in CLng.
    if (!config->GetData(session_, name, section, "Ordavia", customData_)) return std::nullopt;
    return vb::CLng(Variant(config->Value()));
}

std::int32_t DisplayBuilder::ReadDateFormatCode() { return configured("UI", "DateFormat").value_or(2) == 1 ? 1 : 2; }

std::int32_t DisplayBuilder::ReadPageSize() {
    const std::int32_t size = configured("Paging", "Page Size").value_or(20);
    if (size <= 0)
        raiseError(vbErrInvalidCall, "",
                   "The page size must be a whole number above 0: the setting \"Page Size\" of section \"Paging\" "
                   "holds " +
                       std::to_string(size) + ".");
    return size;
}

IDateTimeFormatter& DisplayBuilder::formatter() {
    if (!formatter_) formatter_ = queryInterface<IDateTimeFormatter>(createObject("KxLocale03.DateTimeFormatter"));
    return *formatter_;
}

INumberFormatter& DisplayBuilder::numbers() {
    if (!numbers_) numbers_ = queryInterface<INumberFormatter>(createObject("KxLocale03.NumberFormatter"));
    return *numbers_;
}

std::string DisplayBuilder::FormatNumber(const Variant& value) {
    const double number = vb::CDbl(value);
    return numbers().FormatNumber(utility::required(session_).LocaleID(), number);
}

std::string DisplayBuilder::FormatCurrency(const Variant& currencyCode, const Variant& amount) {
    const std::string code = vb::CStr(currencyCode);
    const double number = vb::CDbl(amount);
    return numbers().FormatCurrency(utility::required(session_).LocaleID(), code, number);
}

Date DisplayBuilder::ToUserZone(Date stored) {
    const std::int32_t zone = utility::required(session_).UserTimeZoneID();
    // A user in the stored zone needs no conversion, so the formatter is not created for it.
    return zone == kStoredZone ? stored : formatter().ConvertTimeZone(kStoredZone, stored, zone);
}

Date DisplayBuilder::FromUserZone(Date local) {
    const std::int32_t zone = utility::required(session_).UserTimeZoneID();
    return zone == kStoredZone ? local : formatter().ConvertTimeZone(zone, local, kStoredZone);
}

// Every draft requisition has no submission date: Null shows as nothing rather than failing the list. So
// does the zero date, which a record holds for a Null date (a line without a delivery date).
std::string DisplayBuilder::FormatDisplayDate(const Variant& stored, std::int32_t dateFormat) {
    if (stored.isNull() || vb::isZeroDate(stored)) return "";
    const Date local = ToUserZone(vb::CDate(stored));
    IKxSession& session = utility::required(session_);
    // The time is cut off only after the zone change: 23:30 stored, for a user two hours ahead, is
    // 01:30 on the next day and shows that day.
    const Date day = vb::DateSerial(vb::Year(local), vb::Month(local), vb::Day(local));
    return formatter().FormatDate(session.LocaleID(), dateFormat, day);
}

// The returned function keeps a pointer to this builder, so the column must not be used after the
// builder is gone. It runs once for each row copied and reads the business row current at that
// moment.
DisplayBuilder::Column DisplayBuilder::dateColumn(std::string name, std::string stored, std::int32_t dateFormat,
                                                  std::int32_t size) {
    return {std::move(name), ado::adVarWChar, size,
            [this, stored = std::move(stored), dateFormat](ado::Recordset& row) {
                return Variant(FormatDisplayDate(row.Collect(Variant(stored)), dateFormat));
            }};
}

DisplayBuilder::Column DisplayBuilder::numberColumn(std::string name, std::string stored, std::int32_t size) {
    return {std::move(name), ado::adVarWChar, size, [this, stored = std::move(stored)](ado::Recordset& row) {
                return Variant(FormatNumber(row.Collect(Variant(stored))));
            }};
}

// Needs a CurrencyCode field in the business recordset besides the stored amount, since the
// currency is read anew from each row.
DisplayBuilder::Column DisplayBuilder::currencyColumn(std::string name, std::string stored, std::int32_t size) {
    return {std::move(name), ado::adVarWChar, size, [this, stored = std::move(stored)](ado::Recordset& row) {
                return Variant(FormatCurrency(row.Collect(Variant("CurrencyCode")), row.Collect(Variant(stored))));
            }};
}

Date DisplayBuilder::UniversalTime() {
    if (now_) return *now_;
    const auto utils = queryInterface<IUtils>(factory_.KxCreateObject("KxUtility03.Utils"));
    const Date now = utils->UniversalTime(session_, customData_);
    // The reader answers a failure with the zero date and Success False; 1899-12-30 is never today.
    if (!utils->Success()) utility::raiseFailureOf(*utils);
    // Kept only after the Success check, so a failed read leaves nothing behind and a later call
    // asks the server again.
    now_ = now;
    return now;
}

std::shared_ptr<ado::Recordset> DisplayBuilder::opened(ado::Recordset& business, const std::vector<Column>& columns,
                                                       bool paged) {
    auto display = UIUtil::CloneRecordsetStructure(business);
    const auto fields = display->Fields();
    for (const Column& column : columns) {
        fields->Append(column.name, column.type, column.definedSize, ado::adFldUnspecified);
        // A precision of 0 marks a column that is not decimal. For the others, precision and scale
        // are set on the appended field while the recordset is still closed.
        if (column.precision == 0) continue;
        const auto field = fields->Item(Variant(column.name));
        field->setPrecision(column.precision);
        field->setNumericScale(column.numericScale);
    }
    if (paged)
        for (const char* name : kPagingColumns) fields->Append(name, ado::adInteger, 0, ado::adFldUnspecified);
    display->Open(Variant::missing(), Variant::missing(), ado::adOpenUnspecified, ado::adLockUnspecified,
                  ado::adCmdUnspecified);
    return display;
}

// One display row: the business fields by position, the method's columns, then the paging values.
void DisplayBuilder::copyRow(ado::Recordset& display, ado::Recordset& business, const std::vector<Column>& columns,
                             std::span<const std::int32_t> paging) {
    // With 6 business fields, 2 columns and 5 paging values, the positions are 0 to 5, 6 to 7 and
    // 8 to 12.
    const std::size_t own = business.fieldCount();
    display.AddNew();
    for (std::size_t i = 0; i < own; ++i) display.setFieldValue(i, business.fieldValue(i));
    for (std::size_t k = 0; k < columns.size(); ++k) display.setFieldValue(own + k, columns[k].value(business));
    for (std::size_t j = 0; j < paging.size(); ++j) display.setFieldValue(own + columns.size() + j, Variant(paging[j]));
    display.Update();
}

std::shared_ptr<ado::Recordset> DisplayBuilder::allRows(ado::Recordset& business, const std::vector<Column>& columns) {
    auto display = opened(business, columns, false);
    if (ado::holdsNoRow(business)) return display;
    // Copying starts at the row the business recordset stands on and leaves it at its end, so it
    // has to arrive on its first row for a full copy.
    for (; !business.Eof(); business.MoveNext()) copyRow(*display, business, columns, {});
    display->MoveFirst();
    return display;
}

std::shared_ptr<ado::Recordset> DisplayBuilder::currentRow(ado::Recordset& business,
                                                           const std::vector<Column>& columns) {
    auto display = opened(business, columns, false);
    copyRow(*display, business, columns, {});
    return display;
}

std::shared_ptr<ado::Recordset> DisplayBuilder::page(ado::Recordset& business, const std::vector<Column>& columns,
                                                     std::int32_t pageAsked) {
    return page(business, columns, pageAsked, ReadPageSize());
}

std::shared_ptr<ado::Recordset> DisplayBuilder::page(ado::Recordset& business, const std::vector<Column>& columns,
                                                     std::int32_t pageAsked, std::int32_t pageSize) {
    auto display = opened(business, columns, true);
    if (ado::holdsNoRow(business)) return display;
    // ADO answers -1 here for a cursor that cannot count, so the business recordset needs one that
    // knows its count and supports absolute positions.
    const std::int32_t total = business.RecordCount();
    const PageWindow window = ComputePageWindow(total, pageSize, pageAsked);
    const std::int32_t paging[] = {pageSize, window.currentPage, total, window.startRecord, window.endRecord};
    business.setAbsolutePosition(window.startRecord);
    // Eof is tested first because ADO's position at the end is a negative number, which would pass
    // the comparison with endRecord. It ends the loop on a last page, such as rows 41 to 45 of 45.
    for (; !business.Eof() && business.AbsolutePosition() <= window.endRecord; business.MoveNext())
        copyRow(*display, business, columns, paging);
    display->MoveFirst();
    return display;
}

}  // namespace kx::ui
