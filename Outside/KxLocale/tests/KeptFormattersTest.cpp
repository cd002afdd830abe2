// Formatters are kept per thread: what a thread writes with a kept formatter is what a thread that has
// never formatted writes (one that must build it), for a table of locales, zones and patterns met in
// interleaved order; two threads formatting in different locales at once each get their own locale's
// text; the cache stays within its bound and keeps nothing a failed build left.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Outside/KxLocale/FormatterCache.h"
#include "Outside/KxLocale/KxLocale03.h"
#include "Platform/com/ClassRegistry.h"
#include "Platform/com/Vb.h"
#include "Platform/com/VbDate.h"

namespace kx::locale {
namespace {

Date at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return Date{vb::DateSerial(y, mo, d).value + vb::TimeSerial(h, mi, s).value};
}

std::shared_ptr<IDateTimeFormatter> dates() {
    return queryInterface<IDateTimeFormatter>(createObject("KxLocale03.DateTimeFormatter"));
}
std::shared_ptr<INumberFormatter> numbers() {
    return queryInterface<INumberFormatter>(createObject("KxLocale03.NumberFormatter"));
}

// What a thread that has formatted nothing before gives: every formatter it needs is built for it.
std::string onAFreshThread(const std::function<std::string()>& call) {
    std::string result;
    std::thread([&] { result = call(); }).join();
    return result;
}

const int kLocales[] = {1033, 1031, 1036, 1041, 2057, 1049, 1040, 0};
const int kZones[] = {15, 9, 17, 28, 23, 6, 12, 29};

// One value per kind of call in the locale, tagged so a mismatch says which.
std::vector<std::function<std::string()>> callsFor(int locale, int round) {
    const Date date = at(2020 + round, 1 + round * 5, 3 + round * 7, 23, 59, 59);
    const double value = 1234567.891 * (round + 1) - 0.5;
    return {
        [=] { return "date 1 " + dates()->FormatDate(locale, 1, date); },
        [=] { return "date 2 " + dates()->FormatDate(locale, 2, date); },
        [=] { return "number " + numbers()->FormatNumber(locale, value); },
        [=] { return "price " + numbers()->FormatPrice(locale, value / 1000); },
        [=] { return "USD " + numbers()->FormatCurrency(locale, "USD", -value); },
        [=] { return "JPY " + numbers()->FormatCurrency(locale, "jpy", value); },
        [=] {
            const std::string text = numbers()->FormatNumber(locale, value);
            double read = 0;
            const int status = numbers()->ParseNumber(locale, text, read);
            return "parse " + std::to_string(status) + " " + vb::CStr(Variant(read));
        },
    };
}

TEST(KeptFormattersTest, KeptFormattersWriteWhatNewlyBuiltOnesWrite) {
    // Interleaved: each locale's formatters are reused after other locales' have been used.
    for (int round = 0; round < 3; ++round) {
        for (const int locale : kLocales) {
            for (const auto& call : callsFor(locale, round))
                EXPECT_EQ(call(), onAFreshThread(call)) << "locale " << locale << " round " << round;
        }
    }
}

TEST(KeptFormattersTest, KeptZonesConvertAsNewlyMadeOnes) {
    // Across the summer-time changes of both hemispheres, in both directions.
    const Date walls[] = {at(2024, 3, 10, 2, 30), at(2024, 11, 3, 1, 30), at(2024, 3, 31, 2, 30), at(2024, 4, 7, 2, 30),
                          at(2024, 7, 1, 12)};
    for (const Date wall : walls) {
        for (const int from : kZones) {
            for (const int to : kZones) {
                const auto call = [=] { return vb::CStr(Variant(dates()->ConvertTimeZone(from, wall, to))); };
                EXPECT_EQ(call(), onAFreshThread(call)) << from << " -> " << to << " " << vb::CStr(Variant(wall));
            }
        }
    }
}

TEST(KeptFormattersTest, TwoThreadsInDifferentLocalesAtOnceEachWriteTheirOwn) {
    struct Expected {
        int locale;
        std::string date, amount;
    };
    const Date date = at(2024, 1, 5, 12);
    std::vector<Expected> expected;
    for (const int locale : {1031, 1041, 1036, 1033})
        expected.push_back(
            {locale, dates()->FormatDate(locale, 2, date), numbers()->FormatCurrency(locale, "EUR", 98765.4321)});
    std::atomic<int> ready = 0;
    std::atomic<int> wrong = 0;
    std::vector<std::thread> threads;
    for (const Expected& e : expected) {
        threads.emplace_back([&, e] {
            const auto d = dates();
            const auto n = numbers();
            ++ready;
            while (ready < static_cast<int>(expected.size())) std::this_thread::yield();
            for (int i = 0; i < 2000; ++i) {
                if (d->FormatDate(e.locale, 2, date) != e.date) ++wrong;
                if (n->FormatCurrency(e.locale, "EUR", 98765.4321) != e.amount) ++wrong;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_NE(expected[0].date, expected[1].date) << "the locales write differently";
}

TEST(KeptFormattersTest, TheCacheIsBoundedAndKeepsNoFailedBuild) {
    using Cache = FormatterCache<int, std::string>;
    Cache cache;
    int builds = 0;
    const auto make = [&](int key) {
        return [&builds, key] {
            ++builds;
            return std::make_unique<std::string>(std::to_string(key));
        };
    };
    for (int key = 0; key < 3 * static_cast<int>(Cache::kLimit); ++key) {
        EXPECT_EQ(cache.get(key, make(key)), std::to_string(key));
        EXPECT_LE(cache.size(), Cache::kLimit);
    }
    const int built = builds;
    EXPECT_EQ(cache.get(3 * Cache::kLimit - 1, make(-1)), std::to_string(3 * Cache::kLimit - 1));
    EXPECT_EQ(builds, built) << "a kept one is not built again";

    const std::size_t before = cache.size();
    EXPECT_THROW(cache.get(-5, []() -> std::unique_ptr<std::string> { throw std::runtime_error("bad"); }),
                 std::runtime_error);
    EXPECT_EQ(cache.size(), before);
    EXPECT_EQ(cache.get(-5, make(-5)), "-5");
}

}  // namespace
}  // namespace kx::locale
