#pragma once
// Currency: a fixed-point decimal with four places, held as a signed 64-bit count of
// ten-thousandths. Weights and amounts use it.

#include <compare>
#include <cstdint>

struct Currency {
    std::int64_t Value = 0; // ten-thousandths

    static constexpr std::int64_t Scale = 10000;

    static constexpr Currency FromRaw(std::int64_t raw) { return Currency{raw}; }
    // Rounds to the nearest ten-thousandth, ties to even (the FPU's default rounding).
    // A value outside the range raises EConvertError.
    static Currency FromDouble(double value);
    double ToDouble() const { return static_cast<double>(Value) / Scale; }

    friend constexpr auto operator<=>(Currency, Currency) = default;
};
