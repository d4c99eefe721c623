#pragma once
// Date and time texts in the regional format. Patterns use the classic specifiers,
// case-insensitive: d dd ddd dddd ddddd dddddd, m mm mmm mmmm (minutes right after an
// hour), yy yyyy, h hh, n nn, s ss, z zzz, t tt, c, am/pm, "/" the date separator,
// ":" the time separator, '...' and "..." literal text.

#include "DateTime.h"

#include <QString>
#include <optional>

namespace plat {

QString FormatDateTime(const QString &pattern, TDateTime value);

// The regional short-date, time and date-time texts ("DD/MM/YYYY", "HH:NN:SS").
QString DateToStr(TDateTime value);
QString TimeToStr(TDateTime value);
QString DateTimeToStr(TDateTime value);

// Regional parsing: a date is one to three numbers split by the date separator in the
// short-date order (a missing year is the current one, a two-digit year is placed in
// the century window); a time is hour:minute[:second[.msec]] with an optional AM/PM; a
// date-time is a date, optionally followed by blanks and a time. Blanks around allowed.
std::optional<TDateTime> TryStrToDate(const QString &text);
std::optional<TDateTime> TryStrToTime(const QString &text);
std::optional<TDateTime> TryStrToDateTime(const QString &text);
TDateTime StrToDate(const QString &text);     // raises EConvertError
TDateTime StrToTime(const QString &text);     // raises EConvertError
TDateTime StrToDateTime(const QString &text); // raises EConvertError

} // namespace plat
