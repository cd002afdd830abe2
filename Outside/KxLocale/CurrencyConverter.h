// "KxLocale03.CurrencyConverter": amounts converted between currencies at the exchange rate in force
// for an organization on a date, read from the tenant database (ExchangeRate), in exact decimal
// arithmetic. Failures are results (ConversionStatus), never raised and never a silent 1:1.
//
// A converter keeps the connection it opened for its life: a caller converting a page of lines reads
// every rate on one connection instead of taking one from the pool per line. Each rate is still read
// when it is asked for, so a rate changed meanwhile is the one used.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include "Outside/KxLocale/KxLocale03.h"
#include "Platform/com/Dispatch.h"

namespace kx::ado {
class Connection;
}

namespace kx::locale {

class CurrencyConverter : public ICurrencyConverter {
public:
    std::int32_t Convert(const std::string& ConnectionString, std::int32_t BorgID, const std::string& FromCurrencyCode,
                         Date RateDate, double Amount, double& ConvertedAmount) override;
    std::int32_t ConvertToCurrency(const std::string& ConnectionString, std::int32_t BorgID,
                                   const std::string& FromCurrencyCode, const std::string& ToCurrencyCode,
                                   Date RateDate, double Amount, double& ConvertedAmount) override;
    void setReadEachRateOnce(bool value) override { readEachRateOnce_ = value; }

    const DispatchTable& dispatchTable() const override;

private:
    // Late-bound Convert takes either (connection, organization, from, date, amount, converted) into
    // the organization's currency or (connection, organization, from, to, date, amount, converted).
    std::int32_t convertEither(const std::string& connectionString, std::int32_t borgId, const std::string& from,
                               ParamArray rest);
    // toCurrency "" means the organization's own currency.
    std::int32_t convert(const std::string& connectionString, std::int32_t borgId, const std::string& from,
                         const std::string& toCurrency, Date rateDate, double amount, double& converted);
    // The connection of that string, opened at the first conversion and again when the string changes.
    const std::shared_ptr<ado::Connection>& connectionFor(const std::string& connectionString);

    // The rate in force (nothing when there is none), read or kept.
    std::optional<Variant> rateInForce(const std::shared_ptr<ado::Connection>& connection, std::int32_t borgId,
                                       const std::string& source, const std::string& target, Date rateDate);

    std::shared_ptr<ado::Connection> connection_;
    std::string connectionString_;
    bool readEachRateOnce_ = false;
    // The rates read while readEachRateOnce_, by connection string, organization, currencies and date.
    std::map<std::tuple<std::string, std::int32_t, std::string, std::string, double>, std::optional<Variant>> rates_;
};

}  // namespace kx::locale
