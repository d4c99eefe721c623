#include "TextoDados.h"

#include "DateFormat.h"
#include "NumberFormat.h"
#include "RegionalSettings.h"

#include <QDate>
#include <algorithm>
#include <charconv>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace dados {
namespace {

constexpr qint64 kJulianoDoDiaZero = 2415019; // 30 December 1899
constexpr qint64 kPrimeiroDia = 1721426;      // 1 January 1
constexpr qint64 kUltimoDia = 5373484;        // 31 December 9999
constexpr std::size_t kDiasGuardados = 512;

char16_t *Numero(char16_t *p, std::uint64_t v)
{
    char16_t tmp[20];
    int n = 0;
    do {
        tmp[n++] = static_cast<char16_t>(u'0' + v % 10);
        v /= 10;
    } while (v != 0);
    while (n > 0)
        *p++ = tmp[--n];
    return p;
}

// At least `largura` digits, zeros in front.
char16_t *Numero(char16_t *p, int v, int largura)
{
    int digitos = 1;
    for (int x = v; x >= 10; x /= 10)
        ++digitos;
    for (; digitos < largura; ++digitos)
        *p++ = u'0';
    return Numero(p, static_cast<std::uint64_t>(v));
}

// The proleptic Gregorian date of a julian day, as QDate counts them (no year 0).
void Civil(qint64 juliano, int &ano, int &mes, int &dia)
{
    const qint64 z = juliano - 1721120; // days since 1 March of year 0
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    dia = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    mes = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    ano = static_cast<int>(yoe + era * 400 + (mes <= 2 ? 1 : 0));
}

} // namespace

QString TextoInteiro(qint64 valor, bool semSinal)
{
    // Written straight into the string: a copy from a buffer of our own costs as much as
    // the digits.
    std::uint64_t magnitude = static_cast<std::uint64_t>(valor);
    const bool negativo = !semSinal && valor < 0;
    if (negativo)
        magnitude = 0 - magnitude;
    int digitos = 1;
    for (std::uint64_t x = magnitude; x >= 10; x /= 10)
        ++digitos;
    QString r(digitos + (negativo ? 1 : 0), Qt::Uninitialized);
    char16_t *p = reinterpret_cast<char16_t *>(r.data());
    if (negativo)
        *p++ = u'-';
    for (char16_t *q = p + digitos; q != p; magnitude /= 10)
        *--q = static_cast<char16_t>(u'0' + magnitude % 10);
    return r;
}

QVariant RealDoServidor(QByteArrayView texto)
{
    // Qt's driver: the nearest double to the text, the server's names of the special
    // values, and no value for a text it cannot read.
    const QByteArray nome = QByteArray::fromRawData(texto.data(), texto.size());
    if (nome.compare("NaN", Qt::CaseInsensitive) == 0)
        return qQNaN();
    if (nome.compare("Infinity", Qt::CaseInsensitive) == 0)
        return qInf();
    if (nome.compare("-Infinity", Qt::CaseInsensitive) == 0)
        return -qInf();
    double x = 0;
    const auto r = std::from_chars(texto.data(), texto.data() + texto.size(), x);
    if (r.ec == std::errc() && r.ptr == texto.data() + texto.size())
        return x;
    bool ok = false;
    x = nome.toDouble(&ok);
    return ok ? QVariant(x) : QVariant();
}

bool RealDoServidorSimples(QByteArrayView texto)
{
    // Digits with an exponent below 300, or a special value's name: always a double,
    // with no need to read it yet. Anything else may pass the largest double.
    if (texto == "NaN" || texto == "Infinity" || texto == "-Infinity")
        return true;
    const qsizetype inicio = !texto.isEmpty() && texto[0] == '-' ? 1 : 0;
    if (texto.size() <= inicio || texto[inicio] < '0' || texto[inicio] > '9')
        return false;
    const qsizetype e = texto.indexOf('e');
    if (e < 0)
        return texto.size() < 300;
    int expoente = 0;
    const char *p = texto.data() + e + 1;
    if (p < texto.data() + texto.size() && *p == '+')
        ++p;
    const auto r = std::from_chars(p, texto.data() + texto.size(), expoente);
    return r.ec == std::errc() && r.ptr == texto.data() + texto.size() && expoente < 300;
}

QString TextoRealDoServidor(QByteArrayView texto)
{
    // The server writes a double with the fewest digits that read back to it, or correctly
    // rounded to a count of its settings: rounded again to fifteen digits here, they are
    // the fifteen digits of the double Qt reads from it, except when what is cut off is
    // exactly a half, which the double may lie either side of. Those, the largest values
    // and any other shape of text go through the double.
    const auto peloDouble = [texto] {
        const QVariant v = RealDoServidor(texto);
        return v.isValid() ? plat::FloatToStr(v.toDouble()) : QString();
    };
    const qsizetype n = texto.size();
    qsizetype i = 0;
    const bool negativo = n > 0 && texto[0] == '-';
    if (negativo)
        ++i;
    char digitos[48];
    int nd = 0;
    int expoente = 0; // value = 0.digitos x 10^expoente
    bool algum = false;
    bool depoisDoPonto = false;
    for (; i < n; ++i) {
        const char c = texto[i];
        if (c == '.' && !depoisDoPonto) {
            depoisDoPonto = true;
            continue;
        }
        if (c < '0' || c > '9')
            break;
        algum = true;
        if (nd == 0 && c == '0') {
            if (depoisDoPonto)
                --expoente;
            continue;
        }
        if (nd == static_cast<int>(sizeof digitos))
            return peloDouble();
        digitos[nd++] = c;
        if (!depoisDoPonto)
            ++expoente;
    }
    if (!algum)
        return peloDouble();
    if (i < n) {
        if (texto[i] != 'e' && texto[i] != 'E')
            return peloDouble();
        int e = 0;
        const char *inicio = texto.data() + i + 1;
        if (inicio < texto.data() + n && *inicio == '+')
            ++inicio;
        const auto r = std::from_chars(inicio, texto.data() + n, e);
        if (r.ec != std::errc() || r.ptr != texto.data() + n || e > 1000 || e < -1000)
            return peloDouble();
        expoente += e;
    }
    while (nd > 0 && digitos[nd - 1] == '0')
        --nd;
    if (nd == 0)
        return u"0"_s;
    if (nd > 15) {
        if (digitos[15] == '5' && nd == 16)
            return peloDouble();
        const bool sobe = digitos[15] > '5' || (digitos[15] == '5' && nd > 16);
        nd = 15;
        if (sobe) {
            int k = nd - 1;
            while (k >= 0 && digitos[k] == '9')
                digitos[k--] = '0';
            if (k < 0) {
                digitos[0] = '1';
                nd = 1;
                ++expoente;
            } else {
                ++digitos[k];
            }
        }
        while (nd > 0 && digitos[nd - 1] == '0')
            --nd;
    }
    // Past the largest double, or so small it has fewer significant bits than 53 (a
    // subnormal: its shortest text is far from its value).
    if (expoente > 308 || expoente <= -307)
        return peloDouble();
    return plat::GeneralText(negativo, std::string_view(digitos, static_cast<std::size_t>(nd)), expoente, 15);
}

QString TextoDecimal(QByteArrayView texto)
{
    // The sign, then digits with at most one point; leading zeros of the whole part and
    // trailing zeros of the fraction go, a zero loses its sign.
    qsizetype i = 0;
    bool negativo = false;
    if (!texto.isEmpty() && (texto[0] == '-' || texto[0] == '+')) {
        negativo = texto[0] == '-';
        i = 1;
    }
    qsizetype ponto = -1;
    for (qsizetype k = i; k < texto.size(); ++k)
        if (texto[k] == '.') {
            ponto = k;
            break;
        }
    const qsizetype fimInteiros = ponto < 0 ? texto.size() : ponto;
    const qsizetype inicioDecimais = ponto < 0 ? texto.size() : ponto + 1;
    if (fimInteiros == i && inicioDecimais == texto.size())
        return QString::fromUtf8(texto);
    for (qsizetype k = i; k < texto.size(); ++k)
        if (k != ponto && (texto[k] < '0' || texto[k] > '9'))
            return QString::fromUtf8(texto);
    qsizetype a = i;
    while (fimInteiros - a > 1 && texto[a] == '0')
        ++a;
    qsizetype b = texto.size();
    while (b > inicioDecimais && texto[b - 1] == '0')
        --b;
    const bool zeroInteiro = a == fimInteiros || (fimInteiros - a == 1 && texto[a] == '0');
    if (zeroInteiro && b == inicioDecimais)
        negativo = false;
    QString r(1 + std::max<qsizetype>(fimInteiros - a, 1) + 1 + (b - inicioDecimais), Qt::Uninitialized);
    char16_t *p = reinterpret_cast<char16_t *>(r.data());
    char16_t *const inicio = p;
    if (negativo)
        *p++ = u'-';
    if (a == fimInteiros)
        *p++ = u'0';
    for (qsizetype k = a; k < fimInteiros; ++k)
        *p++ = static_cast<char16_t>(texto[k]);
    if (b > inicioDecimais) {
        *p++ = plat::DecimalSeparator().unicode();
        for (qsizetype k = inicioDecimais; k < b; ++k)
            *p++ = static_cast<char16_t>(texto[k]);
    }
    r.truncate(p - inicio);
    return r;
}

bool DiaComum(qint64 juliano)
{
    return juliano >= kPrimeiroDia && juliano <= kUltimoDia;
}

TDateTime DiaHora(qint64 juliano, int msDoDia)
{
    const double dia = static_cast<double>(juliano - kJulianoDoDiaZero);
    const double fracao = static_cast<double>(msDoDia) / plat::MSecsPerDay;
    return dia >= 0 ? dia + fracao : dia - fracao;
}

TDateTime DiaHora(const QDateTime &valor)
{
    const QDate dia = valor.date();
    const int ms = valor.time().msecsSinceStartOfDay();
    if (dia.isValid())
        return DiaHora(dia.toJulianDay(), ms);
    const auto dias = static_cast<qint64>(static_cast<quint64>(dia.toJulianDay()) - kJulianoDoDiaZero);
    const double d = static_cast<double>(dias);
    const double fracao = static_cast<double>(ms) / plat::MSecsPerDay;
    return d >= 0 ? d + fracao : d - fracao;
}

// --- TTextosData ---

bool TTextosData::Compila(const QString &padrao, Padrao &pecas, QChar sepData, QChar sepHora)
{
    // The runtime's reading of a pattern, for the specifiers of numbers only: y, m (the
    // minutes right after an hour), d, h, n, s, z, the separators "/" and ":" and runs of
    // other characters that are not letters. Anything else (names, quotes, am/pm, c, t)
    // is left to the runtime.
    pecas.clear();
    if (padrao.isEmpty())
        return false;
    bool depoisDaHora = false;
    qsizetype i = 0;
    while (i < padrao.size()) {
        const QChar c = padrao[i];
        if (c == u'/' || c == u':') {
            pecas.push_back({u'L', 1, (c == u'/' ? sepData : sepHora).unicode()});
            ++i;
            continue;
        }
        const QChar lc = c.toLower();
        int n = 0;
        while (i + n < padrao.size() && padrao[i + n].toLower() == lc)
            ++n;
        char16_t tipo = 0;
        switch (lc.unicode()) {
        case u'y':
            tipo = u'y';
            break;
        case u'm':
            if (depoisDaHora && n <= 2)
                tipo = u'N';
            else if (n <= 2)
                tipo = u'M';
            else
                return false;
            break;
        case u'd':
            if (n > 2)
                return false;
            tipo = u'd';
            break;
        case u'h':
        case u's':
        case u'z':
            tipo = static_cast<char16_t>(lc.unicode());
            break;
        case u'n':
            tipo = u'N';
            break;
        default:
            if (c.isLetter() || c == u'"' || c == u'\'' || c.isSurrogate())
                return false;
            tipo = u'L';
            break;
        }
        pecas.push_back({tipo, n, c.unicode()});
        depoisDaHora = lc == u'h';
        i += n;
    }
    return true;
}

std::size_t TTextosData::Largura(const Padrao &pecas)
{
    // The most any piece writes: four digits for a number of a valid date or time.
    std::size_t n = 0;
    for (const Peca &k : pecas)
        n += k.tipo == u'L' ? static_cast<std::size_t>(k.n) : 4;
    return n;
}

char16_t *TTextosData::Escreve(char16_t *p, const Padrao &pecas, const plat::DateParts &v)
{
    for (const Peca &k : pecas) {
        switch (k.tipo) {
        case u'y':
            p = k.n <= 2 ? Numero(p, v.Year % 100, 2) : Numero(p, v.Year, 4);
            break;
        case u'M':
            p = Numero(p, v.Month, k.n);
            break;
        case u'd':
            p = Numero(p, v.Day, k.n);
            break;
        case u'h':
            p = Numero(p, v.Hour, k.n == 1 ? 1 : 2);
            break;
        case u'N':
            p = Numero(p, v.Minute, k.n == 1 ? 1 : 2);
            break;
        case u's':
            p = Numero(p, v.Second, k.n == 1 ? 1 : 2);
            break;
        case u'z':
            p = Numero(p, v.MSec, k.n < 3 ? 1 : 3);
            break;
        default:
            for (int i = 0; i < k.n; ++i)
                *p++ = k.letra;
            break;
        }
    }
    return p;
}

void TTextosData::Confere()
{
    // Asked at every read; the patterns kept share the settings' own text until they change.
    const auto igual = [](const QString &a, const QString &b) {
        return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
    };
    const TFormatSettings &fs = plat::Regional();
    if (fPronto && fs.DateSeparator == fSepData && fs.TimeSeparator == fSepHora && igual(fs.ShortDateFormat, fCurta) &&
        igual(fs.LongTimeFormat, fLonga))
        return;
    fCurta = fs.ShortDateFormat;
    fLonga = fs.LongTimeFormat;
    fSepData = fs.DateSeparator;
    fSepHora = fs.TimeSeparator;
    fDataRapida = Compila(fCurta, fData, fSepData, fSepHora);
    fMomentoRapido = fDataRapida && Compila(fLonga, fHora, fSepData, fSepHora);
    fDataSemHora = std::none_of(fData.begin(), fData.end(), [](const Peca &k) {
        return k.tipo == u'h' || k.tipo == u'N' || k.tipo == u's' || k.tipo == u'z';
    });
    fLarguraMomento = static_cast<qsizetype>(Largura(fData) + 1 + Largura(fHora));
    fDias.assign(kDiasGuardados, DiaGuardado{});
    fPronto = true;
}

const QString &TTextosData::Dia(qint64 juliano)
{
    DiaGuardado &d = fDias[static_cast<std::size_t>(juliano) % kDiasGuardados];
    if (d.juliano != juliano || d.texto.isNull()) {
        d.juliano = juliano;
        d.texto = plat::DateToStr(DiaHora(juliano, 0));
    }
    return d.texto;
}

QString TTextosData::Data(qint64 juliano)
{
    Confere();
    if (!fDataRapida || !DiaComum(juliano))
        return plat::DateToStr(DiaHora(juliano, 0));
    return Dia(juliano);
}

QString TTextosData::Momento(qint64 juliano, int msDoDia)
{
    Confere();
    if (!fMomentoRapido || !DiaComum(juliano) || msDoDia < 0 || msDoDia >= plat::MSecsPerDay)
        return plat::DateTimeToStr(DiaHora(juliano, msDoDia));
    // The date is the day's own text when its pattern has nothing of the time, and a
    // midnight shows no time at all.
    if (fDataSemHora && msDoDia == 0)
        return Dia(juliano);
    // The parts DecodeDateTime finds in that value: the same day and millisecond, since
    // every day here lies well within the double's exact reach.
    plat::DateParts v;
    Civil(juliano, v.Year, v.Month, v.Day);
    v.Hour = msDoDia / 3600000;
    v.Minute = msDoDia / 60000 % 60;
    v.Second = msDoDia / 1000 % 60;
    v.MSec = msDoDia % 1000;
    QString r(fLarguraMomento, Qt::Uninitialized);
    char16_t *const inicio = reinterpret_cast<char16_t *>(r.data());
    char16_t *p = inicio;
    if (fDataSemHora) {
        const QString &dia = Dia(juliano);
        p = std::copy(dia.utf16(), dia.utf16() + dia.size(), p);
    } else {
        p = Escreve(p, fData, v);
    }
    if (msDoDia != 0) {
        *p++ = u' ';
        p = Escreve(p, fHora, v);
    }
    r.truncate(p - inicio);
    return r;
}

} // namespace dados
