/*
 * Supplies the time from the system clock or from one frozen moment held in a static optional. The
 * other readings go through Now, so freezing the clock moves the date, the day of the year and the
 * Unix time together.
 */
#include "platform/services/device_clock.h"

#include <ctime>
#include <optional>

namespace bv {
namespace {

std::optional<DeviceClock::TimePoint>& Frozen() {
    static std::optional<DeviceClock::TimePoint> t;
    return t;
}

}  // namespace

DeviceClock::TimePoint DeviceClock::Now() { return Frozen() ? *Frozen() : std::chrono::system_clock::now(); }

LocalDateTime DeviceClock::LocalNow() { return ToLocal(Now()); }
int DeviceClock::DayOfYear() { return LocalNow().dayOfYear; }

double DeviceClock::UnixSeconds() {
    return std::chrono::duration<double>(Now().time_since_epoch()).count();
}

void DeviceClock::Set(TimePoint t) { Frozen() = t; }

void DeviceClock::Advance(std::chrono::system_clock::duration d) {
    // Does nothing while the clock is running.
    if (Frozen()) *Frozen() += d;
}

void DeviceClock::UseSystemTime() { Frozen().reset(); }
bool DeviceClock::frozen() { return Frozen().has_value(); }

DeviceClock::TimePoint DeviceClock::FromLocal(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0, so 1 March 2024 is stored as 124, 2, 1.
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;  // let the zone decide
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

LocalDateTime DeviceClock::ToLocal(TimePoint t) {
    const std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    // tm_yday starts at 0: 1 March 2024 has 60 days before it and gives 61.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_yday + 1};
}

}  // namespace bv
