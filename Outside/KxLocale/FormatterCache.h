// Formatters kept for reuse. An ICU formatter is costly to build (a date format with its pattern
// generator takes hundreds of microseconds, a number formatter tens) and cheap to use, and it is not
// safe to share between threads while it formats. So each thread keeps the formatters it has built, by
// what they were built from (locale, pattern, zone ...), in a cache of its own:
//
//     thread_local FormatterCache<std::pair<std::int32_t, std::int32_t>, icu::DateFormat> dates;
//     icu::DateFormat& format = dates.get({localeId, code}, [&] { return makeDateFormat(localeId, code); });
//
// A build that raises keeps nothing, so a bad key raises again at every call. The number kept is
// bounded: when a thread has kLimit formatters of one kind and needs another, it drops them all and
// builds again what it uses next (a page uses a handful; the bound only stops a caller cycling through
// every locale from growing the set without end).
#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <utility>

namespace kx::locale {

template <class Key, class Formatter>
class FormatterCache {
public:
    static constexpr std::size_t kLimit = 64;

    // The formatter kept for the key, built by make() (returning std::unique_ptr<Formatter>) when
    // there is none.
    template <class Make>
    Formatter& get(const Key& key, Make&& make) {
        if (const auto found = kept_.find(key); found != kept_.end()) return *found->second;
        std::unique_ptr<Formatter> made = make();
        if (kept_.size() >= kLimit) kept_.clear();
        return *kept_.emplace(key, std::move(made)).first->second;
    }

    std::size_t size() const { return kept_.size(); }

private:
    std::map<Key, std::unique_ptr<Formatter>> kept_;
};

}  // namespace kx::locale
