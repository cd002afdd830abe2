#include "Outside/KxLocale/CurrencyConverter.h"

#include <optional>

#include "Platform/ado/Command.h"
#include "Platform/ado/Connection.h"
#include "Platform/ado/Recordset.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/ComError.h"
#include "Platform/com/Decimal.h"
#include "Platform/com/Dispatch.h"
#include "Platform/com/SafeArray.h"
#include "Platform/com/VbString.h"

namespace kx::locale {
namespace {

// Converted amounts keep the four decimal places of the database's amounts.
constexpr std::uint8_t kAmountDecimals = 4;

std::string currencyCode(const std::string& code) { return vb::UCase(vb::Trim(code)); }

// The first value of the first row a procedure returns, or nothing when it returns no row.
std::optional<Variant> firstValue(const std::shared_ptr<ado::Connection>& connection, const std::string& procedure,
                                  const VariantList& values, const char* column) {
    const auto command = std::make_shared<ado::Command>();
    command->setConnection(connection);
    command->setCommandType(ado::adCmdStoredProc);
    command->setCommandText(procedure);
    Variant affected;
    const auto rows = command->Execute(affected, Variant(SafeArray::ofVariants(values)));
    if (rows->State() != ado::adStateOpen || rows->Eof()) return std::nullopt;
    return rows->Collect(Variant(column));
}

}  // namespace

std::int32_t CurrencyConverter::Convert(const std::string& ConnectionString, std::int32_t BorgID,
                                        const std::string& FromCurrencyCode, Date RateDate, double Amount,
                                        double& ConvertedAmount) {
    return convert(ConnectionString, BorgID, FromCurrencyCode, "", RateDate, Amount, ConvertedAmount);
}

std::int32_t CurrencyConverter::ConvertToCurrency(const std::string& ConnectionString, std::int32_t BorgID,
                                                  const std::string& FromCurrencyCode,
                                                  const std::string& ToCurrencyCode, Date RateDate, double Amount,
                                                  double& ConvertedAmount) {
    if (currencyCode(ToCurrencyCode).empty()) return kNoCurrency;
    return convert(ConnectionString, BorgID, FromCurrencyCode, ToCurrencyCode, RateDate, Amount, ConvertedAmount);
}

std::int32_t CurrencyConverter::convert(const std::string& connectionString, std::int32_t borgId,
                                        const std::string& from, const std::string& toCurrency, Date rateDate,
                                        double amount, double& converted) {
    const std::string source = currencyCode(from);
    std::string target = currencyCode(toCurrency);
    if (source.empty()) return kNoCurrency;
    if (source == target) {
        converted = amount;
        return kConverted;
    }
    std::optional<Variant> rate;
    try {
        const auto connection = connectionFor(connectionString);
        if (target.empty()) {
            const auto own = firstValue(connection, "ExchangeRate_Sel_BorgCurrency", {Variant(borgId)}, "CurrencyCode");
            if (!own || own->isNull() || currencyCode(vb::CStr(*own)).empty()) return kUnknownOrganization;
            target = currencyCode(vb::CStr(*own));
            if (source == target) {
                converted = amount;
                return kConverted;
            }
        }
        rate = rateInForce(connection, borgId, source, target, rateDate);
        if (!rate || rate->isNull()) return kNoRate;
    } catch (const ComError&) {
        // A connection that failed may be broken: the next conversion opens another.
        connection_.reset();
        return kDatabaseFailure;
    }
    try {
        // Exact, rounded half to even once to the amount's places; too large a result raises 6.
        converted =
            Decimal::multiply(Decimal::fromDouble(amount), vb::CDec(*rate)).roundedTo(kAmountDecimals).toDouble();
    } catch (const ComError&) {
        return kAmountOutOfRange;
    }
    return kConverted;
}

std::optional<Variant> CurrencyConverter::rateInForce(const std::shared_ptr<ado::Connection>& connection,
                                                      std::int32_t borgId, const std::string& source,
                                                      const std::string& target, Date rateDate) {
    const auto read = [&] {
        return firstValue(connection, "ExchangeRate_Sel_InForce",
                          {Variant(borgId), Variant(source), Variant(target), Variant(rateDate)}, "Rate");
    };
    if (!readEachRateOnce_) return read();
    const auto key = std::tuple(connectionString_, borgId, source, target, rateDate.value);
    if (const auto kept = rates_.find(key); kept != rates_.end()) return kept->second;
    return rates_[key] = read();
}

const std::shared_ptr<ado::Connection>& CurrencyConverter::connectionFor(const std::string& connectionString) {
    if (!connection_ || connectionString_ != connectionString) {
        connection_.reset();
        connection_ = ado::Connection::openNew(connectionString);
        connectionString_ = connectionString;
    }
    return connection_;
}

std::int32_t CurrencyConverter::convertEither(const std::string& connectionString, std::int32_t borgId,
                                              const std::string& from, ParamArray rest) {
    auto& items = rest.items;
    if (items.size() != 3 && items.size() != 4) raiseVbError(vbErrWrongArgumentCount);
    const bool named = items.size() == 4;
    const std::string to = named ? vb::CStr(items[0]) : "";
    const Date rateDate = vb::CDate(items[named ? 1 : 0]);
    const double amount = vb::CDbl(items[named ? 2 : 1]);
    Variant& out = items.back();
    double converted = out.isMissing() ? 0.0 : vb::CDbl(out);
    const std::int32_t status = named
                                    ? ConvertToCurrency(connectionString, borgId, from, to, rateDate, amount, converted)
                                    : Convert(connectionString, borgId, from, rateDate, amount, converted);
    if (out.isByRef()) out.assignThroughRef(Variant(converted));
    return status;
}

const DispatchTable& CurrencyConverter::dispatchTable() const {
    static const DispatchTable table = Dispatch<CurrencyConverter>()
                                           .method("Convert", &CurrencyConverter::convertEither)
                                           .method("ConvertToCurrency", &CurrencyConverter::ConvertToCurrency)
                                           .method("ConvertAmount", &CurrencyConverter::ConvertToCurrency)
                                           .build();
    return table;
}

KX_REGISTER_CLASS("KxLocale03.CurrencyConverter", CurrencyConverter);

}  // namespace kx::locale
