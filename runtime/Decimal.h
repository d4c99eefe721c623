#pragma once
// The one decimal engine: values held as their decimal digits, rounded and cut on those
// digits, never on a binary product (0,65 is a tie, though its double lies a hair below
// it). The number masks, the general texts and TmConv's rounding rules all use it.

#include "Currency.h"

#include <QString>
#include <string>

namespace plat {

// A value as 0.D1D2D3... x 10^Exponent with no leading or trailing zero digits; zero has
// no digits. Special holds infinity and NaN, with their text.
struct Decimal {
    bool Negative = false;
    std::string Digits;
    int Exponent = 0;
    bool Special = false;
    QString SpecialText;
};

// A double's digits at `precision` significant digits (its general text).
Decimal ToDecimal(double value, int precision);
// An amount's digits exactly as held.
Decimal CurrencyDecimal(Currency value);
// Digits before and after the point (either may be empty or carry zeros).
Decimal FromParts(bool negative, const std::string &intPart, const std::string &fracPart);
// The nearest double to the digits.
double ToDouble(const Decimal &d);
// Integer digits (no leading zeros, "" for none) and fraction digits.
void SplitDigits(const Decimal &d, std::string &intPart, std::string &fracPart);
// The digit at a place: 0 the units, 1 the first after the point, -1 the tens.
char DigitAt(const Decimal &d, int place);

enum class TieRule { AwayFromZero, ToEven };

// Kept to `decimals` places after the point; the dropped digits round the rest.
void RoundTo(Decimal &d, int decimals, TieRule ties = TieRule::AwayFromZero);
// Kept to `decimals` places after the point; the dropped digits go.
void TruncateTo(Decimal &d, int decimals);
// One unit more in the magnitude at the place `decimals` after the point.
void AddUnit(Decimal &d, int decimals);
// An amount kept to `places` decimals (4 or more: unchanged); raises EConvertError when
// the rounded amount leaves the Currency range.
Currency RoundCurrency(Currency value, int places, TieRule ties);

} // namespace plat
