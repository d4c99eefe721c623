/*
 * Keeps a constant table of the 27 states, each with its IBGE code and one or two accepted IE
 * lengths, and answers lookups from it. Dados scans the table for an exact sigla match and turns
 * the row into a TUnidadeFederativa. IBGE and GetIEValidada both go through Dados, while Sigla
 * scans the same table by code. No other state is kept.
 */
#include "mUF.h"

#include "mString.h"

#include <algorithm>
#include <array>

namespace {

struct TLinha {
    const char16_t *sigla;
    int ibge;
    std::array<int, 2> tamanhos; // 0: none
};

constexpr TLinha kEstados[] = {
    {u"AC", 12, {13, 0}},  {u"AL", 27, {9, 0}},  {u"AM", 13, {9, 0}},  {u"AP", 16, {9, 0}}, {u"BA", 29, {8, 9}},
    {u"CE", 23, {9, 0}},   {u"DF", 53, {13, 0}}, {u"ES", 32, {9, 0}},  {u"GO", 52, {9, 0}}, {u"MA", 21, {9, 0}},
    {u"MG", 31, {13, 0}},  {u"MS", 50, {9, 0}},  {u"MT", 51, {11, 0}}, {u"PA", 15, {9, 0}}, {u"PB", 25, {9, 0}},
    {u"PE", 26, {14, 0}},  {u"PI", 22, {9, 0}},  {u"PR", 41, {10, 0}}, {u"RJ", 33, {8, 0}}, {u"RN", 24, {9, 10}},
    {u"RO", 11, {9, 0}},   {u"RR", 14, {9, 0}},  {u"RS", 43, {10, 0}}, {u"SC", 42, {9, 0}}, {u"SE", 28, {10, 0}},
    {u"SP", 35, {12, 13}}, {u"TO", 17, {9, 11}},
};

// Zero entries in tamanhos are left out, so Tamanho holds one or two lengths, the usual one first.
TUnidadeFederativa Registro(const TLinha &l)
{
    TUnidadeFederativa r;
    r.Sigla = QString::fromUtf16(l.sigla);
    r.IBGE = l.ibge;
    for (int t : l.tamanhos)
        if (t > 0)
            r.Tamanho << t;
    return r;
}

bool SoDigitos(const QString &t)
{
    return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

TUnidadeFederativa TmUF::Dados(const QString &aiUF)
{
    for (const TLinha &l : kEstados)
        if (aiUF == QStringView(l.sigla))
            return Registro(l);
    return {};
}

int TmUF::IBGE(const QString &aiUF)
{
    // Gives 0 for a sigla not in the table, which CalculaChaveEletronica tests as its refusal.
    return Dados(aiUF).IBGE;
}

QString TmUF::Sigla(int aiIBGE)
{
    for (const TLinha &l : kEstados)
        if (l.ibge == aiIBGE)
            return QString::fromUtf16(l.sigla);
    return {};
}

QString TmUF::GetIEValidada(const QString &asIE, const QString &asUF)
{
    const QString ie = TmStr::Trim(asIE);
    const TUnidadeFederativa uf = Dados(asUF);
    if (uf.Tamanho.isEmpty() || uf.Tamanho.contains(static_cast<int>(ie.size())))
        return ie;
    // "ISENTO", a formatted number or one of another length is the caller's to judge.
    const int menor = *std::min_element(uf.Tamanho.begin(), uf.Tamanho.end());
    if (!SoDigitos(ie) || ie.size() >= menor)
        return ie;
    // Pads to the usual length: for BA (8 or 9), a 6-digit IE becomes 8 digits, while a 10-digit
    // one has already come back unchanged above.
    return TmStr::PadRight(ie, uf.Tamanho.constFirst(), u'0');
}
