/*
 * Formats date-time values through letter patterns and parses dates and times from text, both
 * following the settings from Regional(): separators, month and day names, the short date and long
 * time patterns and the two-digit year window. Append walks a pattern left to right, measures each
 * run of one letter and writes the matching field of the decoded DateParts; compound letters
 * recurse into other patterns, at most two levels deep. ScanDate and ScanTime advance a shared
 * index, which lets TryStrToDateTime run one after the other, and the Str functions turn a Try
 * function's nullopt into EConvertError.
 */
#include "DateFormat.h"

#include "Exceptions.h"
#include "RegionalSettings.h"

#include <QDate>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace plat {
namespace {

// Pads to at least two digits: 7 gives "07", while 123 stays "123".
QString Two(int v)
{
    return QString::number(v).rightJustified(2, QLatin1Char('0'));
}

// Counts how many times the (case-insensitive) letter repeats from position i.
int RunLength(const QString &p, qsizetype i, QChar letter)
{
    int n = 0;
    while (i + n < p.size() && p[i + n].toLower() == letter)
        ++n;
    return n;
}

void Append(QString &out, const QString &pattern, const DateParts &v, int depth);

void AppendAmPm(QString &out, const QString &p, qsizetype &i, const DateParts &v)
{
    // am/pm, a/p, ampm: the hour specifiers before them already switched to 12 hours.
    const QString rest = p.mid(i);
    if (rest.startsWith(QLatin1String("am/pm"), Qt::CaseInsensitive)) {
        // Only the first letter sets the case: "Am/pm" writes "AM" or "PM".
        const bool upper = p[i].isUpper();
        const QString t = v.Hour < 12 ? u"am"_s : u"pm"_s;
        out += upper ? t.toUpper() : t;
        i += 5;
    } else if (rest.startsWith(QLatin1String("a/p"), Qt::CaseInsensitive)) {
        const bool upper = p[i].isUpper();
        const QString t = v.Hour < 12 ? u"a"_s : u"p"_s;
        out += upper ? t.toUpper() : t;
        i += 3;
    } else if (rest.startsWith(QLatin1String("ampm"), Qt::CaseInsensitive)) {
        out += v.Hour < 12 ? u"AM"_s : u"PM"_s;
        i += 4;
    } else {
        out += p[i];
        ++i;
    }
}

bool HasAmPm(const QString &p)
{
    // The test covers the whole pattern text, quoted parts included, and switches every h run to
    // 12 hours.
    return p.contains(QLatin1String("am/pm"), Qt::CaseInsensitive) ||
           p.contains(QLatin1String("a/p"), Qt::CaseInsensitive) ||
           p.contains(QLatin1String("ampm"), Qt::CaseInsensitive);
}

void Append(QString &out, const QString &p, const DateParts &v, int depth)
{
    const TFormatSettings &fs = Regional();
    const bool twelve = HasAmPm(p);
    // An m run right after an h run means minutes. Separators, quoted text and a specifiers skip
    // the update at the end of the loop, so "hh:mm" writes minutes, while any other character
    // between, such as the space in "hh mm", makes it a month.
    bool lastWasHour = false;
    qsizetype i = 0;
    while (i < p.size()) {
        const QChar c = p[i];
        const QChar lc = c.toLower();
        // Quoted text is copied without its quotes; an unclosed quote runs to the end of the
        // pattern.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype end = p.indexOf(c, i + 1);
            out += p.mid(i + 1, (end < 0 ? p.size() : end) - i - 1);
            i = end < 0 ? p.size() : end + 1;
            continue;
        }
        if (c == QLatin1Char('/')) {
            out += fs.DateSeparator;
            ++i;
            continue;
        }
        if (c == QLatin1Char(':')) {
            out += fs.TimeSeparator;
            ++i;
            continue;
        }
        if (lc == QLatin1Char('a')) {
            AppendAmPm(out, p, i, v);
            continue;
        }
        const int n = RunLength(p, i, lc);
        if (lc == QLatin1Char('y')) {
            // One or two y give the last two digits (2024 gives "24"); three or more give four
            // digits.
            out += n <= 2 ? Two(v.Year % 100) : QString::number(v.Year).rightJustified(4, QLatin1Char('0'));
        } else if (lc == QLatin1Char('m')) {
            if (lastWasHour && n <= 2) {
                out += n == 1 ? QString::number(v.Minute) : Two(v.Minute);
            } else if (n == 1) {
                out += QString::number(v.Month);
            } else if (n == 2) {
                out += Two(v.Month);
            } else if (n == 3) {
                out += fs.ShortMonthNames.value(v.Month - 1);
            } else {
                out += fs.LongMonthNames.value(v.Month - 1);
            }
        } else if (lc == QLatin1Char('d')) {
            if (n == 1)
                out += QString::number(v.Day);
            else if (n == 2)
                out += Two(v.Day);
            else if (n == 3)
                out += fs.ShortDayNames.value(v.DayOfWeek - 1);
            else if (n == 4)
                out += fs.LongDayNames.value(v.DayOfWeek - 1);
            else if (depth < 2) // ddddd: short date; dddddd: long date (written in words)
                Append(out, n == 5 ? fs.ShortDateFormat : u"d 'de' mmmm 'de' yyyy"_s, v, depth + 1);
        } else if (lc == QLatin1Char('h')) {
            int h = v.Hour;
            if (twelve) {
                // In 12-hour mode 0 becomes 12 and 13 becomes 1.
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += n == 1 ? QString::number(h) : Two(h);
        } else if (lc == QLatin1Char('n')) {
            out += n == 1 ? QString::number(v.Minute) : Two(v.Minute);
        } else if (lc == QLatin1Char('s')) {
            out += n == 1 ? QString::number(v.Second) : Two(v.Second);
        } else if (lc == QLatin1Char('z')) {
            out += n < 3 ? QString::number(v.MSec) : QString::number(v.MSec).rightJustified(3, QLatin1Char('0'));
        } else if (lc == QLatin1Char('t')) {
            if (depth < 2)
                Append(out, n == 1 ? u"hh:nn"_s : fs.LongTimeFormat, v, depth + 1);
        } else if (lc == QLatin1Char('c') && n == 1) {
            if (depth < 2) {
                Append(out, fs.ShortDateFormat, v, depth + 1);
                if (v.Hour || v.Minute || v.Second || v.MSec) {
                    out += QLatin1Char(' ');
                    Append(out, fs.LongTimeFormat, v, depth + 1);
                }
            }
        } else {
            out += QString(n, c);
        }
        lastWasHour = lc == QLatin1Char('h');
        // The whole run is consumed at once, so "dddd" is one long day name, not four days.
        i += n;
    }
}

// Reads an unsigned number at i; false when there is no digit. A number past nine
// digits, leading zeros aside, saturates: no date or time part is that large, and cutting
// it at nine digits read "0000000010" as 1.
bool ReadNumber(const QString &s, qsizetype &i, int &value, int &digits)
{
    value = 0;
    digits = 0;
    while (i < s.size() && s[i] >= QLatin1Char('0') && s[i] <= QLatin1Char('9')) {
        // Leading zeros keep value at 0 and never trigger saturation; once value reaches
        // 100,000,000 the next digit pins it at 999,999,999.
        value = value < 100'000'000 ? value * 10 + (s[i].unicode() - u'0') : 999'999'999;
        ++digits;
        ++i;
    }
    return digits > 0;
}

void SkipBlanks(const QString &s, qsizetype &i)
{
    while (i < s.size() && s[i] == QLatin1Char(' '))
        ++i;
}

// Parses a date at i; leaves i after it.
bool ScanDate(const QString &s, qsizetype &i, TDateTime &out)
{
    const TFormatSettings &fs = Regional();
    int nums[3] = {0, 0, 0};
    int widths[3] = {0, 0, 0};
    int count = 0;
    SkipBlanks(s, i);
    // At most three numbers, each after a DateSeparator; a separator with no number after it, as
    // in "12/5/", fails the scan.
    while (count < 3) {
        if (!ReadNumber(s, i, nums[count], widths[count]))
            return false;
        ++count;
        if (count < 3 && i < s.size() && s[i] == fs.DateSeparator)
            ++i;
        else
            break;
    }
    if (count < 2)
        return false;
    // Order from the short-date pattern: which of d, m, y comes first.
    const QString f = fs.ShortDateFormat.toLower();
    // For "dd/mm/yyyy" pd is 0, pm 3 and py 6, which chooses day, month, year.
    const qsizetype pd = f.indexOf(QLatin1Char('d')), pm = f.indexOf(QLatin1Char('m')),
                    py = f.indexOf(QLatin1Char('y'));
    int day, month, year;
    const QDate today = ToQDateTime(Now()).date();
    if (count == 2) {
        year = today.year();
        if (pm < pd) {
            month = nums[0];
            day = nums[1];
        } else {
            day = nums[0];
            month = nums[1];
        }
    } else {
        int yi, mi, di;
        if (py < pm && py < pd) { // y m d
            yi = 0;
            mi = 1;
            di = 2;
        } else if (pm < pd) { // m d y
            mi = 0;
            di = 1;
            yi = 2;
        } else { // d m y
            di = 0;
            mi = 1;
            yi = 2;
        }
        day = nums[di];
        month = nums[mi];
        year = nums[yi];
        if (widths[yi] <= 2) {
            // Century window: the two-digit year lands within the window around this year.
            const int pivot = today.year() - fs.TwoDigitYearCenturyWindow;
            year += pivot / 100 * 100;
            if (fs.TwoDigitYearCenturyWindow > 0 && year < pivot)
                year += 100;
        }
    }
    // Range checks on the assembled date are left to TryEncodeDate, whose result this returns.
    return TryEncodeDate(year, month, day, out);
}

bool ScanTime(const QString &s, qsizetype &i, TDateTime &out)
{
    const TFormatSettings &fs = Regional();
    SkipBlanks(s, i);
    int h = 0, n = 0, sec = 0, ms = 0, w = 0;
    // Hours and minutes are required; seconds are optional and a fraction may follow only seconds.
    if (!ReadNumber(s, i, h, w))
        return false;
    if (i >= s.size() || s[i] != fs.TimeSeparator)
        return false;
    ++i;
    if (!ReadNumber(s, i, n, w))
        return false;
    if (i < s.size() && s[i] == fs.TimeSeparator) {
        ++i;
        if (!ReadNumber(s, i, sec, w))
            return false;
        if (i < s.size() && (s[i] == QLatin1Char('.') || s[i] == fs.DecimalSeparator)) {
            ++i;
            // Up to three fraction digits, scaled to milliseconds: ".5" gives 500, ".05" gives 50.
            if (!ReadNumber(s, i, ms, w) || w > 3)
                return false;
            for (int k = w; k < 3; ++k)
                ms *= 10;
        }
    }
    SkipBlanks(s, i);
    const QString rest = s.mid(i);
    if (rest.startsWith(QLatin1String("AM"), Qt::CaseInsensitive) ||
        rest.startsWith(QLatin1String("PM"), Qt::CaseInsensitive)) {
        // With a suffix the hour must be 1 to 12; 12 AM gives 0, 12 PM gives 12 and 3 PM gives 15.
        if (h < 1 || h > 12)
            return false;
        const bool pm = rest[0].toLower() == QLatin1Char('p');
        h = h % 12 + (pm ? 12 : 0);
        i += 2;
    }
    return TryEncodeTime(h, n, sec, ms, out);
}

bool AtEnd(const QString &s, qsizetype i)
{
    // i is a copy, so the caller's position is unchanged; trailing blanks are allowed.
    SkipBlanks(s, i);
    return i == s.size();
}

} // namespace

QString FormatDateTime(const QString &pattern, TDateTime value)
{
    QString out;
    const DateParts parts = DecodeDateTime(value);
    Append(out, pattern.isEmpty() ? u"c"_s : pattern, parts, 0);
    return out;
}

QString DateToStr(TDateTime value)
{
    return FormatDateTime(Regional().ShortDateFormat, value);
}
QString TimeToStr(TDateTime value)
{
    return FormatDateTime(Regional().LongTimeFormat, value);
}
QString DateTimeToStr(TDateTime value)
{
    return FormatDateTime(u"c"_s, value);
}

std::optional<TDateTime> TryStrToDate(const QString &text)
{
    qsizetype i = 0;
    TDateTime d = 0;
    if (!ScanDate(text, i, d) || !AtEnd(text, i))
        return std::nullopt;
    return d;
}

std::optional<TDateTime> TryStrToTime(const QString &text)
{
    qsizetype i = 0;
    TDateTime t = 0;
    if (!ScanTime(text, i, t) || !AtEnd(text, i))
        return std::nullopt;
    return t;
}

std::optional<TDateTime> TryStrToDateTime(const QString &text)
{
    qsizetype i = 0;
    TDateTime d = 0;
    // The date is tried first; when ':' is not the date separator, "10:30" fails it at the colon
    // and is read as a time from the start.
    if (ScanDate(text, i, d)) {
        if (AtEnd(text, i))
            return d;
        TDateTime t = 0;
        // ScanDate stops right before any trailing blank, so a time needs a space just after the
        // date.
        if (i < text.size() && text[i] == QLatin1Char(' ') && ScanTime(text, i, t) && AtEnd(text, i))
            return d >= 0 ? d + t : d - t;
        return std::nullopt;
    }
    return TryStrToTime(text);
}

TDateTime StrToDate(const QString &text)
{
    const auto v = TryStrToDate(text);
    if (!v)
        throw EConvertError(u"'%1' não é uma data válida"_s.arg(text));
    return *v;
}

TDateTime StrToTime(const QString &text)
{
    const auto v = TryStrToTime(text);
    if (!v)
        throw EConvertError(u"'%1' não é uma hora válida"_s.arg(text));
    return *v;
}

TDateTime StrToDateTime(const QString &text)
{
    const auto v = TryStrToDateTime(text);
    if (!v)
        throw EConvertError(u"'%1' não é uma data e hora válida"_s.arg(text));
    return *v;
}

} // namespace plat
