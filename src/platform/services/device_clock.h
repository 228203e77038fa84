// The device's wall clock: the current date-time (app-open ad expiry) and the local date's day of
// the year (daily reward). Tests set it to a fixed moment and move it by hand.
#pragma once
#include <chrono>

namespace bv {

struct LocalDateTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int dayOfYear = 1;  // 1..366
};

class DeviceClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    static TimePoint Now();
    static LocalDateTime LocalNow();
    static int DayOfYear();  // of the local date, 1..366
    static double UnixSeconds();

    // Freezes the clock at `t`; Advance moves a frozen clock. UseSystemTime lets it run again.
    static void Set(TimePoint t);
    static void Advance(std::chrono::system_clock::duration d);
    static void UseSystemTime();
    static bool frozen();

    // The moment of a local date and time (tests name days without caring about the time zone).
    static TimePoint FromLocal(int year, int month, int day, int hour = 12, int minute = 0, int second = 0);
    static LocalDateTime ToLocal(TimePoint t);
};

}  // namespace bv
