#pragma once
// TmConv: tolerant conversions of user or device text; they never raise.

#include "Currency.h"

#include <QString>

class TmConv {
public:
    TmConv() = delete;

    // The text as a 32-bit integer (decimal, or hex after "$", "x" or "0x"), else the default.
    static int ToInt(const QString &Texto, int DefaultParaErro = 0);
    // An amount in any decoration ("R$ 1.234,56", "(12,50)"); 0 when nothing reads.
    static double Str2Float(const QString &Valor);
    // The same amount rounded to four decimals (ties to even) on its own digits; 0 when
    // nothing reads or it does not fit.
    static Currency Str2Curr(const QString &Valor);
};

class mConv : public TmConv {};
