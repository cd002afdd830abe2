#include "Platform/ado/Clock.h"

#include <mutex>

#include "Platform/ado/IsoDate.h"
#include "Platform/ado/SqlSession.h"
#include "Platform/com/ComError.h"
#include "Platform/com/Vb.h"

namespace kx::ado {
namespace {

std::mutex& clockMutex() {
    static std::mutex mutex;
    return mutex;
}

std::optional<Date>& fixedMoment() {
    static std::optional<Date> moment;
    return moment;
}

}  // namespace

Date Clock::now(SqlSession& session) {
    if (const auto moment = fixed()) return *moment;
    // Both engines' sessions run in UTC; SQLite answers with ISO text, PostgreSQL with a timestamp.
    const Variant now = session.currentTime();
    if (now.valueType() != vtString) return vb::CDate(now);
    if (const auto parsed = IsoDate::parse(vb::CStr(now))) return *parsed;
    raiseVbError(vbErrTypeMismatch);
}

void Clock::set(std::optional<Date> moment) {
    std::lock_guard lock(clockMutex());
    fixedMoment() = moment;
}

std::optional<Date> Clock::fixed() {
    std::lock_guard lock(clockMutex());
    return fixedMoment();
}

}  // namespace kx::ado
