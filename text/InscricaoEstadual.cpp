#include "InscricaoEstadual.h"

#include <QList>
#include <algorithm>
#include <initializer_list>
#include <vector>

namespace ie {
namespace {

// How a weighted sum becomes a check digit.
enum class TCalculo {
    M11,            // r = s mod 11; 11 - r, or 0 for r 0 and 1
    Vezes10,        // (s x 10) mod 11, 10 read as 0
    Resto9,         // s mod 9
    Resto11,        // s mod 11, 10 read as 0
    OnzeMenos,      // 11 - (s mod 11), less 10 when that is 10 or 11
    Modulo10,       // r = s mod 10; 10 - r, or 0 for r 0
    AteDezDireto,   // 11 - s while s is at most 10, else M11
    SomaAlgarismos, // products of 10 or more count as the sum of their digits; (10 - s mod 10) mod 10
    AP,
    GO,
    BA, // modulo 10 when d1 is 0 to 5 or 8, else M11
};

struct TDigito {
    int Posicao;            // the digit checked, from 1
    std::vector<int> Pesos; // applied to d1, d2, ...; a zero leaves a digit out
    TCalculo Calculo;
};

struct TRegra {
    const char16_t *UF;
    int Tamanho;
    std::vector<const char16_t *> Inicios; // one of them must start the registration
    std::vector<TDigito> Digitos;
};

const std::vector<int> k9a2 = {9, 8, 7, 6, 5, 4, 3, 2};

// Each later check digit is weighted over the earlier digits including the check digits
// before it, which must already match: the classic "+ D1 x 2" is the last weight.
const std::vector<TRegra> &Regras()
{
    static const std::vector<TDigito> acDf = {{12, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}, TCalculo::M11},
                                              {13, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}, TCalculo::M11}};
    static const std::vector<TDigito> m11 = {{9, k9a2, TCalculo::M11}};
    static const std::vector<TDigito> vezes10 = {{9, k9a2, TCalculo::Vezes10}};
    static const std::vector<const char16_t *> to = {u"2901", u"2902", u"2903", u"2999"};
    static const std::vector<TRegra> regras = {
        {u"AC", 13, {u"01"}, acDf},
        {u"AL", 9, {u"24"}, vezes10},
        {u"AP", 9, {u"03"}, {{9, k9a2, TCalculo::AP}}},
        {u"AM", 9, {}, {{9, k9a2, TCalculo::AteDezDireto}}},
        {u"BA", 8, {}, {{8, {7, 6, 5, 4, 3, 2, 0}, TCalculo::BA}, {7, {8, 7, 6, 5, 4, 3, 0, 2}, TCalculo::BA}}},
        {u"CE", 9, {}, m11},
        {u"DF", 13, {u"07"}, acDf},
        {u"ES", 9, {}, m11},
        {u"GO", 9, {u"10", u"11", u"15"}, {{9, k9a2, TCalculo::GO}}},
        {u"MA", 9, {u"12"}, m11},
        {u"MG",
         13,
         {},
         {{12, {1, 2, 1, 1, 2, 1, 2, 1, 2, 1, 2}, TCalculo::SomaAlgarismos},
          {13, {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2}, TCalculo::M11}}},
        {u"MS", 9, {u"28"}, m11},
        {u"MT", 11, {}, {{11, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2}, TCalculo::M11}}},
        {u"PA", 9, {u"15"}, m11},
        {u"PB", 9, {u"16"}, m11},
        {u"PE", 14, {u"18"}, {{14, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2}, TCalculo::OnzeMenos}}},
        {u"PI", 9, {u"19"}, m11},
        {u"PR",
         10,
         {},
         {{9, {3, 2, 7, 6, 5, 4, 3, 2}, TCalculo::M11}, {10, {4, 3, 2, 7, 6, 5, 4, 3, 2}, TCalculo::M11}}},
        {u"RJ", 8, {}, {{8, {2, 7, 6, 5, 4, 3, 2}, TCalculo::M11}}},
        {u"RN", 9, {u"20"}, vezes10},
        {u"RO", 14, {}, {{14, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}, TCalculo::OnzeMenos}}},
        {u"RR", 9, {u"24"}, {{9, {1, 2, 3, 4, 5, 6, 7, 8}, TCalculo::Resto9}}},
        {u"RS", 10, {u"0", u"1", u"2", u"3", u"4"}, {{10, {2, 9, 8, 7, 6, 5, 4, 3, 2}, TCalculo::M11}}},
        {u"SC", 9, {u"25"}, m11},
        {u"SE", 9, {}, m11},
        {u"SP",
         12,
         {},
         {{9, {1, 3, 4, 5, 6, 7, 8, 10}, TCalculo::Resto11},
          {12, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2}, TCalculo::Resto11}}},
        {u"TO", 11, to, {{11, {9, 8, 0, 0, 7, 6, 5, 4, 3, 2}, TCalculo::M11}}},
        {u"TO", 9, to, m11},
    };
    return regras;
}

int Digito(const QString &d, int posicao)
{
    return d.at(posicao - 1).unicode() - u'0';
}

// d1 to d8 read as a number.
long Numero8(const QString &d)
{
    return d.left(8).toLong();
}

int M11(int s)
{
    const int r = s % 11;
    return r < 2 ? 0 : 11 - r;
}

int Calcula(TCalculo c, int s, const QString &d)
{
    switch (c) {
    case TCalculo::M11:
        return M11(s);
    case TCalculo::Vezes10: {
        const int r = (s * 10) % 11;
        return r == 10 ? 0 : r;
    }
    case TCalculo::Resto9:
        return s % 9;
    case TCalculo::Resto11: {
        const int r = s % 11;
        return r == 10 ? 0 : r;
    }
    case TCalculo::OnzeMenos: {
        const int v = 11 - s % 11;
        return v >= 10 ? v - 10 : v;
    }
    case TCalculo::Modulo10: {
        const int r = s % 10;
        return r == 0 ? 0 : 10 - r;
    }
    case TCalculo::AteDezDireto:
        return s <= 10 ? 11 - s : M11(s);
    case TCalculo::SomaAlgarismos:
        return (10 - s % 10) % 10;
    case TCalculo::AP: {
        const long n = Numero8(d);
        int p = 0;
        int dd = 0;
        if (n >= 3000001 && n <= 3017000) {
            p = 5;
        } else if (n >= 3017001 && n <= 3019022) {
            p = 9;
            dd = 1;
        }
        const int v = 11 - (p + s) % 11;
        return v == 10 ? 0 : v == 11 ? dd : v;
    }
    case TCalculo::GO: {
        const int r = s % 11;
        if (r == 0)
            return 0;
        if (r == 1) {
            const long n = Numero8(d);
            return n >= 10103105 && n <= 10119997 ? 1 : 0;
        }
        return 11 - r;
    }
    case TCalculo::BA:
        break; // chosen by the first digit before getting here
    }
    return -1;
}

bool Confere(const TRegra &regra, const QString &d)
{
    if (d.size() != regra.Tamanho)
        return false;
    if (!regra.Inicios.empty() && std::none_of(regra.Inicios.begin(), regra.Inicios.end(),
                                               [&d](const char16_t *i) { return d.startsWith(QStringView(i)); }))
        return false;
    for (const TDigito &dig : regra.Digitos) {
        int soma = 0;
        for (std::size_t i = 0; i < dig.Pesos.size(); ++i) {
            const int produto = Digito(d, static_cast<int>(i) + 1) * dig.Pesos[i];
            soma += dig.Calculo == TCalculo::SomaAlgarismos && produto >= 10 ? produto / 10 + produto % 10 : produto;
        }
        TCalculo calculo = dig.Calculo;
        if (calculo == TCalculo::BA) {
            const int d1 = Digito(d, 1);
            calculo = (d1 <= 5 || d1 == 8) ? TCalculo::Modulo10 : TCalculo::M11;
        }
        if (Calcula(calculo, soma, d) != Digito(d, dig.Posicao))
            return false;
    }
    return true;
}

} // namespace

bool TemRegra(const QString &UF)
{
    const auto &r = Regras();
    return std::any_of(r.begin(), r.end(), [&UF](const TRegra &g) { return UF == QStringView(g.UF); });
}

bool Valida(const QString &UF, const QString &Digitos)
{
    if (Digitos.isEmpty() ||
        !std::all_of(Digitos.begin(), Digitos.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return false;
    QString d = Digitos;
    if (UF == u"MT") {
        // Right-aligned in 11 with zeros; only leading zeros may go, never a digit.
        while (d.size() > 11 && d.front() == u'0')
            d.remove(0, 1);
        if (d.size() < 11)
            d = QString(11 - d.size(), u'0') + d;
    }
    if (UF == u"GO" && (d == u"110944020" || d == u"110944021"))
        return true;
    const auto &regras = Regras();
    return std::any_of(regras.begin(), regras.end(),
                       [&](const TRegra &r) { return UF == QStringView(r.UF) && Confere(r, d); });
}

} // namespace ie
