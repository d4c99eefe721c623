/*
 * Converts between TDateTime values and calendar parts through Qt's Julian day numbers, shifted by
 * kJulianOfZeroDay so that day 0 is 30 December 1899. The encoders validate their input and then
 * yield either whole days or a fraction of a day. DecodeDateTime splits a value back into date and
 * time by the header's rule for negative values. Now, Date and RelogioMs read a process-wide pair
 * of atomics that FixaRelogio sets, so a fixed clock replaces the system's for all three.
 */
#include "DateTime.h"

#include "Exceptions.h"

#include <QDate>
#include <QElapsedTimer>
#include <atomic>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace plat {
namespace {
constexpr qint64 kJulianOfZeroDay = 2415019; // QDate(1899, 12, 30).toJulianDay()
}

bool IsValidDate(int year, int month, int day)
{
    // QDate::isValid accepts years outside 1..9999, so the range is checked before it.
    return year >= 1 && year <= 9999 && QDate::isValid(year, month, day);
}

bool IsValidTime(int hour, int minute, int second, int msec)
{
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 && msec >= 0 &&
           msec < 1000;
}

bool TryEncodeDate(int year, int month, int day, TDateTime &out)
{
    if (!IsValidDate(year, month, day))
        return false;
    out = static_cast<double>(QDate(year, month, day).toJulianDay() - kJulianOfZeroDay);
    return true;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime &out)
{
    if (!IsValidTime(hour, minute, second, msec))
        return false;
    // The 64-bit arithmetic cannot overflow here: 23:59:59.999 gives 86399999 ms, a fraction just
    // below 1.
    const qint64 ms = ((hour * 60LL + minute) * 60 + second) * 1000 + msec;
    out = static_cast<double>(ms) / MSecsPerDay;
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime result = 0;
    if (!TryEncodeDate(year, month, day, result))
        throw EConvertError(u"Data inválida: %1/%2/%3"_s.arg(day).arg(month).arg(year));
    return result;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec)
{
    TDateTime result = 0;
    if (!TryEncodeTime(hour, minute, second, msec, result))
        throw EConvertError(u"Hora inválida: %1:%2:%3.%4"_s.arg(hour).arg(minute).arg(second).arg(msec));
    return result;
}

DateParts DecodeDateTime(TDateTime value)
{
    DateParts parts;
    if (!std::isfinite(value) || std::fabs(value) > 3000000.0)
        return parts; // far outside 0001..9999: the zero day, never undefined behaviour
    double whole = std::trunc(value);
    // Rounding can reach a whole day. For 1.9999999999 the result is 86400000 ms, so ms becomes 0
    // and the day becomes 2; for a negative value the day steps one further from zero instead.
    qint64 ms = std::llround(std::fabs(value - whole) * MSecsPerDay);
    if (ms >= MSecsPerDay) {
        ms -= MSecsPerDay;
        whole += value < 0 ? -1 : 1;
    }
    const QDate date = QDate::fromJulianDay(static_cast<qint64>(whole) + kJulianOfZeroDay);
    parts.Year = date.year();
    parts.Month = date.month();
    parts.Day = date.day();
    // Maps Qt's Sunday 7 to 1 and Monday 1 to 2, the numbering that DateParts uses.
    parts.DayOfWeek = date.dayOfWeek() % 7 + 1; // Qt: Monday 1 .. Sunday 7
    parts.Hour = static_cast<int>(ms / 3600000);
    parts.Minute = static_cast<int>(ms / 60000 % 60);
    parts.Second = static_cast<int>(ms / 1000 % 60);
    parts.MSec = static_cast<int>(ms % 1000);
    return parts;
}

TDateTime FromQDateTime(const QDateTime &value)
{
    const QDate d = value.date();
    const QTime t = value.time();
    const double day = static_cast<double>(d.toJulianDay() - kJulianOfZeroDay);
    const double frac = static_cast<double>(t.msecsSinceStartOfDay()) / MSecsPerDay;
    // Before the zero day the time is subtracted, so 29 December 1899 at 06:00 is -1 - 0.25 =
    // -1.25.
    return day >= 0 ? day + frac : day - frac;
}

QDateTime ToQDateTime(TDateTime value)
{
    const DateParts p = DecodeDateTime(value);
    return QDateTime(QDate(p.Year, p.Month, p.Day), QTime(p.Hour, p.Minute, p.Second, p.MSec));
}

namespace {
// FixaRelogio stores the value before the flag, so a reader that sees the flag newly set also
// finds the new value.
std::atomic<bool> gRelogioFixo{false};
std::atomic<TDateTime> gAgoraFixo{0};
} // namespace

TDateTime Now()
{
    if (gRelogioFixo.load())
        return gAgoraFixo.load();
    return FromQDateTime(QDateTime::currentDateTime());
}

void FixaRelogio(std::optional<TDateTime> agora)
{
    gAgoraFixo = agora.value_or(0);
    gRelogioFixo = agora.has_value();
}

std::int64_t RelogioMs()
{
    // A fixed clock is turned from days into milliseconds, so moving it by one second moves the
    // result by 1000.
    if (gRelogioFixo.load())
        return std::llround(gAgoraFixo.load() * 86400000.0);
    // The steady timer starts at the first call made without a fixed clock, and later calls
    // measure from that moment.
    static const QElapsedTimer inicio = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return inicio.elapsed();
}

TDateTime Date()
{
    // trunc drops the time toward zero, which keeps the day part of a negative value by the
    // header's rule.
    return std::trunc(Now());
}

} // namespace plat
