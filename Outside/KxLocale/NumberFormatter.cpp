#include "Outside/KxLocale/NumberFormatter.h"

#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/numberformatter.h>
#include <unicode/ucurr.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "Outside/KxLocale/FormatterCache.h"
#include "Outside/KxLocale/Locales.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/ComError.h"
#include "Platform/com/Decimal.h"
#include "Platform/com/Dispatch.h"
#include "Platform/com/VbString.h"

namespace kx::locale {
namespace {

namespace number = icu::number;

// Quantities and amounts carry four decimal places in the database.
constexpr int kStoredDecimals = 4;

std::string format(const number::LocalizedNumberFormatter& formatter, double value) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text = formatter.formatDouble(value, status).toString(status);
    check(status, "Number formatting");
    std::string utf8;
    return text.toUTF8String(utf8);
}

// Up to four decimals, at least minFraction; kept per thread and locale.
std::string formatFractions(std::int32_t localeId, double value, int minFraction) {
    thread_local FormatterCache<std::pair<std::int32_t, int>, number::LocalizedNumberFormatter> kept;
    return format(kept.get({localeId, minFraction},
                           [&] {
                               return std::make_unique<number::LocalizedNumberFormatter>(
                                   number::NumberFormatter::withLocale(localeOf(localeId))
                                       .precision(number::Precision::minMaxFraction(minFraction, kStoredDecimals)));
                           }),
                  value);
}

std::u16string isoCode(const std::string& code) {
    const std::string upper = vb::UCase(vb::Trim(code));
    const bool letters =
        upper.size() == 3 && std::all_of(upper.begin(), upper.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    if (!letters) raiseError(vbErrInvalidCall, "KxLocale03", "\"" + code + "\" is not a currency code");
    return std::u16string(upper.begin(), upper.end());
}

// The currency's own decimals, up to four; with the currency's sign, or without it (`withSign` false).
std::unique_ptr<number::LocalizedNumberFormatter> currencyFormatter(std::int32_t localeId, const std::u16string& code,
                                                                    bool withSign) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::CurrencyUnit unit(code.c_str(), status);
    check(status, "The currency unit");
    const int digits = ucurr_getDefaultFractionDigits(code.c_str(), &status);
    check(status, "The currency's fraction digits");
    return std::make_unique<number::LocalizedNumberFormatter>(
        number::NumberFormatter::withLocale(localeOf(localeId))
            .unit(unit)
            .unitWidth(withSign ? UNUM_UNIT_WIDTH_SHORT : UNUM_UNIT_WIDTH_HIDDEN)
            .precision(number::Precision::minMaxFraction(digits, std::max(digits, kStoredDecimals))));
}

// The text without the blanks at its ends: a plain one, a no-break space and a narrow one (UTF-8).
std::string withoutEndBlanks(std::string text) {
    for (bool cut = true; cut;) {
        cut = false;
        for (const std::string_view blank : {" ", "\u00A0", "\u202F"}) {
            if (text.starts_with(blank)) {
                text.erase(0, blank.size());
                cut = true;
            }
            if (text.ends_with(blank)) {
                text.erase(text.size() - blank.size());
                cut = true;
            }
        }
    }
    return text;
}

// An amount through the currency formatter of its kind, kept per thread, locale, currency and kind. Without the
// sign, the space the locale puts between amount and sign ("1.234,50 €") goes with the sign.
std::string formatInCurrency(std::int32_t localeId, const std::string& currencyCode, double amount, bool withSign) {
    thread_local FormatterCache<std::tuple<std::int32_t, std::u16string, bool>, number::LocalizedNumberFormatter> kept;
    const std::u16string code = isoCode(currencyCode);
    const std::string text = format(
        kept.get({localeId, code, withSign}, [&] { return currencyFormatter(localeId, code, withSign); }), amount);
    return withSign ? text : withoutEndBlanks(text);
}

// The locale's strict parser: separators where the locale puts them, no exponent. Kept per thread.
icu::NumberFormat& parserOf(std::int32_t localeId) {
    thread_local FormatterCache<std::int32_t, icu::NumberFormat> kept;
    return kept.get(localeId, [&] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::NumberFormat> parser(icu::NumberFormat::createInstance(localeOf(localeId), status));
        check(status, "The number parser");
        parser->setLenient(false);
        if (auto* decimal = dynamic_cast<icu::DecimalFormat*>(parser.get())) decimal->setParseNoExponent(true);
        return parser;
    });
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

void addCodePoints(std::u32string& to, const icu::UnicodeString& text) {
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) to += static_cast<char32_t>(text.char32At(i));
}

// The characters a number of the locale is typed with: ASCII digits and the locale's own, its
// decimal and grouping separators and signs; a plain blank where the grouping separator is a
// no-break space (as users type it); full-width digits where the locale's input methods type them.
// The parser itself takes the digits of every script and blanks for separators, which strict
// reading must not. Kept per thread and locale.
std::u32string& ownCharactersOf(std::int32_t localeId) {
    thread_local FormatterCache<std::int32_t, std::u32string> kept;
    return kept.get(localeId, [&] {
        const icu::Locale locale = localeOf(localeId);
        UErrorCode status = U_ZERO_ERROR;
        const icu::DecimalFormatSymbols symbols(locale, status);
        check(status, "The number symbols");
        auto allowed = std::make_unique<std::u32string>(U"0123456789+-");
        using S = icu::DecimalFormatSymbols;
        for (const S::ENumberFormatSymbol symbol :
             {S::kZeroDigitSymbol, S::kOneDigitSymbol, S::kTwoDigitSymbol, S::kThreeDigitSymbol, S::kFourDigitSymbol,
              S::kFiveDigitSymbol, S::kSixDigitSymbol, S::kSevenDigitSymbol, S::kEightDigitSymbol, S::kNineDigitSymbol,
              S::kDecimalSeparatorSymbol, S::kGroupingSeparatorSymbol, S::kMinusSignSymbol, S::kPlusSignSymbol})
            addCodePoints(*allowed, symbols.getSymbol(symbol));
        const icu::UnicodeString grouping = symbols.getSymbol(S::kGroupingSeparatorSymbol);
        if (grouping == icu::UnicodeString(u'\u00A0') || grouping == icu::UnicodeString(u'\u202F'))
            *allowed += U" \u00A0\u202F";
        const std::string language = locale.getLanguage();
        if (language == "ja" || language == "zh" || language == "ko")
            *allowed += U"\uFF10\uFF11\uFF12\uFF13\uFF14\uFF15\uFF16\uFF17\uFF18\uFF19";
        return allowed;
    });
}

bool inOwnForm(std::int32_t localeId, const icu::UnicodeString& text) {
    const std::u32string& allowed = ownCharactersOf(localeId);
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1))
        if (allowed.find(static_cast<char32_t>(text.char32At(i))) == std::u32string::npos) return false;
    return true;
}

}  // namespace

std::string NumberFormatter::FormatNumber(std::int32_t LocaleID, double Value) {
    return formatFractions(LocaleID, Value, 0);
}

std::string NumberFormatter::FormatPrice(std::int32_t LocaleID, double Value) {
    return formatFractions(LocaleID, Value, 2);
}

std::string NumberFormatter::FormatCurrency(std::int32_t LocaleID, const std::string& CurrencyCode, double Amount) {
    return formatInCurrency(LocaleID, CurrencyCode, Amount, true);
}

std::string NumberFormatter::FormatAmount(std::int32_t LocaleID, const std::string& CurrencyCode, double Amount) {
    return formatInCurrency(LocaleID, CurrencyCode, Amount, false);
}

std::int32_t NumberFormatter::ParseNumber(std::int32_t LocaleID, const std::string& Text, double& Value) {
    const auto first = std::find_if_not(Text.begin(), Text.end(), isBlank);
    const auto last = std::find_if_not(Text.rbegin(), Text.rend(), isBlank).base();
    if (first >= last) return kNotANumber;
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(std::string(first, last));
    if (!inOwnForm(LocaleID, text)) return kNotANumber;

    icu::Formattable result;
    icu::ParsePosition position(0);
    // The whole text must be read.
    parserOf(LocaleID).parse(text, result, position);
    if (position.getErrorIndex() >= 0 || position.getIndex() != text.length()) return kNotANumber;
    UErrorCode status = U_ZERO_ERROR;
    const double parsed = result.getDouble(status);
    if (U_FAILURE(status)) return kNotANumber;
    Value = parsed;
    return 0;
}

double NumberFormatter::NormalizeNumber(std::int32_t, double Value) {
    return Decimal::fromDouble(Value).roundedTo(kStoredDecimals).toDouble();
}

double NumberFormatter::NormalizeAmount(const std::string&, double Value) {
    return Decimal::fromDouble(Value).roundedTo(kStoredDecimals).toDouble();
}

std::string NumberFormatter::formatNumberInto(std::int32_t localeId, double value, Variant& text) {
    std::string result = FormatNumber(localeId, value);
    if (!text.isMissing()) text = Variant(result);
    return result;
}

std::string NumberFormatter::formatPriceInto(std::int32_t localeId, double value, Variant& text) {
    std::string result = FormatPrice(localeId, value);
    if (!text.isMissing()) text = Variant(result);
    return result;
}

std::string NumberFormatter::formatCurrencyInto(std::int32_t localeId, const std::string& code, double amount,
                                                Variant& text) {
    std::string result = FormatCurrency(localeId, code, amount);
    if (!text.isMissing()) text = Variant(result);
    return result;
}

std::string NumberFormatter::formatAmountInto(std::int32_t localeId, const std::string& code, double amount,
                                              Variant& text) {
    std::string result = FormatAmount(localeId, code, amount);
    if (!text.isMissing()) text = Variant(result);
    return result;
}

const DispatchTable& NumberFormatter::dispatchTable() const {
    const VariantList noText{Variant::missing()};
    static const DispatchTable table = Dispatch<NumberFormatter>()
                                           .method("FormatNumber", &NumberFormatter::formatNumberInto, noText)
                                           .method("FormatLocalNumber", &NumberFormatter::formatNumberInto, noText)
                                           .method("FormatPrice", &NumberFormatter::formatPriceInto, noText)
                                           .method("FormatCurrency", &NumberFormatter::formatCurrencyInto, noText)
                                           .method("FormatLocalCurrency", &NumberFormatter::formatCurrencyInto, noText)
                                           .method("FormatAmount", &NumberFormatter::formatAmountInto, noText)
                                           .method("ParseNumber", &NumberFormatter::ParseNumber)
                                           .method("ParseLocalNumber", &NumberFormatter::ParseNumber)
                                           .method("NormalizeNumber", &NumberFormatter::NormalizeNumber)
                                           .method("NormalizeAmount", &NumberFormatter::NormalizeAmount)
                                           .build();
    return table;
}

KX_REGISTER_CLASS("KxLocale03.NumberFormatter", NumberFormatter);

}  // namespace kx::locale
