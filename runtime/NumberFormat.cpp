/*
 * Formats doubles and Currency amounts as general text or through masks, and parses integers,
 * floats and amounts using the regional separators. FormatFloat and FormatCurr turn the value into
 * a Decimal and pass it to FormatDecimal. FormatDecimal splits the mask into at most three
 * sections (positive, negative, zero), analyses the one it needs, rounds the digits and lets
 * Render write them. Regional() is read on each call, so a change of separators applies to the
 * next text. For parsing, ValInteger handles the integer syntax. FloatSyntax checks a float and
 * turns it into C text for both TryStrToFloat and TryStrToCurr, which then rounds on its own.
 */
#include "NumberFormat.h"

#include "Decimal.h"
#include "Exceptions.h"
#include "RegionalSettings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace plat {

// The general text of significant digits (no leading or trailing zeros) read as
// 0.DDD x 10^exponent: fixed notation from 1E-4 up to the last of `precision` digits,
// scientific beyond. Written straight into the string: it is on the path of every number
// a data set or a mask shows.
QString GeneralText(bool negative, std::string_view digits, int exponent, int precision)
{
    if (digits.empty())
        return u"0"_s;
    const int nd = static_cast<int>(digits.size());
    const char16_t sep = Regional().DecimalSeparator.unicode();
    // Fixed notation holds from 1E-4 upward: exponent -3 is 0.000D, written in full, while
    // exponent -4 is 0.0000D and switches to scientific. Above the top, digits "15" with exponent
    // 17 and precision 15 give 1,5E16.
    const bool scientific = exponent > precision || exponent < -3;
    // The length first, so the digits go straight into the string.
    qsizetype length = negative ? 1 : 0;
    // e is the exponent for a mantissa of the form D.DDD.
    const int e = exponent - 1;
    if (scientific) {
        // Counts the lead digit, the separator and other digits when there are any, 'E', a minus
        // for a negative exponent, and the exponent's digits. "-1,5E-7" gives 1 + 1 + 2 + 1 + 1 +
        // 1 = 7.
        length += 1 + (nd > 1 ? nd : 0) + 1 + (e < 0 ? 1 : 0) + 1;
        for (int x = e < 0 ? -e : e; x >= 10; x /= 10)
            ++length;
    } else {
        const int first = std::max(exponent, 0);
        // The integer part is exponent digits, or a single "0" below 1. The separator and fraction
        // follow only when fraction digits remain or the value is below 0.1. Digits "15" with
        // exponent -2 make "0,0015", length 1 + 1 + 2 + 2 = 6.
        length += exponent <= 0 ? 1 : exponent;
        if (exponent < 0 || first < nd)
            length += 1 + (exponent < 0 ? -exponent : 0) + (nd - first);
    }
    // The string starts uninitialised, so the writes below must fill exactly the length counted
    // above; any change to one side must match the other.
    QString r(length, Qt::Uninitialized);
    char16_t *p = reinterpret_cast<char16_t *>(r.data());
    if (negative)
        *p++ = u'-';
    if (scientific) {
        *p++ = static_cast<char16_t>(digits[0]);
        if (nd > 1) {
            *p++ = sep;
            for (int i = 1; i < nd; ++i)
                *p++ = static_cast<char16_t>(digits[i]);
        }
        *p++ = u'E';
        if (e < 0)
            *p++ = u'-';
        const QString expoente = QString::number(e < 0 ? -e : e);
        std::copy(expoente.utf16(), expoente.utf16() + expoente.size(), p);
        return r;
    }
    if (exponent <= 0)
        *p++ = u'0';
    // Integer places past the last digit are filled with zeros, so digits "15" with exponent 4
    // give "1500".
    for (int i = 0; i < exponent; ++i)
        *p++ = i < nd ? static_cast<char16_t>(digits[i]) : u'0';
    const int first = std::max(exponent, 0);
    if (exponent < 0 || first < nd) {
        *p++ = sep;
        for (int i = exponent; i < 0; ++i)
            *p++ = u'0';
        for (int i = first; i < nd; ++i)
            *p++ = static_cast<char16_t>(digits[i]);
    }
    return r;
}

namespace {

QString GeneralText(const Decimal &d, int precision)
{
    // Infinity and NaN are shown by their own text at any precision.
    return d.Special ? d.SpecialText : plat::GeneralText(d.Negative, d.Digits, d.Exponent, precision);
}

// One section of a mask, analysed.
struct Section {
    QString Text;
    // Counts '0' and '#' placeholders before the point.
    int IntPlaceholders = 0;
    // Counts placeholders from the first integer '0' onward, so "#0#" needs two digits.
    int MinIntDigits = 0;
    // MinDecimals is the position of the last '0' after the point, and MaxDecimals counts all
    // placeholders there. "0.0#" has 1 and 2.
    int MinDecimals = 0;
    int MaxDecimals = 0;
    bool Thousands = false;
    bool HasPoint = false;
    bool Scientific = false;
    bool ExpPlusSign = false;
    int ExpDigits = 0;
};

// Reads a section's placeholders and markers without writing anything; Render walks the same text
// again. For "#,##0.0#" this gives IntPlaceholders 4, MinIntDigits 1, MinDecimals 1, MaxDecimals 2
// and Thousands set.
Section Analyse(const QString &text)
{
    Section s;
    s.Text = text;
    bool afterPoint = false;
    bool sawZero = false;
    int lastZeroDecimal = 0;
    int decimalPlaceholders = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Quoted text is skipped, and an unmatched quote runs to the end of the section.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype end = text.indexOf(c, i + 1);
            i = end < 0 ? text.size() : end;
            continue;
        }
        // An exponent needs E followed by a sign; the zeros after it set ExpDigits. The final --i
        // offsets the loop's increment. An E with no sign after it is plain text.
        if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && i + 1 < text.size() &&
            (text[i + 1] == QLatin1Char('+') || text[i + 1] == QLatin1Char('-'))) {
            s.Scientific = true;
            s.ExpPlusSign = text[i + 1] == QLatin1Char('+');
            i += 2;
            while (i < text.size() && text[i] == QLatin1Char('0')) {
                ++s.ExpDigits;
                ++i;
            }
            --i;
            continue;
        }
        if (c == QLatin1Char('.')) {
            if (!afterPoint) {
                afterPoint = true;
                s.HasPoint = true;
            }
        } else if (c == QLatin1Char(',')) {
            // A comma before the point only turns grouping on, wherever it stands; a comma after
            // the point counts for nothing.
            if (!afterPoint)
                s.Thousands = true;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (afterPoint) {
                ++decimalPlaceholders;
                if (c == QLatin1Char('0'))
                    lastZeroDecimal = decimalPlaceholders;
            } else {
                ++s.IntPlaceholders;
                if (c == QLatin1Char('0'))
                    sawZero = true;
                if (sawZero)
                    ++s.MinIntDigits;
            }
        }
    }
    s.MaxDecimals = decimalPlaceholders;
    s.MinDecimals = lastZeroDecimal;
    return s;
}

// Semicolons inside quotes do not split, and the quote characters stay in the section so that
// Analyse and Render can see them. There is at least one section, and "a;;b" leaves an empty
// middle one, which FormatDecimal treats as absent.
QStringList SplitSections(const QString &mask)
{
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            out << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    out << cur;
    return out;
}

// Writes the section with the given (already rounded, unsigned) digits.
QString Render(const Section &s, const Decimal &value, bool withMinus)
{
    const TFormatSettings &fs = Regional();
    std::string intPart, fracPart;
    int exponent = 0;
    Decimal d = value;
    // The mantissa is shifted so that it has intDigits integer digits. 12345 with "0.00E+00"
    // becomes 1.2345 with exponent 4, then rounds to 1.23.
    if (s.Scientific) {
        // Mantissa with as many integer digits as the mask has integer placeholders (at least one).
        const int intDigits = std::max(s.IntPlaceholders, 1);
        if (!d.Digits.empty()) {
            exponent = d.Exponent - intDigits;
            d.Exponent = intDigits;
        }
        RoundTo(d, s.MaxDecimals);
        // Rounding can add an integer digit: 9.996 at 2 decimals becomes 10.00, so the exponent
        // grows by one and the mantissa goes back to 1.000.
        if (!d.Digits.empty() && d.Exponent > intDigits) { // 9.99 -> 10.0: renormalise
            exponent += d.Exponent - intDigits;
            d.Exponent = intDigits;
        }
    }
    SplitDigits(d, intPart, fracPart);
    // Trailing fraction zeros are cut down to MinDecimals and then padded up to it. With "0.0#",
    // 2.50 gives "5" and 2 gives "0".
    while (static_cast<int>(fracPart.size()) > s.MinDecimals && !fracPart.empty() && fracPart.back() == '0')
        fracPart.pop_back();
    if (static_cast<int>(fracPart.size()) < s.MinDecimals)
        fracPart.append(static_cast<size_t>(s.MinDecimals) - fracPart.size(), '0');
    // Leading zeros come only from MinIntDigits. With "#.##", 0.5 has no integer digit and renders
    // as ",5".
    if (static_cast<int>(intPart.size()) < s.MinIntDigits)
        intPart.insert(0, static_cast<size_t>(s.MinIntDigits) - intPart.size(), '0');

    QString out;
    if (withMinus)
        out += QLatin1Char('-');
    const int intLen = static_cast<int>(intPart.size());
    int placeholdersLeft = s.IntPlaceholders; // integer placeholders not yet reached
    int fracIndex = 0;
    bool afterPoint = false;
    // A separator goes after each digit whose place from the right is a nonzero multiple of 3, so
    // 1234567 is grouped as 1, 234 and 567.
    auto emitIntDigit = [&](int posFromRight) { // posFromRight: 0 = units
        out += QLatin1Char(intPart[static_cast<size_t>(intLen - 1 - posFromRight)]);
        if (s.Thousands && posFromRight > 0 && posFromRight % 3 == 0)
            out += fs.ThousandSeparator;
    };
    const QString &t = s.Text;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        // Literal text is copied without its quotes.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype end = t.indexOf(c, i + 1);
            out += t.mid(i + 1, (end < 0 ? t.size() : end) - i - 1);
            i = end < 0 ? t.size() : end;
            continue;
        }
        if (s.Scientific && (c == QLatin1Char('E') || c == QLatin1Char('e')) && i + 1 < t.size() &&
            (t[i + 1] == QLatin1Char('+') || t[i + 1] == QLatin1Char('-'))) {
            out += c;
            if (exponent < 0)
                out += QLatin1Char('-');
            else if (s.ExpPlusSign)
                out += QLatin1Char('+');
            // The exponent is padded to ExpDigits zeros. E- shows a sign only for a negative
            // exponent, while E+ also shows a plus.
            out += QString::number(std::abs(exponent)).rightJustified(s.ExpDigits, QLatin1Char('0'));
            i += 2;
            while (i < t.size() && t[i] == QLatin1Char('0'))
                ++i;
            --i;
            continue;
        }
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (!afterPoint) {
                // The first integer placeholder also writes any digits beyond the placeholder
                // count. 12345 with "#0" writes 123 here, then 4 and 5 at the two placeholders.
                if (placeholdersLeft == s.IntPlaceholders) {
                    // First integer placeholder: digits beyond the placeholders go here.
                    for (int p = intLen - 1; p >= placeholdersLeft; --p)
                        emitIntDigit(p);
                }
                --placeholdersLeft;
                // Placeholders to the left of the number's digits write nothing, since
                // MinIntDigits has already padded intPart.
                if (placeholdersLeft < intLen)
                    emitIntDigit(placeholdersLeft);
            } else {
                if (fracIndex < static_cast<int>(fracPart.size()))
                    out += QLatin1Char(fracPart[static_cast<size_t>(fracIndex)]);
                ++fracIndex;
            }
            continue;
        }
        if (c == QLatin1Char('.')) {
            if (!afterPoint) {
                afterPoint = true;
                // A mask with no integer placeholder writes all integer digits at the point, so
                // ".00" on 12.5 gives "12,50".
                if (placeholdersLeft == s.IntPlaceholders && intLen > 0) // no integer placeholder
                    for (int p = intLen - 1; p >= 0; --p)
                        emitIntDigit(p);
                placeholdersLeft = 0;
                // The separator appears only when fraction digits follow, so "0.##" on 3 gives
                // "3".
                if (!fracPart.empty())
                    out += fs.DecimalSeparator;
            }
            continue;
        }
        if (c == QLatin1Char(','))
            continue;
        // Any other character is written as it stands, including an E that has no sign after it.
        out += c;
    }
    return out;
}

} // namespace

namespace {

QString FormatDecimal(const QString &mask, const Decimal &d)
{
    const QStringList sections = SplitSections(mask);
    // The first section's rounding decides whether the value counts as zero. With "0.00", -0.004
    // becomes "0,00" with no minus, and a third section would take it. A scientific first section
    // skips this rounding, so only an exact zero counts.
    Section first = Analyse(sections[0]);
    Decimal rounded = d;
    if (!first.Scientific)
        RoundTo(rounded, first.MaxDecimals);
    const bool isZero = rounded.Digits.empty();
    const Section *use = &first;
    Section other;
    bool minus = d.Negative && !isZero;
    // The zero section is checked before the negative one. A negative section writes no minus of
    // its own, so its text must carry any sign mark. A -0.0 from a double keeps Negative, so with
    // two sections it takes the negative section.
    if (isZero && sections.size() >= 3 && !sections[2].isEmpty()) {
        other = Analyse(sections[2]);
        use = &other;
        minus = false;
    } else if (d.Negative && sections.size() >= 2 && !sections[1].isEmpty()) {
        other = Analyse(sections[1]);
        use = &other;
        minus = false;
    }
    Decimal body = d;
    body.Negative = false;
    // The value is rounded again, without its sign, at the chosen section's decimals, which can
    // differ from the first section's.
    if (!use->Scientific)
        RoundTo(body, use->MaxDecimals);
    return Render(*use, body, minus);
}

} // namespace

QString FormatFloat(const QString &mask, double value)
{
    if (mask.isEmpty())
        return FloatToStr(value);
    // Fifteen significant digits, as in the general text: 0.1 + 0.2 reaches the mask as 0.3.
    const Decimal d = ToDecimal(value, 15);
    // NaN and infinities ignore the mask.
    if (d.Special)
        return d.SpecialText;
    return FormatDecimal(mask, d);
}

QString FormatCurr(const QString &mask, Currency value)
{
    // With no mask the amount passes through its double and the general text.
    if (mask.isEmpty())
        return FloatToStr(value.ToDouble());
    return FormatDecimal(mask, CurrencyDecimal(value));
}

QString FloatToStr(double value)
{
    // Fifteen digits of the very largest doubles round past the largest one, a text no
    // reading accepts; those keep seventeen, which always read back.
    const int digits = std::fabs(value) > 1.7976931348623e308 ? 17 : 15;
    return GeneralText(ToDecimal(value, digits), digits);
}

QString CurrToStr(Currency value)
{
    const std::int64_t v = value.Value;
    const bool negative = v < 0;
    // Work in unsigned so that the most negative value has a magnitude too.
    const std::uint64_t mag = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    QString out;
    if (negative)
        out += QLatin1Char('-');
    // Writes the whole part and then up to four decimals without trailing zeros, and no thousands
    // separator. Raw 12500 gives "1,25" and raw -5 gives "-0,0005".
    out += QString::number(mag / 10000);
    std::uint64_t frac = mag % 10000;
    if (frac != 0) {
        QString f = QString::number(frac).rightJustified(4, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0')))
            f.chop(1);
        out += Regional().DecimalSeparator;
        out += f;
    }
    return out;
}

namespace {

// Val's integer syntax; `bits` is 32 or 64.
std::optional<std::int64_t> ValInteger(const QString &text, int bits)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Only leading spaces are skipped, so a trailing space makes the text invalid.
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    bool hex = false;
    // The sign comes before the prefix: "-$10" gives -16. A "0x" with nothing after it fails at
    // the next check.
    if (i < n && (text[i] == QLatin1Char('$') || text[i] == QLatin1Char('x') || text[i] == QLatin1Char('X'))) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == QLatin1Char('0') &&
               (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
        hex = true;
        i += 2;
    }
    if (i >= n)
        return std::nullopt;
    const std::uint64_t limitHex = bits == 32 ? 0xFFFFFFFFULL : ~0ULL;
    const std::uint64_t limitPos = bits == 32 ? 0x7FFFFFFFULL : 0x7FFFFFFFFFFFFFFFULL;
    std::uint64_t acc = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        const int digit = hex ? HexDigitValue(QChar(c)) : (c >= u'0' && c <= u'9' ? c - u'0' : -1);
        if (digit < 0)
            return std::nullopt;
        const std::uint64_t base = hex ? 16 : 10;
        // A decimal number may reach the largest positive value, or one more when negative, so
        // "-2147483648" fits in 32 bits. A hex number may use the full unsigned width.
        const std::uint64_t limit = hex ? limitHex : limitPos + (negative ? 1 : 0);
        // This is acc * base + digit <= limit, rearranged so that it cannot overflow.
        if (acc > (limit - static_cast<std::uint64_t>(digit)) / base)
            return std::nullopt;
        acc = acc * base + static_cast<std::uint64_t>(digit);
    }
    std::int64_t value;
    // At 32 bits "$FFFFFFFF" gives -1, and "-$FFFFFFFF" negates that to 1, taken again at 32 bits.
    if (hex) {
        // Any bit pattern of the width is accepted and read as signed.
        value =
            bits == 32 ? static_cast<std::int32_t>(static_cast<std::uint32_t>(acc)) : static_cast<std::int64_t>(acc);
        if (negative)
            value = static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(value));
        if (bits == 32)
            value = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    } else {
        // The subtraction is unsigned so that a magnitude of 2^63 gives the most negative int64.
        value = negative ? static_cast<std::int64_t>(0 - acc) : static_cast<std::int64_t>(acc);
    }
    return value;
}

// The float syntax shared by floats and amounts; returns the text in C form.
std::optional<std::string> FloatSyntax(const QString &text)
{
    const QChar sep = Regional().DecimalSeparator;
    qsizetype i = 0, n = text.size();
    // Unlike the integer syntax, spaces are trimmed at both ends.
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    while (n > i && text[n - 1] == QLatin1Char(' '))
        --n;
    std::string out;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        // A plus sign is dropped, since from_chars does not accept a leading '+'.
        if (text[i] == QLatin1Char('-'))
            out += '-';
        ++i;
    }
    int digits = 0;
    while (i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
        out += static_cast<char>(text[i].unicode());
        ++i;
        ++digits;
    }
    // Only the regional separator is accepted, and it becomes '.'. Digits on either side of it are
    // enough, so ",5" and "5," both read.
    if (i < n && text[i] == sep) {
        out += '.';
        ++i;
        while (i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
            out += static_cast<char>(text[i].unicode());
            ++i;
            ++digits;
        }
    }
    // A text with no digits in the number before any exponent fails, such as "-" or ",".
    if (digits == 0)
        return std::nullopt;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        out += 'e';
        ++i;
        if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
            out += static_cast<char>(text[i].unicode());
            ++i;
        }
        int expDigits = 0;
        while (i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
            out += static_cast<char>(text[i].unicode());
            ++i;
            ++expDigits;
        }
        // An exponent marker needs at least one digit, so "1e" and "1e+" fail.
        if (expDigits == 0)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;
    return out;
}

} // namespace

int HexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

std::optional<std::int32_t> TryStrToInt(const QString &text)
{
    const auto v = ValInteger(text, 32);
    if (!v)
        return std::nullopt;
    return static_cast<std::int32_t>(*v);
}

std::optional<std::int64_t> TryStrToInt64(const QString &text)
{
    return ValInteger(text, 64);
}

std::int32_t StrToInt(const QString &text)
{
    const auto v = TryStrToInt(text);
    if (!v)
        throw EConvertError(u"'%1' não é um valor inteiro válido"_s.arg(text));
    return *v;
}

std::int32_t StrToIntDef(const QString &text, std::int32_t fallback)
{
    return TryStrToInt(text).value_or(fallback);
}

std::optional<double> TryStrToFloat(const QString &text)
{
    const auto syntax = FloatSyntax(text);
    if (!syntax)
        return std::nullopt;
    double value = 0;
    const char *first = syntax->data();
    const char *last = first + syntax->size();
    const auto [ptr, ec] = std::from_chars(first, last, value);
    // Text whose value lies beyond what a double can hold gets an error from from_chars and fails
    // here.
    if (ec != std::errc() || ptr != last || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double StrToFloat(const QString &text)
{
    const auto v = TryStrToFloat(text);
    if (!v)
        throw EConvertError(u"'%1' não é um valor de ponto flutuante válido"_s.arg(text));
    return *v;
}

std::optional<Currency> TryStrToCurr(const QString &text)
{
    // The text's own decimal digits, rounded to ten-thousandths with ties to even as the
    // classic conversion does; a double would turn the tie 0,00015 into 0,000149999.
    const auto syntax = FloatSyntax(text);
    if (!syntax)
        return std::nullopt;
    const std::string &c = *syntax;
    size_t i = 0;
    const bool negative = i < c.size() && c[i] == '-';
    if (negative)
        ++i;
    std::string digits; // significant digits, leading zeros dropped
    int pointAt = 0;    // digits before the decimal point, counted within `digits`
    bool afterPoint = false;
    for (; i < c.size() && c[i] != 'e'; ++i) {
        if (c[i] == '.') {
            afterPoint = true;
            continue;
        }
        // Zeros before the first significant digit are dropped. Those after the point lower
        // pointAt, so "0.00015" gives digits "15" with pointAt -3.
        if (digits.empty() && c[i] == '0') {
            if (afterPoint)
                --pointAt;
            continue;
        }
        digits += c[i];
        if (!afterPoint)
            ++pointAt;
    }
    long long exponent = 0;
    if (i < c.size()) { // "e", optional sign, digits; saturated, any size is valid text
        ++i;
        const bool expNegative = c[i] == '-';
        if (c[i] == '-' || c[i] == '+')
            ++i;
        for (; i < c.size(); ++i)
            exponent = std::min(exponent * 10 + (c[i] - '0'), 1'000'000'000LL);
        if (expNegative)
            exponent = -exponent;
    }
    // A text of zeros reads as zero, whatever its exponent.
    if (digits.empty())
        return Currency{};
    // Digits kept as whole ten-thousandths; the rest decides the rounding.
    const long long whole = pointAt + exponent + 4;
    // More than 19 digits before the rounding place cannot fit an int64 magnitude.
    if (whole > 19)
        return std::nullopt;
    std::uint64_t mag = 0;
    const size_t kept = whole <= 0 ? 0 : static_cast<size_t>(whole);
    for (size_t k = 0; k < kept; ++k) {
        const std::uint64_t digit = k < digits.size() ? static_cast<std::uint64_t>(digits[k] - '0') : 0;
        if (mag > (~0ULL - digit) / 10)
            return std::nullopt;
        mag = mag * 10 + digit;
    }
    // When whole is 0 the first digit decides: "0.00006" gives 1, while "0.00005" is a tie on 0
    // and stays 0. When whole is negative the value is under half a ten-thousandth and stays 0.
    if (whole >= 0 && kept < digits.size()) {
        const char first = digits[kept];
        const bool restNonZero = digits.find_first_not_of('0', kept + 1) != std::string::npos;
        if (first > '5' || (first == '5' && (restNonZero || (mag & 1) != 0)))
            ++mag;
    }
    // A negative amount may reach 2^63, which becomes the most negative raw value.
    const std::uint64_t limit = negative ? 0x8000'0000'0000'0000ULL : 0x7FFF'FFFF'FFFF'FFFFULL;
    if (mag > limit)
        return std::nullopt;
    return Currency{negative ? static_cast<std::int64_t>(0 - mag) : static_cast<std::int64_t>(mag)};
}

Currency StrToCurr(const QString &text)
{
    const auto v = TryStrToCurr(text);
    if (!v)
        throw EConvertError(u"'%1' não é um valor monetário válido"_s.arg(text));
    return *v;
}

} // namespace plat
