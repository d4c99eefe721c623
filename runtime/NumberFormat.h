#pragma once
// Number texts in the regional format: the number masks, the general float and
// currency texts, and the strict (raising EConvertError) and tolerant conversions.
// Everything else in the system formats and parses numbers through these.

#include "Currency.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <string_view>

namespace plat {

// Mask formatting: "0" and "#" digit placeholders, "." the decimal point, "," anywhere
// before it turns on thousands grouping, "E+00"/"E-00" scientific, '...'/"..." literals,
// up to three ";"-separated sections (positive;negative;zero). Digits are rounded half
// away from zero on the value's 15-significant-digit decimal form. An empty mask gives
// the general text.
QString FormatFloat(const QString &mask, double value);
QString FormatCurr(const QString &mask, Currency value);

// General text: up to 15 significant digits, no thousands separator, exponent form
// ("1E20", "1E-5") when the value is too large or too small for plain digits. The very
// largest doubles (above 1.7976931348623E308) get 17 digits, so their text reads back.
QString FloatToStr(double value);
// The general text of significant digits (no leading or trailing zeros) read as
// 0.DDD x 10^exponent, in fixed notation up to `precision` digits, else scientific: the
// form FloatToStr gives, for digits that come from elsewhere (a server's text).
QString GeneralText(bool negative, std::string_view digits, int exponent, int precision);
// Currency general text: up to four decimals, no thousands separator.
QString CurrToStr(Currency value);

// Integer reading as the system's Val does it: blanks (code 32) before, optional sign,
// decimal digits within 32 bits, or "$", "x", "X", "0x", "0X" and hex digits (any 32-bit
// pattern). Anything else, a trailing blank included, fails.
std::optional<std::int32_t> TryStrToInt(const QString &text);
std::optional<std::int64_t> TryStrToInt64(const QString &text);
std::int32_t StrToInt(const QString &text); // raises EConvertError
std::int32_t StrToIntDef(const QString &text, std::int32_t fallback);

// The value of a hexadecimal digit (either case), -1 for any other character.
int HexDigitValue(QChar c);

// Float reading: blanks around, optional sign, digits with the regional decimal separator,
// optional exponent. No thousands separators.
std::optional<double> TryStrToFloat(const QString &text);
double StrToFloat(const QString &text); // raises EConvertError
std::optional<Currency> TryStrToCurr(const QString &text);
Currency StrToCurr(const QString &text); // raises EConvertError

} // namespace plat
