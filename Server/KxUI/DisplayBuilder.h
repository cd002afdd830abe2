// One facade call's display work, shared by every facade method that returns rows for a page: the
// configuration it reads ("Ordavia"/"UI"/"DateFormat", "Ordavia"/"Paging"/"Page Size"), the date
// formatter it makes on first use, the database server's "now" read once, and the display recordset:
// the business recordset's fields, the method's display columns, and on list pages the five paging
// columns, filled with every row or with one page reached by absolute position. A method states only
// its columns. Everything here lives for one call; nothing is cached between calls.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Platform/com/Variant.h"

namespace kx {
class ICFactory;
class IDateTimeFormatter;
class INumberFormatter;
class IKxSession;
namespace ado {
class Recordset;
}
}  // namespace kx

namespace kx::ui {

// Rows of the page asked (1-based positions in the business result) and the page returned. Page 0 is
// the first page; a page beyond the last, or below 0, is the last.
struct PageWindow {
    std::int32_t startRecord = 0;
    std::int32_t endRecord = 0;
    std::int32_t currentPage = 0;
};
PageWindow ComputePageWindow(std::int32_t total, std::int32_t pageSize, std::int32_t pageAsked);

// A record of fixed columns for a page: not connected, client-side, opened without a source, one row.
// A text column is as wide as stated, or as its value when that is longer (a long justification is
// shown whole rather than failing the page).
struct FixedColumn {
    const char* name;
    std::int32_t type;
    std::int32_t definedSize;
    Variant value;
};
enum class RowState {
    Saved,  // Update called
    Added,  // left as AddNew left it, for the pages that read the new row without moving
};
std::shared_ptr<ado::Recordset> oneRow(const std::vector<FixedColumn>& columns, RowState state = RowState::Saved);

class DisplayBuilder {
public:
    // A display column: appended with attributes -1 (it takes Null) and filled from the business
    // recordset's current row. A decimal column states its precision and scale.
    struct Column {
        std::string name;
        std::int32_t type;
        std::int32_t definedSize;
        std::function<Variant(ado::Recordset& business)> value;
        std::uint8_t precision = 0;
        std::uint8_t numericScale = 0;
    };

    DisplayBuilder(ICFactory& factory, std::shared_ptr<IKxSession> session, Variant customData);
    DisplayBuilder(const DisplayBuilder&) = delete;
    DisplayBuilder& operator=(const DisplayBuilder&) = delete;
    ~DisplayBuilder();

    // 1 when the configured value is 1, else 2 (also without a row); a value that is not a number fails.
    std::int32_t ReadDateFormatCode();
    // 20 without a row; a value that is not a number fails, and so does one of 0 or below (error 5).
    std::int32_t ReadPageSize();
    // A stored date (in zone 15) as the user's calendar date in the user's locale; Null and the zero
    // date (vb::isZeroDate) are the empty text, a value that is not a date fails.
    std::string FormatDisplayDate(const Variant& stored, std::int32_t dateFormat);
    // A number (a quantity) and an amount in its currency, as the user's locale writes them; a Null or a
    // value that is not a number fails. The number formatter is made on first use.
    std::string FormatNumber(const Variant& value);
    std::string FormatCurrency(const Variant& currencyCode, const Variant& amount);
    INumberFormatter& numbers();
    // The stored zone-15 time as the user's wall-clock time (unchanged for a zone-15 user).
    Date ToUserZone(Date stored);
    // The user's wall-clock time back in zone 15 (unchanged for a zone-15 user).
    Date FromUserZone(Date local);

    // Display columns of the common kinds, each filled from the business column `stored` of the row: a
    // date (FormatDisplayDate), a number (FormatNumber), an amount in the row's "CurrencyCode".
    Column dateColumn(std::string name, std::string stored, std::int32_t dateFormat, std::int32_t size = 100);
    Column numberColumn(std::string name, std::string stored, std::int32_t size = 100);
    Column currencyColumn(std::string name, std::string stored, std::int32_t size = 100);

    // The database server's universal time, read on the first call and kept for the rest of the call;
    // a failed read fails the method with the reader's error.
    Date UniversalTime();

    // Every business row with the columns filled.
    std::shared_ptr<ado::Recordset> allRows(ado::Recordset& business, const std::vector<Column>& columns);
    // The business recordset's current row alone (3021 when it has none), left current.
    std::shared_ptr<ado::Recordset> currentRow(ado::Recordset& business, const std::vector<Column>& columns);
    // One page of the business rows with the columns and the five paging values.
    std::shared_ptr<ado::Recordset> page(ado::Recordset& business, const std::vector<Column>& columns,
                                         std::int32_t pageAsked);
    // The same with the page size the caller read first (ReadPageSize).
    std::shared_ptr<ado::Recordset> page(ado::Recordset& business, const std::vector<Column>& columns,
                                         std::int32_t pageAsked, std::int32_t pageSize);

private:
    std::shared_ptr<ado::Recordset> opened(ado::Recordset& business, const std::vector<Column>& columns, bool paged);
    // The configured whole number, or std::nullopt without a row (or when the read failed).
    static void copyRow(ado::Recordset& display, ado::Recordset& business, const std::vector<Column>& columns,
                        std::span<const std::int32_t> paging);
    std::optional<std::int32_t> configured(const std::string& section, const std::string& name);
    IDateTimeFormatter& formatter();

    ICFactory& factory_;
    std::shared_ptr<IKxSession> session_;
    Variant customData_;
    std::shared_ptr<IDateTimeFormatter> formatter_;
    std::shared_ptr<INumberFormatter> numbers_;
    std::optional<Date> now_;
};

}  // namespace kx::ui
