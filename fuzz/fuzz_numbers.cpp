// The number and date texts, under the Brazilian settings and under C-like ones (decimal
// point, month before day). Input: the text to read on the first line, optionally a mask
// on the second and a StrZero width on the third. Every text that reads is written back
// and read again where the routines promise a round trip; every text that does not read
// makes the raising form raise EConvertError and nothing else.

#include "DateFormat.h"
#include "Exceptions.h"
#include "FuzzSupport.h"
#include "NumberFormat.h"
#include "mConvert.h"
#include "mString.h"

#include <QStringList>
#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

template <typename F> bool RaisesConvertError(F &&f)
{
    try {
        f();
    } catch (const EConvertError &) {
        return true;
    }
    return false;
}

// The digit runs of a text: their count of digits and their value (-1 when above nine
// significant digits, more than any date or time part can be).
struct Numero {
    int digitos = 0;
    qint64 valor = 0;
};
std::vector<Numero> Numeros(const QString &t)
{
    std::vector<Numero> out;
    for (qsizetype i = 0; i < t.size();) {
        if (t[i] < u'0' || t[i] > u'9') {
            ++i;
            continue;
        }
        Numero n;
        int significativos = 0;
        for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i) {
            ++n.digitos;
            if (significativos > 0 || t[i] != u'0')
                ++significativos;
            if (significativos <= 9)
                n.valor = n.valor * 10 + (t[i].unicode() - u'0');
        }
        if (significativos > 9)
            n.valor = -1;
        out.push_back(n);
    }
    return out;
}

void Inteiros(const QString &t, int largura)
{
    const std::optional<std::int32_t> v = plat::TryStrToInt(t);
    if (v) {
        FUZZ_CHECK(plat::StrToInt(t) == *v);
        FUZZ_CHECK(plat::StrToIntDef(t, *v ^ 1) == *v);
        FUZZ_CHECK(plat::TryStrToInt(QString::number(*v)) == v);
        const QString z = mStr::StrZero(*v, largura);
        FUZZ_CHECK_MSG(plat::TryStrToInt(z) == v, z);
        FUZZ_CHECK_MSG(z.size() - (*v < 0 ? 1 : 0) >= largura, z);
    } else {
        FUZZ_CHECK(RaisesConvertError([&] { plat::StrToInt(t); }));
    }
    if (const std::optional<std::int64_t> v64 = plat::TryStrToInt64(t))
        FUZZ_CHECK(plat::TryStrToInt64(QString::number(*v64)) == v64);
    (void)mConv::ToInt(t, 7);
}

void Fracionarios(const QString &t)
{
    const std::optional<double> v = plat::TryStrToFloat(t);
    if (!v) {
        FUZZ_CHECK(RaisesConvertError([&] { plat::StrToFloat(t); }));
        return;
    }
    FUZZ_CHECK(std::isfinite(*v));
    FUZZ_CHECK(plat::StrToFloat(t) == *v);
    // Fifteen digits read back as the double nearest to them, which writes them again.
    const QString geral = plat::FloatToStr(*v);
    const std::optional<double> relido = plat::TryStrToFloat(geral);
    FUZZ_CHECK_MSG(relido.has_value(), geral);
    FUZZ_CHECK_MSG(plat::FloatToStr(*relido) == geral, geral + u" / "_s + plat::FloatToStr(*relido));
    const double modulo = std::fabs(*v);
    if (modulo < 1e15) {
        const QString mascarado = plat::FormatFloat(u"0.##########"_s, *v);
        const std::optional<double> m = plat::TryStrToFloat(mascarado);
        FUZZ_CHECK_MSG(m && std::fabs(*m - *v) <= 1e-10 + modulo * 1e-14, mascarado);
    }
    // An amount within the range of Currency reads as one too.
    if (modulo < 9e14)
        FUZZ_CHECK(plat::TryStrToCurr(t).has_value());
}

void Valores(const QString &t)
{
    const std::optional<Currency> c = plat::TryStrToCurr(t);
    if (!c) {
        FUZZ_CHECK(RaisesConvertError([&] { plat::StrToCurr(t); }));
        return;
    }
    FUZZ_CHECK(plat::StrToCurr(t) == *c);
    // Amounts are exact: every text they are written as reads back to the same amount.
    const QString geral = plat::CurrToStr(*c);
    FUZZ_CHECK_MSG(plat::TryStrToCurr(geral) == c, geral);
    const QString quatro = plat::FormatCurr(u"0.0000"_s, *c);
    FUZZ_CHECK_MSG(plat::TryStrToCurr(quatro) == c, quatro);
    const QString agrupado = plat::FormatCurr(u"#,##0.0000;(#,##0.0000)"_s, *c);
    FUZZ_CHECK_MSG(mConv::Str2Curr(agrupado) == *c, agrupado);
}

void Datas(const QString &t)
{
    const TFormatSettings &fs = plat::Regional();
    const std::optional<TDateTime> d = plat::TryStrToDate(t);
    if (d) {
        FUZZ_CHECK(plat::StrToDate(t) == *d);
        const QString escrito = plat::DateToStr(*d);
        FUZZ_CHECK_MSG(plat::TryStrToDate(escrito) == d, escrito);
        // The date read is the one the text names, in the short-date order.
        const std::vector<Numero> n = Numeros(t);
        FUZZ_CHECK(n.size() == 2 || n.size() == 3);
        const plat::DateParts p = plat::DecodeDateTime(*d);
        const QString f = fs.ShortDateFormat.toLower();
        const qsizetype pd = f.indexOf(u'd'), pm = f.indexOf(u'm'), py = f.indexOf(u'y');
        int di = pm < pd ? 1 : 0, mi = pm < pd ? 0 : 1, yi = 2;
        if (n.size() == 3 && py < pm && py < pd) {
            yi = 0;
            mi = 1;
            di = 2;
        }
        FUZZ_CHECK_MSG(n[static_cast<size_t>(di)].valor == p.Day && n[static_cast<size_t>(mi)].valor == p.Month,
                       t + u" -> "_s + escrito);
        if (n.size() == 3) {
            const Numero &y = n[static_cast<size_t>(yi)];
            FUZZ_CHECK_MSG(y.digitos <= 2 ? y.valor == p.Year % 100 : y.valor == p.Year, t + u" -> "_s + escrito);
        }
    } else {
        FUZZ_CHECK(RaisesConvertError([&] { plat::StrToDate(t); }));
    }

    const std::optional<TDateTime> h = plat::TryStrToTime(t);
    if (h) {
        FUZZ_CHECK(plat::StrToTime(t) == *h);
        const QString escrito = plat::FormatDateTime(u"hh:nn:ss.zzz"_s, *h);
        FUZZ_CHECK_MSG(plat::TryStrToTime(escrito) == h, escrito);
        const std::vector<Numero> n = Numeros(t);
        const plat::DateParts p = plat::DecodeDateTime(*h);
        FUZZ_CHECK(n.size() >= 2 && n.size() <= 4);
        FUZZ_CHECK_MSG(n[0].valor % 12 == p.Hour % 12 && n[1].valor == p.Minute, t + u" -> "_s + escrito);
        if (n.size() > 2)
            FUZZ_CHECK_MSG(n[2].valor == p.Second, t + u" -> "_s + escrito);
    } else {
        FUZZ_CHECK(RaisesConvertError([&] { plat::StrToTime(t); }));
    }

    const std::optional<TDateTime> dh = plat::TryStrToDateTime(t);
    if (dh) {
        FUZZ_CHECK(plat::StrToDateTime(t) == *dh);
        const QString escrito = plat::FormatDateTime(fs.ShortDateFormat + u" hh:nn:ss.zzz"_s, *dh);
        FUZZ_CHECK_MSG(plat::TryStrToDateTime(escrito) == dh, escrito);
    } else {
        FUZZ_CHECK(RaisesConvertError([&] { plat::StrToDateTime(t); }));
    }
}

// Any mask on any value: no invariant beyond finishing cleanly.
void Mascaras(const QString &mascara, const QString &t)
{
    const double especiais[] = {plat::TryStrToFloat(t).value_or(0.0),
                                0.0,
                                -1.5,
                                0.5,
                                1e300,
                                -1e-300,
                                std::numeric_limits<double>::denorm_min(),
                                DBL_MAX,
                                -DBL_MAX,
                                std::numeric_limits<double>::quiet_NaN(),
                                -std::numeric_limits<double>::infinity()};
    for (double v : especiais)
        (void)plat::FormatFloat(mascara, v);
    for (Currency c : {plat::TryStrToCurr(t).value_or(Currency{}), Currency::FromRaw(INT64_MIN),
                       Currency::FromRaw(INT64_MAX), Currency::FromRaw(-5), Currency{}})
        (void)plat::FormatCurr(mascara, c);
    for (double d : {plat::TryStrToDateTime(t).value_or(0.0), -693593.75, 2958465.999999, 46022.5, -1e9, 1e300})
        (void)plat::FormatDateTime(mascara, d);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QStringList linhas = fuzzsupport::Utf8(data, size).split(u'\n');
    const QString texto = linhas[0];
    // Masks and widths stay short: the outputs grow with them, the rules do not.
    const QString mascara = linhas.value(1).left(64);
    const int largura = std::clamp(linhas.value(2).toInt(), -3, 40);

    static const TFormatSettings brasileiro = TFormatSettings::Brazilian();
    static const TFormatSettings c = fuzzsupport::RegionalC();
    for (const TFormatSettings *s : {&brasileiro, &c}) {
        plat::SetRegional(*s);
        Inteiros(texto, largura);
        Fracionarios(texto);
        Valores(texto);
        Datas(texto);
        (void)mConv::Str2Float(texto);
        (void)mConv::Str2Curr(texto);
        if (!mascara.isEmpty())
            Mascaras(mascara, texto);
    }
    plat::SetRegional(brasileiro);
    return 0;
}
