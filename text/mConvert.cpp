#include "mConvert.h"

#include "NumberFormat.h"
#include "RegionalSettings.h"
#include "mString.h"

int TmConv::ToInt(const QString &Texto, int DefaultParaErro)
{
    return plat::StrToIntDef(Texto, DefaultParaErro);
}

namespace {

// The digits and decimal separator of a decorated amount, with a "-" in front when the
// text has one anywhere or a pair of parentheses; empty when it holds no digit.
QString Limpa(const QString &Valor)
{
    const bool negative =
        (Valor.contains(QLatin1Char('(')) && Valor.contains(QLatin1Char(')'))) || Valor.contains(QLatin1Char('-'));
    const QString cleaned = TmStr::SomenteNumeros(Valor, false);
    if (cleaned.isEmpty())
        return cleaned;
    return negative ? QLatin1Char('-') + cleaned : cleaned;
}

} // namespace

double TmConv::Str2Float(const QString &Valor)
{
    const QString limpo = Limpa(Valor);
    return limpo.isEmpty() ? 0 : plat::TryStrToFloat(limpo).value_or(0.0);
}

Currency TmConv::Str2Curr(const QString &Valor)
{
    const QString limpo = Limpa(Valor);
    return limpo.isEmpty() ? Currency{} : plat::TryStrToCurr(limpo).value_or(Currency{});
}
