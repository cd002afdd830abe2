// FormatDate, FormatNumber, FormatCurrency and ParseNumber over 10,000 values each, through the
// component as callers reach it, against the same ICU calls on a formatter built once by hand. Each
// run prints both processor times (the best of seven passes each) and their ratio; the goal is a ratio of at
// most 1.5.
//
//     kxlocale_bench [runs]     (default 5)
#include <unicode/decimfmt.h>
#include <unicode/dtptngen.h>
#include <unicode/numberformatter.h>
#include <unicode/numfmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Outside/KxLocale/KxLocale03.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/VbDate.h"

namespace {

using namespace kx;
namespace number = icu::number;

constexpr int kValues = 10000;
constexpr int kLocaleId = 1031;  // de-DE
const icu::Locale kLocale("de", "DE");

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    return text.toUTF8String(out);
}

double values(int i) { return (i * 7919 % 1000003) / 7.0 - 5000.0; }
Date dateOf(int i) { return Date{36526.0 + i * 0.37}; }  // from 1 January 2000, a third of a day apart
UDate millisOf(Date d) { return std::round(vb::toUnixSeconds(d) * 1000.0); }

// The thread's processor time in microseconds: on a shared machine, time spent waiting for a
// processor is not the code's.
double cpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

// Microseconds to run body over every value; what it returns is summed so nothing is optimised away.
double timed(const std::function<std::size_t(int)>& body, std::size_t& sink) {
    const double start = cpuMicros();
    for (int i = 0; i < kValues; ++i) sink += body(i);
    return cpuMicros() - start;
}

struct Pair {
    const char* name;
    std::function<std::size_t(int)> component;
    std::function<std::size_t(int)> kept;
};

std::vector<Pair> pairs() {
    const auto dates = queryInterface<IDateTimeFormatter>(createObject("KxLocale03.DateTimeFormatter"));
    const auto numbers = queryInterface<INumberFormatter>(createObject("KxLocale03.NumberFormatter"));

    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(kLocale, status));
    auto date =
        std::make_shared<icu::SimpleDateFormat>(generator->getBestPattern(u"yyyyMMdd", status), kLocale, status);
    date->adoptTimeZone(icu::TimeZone::createTimeZone(u"Etc/UTC"));
    auto plain = std::make_shared<number::LocalizedNumberFormatter>(
        number::NumberFormatter::withLocale(kLocale).precision(number::Precision::minMaxFraction(0, 4)));
    auto amount =
        std::make_shared<number::LocalizedNumberFormatter>(number::NumberFormatter::withLocale(kLocale)
                                                               .unit(icu::CurrencyUnit(u"EUR", status))
                                                               .precision(number::Precision::minMaxFraction(2, 4)));
    std::shared_ptr<icu::NumberFormat> parser(icu::NumberFormat::createInstance(kLocale, status));
    parser->setLenient(false);
    if (auto* decimal = dynamic_cast<icu::DecimalFormat*>(parser.get())) decimal->setParseNoExponent(true);
    if (U_FAILURE(status)) {
        std::fprintf(stderr, "ICU: %s\n", u_errorName(status));
        std::exit(1);
    }
    std::vector<std::string> texts;
    for (int i = 0; i < kValues; ++i) texts.push_back(numbers->FormatNumber(kLocaleId, values(i)));

    const auto format = [](const number::LocalizedNumberFormatter& f, double v) {
        UErrorCode s = U_ZERO_ERROR;
        return utf8(f.formatDouble(v, s).toString(s)).size();
    };
    return {
        {"FormatDate", [=](int i) { return dates->FormatDate(kLocaleId, 1, dateOf(i)).size(); },
         [=](int i) {
             icu::UnicodeString text;
             date->format(millisOf(dateOf(i)), text);
             return utf8(text).size();
         }},
        {"FormatNumber", [=](int i) { return numbers->FormatNumber(kLocaleId, values(i)).size(); },
         [=](int i) { return format(*plain, values(i)); }},
        {"FormatCurrency", [=](int i) { return numbers->FormatCurrency(kLocaleId, "EUR", values(i)).size(); },
         [=](int i) { return format(*amount, values(i)); }},
        {"ParseNumber",
         [=](int i) {
             double v = 0;
             return static_cast<std::size_t>(numbers->ParseNumber(kLocaleId, texts[i], v) + (v > 0));
         },
         [=](int i) {
             icu::Formattable result;
             icu::ParsePosition position(0);
             parser->parse(icu::UnicodeString::fromUTF8(texts[i]), result, position);
             UErrorCode s = U_ZERO_ERROR;
             return static_cast<std::size_t>(result.getDouble(s) > 0);
         }},
    };
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    const auto measured = pairs();
    std::size_t sink = 0;
    std::printf("%d values a call, locale %d; processor time in microseconds for all values\n", kValues, kLocaleId);
    std::printf("%-4s %-15s %12s %12s %7s\n", "run", "call", "component", "kept ICU", "ratio");
    // The first run includes the component building its formatters once. A run times each side
    // kPasses times, alternating, and keeps each side's best: on a shared machine the best is the
    // least disturbed.
    constexpr int kPasses = 7;
    for (int run = 1; run <= runs; ++run) {
        for (const Pair& p : measured) {
            double component = 1e300, kept = 1e300;
            for (int pass = 0; pass < kPasses; ++pass) {
                component = std::min(component, timed(p.component, sink));
                kept = std::min(kept, timed(p.kept, sink));
            }
            std::printf("%-4d %-15s %12.0f %12.0f %7.2f\n", run, p.name, component, kept, component / kept);
        }
    }
    return sink == 0 ? 1 : 0;
}
