#pragma once
// TDateTime: days since 30 December 1899 as a double, the fraction being the time of
// day. For negative values the whole part is the day and the fraction's magnitude the
// time, as the classic desktop platform counts them.

#include <QDateTime>
#include <cstdint>
#include <optional>

using TDateTime = double;

namespace plat {

struct DateParts {
    int Year = 1899, Month = 12, Day = 30;
    int Hour = 0, Minute = 0, Second = 0, MSec = 0;
    int DayOfWeek = 7; // 1 = Sunday ... 7 = Saturday
};

constexpr std::int64_t MSecsPerDay = 86400000;

bool IsValidDate(int year, int month, int day);
bool IsValidTime(int hour, int minute, int second, int msec);

// Raise EConvertError for an impossible date or time.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec);
bool TryEncodeDate(int year, int month, int day, TDateTime &out);
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime &out);

// The day and time of day, milliseconds rounded to the nearest.
DateParts DecodeDateTime(TDateTime value);

// "Now" and "today" for every routine that reads them: the system's clock, unless a test
// fixed it.
TDateTime Now();
TDateTime Date();
// Fixes "now" from here on; std::nullopt gives the system's clock back.
void FixaRelogio(std::optional<TDateTime> agora);
// Milliseconds for measuring how long something took: a steady count, or the fixed "now"
// while a test holds the clock (so a test that moves it sets the duration).
std::int64_t RelogioMs();
TDateTime FromQDateTime(const QDateTime &value);
QDateTime ToQDateTime(TDateTime value);

} // namespace plat
