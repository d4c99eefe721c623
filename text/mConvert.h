#pragma once
// TmConv: tolerant conversions of user or device text; they never raise.

#include "Currency.h"

#include <QList>
#include <QString>
#include <cstdint>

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

    static std::int64_t ToInt64(const QString &Texto, int DefaultParaErro = 0);
    // An "ANSI" number (point as decimal separator, an exponent allowed) read exactly; any
    // other text by the tolerant rule.
    static double StrAnsi2Float(const QString &Valor);
    // Digits and decimal separators of a formatted amount; the sign is lost. Raises
    // EConvertError when they do not read.
    static double StrFormated2Float(const QString &asValor);
    static double StrFormated2FloatDef(const QString &asValor, double adDefault);
    static QString Str2FloatAnsi(const QString &Valor);
    // Numbers as SQL texts want them: a point as decimal separator, no grouping.
    static QString FloatToAnsi(double Valor);
    static QString CurrToAnsi(Currency Valor);
    static QString FloatToAnsiFormated(double Valor, const QString &Formato);
    // The amount in hundredths, the rest dropped toward zero.
    static std::int64_t FormatCurrencyToCompare(Currency Valor);
    // A date written month first with a four-digit year ("12/31/2024 10:20:30"), in single
    // quotes when pComAspas; pDefaultParamErro when it does not read.
    static double StrAnsiToDate(const QString &pData, double pDefaultParamErro, bool pComAspas);
    static bool ToBoolean(const QString &Texto);
    static QString FromBoolean(bool Valor, bool ComAspas = false);
    static QString FromBooleanPontinho(bool Valor, bool ComAspas = false);
    // Bits DigitosBinario down to 0 (a bit past the 32 is the sign's).
    static QString IntToBin(int Valor, int DigitosBinario);
    static bool InRangeInt(int aiNumero, int aiInicial, int aiFinal);
    static QString ArrayIntToInStr(const QList<int> &aaInt, const QString &asSeparador);

    // Whether Multiplo is a whole multiple of Valor.
    static bool IsMultiplo(int Valor, int Multiplo);
    static bool IsMultiplo(int Valor, double Multiplo);
    static bool IsMultiplo(double Valor, int Multiplo);
    static bool IsMultiplo(double Valor, double Multiplo);

    // 0 for a division by zero or a quotient too large to print plainly.
    static double Divide(double Valor1, double Valor2);
    static double ConfereBugZero(double Valor);
    // Drops the decimals past Decimais, on the value's decimal digits.
    static double Trunca(double Valor, int Decimais);
    // Rounds the fraction to Precisao places, ties to the even digit.
    static double Arredonda(double Valor, int Precisao);
    static double TruncaArredonda(double Valor, int Precisao);
    static double FloatComp(double Valor1, int Decimais);
    static bool FloatIgual(double Valor1, double Valor2, int Decimais, double DiferencaAceitavel = 0);
    static bool FloatMaior(double Valor1, double Valor2, int Decimais);
    static bool FloatMenor(double Valor1, double Valor2, int Decimais);

    // Amounts rounded exactly on their ten-thousandths: ties away from zero (simple), or to
    // the even digit (ABNT NBR 5891, banker's).
    static Currency ArredondaSimples(Currency Valor);
    static Currency ArredondaSimples(Currency Valor, int CasasDecimais);
    static Currency ArredondaSimplesQtd(Currency Valor);
    static Currency ArredondaABNTNBR5891(Currency Valor, int CasasDecimais);
    static Currency ArredondaBancario(Currency Valor, int CasasDecimais);
    // Rounding on the digits of the value's decimal text (for values of 0 or more; a
    // negative value is rounded as its absolute value).
    static double ArredondaAritmetica(double AValorEntrada, int AQtdeCasas, bool ArredondarValor = true);

    // The remainder of the integer parts; raises EDivByZero for a divisor below 1.
    static int RestoInt(Currency acDividendo, Currency acDivisor);
    // The check digit of bank collection codes; EConvertError for a non-digit.
    static QString Modulo10(const QString &Codigo);
    static double CalcCubaCm(double Altura, double Largura, double Profundidade);
    static double CalcCubaM(double AlturaCm, double LarguraCm, double ProdundidadeCM);
};

class mConv : public TmConv {};
