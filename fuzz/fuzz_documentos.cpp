// Brazilian document numbers, bar codes, access keys and amounts in words: arbitrary text
// through every validator and formatter (none may raise), the validators agreeing with the
// generators, and amounts laid out on cheque lines of every width.

#include "Currency.h"
#include "DateTime.h"
#include "Exceptions.h"
#include "FuzzSupport.h"
#include "mString.h"
#include "mUF.h"

#include <QStringList>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace {

// The list ends with a lower-case code, a code outside the others and an empty one, so the
// validators also meet those.
const QStringList kUFs = {u"AC"_s, u"AL"_s, u"AM"_s, u"AP"_s, u"BA"_s, u"CE"_s, u"DF"_s, u"ES"_s, u"GO"_s, u"MA"_s,
                          u"MG"_s, u"MS"_s, u"MT"_s, u"PA"_s, u"PB"_s, u"PE"_s, u"PI"_s, u"PR"_s, u"RJ"_s, u"RN"_s,
                          u"RO"_s, u"RR"_s, u"RS"_s, u"SC"_s, u"SE"_s, u"SP"_s, u"TO"_s, u"sp"_s, u"XX"_s, u""_s};

QString Digitos(const QString &t)
{
    QString r;
    for (QChar c : t)
        if (c >= u'0' && c <= u'9')
            r += c;
    return r;
}

// Any exception, of any type, turns into false, so the checks below can report the text that
// raised it.
template <class F> bool NaoLanca(F &&f)
{
    try {
        f();
        return true;
    } catch (...) {
        return false;
    }
}

// Copies at most eight bytes into a zeroed value in host byte order; with a size of 3, the upper
// five bytes stay zero.
std::int64_t Le64(const std::uint8_t *data, std::size_t size)
{
    std::int64_t v = 0;
    std::memcpy(&v, data, std::min<std::size_t>(size, sizeof v));
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 10)
        return 0;
    // The first byte picks one of the thirty entries by remainder.
    const QString uf = kUFs.at(data[0] % kUFs.size());
    // The first line's width runs from 0 to 89; the later lines' width from 1 to 90.
    const int linha1 = data[1] % 90;
    const int linha2 = data[2] % 90 + 1;
    // The amount comes from bytes 2 to 9, so byte 2 also feeds the second width.
    const std::int64_t bruto = Le64(data + 2, 8);
    const QString texto = fuzzsupport::Utf8(data + 10, size - 10);

    // Validators and formatters answer; they never raise.
    bool cpf = false, codBarra = false, codBarra14 = false, ie = false;
    QString sintegra, validada;
    // Calls whose results are dropped are checked only for returning without raising.
    FUZZ_CHECK_MSG(NaoLanca([&] {
                       cpf = TmStr::IsCPFValido(texto);
                       TmStr::IsPISValido(texto);
                       TmStr::IsEstadoValido(texto);
                       codBarra = TmStr::IsCodBarraValido(texto, false);
                       codBarra14 = TmStr::IsCodBarraValido(texto, true);
                       ie = TmStr::isIEValido(uf, texto, QString());
                       sintegra = TmStr::ValidarInscricaoDLLSintegra(texto, uf);
                       validada = TmUF::GetIEValidada(texto, uf);
                       TmStr::CalculaDigitoCnpjCpf(texto);
                       TmStr::isNumeroSequencial(texto, data[1] % 6);
                       TmStr::FormataCPFCNPJ(texto);
                       TmStr::FormataPIS(texto);
                       TmStr::FormataIE(texto);
                       TmStr::FormataCEP(texto);
                       TmStr::FormataChaveNFe(texto);
                       TmStr::FormataCodigoBarrasPonto(texto);
                   }),
                   texto);

    if (cpf) {
        const QString d = Digitos(texto);
        FUZZ_CHECK_MSG(d.size() == 11 || d.size() == 14, texto);
        // The last two digits must be the check digits computed from the rest: for 11 digits, from
        // the first nine.
        FUZZ_CHECK_MSG(TmStr::CalculaDigitoCnpjCpf(d.left(d.size() - 2)) == d.right(2), texto);
        FUZZ_CHECK_MSG(TmStr::IsCPFValido(TmStr::FormataCPFCNPJ(texto)), texto);
    }
    // Regenerating the last character from all the others must give back the whole text. This is
    // skipped for a 14-character text that the two modes judge differently.
    if (codBarra && !(texto.size() == 14 && codBarra14 != codBarra))
        FUZZ_CHECK_MSG(TmStr::GeraCodBarra(texto.left(texto.size() - 1)) == texto, texto);
    // The registration is never cut, and the outside validator's answer is the rule table's.
    FUZZ_CHECK_MSG(validada.size() >= TmStr::Trim(texto).size(), texto);
    const bool soDigitos = !texto.isEmpty() && Digitos(texto) == texto;
    // Applies only to states with a nonzero code, and only to texts made of digits alone.
    if (soDigitos && TmUF::IBGE(uf) != 0)
        FUZZ_CHECK_MSG(ie == sintegra.isEmpty(), uf + u' ' + texto);

    // Amounts: words within the range, a conversion error outside it.
    const Currency valor = Currency::FromRaw(bruto);
    // The range is judged on the raw value, so any negative raw value counts as outside it.
    const bool noAlcance = bruto >= 0 && bruto < 9'999'999'999'999'950LL;
    QString palavras;
    try {
        palavras = TmStr::Extenso(valor, u"Real"_s, u"Reais"_s, u"Centavo"_s, u"Centavos"_s);
        FUZZ_CHECK_MSG(noAlcance, QString::number(bruto));
    } catch (const EConvertError &) {
        FUZZ_CHECK_MSG(!noAlcance, QString::number(bruto));
    }
    if (noAlcance) {
        FUZZ_CHECK_MSG(!palavras.isEmpty() && !palavras.contains(u"  "_s) && !palavras.contains(u'!') &&
                           !palavras.contains(u'?') && palavras == TmStr::Trim(palavras),
                       palavras);
        const double real = valor.ToDouble();
        QString linhas;
        FUZZ_CHECK_MSG(NaoLanca([&] { linhas = TmStr::QuebraExtenso(real, linha1, linha2); }), palavras);
        // Every line but a lone first one ends with "^" and has its width.
        QStringList partes = linhas.split(u'^');
        // A trailing "^" leaves an empty last piece after the split: "AB^CD^" gives "AB", "CD" and
        // "". That piece is dropped so each remaining piece can be measured.
        const bool umaLinha = !linhas.endsWith(u'^');
        FUZZ_CHECK_MSG(partes.size() >= 2, linhas);
        if (!umaLinha)
            partes.removeLast();
        FUZZ_CHECK_MSG(partes.first().size() == linha1, linhas);
        for (qsizetype i = 1; i < partes.size(); ++i)
            FUZZ_CHECK_MSG(partes.at(i).size() == linha2, linhas);
    }

    // The numeric code of a key: eight digits that differ from the number, or a refusal.
    const int numero = static_cast<int>(static_cast<std::uint64_t>(bruto) % 1'000'000'000ULL);
    // The day lies 0 to 4999 days after the start of 2018, chosen from the first two bytes.
    const TDateTime dia = plat::EncodeDate(2018, 1, 1) + (data[1] * 37 + data[0]) % 5000;
    try {
        const int codigo = TmStr::GetCodigoParaNFe(numero, dia);
        FUZZ_CHECK_MSG(codigo >= 0 && codigo <= 99'999'999 && codigo != numero, QString::number(numero));
    } catch (const EConvertError &) {
    }
    return 0;
}
