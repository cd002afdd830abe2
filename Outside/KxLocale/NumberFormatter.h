// "KxLocale03.NumberFormatter": numbers and currency amounts as text for a locale, and numbers typed
// in a locale read back.
#pragma once
#include "Outside/KxLocale/KxLocale03.h"

namespace kx::locale {

class NumberFormatter : public INumberFormatter {
public:
    std::string FormatNumber(std::int32_t LocaleID, double Value) override;
    std::string FormatPrice(std::int32_t LocaleID, double Value) override;
    std::string FormatCurrency(std::int32_t LocaleID, const std::string& CurrencyCode, double Amount) override;
    std::string FormatAmount(std::int32_t LocaleID, const std::string& CurrencyCode, double Amount) override;
    std::int32_t ParseNumber(std::int32_t LocaleID, const std::string& Text, double& Value) override;
    double NormalizeNumber(std::int32_t LocaleID, double Value) override;
    double NormalizeAmount(const std::string& CurrencyCode, double Value) override;

    const DispatchTable& dispatchTable() const override;

private:
    // Late-bound callers may pass a last argument by reference that receives the text as well.
    std::string formatNumberInto(std::int32_t localeId, double value, Variant& text);
    std::string formatPriceInto(std::int32_t localeId, double value, Variant& text);
    std::string formatCurrencyInto(std::int32_t localeId, const std::string& code, double amount, Variant& text);
    std::string formatAmountInto(std::int32_t localeId, const std::string& code, double amount, Variant& text);
};

}  // namespace kx::locale
