/*
 * Str2Float reads the sign from the decoration before SomenteNumeros strips it, then parses only
 * the kept characters.
 */
#include "mConvert.h"

#include "NumberFormat.h"
#include "RegionalSettings.h"
#include "mString.h"

int TmConv::ToInt(const QString &Texto, int DefaultParaErro)
{
    return plat::StrToIntDef(Texto, DefaultParaErro);
}

double TmConv::Str2Float(const QString &Valor)
{
    // Any minus sign, or a matching parenthesis pair anywhere, makes the value negative.
    const bool negative =
        (Valor.contains(QLatin1Char('(')) && Valor.contains(QLatin1Char(')'))) || Valor.contains(QLatin1Char('-'));
    const QString cleaned = TmStr::SomenteNumeros(Valor, false);
    if (cleaned.isEmpty())
        return 0;
    return plat::TryStrToFloat(negative ? QLatin1Char('-') + cleaned : cleaned).value_or(0.0);
}
