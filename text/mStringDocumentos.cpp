// TmStr: Brazilian document numbers (CPF, CNPJ, PIS, IE), bar codes and the access key
// of electronic fiscal documents.

#include "mString.h"

#include "DateFormat.h"
#include "DateTime.h"
#include "Exceptions.h"
#include "InscricaoEstadual.h"
#include "mUF.h"

#include <algorithm>
#include <array>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

bool Digito(QChar c)
{
    return c >= u'0' && c <= u'9';
}

int Valor(QChar c)
{
    // Gives the digit's value only for '0' to '9'; any other character gives a number outside 0 to
    // 9, so callers check with Digito or NumeroInteiro first.
    return c.unicode() - u'0';
}

// One or more ASCII digits: " 12", "+12" and "$1F" are not whole numbers here.
bool NumeroInteiro(const QString &t)
{
    return !t.isEmpty() && std::all_of(t.begin(), t.end(), Digito);
}

QString SoDigitos(const QString &t)
{
    QString r;
    for (QChar c : t)
        if (Digito(c))
            r += c;
    return r;
}

// All zeros: the value 0, however many places it is written in.
bool Zero(const QString &t)
{
    // An empty string counts as zero too, since all_of holds on an empty range.
    return std::all_of(t.begin(), t.end(), [](QChar c) { return c == u'0'; });
}

bool UmSoAlgarismo(const QString &t)
{
    // A run of one repeated digit such as 11111111111 would pass the CPF digit rule, so callers
    // refuse it through this test; an empty string gives false.
    return !t.isEmpty() && std::all_of(t.begin(), t.end(), [&t](QChar c) { return c == t.front(); });
}

void ExigeDigitos(const QString &t, const QString &nome)
{
    // Throws EConvertError naming the caller; an empty text fails too.
    if (!NumeroInteiro(t))
        throw EConvertError(u"%1: '%2' não é um número válido"_s.arg(nome, t));
}

// The classic Insert: a position past the end appends.
void Insere(QString &texto, const QString &este, qsizetype posicao)
{
    // posicao is 1-based: position 4 inserts before the fourth character, and a position of 0 or
    // less inserts at the front.
    texto.insert(std::clamp<qsizetype>(posicao - 1, 0, texto.size()), este);
}

int Soma(const QString &d, std::initializer_list<int> pesos)
{
    // Multiplies the leading digits of d by the weights in order, so d must have at least as many
    // characters as there are weights.
    int s = 0;
    qsizetype i = 0;
    for (int p : pesos)
        s += Valor(d.at(i++)) * p;
    return s;
}

QString DigitosCPF(const QString &d)
{
    // Remainder 10 becomes 0. For base 111444777 the weighted sum is 162, 1620 % 11 = 3, so the
    // first digit is 3; the second gives 198 + 3*2 = 204, 2040 % 11 = 5, hence "35".
    int d1 = Soma(d, {10, 9, 8, 7, 6, 5, 4, 3, 2}) * 10 % 11;
    if (d1 == 10)
        d1 = 0;
    // The first check digit takes weight 2, the weight of the tenth place.
    int d2 = (Soma(d, {11, 10, 9, 8, 7, 6, 5, 4, 3}) + d1 * 2) * 10 % 11;
    if (d2 == 10)
        d2 = 0;
    return QString::number(d1) + QString::number(d2);
}

QString DigitosCNPJ(const QString &d)
{
    // A remainder of 0 or 1 gives digit 0, any other r gives 11 - r: sums 24 and 23 give 9 and 0.
    const auto digito = [](int soma) {
        const int r = soma % 11;
        return r < 2 ? 0 : 11 - r;
    };
    const int d1 = digito(Soma(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    // The second digit counts the first one at weight 2, the weight of the next place.
    const int d2 = digito(Soma(d, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3}) + d1 * 2);
    return QString::number(d1) + QString::number(d2);
}

// The GTIN digit over `posicoes` places, padded with zeros on the left.
QString DigitoGTIN(const QString &Valor, int posicoes, int pesoImpar, int pesoPar, const QString &nome)
{
    // An empty value is checked as "0", so it passes, is padded to all zeros and gives digit 0;
    // any non-digit throws.
    ExigeDigitos(Valor.isEmpty() ? u"0"_s : Valor, nome);
    // Only the first posicoes places take part, so a value longer than that has its tail ignored.
    const QString v = Valor.size() < posicoes ? QString(posicoes - Valor.size(), u'0') + Valor : Valor;
    int soma = 0;
    // Places count from the left after padding, and even indexes take pesoImpar. With base
    // 400638133393 and weights 1 and 3, the sums are 20 and 23*3 = 69, total 89, so the digit is
    // (10 - 9) % 10 = 1.
    for (int i = 0; i < posicoes; ++i)
        soma += ::Valor(v.at(i)) * ((i % 2 == 0) ? pesoImpar : pesoPar);
    return QString::number((10 - soma % 10) % 10);
}

const char16_t *CodigoModelo(TModeloDocumentoEletronico m)
{
    // Gives the two-digit model code placed in the access key; any other enumerator gives null,
    // which CalculaChaveEletronica refuses.
    switch (m) {
    case mdeNFe:
        return u"55";
    case mdeNFCe:
        return u"65";
    case mdeCTe:
        return u"57";
    case mdeCFe:
        return u"60";
    case mdeMDFe:
        return u"58";
    }
    return nullptr;
}

QString Zeros(long long valor, int casas)
{
    // Left-pads with zeros to casas places; callers range-check first, so each key field keeps its
    // width.
    return QString::number(valor).rightJustified(casas, u'0');
}

} // namespace

bool TmStr::IsEstadoValido(const QString &Estado)
{
    if (Estado.size() != 2)
        return false;
    // Two-letter codes packed end to end. The scan steps by two, so only aligned pairs match and
    // never a pair straddling two codes; case is ignored by upper-casing the input.
    static const QString siglas = u"SPMGRJRSSCPRESDFMTMSGOTOBASEALPBPEMARNCEPIPAAMAPFNACRRRO"_s;
    const QString e = Estado.toUpper();
    for (qsizetype i = 0; i + 1 < siglas.size(); i += 2)
        if (QStringView(siglas).mid(i, 2) == e)
            return true;
    return false;
}

bool TmStr::IsCPFValido(const QString &Codigo)
{
    // Only characters from '-' through '9' pass, that is '-', '.', '/' and the digits, so
    // formatted numbers are accepted while letters or blanks are refused.
    if (!std::all_of(Codigo.begin(), Codigo.end(), [](QChar c) { return c.unicode() >= 45 && c.unicode() <= 57; }))
        return false;
    const QString d = SoDigitos(Codigo);
    // Eleven digits are checked as a CPF and fourteen as a CNPJ.
    if ((d.size() != 11 && d.size() != 14) || UmSoAlgarismo(d))
        return false;
    if (d.size() == 11)
        return DigitosCPF(d) == d.right(2);
    return DigitosCNPJ(d) == d.right(2);
}

QString TmStr::CalculaDigitoCnpjCpf(const QString &Numero)
{
    // The two placeholder zeros give the base its full length: 9 digits make 11 and use the CPF
    // rule, 12 make 14 and use the CNPJ rule. A base of 10 or 11 digits gives an empty string, and
    // one longer than 12 still uses the CNPJ rule, which reads only its first 12. An all-zero base
    // is refused, since s is then one repeated digit.
    const QString s = Numero + u"00"_s;
    if (!NumeroInteiro(Numero) || UmSoAlgarismo(s))
        return {};
    if (s.size() == 11)
        return DigitosCPF(s);
    if (s.size() < 14)
        return {};
    return DigitosCNPJ(s);
}

bool TmStr::IsPISValido(const QString &Codigo)
{
    const QString d = SoDigitos(Codigo);
    if (d.size() != 11 || UmSoAlgarismo(d))
        return false;
    // Weights 3 and 2, then 9 down to 2, run over the first ten digits; a remainder of 0 or 1
    // gives check digit 0, otherwise 11 minus the remainder.
    const int r = Soma(d, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2}) % 11;
    const int digito = r < 2 ? 0 : 11 - r;
    return digito == Valor(d.at(10));
}

QString TmStr::GetCodBarraDigito(const QString &Valor)
{
    // Twelve places weighted 1 and 3 from the left (EAN-13); GetCodBarra14Digito uses 13 places
    // weighted 3 and 1 (GTIN-14).
    return DigitoGTIN(Valor, 12, 1, 3, u"GetCodBarraDigito"_s);
}

QString TmStr::GetCodBarra14Digito(const QString &Valor)
{
    return DigitoGTIN(Valor, 13, 3, 1, u"GetCodBarra14Digito"_s);
}

QString TmStr::GeraCodBarra(const QString &Valor)
{
    return Valor + GetCodBarraDigito(Valor);
}

QString TmStr::GeraCodBarra14(const QString &Valor)
{
    return Valor + GetCodBarra14Digito(Valor);
}

bool TmStr::IsCodBarraValido(const QString &Valor, bool abValidar14Digito)
{
    // All-zero and non-numeric values are refused before the digit is recomputed over all but the
    // last character and compared with it.
    if (!NumeroInteiro(Valor) || Zero(Valor))
        return false;
    // A 14-character value uses the GTIN-14 rule only when asked; otherwise every length goes
    // through the 12-place rule.
    if (abValidar14Digito && Valor.size() == 14)
        return IsCodBarra14Valido(Valor);
    return GeraCodBarra(Valor.left(Valor.size() - 1)) == Valor;
}

bool TmStr::IsCodBarra14Valido(const QString &Valor)
{
    if (!NumeroInteiro(Valor) || Zero(Valor))
        return false;
    return GeraCodBarra14(Valor.left(Valor.size() - 1)) == Valor;
}

QString TmStr::CalcModulo11(const QString &S, int aiValorCasoCalculoMaior9)
{
    ExigeDigitos(S, u"CalcModulo11"_s);
    int soma = 0;
    int peso = 2;
    // Weights run 2, 3, ..., 9 from the rightmost digit and then start over at 2. For "123": 3*2 +
    // 2*3 + 1*4 = 16, remainder 5, digit 6.
    for (qsizetype i = S.size() - 1; i >= 0; --i) {
        soma += Valor(S.at(i)) * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int r = soma % 11;
    // Remainders 0 and 1 would give 11 or 10, not one digit, so the caller's value stands in for
    // them.
    return QString::number(r > 1 ? 11 - r : aiValorCasoCalculoMaior9);
}

QString TmStr::CalculaChaveEletronica(const QString &asUF, double ahDtEmisDocto, const QString &asCNPJEmissor,
                                      TModeloDocumentoEletronico aeTipo, int aiSerie, int aiNumero, int aiTpEmissao,
                                      int aiControle)
{
    const auto recusa = [](const QString &argumento, const QString &valor) {
        return EConvertError(u"Chave eletrônica: %1 inválido (%2)"_s.arg(argumento, valor));
    };
    // The sigla is matched exactly against the state table, so a lowercase one is refused here.
    const int ibge = TmUF::IBGE(asUF);
    if (ibge == 0)
        throw recusa(u"asUF"_s, asUF);
    QString cnpj = asCNPJEmissor;
    // Zeros on the left may go; a digit never.
    while (cnpj.size() > 14 && cnpj.front() == u'0')
        cnpj.remove(0, 1);
    // After stripping, any all-digit value of up to 14 places passes and is padded back to 14 with
    // zeros when the key is built.
    if (!NumeroInteiro(cnpj) || cnpj.size() > 14)
        throw recusa(u"asCNPJEmissor"_s, asCNPJEmissor);
    const char16_t *modelo = CodigoModelo(aeTipo);
    if (!modelo)
        throw recusa(u"aeTipo"_s, QString::number(aeTipo));
    if (aiSerie < 0 || aiSerie > 999)
        throw recusa(u"aiSerie"_s, QString::number(aiSerie));
    if (aiNumero < 0 || aiNumero > 999999999)
        throw recusa(u"aiNumero"_s, QString::number(aiNumero));
    if (aiTpEmissao < 0 || aiTpEmissao > 9)
        throw recusa(u"aiTpEmissao"_s, QString::number(aiTpEmissao));
    // An aiControle of -1 asks for the code to be derived; any other value is used as given and
    // only range-checked.
    long long codigo = aiControle;
    if (aiControle == -1)
        codigo = plat::Date() >= plat::EncodeDate(2019, 9, 2) ? GetCodigoParaNFe(aiNumero, ahDtEmisDocto) : aiNumero;
    if (codigo < 0 || codigo > 99999999)
        throw recusa(aiControle == -1 ? u"aiNumero"_s : u"aiControle"_s, QString::number(codigo));
    // Fields in order are state 2, YYMM 4, CNPJ 14, model 2, series 3, number 9, emission type 1
    // and code 8, which is 43 digits; the module-11 digit, with 0 for remainders 0 and 1, makes
    // 44.
    const QString chave = Zeros(ibge, 2) + plat::FormatDateTime(u"YYMM"_s, ahDtEmisDocto) +
                          cnpj.rightJustified(14, u'0') + QString::fromUtf16(modelo) + Zeros(aiSerie, 3) +
                          Zeros(aiNumero, 9) + QString::number(aiTpEmissao) + Zeros(codigo, 8);
    return chave + CalcModulo11(chave, 0);
}

int TmStr::GetCodigoParaNFe(int Numero, double dataVenda)
{
    if (Numero < 0)
        throw EConvertError(u"GetCodigoParaNFe: número negativo (%1)"_s.arg(Numero));
    // Each entry ends in ';' and the lookup appends one, so only whole 8-digit codes match, never
    // a span across two entries.
    static const QString rejeitados =
        u"11111111;22222222;33333333;44444444;55555555;66666666;77777777;88888888;99999999;12345678;23456789;"
        u"34567890;45678901;56789012;67890123;78901234;89012345;90123456;01234567;"_s;
    QString invertido = QString::number(Numero);
    std::reverse(invertido.begin(), invertido.end());
    // Every day of a year is tried at most once: when none gives an accepted code, the
    // number itself is what makes them all alike.
    for (int dia = 0; dia <= 366; ++dia) {
        const TDateTime data = dataVenda + dia;
        const plat::DateParts p = plat::DecodeDateTime(data);
        if (p.Year < 2018)
            throw EConvertError(u"GetCodigoParaNFe: data anterior a 2018 (%1)"_s.arg(plat::DateToStr(data)));
        // The day of the year counts from 1; floor drops the time of day so that any hour falls on
        // the same day.
        const int diaDoAno = static_cast<int>(std::floor(data) - plat::EncodeDate(p.Year, 1, 1)) + 1;
        QString s = QString::number(p.Year - 2018) + Zeros(diaDoAno, 3) + invertido;
        // Example: number 123 on day 45 of 2020 gives "2045321"; padded to twelve places its GTIN
        // digit is 3, so the candidate is 20453213. Longer numbers push the year and day out of
        // the eight places kept.
        s = (s + GetCodBarraDigito(s)).right(8);
        // The same as the number: its first digit goes one up (9 becomes 1, of 10).
        if (s.toLongLong() == Numero)
            s[0] = QString::number(Valor(s.front()) + 1).front();
        // Candidates that start with four rising digits, or that are in the list, are skipped and
        // the next day is tried.
        if (isNumeroSequencial(s, 4) || rejeitados.contains(s + u';'))
            continue;
        // toInt drops leading zeros; CalculaChaveEletronica pads the code back to eight places.
        return s.toInt();
    }
    throw EConvertError(u"GetCodigoParaNFe: nenhum dia dá um código aceito para o número %1"_s.arg(Numero));
}

bool TmStr::isNumeroSequencial(const QString &strNumero, int NrSequencias)
{
    // Two characters or fewer, or a non-digit first, are never sequential.
    if (strNumero.size() <= 2 || !Digito(strNumero.front()))
        return false;
    const int d = Valor(strNumero.front());
    QString esperado;
    // The run is built from numbers, not single digits: from 7 with four steps it is "78910", so a
    // run past 9 expects multi-digit text.
    for (int i = 0; i < NrSequencias; ++i)
        esperado += QString::number(d + i);
    return strNumero.startsWith(esperado);
}

bool TmStr::isIEValido(const QString &aUF, const QString &aIE, const QString &aCGC)
{
    const QString digitos = SoDigitos(aIE);
    // A CGC of 11 characters after trimming, the length of a CPF, and an IE with no digits are
    // both taken as valid without the state's rule.
    if (Trim(aCGC).size() == 11 || digitos.isEmpty())
        return true;
    if (aUF.size() != 2)
        return false;
    return ie::Valida(aUF, digitos);
}

QString TmStr::ValidarInscricaoDLLSintegra(const QString &IE, const QString &UF)
{
    // An empty result means valid; "ISENTO" in any case passes before the state is looked at.
    if (Trim(IE).compare(u"ISENTO"_s, Qt::CaseInsensitive) == 0)
        return {};
    // Our own rule table answers as the outside validator did; nothing is fetched or run.
    if (!ie::TemRegra(UF))
        return u"Parâmetros inválidos"_s;
    if (!ie::Valida(UF, SomenteNumeros(IE, false)))
        return u"Inscrição inválida para "_s + UF;
    return {};
}

QString TmStr::FormataCPFCNPJ(const QString &Texto)
{
    const QString d = SoDigitos(Texto);
    // Fourteen digits format as 12.345.678/9012-34 and eleven as 123.456.789-01; any other count
    // comes back as bare digits.
    if (d.size() == 14)
        return u"%1.%2.%3/%4-%5"_s.arg(d.mid(0, 2), d.mid(2, 3), d.mid(5, 3), d.mid(8, 4), d.mid(12, 2));
    if (d.size() == 11)
        return u"%1.%2.%3-%4"_s.arg(d.mid(0, 3), d.mid(3, 3), d.mid(6, 3), d.mid(9, 2));
    return d;
}

QString TmStr::FormataPIS(const QString &Texto)
{
    QString t = Texto;
    // Leading zeros are dropped first, and each position counts the marks already inserted:
    // "12345678901" becomes "123.45678.90-1".
    while (t.startsWith(u'0'))
        t.remove(0, 1);
    Insere(t, u"."_s, 4);
    Insere(t, u"."_s, 10);
    Insere(t, u"-"_s, 13);
    return t;
}

QString TmStr::FormataIE(const QString &Texto)
{
    if (Trim(Texto).compare(u"ISENTO"_s, Qt::CaseInsensitive) == 0)
        return Texto;
    QString t = SomenteNumeros(Texto, false);
    // The layout follows the trimmed text's length, not its digit count: 8 characters give
    // 12.345.678 and anything else 123.456.789. The later position goes in first, so the earlier
    // insertion does not shift it.
    const bool oito = Trim(Texto).size() == 8;
    Insere(t, u"."_s, oito ? 6 : 7);
    Insere(t, u"."_s, oito ? 3 : 4);
    return t;
}

QString TmStr::FormataCEP(const QString &Texto)
{
    const QString t = SomenteNumeros(Texto, false);
    // Five digits or fewer come back bare; "12345678" becomes "12345-678".
    return t.size() > 5 ? t.left(5) + u'-' + t.mid(5) : t;
}

QString TmStr::FormataChaveNFe(const QString &Texto)
{
    QString r;
    int digitos = 0;
    for (QChar c : Texto) {
        if (Digito(c)) {
            // A blank goes before the first digit when text without a trailing blank precedes it,
            // and before the 5th, 9th and later digits in steps of four. The count runs across
            // non-digit characters, which are copied as they are.
            if (digitos == 0 && !r.isEmpty() && !r.endsWith(u' '))
                r += u' ';
            else if (digitos > 0 && digitos % 4 == 0)
                r += u' ';
            ++digitos;
        }
        r += c;
    }
    return r;
}

QString TmStr::FormataCodigoBarrasPonto(const QString &Texto)
{
    if (Texto.size() < 2)
        return Texto;
    // The check digit is set off by its own dot, and the rest takes dots every three places
    // counted from its right: "7891234567895" gives "789.123.456.789.5".
    const QString corpo = Texto.left(Texto.size() - 1);
    QString r;
    for (qsizetype i = 0; i < corpo.size(); ++i) {
        if (i > 0 && (corpo.size() - i) % 3 == 0)
            r += u'.';
        r += corpo.at(i);
    }
    return r + u'.' + Texto.back();
}
