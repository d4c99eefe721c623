/*
 * Turns doubles and Currency amounts into Decimal digit strings and rounds or cuts them on those
 * digits. ToDecimal and CurrencyDecimal build the starting Decimal. RoundTo picks a direction from
 * the first dropped digit, then calls TruncateTo and, if rounding up, AddUnit. AddUnit rebuilds
 * its result through SplitDigits and FromParts, so Normalise restores the
 * no-leading-or-trailing-zero form after each step. RoundCurrency does not use Decimal: it rounds
 * the raw ten-thousandths as an integer.
 */
#include "Decimal.h"

#include "Exceptions.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

using namespace Qt::Literals::StringLiterals;

namespace plat {
namespace {

// Each stripped leading zero lowers Exponent by one, because 0.0012 x 10^e equals 0.12 x 10^(e-2).
// A value with no digits left becomes the canonical zero, with Exponent 0 and no sign.
void Normalise(Decimal &d)
{
    const auto first = d.Digits.find_first_not_of('0');
    if (first == std::string::npos) {
        d.Digits.clear();
    } else {
        d.Digits.erase(0, first);
        d.Exponent -= static_cast<int>(first);
    }
    while (!d.Digits.empty() && d.Digits.back() == '0')
        d.Digits.pop_back();
    if (d.Digits.empty()) {
        d.Exponent = 0;
        d.Negative = false;
    }
}

} // namespace

Decimal ToDecimal(double value, int precision)
{
    Decimal d;
    if (std::isnan(value)) {
        d.Special = true;
        d.SpecialText = u"NAN"_s;
        return d;
    }
    if (std::isinf(value)) {
        d.Special = true;
        d.SpecialText = value < 0 ? u"-INF"_s : u"INF"_s;
        return d;
    }
    // The sign of a negative zero is kept: a mask may have a section for it.
    d.Negative = std::signbit(value);
    if (value == 0)
        return d;
    // to_chars, never printf: the process locale would put its decimal comma in here.
    char buf[64];
    // Scientific notation with precision - 1 decimals gives precision significant digits. For 0.65
    // at 15 this is "6.50000000000000e-01", which becomes the digits "65" with Exponent 0.
    const auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, precision - 1);
    // buf is "d.ddddde[+-]xx"
    const std::string_view s(buf, static_cast<size_t>(res.ptr - buf));
    const auto e = s.find('e');
    const std::string_view mant = s.substr(0, e);
    // The '+' is skipped because from_chars does not accept a leading plus sign.
    const std::string_view expText = s.substr(e + (s[e + 1] == '+' ? 2 : 1));
    int exp10 = 0;
    std::from_chars(expText.data(), expText.data() + expText.size(), exp10);
    for (char c : mant)
        if (c != '.')
            d.Digits += c;
    while (!d.Digits.empty() && d.Digits.back() == '0')
        d.Digits.pop_back();
    // to_chars writes D.DDD x 10^exp10, while Decimal reads 0.DDD, hence the + 1.
    d.Exponent = exp10 + 1;
    if (d.Digits.empty())
        d.Negative = false;
    return d;
}

Decimal CurrencyDecimal(Currency value)
{
    Decimal d;
    const std::int64_t v = value.Value;
    d.Negative = v < 0;
    // Unsigned, so that the most negative amount has a magnitude too.
    const std::uint64_t mag = d.Negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    if (mag == 0) {
        d.Negative = false;
        return d;
    }
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, mag);
    d.Digits.assign(buf, res.ptr);
    // Currency counts ten-thousandths, so four digits belong to the fraction. Raw 12345 gives
    // "12345" with Exponent 1, which is 1.2345.
    d.Exponent = static_cast<int>(d.Digits.size()) - 4;
    while (d.Digits.back() == '0')
        d.Digits.pop_back();
    return d;
}

Decimal FromParts(bool negative, const std::string &intPart, const std::string &fracPart)
{
    Decimal d;
    d.Negative = negative;
    d.Digits = intPart + fracPart;
    // For example intPart "012" and fracPart "50" give "01250" with Exponent 3; Normalise turns
    // that into "125" with Exponent 2, which is 12.5.
    d.Exponent = static_cast<int>(intPart.size());
    Normalise(d);
    return d;
}

double ToDouble(const Decimal &d)
{
    if (d.Special)
        return d.SpecialText == u"NAN"_s        ? std::numeric_limits<double>::quiet_NaN()
               : d.SpecialText.startsWith(u'-') ? -std::numeric_limits<double>::infinity()
                                                : std::numeric_limits<double>::infinity();
    if (d.Digits.empty())
        return 0.0;
    // from_chars rounds the whole digit string once, to the nearest double.
    const std::string text = "0." + d.Digits + 'e' + std::to_string(d.Exponent);
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::scientific);
    return d.Negative ? -v : v;
}

void SplitDigits(const Decimal &d, std::string &intPart, std::string &fracPart)
{
    intPart.clear();
    fracPart.clear();
    const int n = static_cast<int>(d.Digits.size());
    // Integer digits past the end of Digits are zeros, so "12" with Exponent 4 gives "1200". A
    // negative Exponent puts zeros before the fraction digits, so "5" with Exponent -2 gives
    // "005".
    for (int i = 0; i < std::max(d.Exponent, 0); ++i)
        intPart += i < n ? d.Digits[static_cast<size_t>(i)] : '0';
    if (d.Exponent < 0)
        fracPart.assign(static_cast<size_t>(-d.Exponent), '0');
    for (int i = std::max(d.Exponent, 0); i < n; ++i)
        fracPart += d.Digits[static_cast<size_t>(i)];
}

char DigitAt(const Decimal &d, int place)
{
    // Index into Digits: for "125" with Exponent 2 (12.5), place 0 gives index 1, the digit '2'.
    const int i = d.Exponent + place - 1;
    return i >= 0 && i < static_cast<int>(d.Digits.size()) ? d.Digits[static_cast<size_t>(i)] : '0';
}

void TruncateTo(Decimal &d, int decimals)
{
    if (d.Digits.empty())
        return;
    // keep is the number of digits that stay. For 12.345 ("12345", Exponent 2) at 1 decimal, keep
    // is 3, leaving "123". A keep of 0 or less leaves zero, and Normalise then clears the sign.
    const int keep = d.Exponent + decimals;
    if (keep >= static_cast<int>(d.Digits.size()))
        return;
    d.Digits.resize(static_cast<size_t>(std::max(keep, 0)));
    Normalise(d);
}

void AddUnit(Decimal &d, int decimals)
{
    if (d.Special)
        return;
    std::string intPart, fracPart;
    SplitDigits(d, intPart, fracPart);
    std::string digits = intPart + fracPart;
    int point = static_cast<int>(intPart.size());
    // unit is the index of the digit to raise. When the place lies left of every digit it goes
    // negative, and zeros are put in front to reach it. For zero at 2 decimals, "" grows to "00"
    // and becomes "01", which is 0.01.
    int unit = point + decimals - 1;
    if (unit < 0) {
        digits.insert(0, static_cast<size_t>(-unit), '0');
        point -= unit;
        unit = 0;
    }
    if (unit >= static_cast<int>(digits.size()))
        digits.resize(static_cast<size_t>(unit) + 1, '0');
    // The carry runs left; a carry out of the leading digit adds a '1'. For 9.99 at 2 decimals,
    // "999" becomes "000", then "1000" with the point after two digits, which is 10.
    for (int i = unit;; --i) {
        if (i < 0) {
            digits.insert(digits.begin(), '1');
            ++point;
            break;
        }
        if (digits[static_cast<size_t>(i)] != '9') {
            ++digits[static_cast<size_t>(i)];
            break;
        }
        digits[static_cast<size_t>(i)] = '0';
    }
    d = FromParts(d.Negative, digits.substr(0, static_cast<size_t>(point)), digits.substr(static_cast<size_t>(point)));
}

void RoundTo(Decimal &d, int decimals, TieRule ties)
{
    if (d.Digits.empty())
        return;
    const int keep = d.Exponent + decimals;
    if (keep >= static_cast<int>(d.Digits.size()))
        return;
    // decide is the first dropped digit. When keep is negative, the dropped digits start below the
    // kept place, the value is under half a unit, and it rounds down.
    const char decide = keep >= 0 ? d.Digits[static_cast<size_t>(keep)] : '0';
    const bool rest = keep >= 0 && d.Digits.find_first_not_of('0', static_cast<size_t>(keep) + 1) != std::string::npos;
    bool up = decide > '5' || (decide == '5' && rest);
    // For an exact tie under ToEven, the kept last digit is read before truncation. For 0.65 at 1
    // decimal that digit is '6', which is even, so the result stays 0.6; AwayFromZero would give
    // 0.7.
    if (decide == '5' && !rest)
        up = ties == TieRule::AwayFromZero || (DigitAt(d, decimals) - '0') % 2 == 1;
    // TruncateTo can leave zero, and Normalise then clears the sign. Restoring the sign lets
    // -0.006 at 2 decimals round to -0.01 instead of 0.01.
    const bool negative = d.Negative;
    TruncateTo(d, decimals);
    if (up) {
        d.Negative = negative;
        AddUnit(d, decimals);
    }
}

Currency RoundCurrency(Currency value, int places, TieRule ties)
{
    if (places >= 4)
        return value;
    if (places < -14) // any amount is less than half of such a unit
        return Currency::FromRaw(0);
    // unit is one step at the requested place, in ten-thousandths: places 2 gives 100.
    std::uint64_t unit = 1;
    for (int i = places; i < 4; ++i)
        unit *= 10;
    const bool negative = value.Value < 0;
    const std::uint64_t magnitude =
        negative ? static_cast<std::uint64_t>(-(value.Value + 1)) + 1 : static_cast<std::uint64_t>(value.Value);
    std::uint64_t q = magnitude / unit;
    const std::uint64_t r = magnitude % unit;
    // Raw 6500 at places 0 has q 0 and r 6500; since 2r exceeds the unit, the result is 1. Raw
    // 25000 at places 0 is a tie with q 2, which stays 2 under ToEven.
    if (2 * r > unit || (2 * r == unit && (ties == TieRule::AwayFromZero || q % 2 == 1)))
        ++q;
    const std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // This check keeps q * unit from overflowing, and it also holds the magnitude within the
    // positive int64 range before the sign is put back.
    if (q > limit / unit)
        throw EConvertError(u"Arredondamento fora do intervalo de Currency"_s);
    const auto result = static_cast<std::int64_t>(q * unit);
    return Currency::FromRaw(negative ? -result : result);
}

} // namespace plat
