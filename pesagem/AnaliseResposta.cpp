#include "AnaliseResposta.h"

#include "CodePage.h"
#include "LeituraPeso.h"
#include "mLib.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace analise {
namespace {

bool DoPeso(QChar c)
{
    return c.isDigit() || c == u'.' || c == u',';
}

// Whether the positions take a whole number of the answer's line as "Separar Texto" cuts
// it: blanks in front (they read as zeros), then only digits and separators to the end,
// and no digit or separator just outside either end. A blank after the number is not
// whole: the cut reads it as a zero and moves the decimals.
bool CortaInteiro(const QString &linha, int ini, int fin)
{
    if (fin > linha.size())
        return false;
    const QString campo = linha.mid(ini - 1, fin - ini + 1);
    qsizetype i = 0;
    while (i < campo.size() && campo[i] == u' ')
        ++i;
    if (i == campo.size())
        return false;
    for (; i < campo.size(); ++i)
        if (!DoPeso(campo[i]))
            return false;
    const bool antes = ini >= 2 && DoPeso(linha[ini - 2]);
    const bool depois = fin < linha.size() && DoPeso(linha[fin]);
    return !antes && !depois;
}

// Whether the answer shows a weight at all: a recognised frame that carries one, or any
// digit in an answer no family knows. A scale in motion has no field to compare.
bool MostraPeso(const QString &resposta)
{
    const balanca::Reconhecimento r = balanca::Reconhece(resposta);
    if (r.familia)
        return r.temPeso;
    for (QChar c : resposta)
        if (c.isDigit())
            return true;
    return false;
}

} // namespace

int PosicaoNoLimpo(const QString &resposta, qsizetype indice)
{
    if (indice < 0 || indice >= resposta.size())
        return 0;
    // The cleaning of what comes before, held open by a mark so that its end is not
    // trimmed: what it keeps is what the display shows before this character.
    const qsizetype antes = mStr::SomenteASCII(resposta.left(indice) + u'X').size() - 1;
    const QString limpo = mStr::SomenteASCII(resposta);
    const QString ate = mStr::SomenteASCII(resposta.left(indice + 1) + u'X');
    if (ate.size() - 1 == antes || antes >= limpo.size())
        return 0;
    return static_cast<int>(antes) + 1;
}

std::optional<Sugestao> Sugere(const QString &resposta)
{
    const balanca::Reconhecimento r = balanca::Reconhece(resposta);
    if (r.familia) {
        // The family's own field, also from a frame in motion or over capacity: where the
        // frame shows it, or where the family's weight frame puts it when this one has no
        // field (a status answer).
        QString texto = resposta;
        qsizetype inicio = r.inicioCampo;
        qsizetype tamanho = r.tamanhoCampo;
        const bool doModelo = inicio < 0;
        if (doModelo && r.familia->quadro) {
            const QString modelo = QString::fromLatin1(r.familia->quadro(1.234, balanca::Estado::Estavel, r.liquido));
            if (const balanca::Reconhecimento m = balanca::Reconhece(modelo); m.inicioCampo >= 0) {
                texto = resposta.left(r.inicioQuadro) + modelo;
                inicio = r.inicioQuadro + m.inicioCampo;
                tamanho = m.tamanhoCampo;
            }
        }
        if (inicio >= 0) {
            Sugestao s;
            s.inicial = PosicaoNoLimpo(texto, inicio);
            s.final = PosicaoNoLimpo(texto, inicio + tamanho - 1);
            s.duasCasas = r.familia->casasImplicitas == 2;
            s.pelaFamilia = true;
            s.doQuadroDePeso = doModelo;
            if (s.inicial > 0 && s.final >= s.inicial)
                return s;
        }
    }
    // The longest run of digits with its decimal separator; the first of equal ones.
    const QString limpo = mStr::SomenteASCII(resposta);
    static const QRegularExpression numero(u"\\d+(?:[.,]\\d+)?"_s);
    std::optional<Sugestao> melhor;
    for (auto it = numero.globalMatch(limpo); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!melhor || m.capturedLength() > melhor->final - melhor->inicial + 1) {
            Sugestao s;
            s.inicial = static_cast<int>(m.capturedStart()) + 1;
            s.final = static_cast<int>(m.capturedEnd());
            melhor = s;
        }
    }
    return melhor;
}

QString Descreve(const balanca::Reconhecimento &r)
{
    if (!r.familia)
        return u"Resposta de balança desconhecida: nenhuma família da tabela tem este formato."_s;
    QString estado;
    switch (r.estado) {
    case balanca::Estado::Estavel:
        estado = u"estável, %1 kg%2"_s.arg(leitura::FormataPeso(Currency::FromDouble(r.kg)),
                                           r.liquido ? u" (líquido)"_s : QString());
        break;
    case balanca::Estado::EmMovimento:
        estado = u"em movimento, sem peso"_s;
        break;
    case balanca::Estado::Negativo:
        estado = r.temPeso ? u"peso negativo, %1 kg"_s.arg(leitura::FormataPeso(Currency::FromDouble(r.kg)))
                           : u"peso negativo"_s;
        break;
    case balanca::Estado::Sobrecarga:
        estado = u"acima da capacidade, sem peso"_s;
        break;
    }
    return u"Balança reconhecida: %1; %2."_s.arg(r.familia->nome, estado);
}

QString DescreveSugestao(const Sugestao &s)
{
    const QString onde = u"posições %1 a %2"_s.arg(s.inicial).arg(s.final);
    if (s.doQuadroDePeso)
        return u"Sugestão pela família reconhecida: %1, onde o peso vem quando a balança o envia."_s.arg(onde);
    return s.pelaFamilia ? u"Sugestão pela família reconhecida: %1."_s.arg(onde)
                         : u"Família desconhecida: sugestão pela maior sequência de dígitos, %1."_s.arg(onde);
}

std::optional<QString> AvisoCampoMovel(const QString &anterior, const QString &atual, int ini, int fin)
{
    const QString a = mStr::SomenteASCII(anterior);
    const QString b = mStr::SomenteASCII(atual);
    if (ini <= 0 || fin < ini || !MostraPeso(anterior) || !MostraPeso(atual) ||
        CortaInteiro(a, ini, fin) == CortaInteiro(b, ini, fin))
        return std::nullopt;
    const auto linha = [&](const QString &t) { return u"*%1* -> *%2*"_s.arg(t, leitura::CortaLinha(t, ini, fin)); };
    return u"As posições %1 a %2 não separam o peso do mesmo jeito nas duas últimas leituras:\r%3\r%4\r"
           u"A balança muda o peso de lugar conforme o valor (espaços ou zeros à esquerda): "
           u"marque o campo com as casas em branco ou use o tamanho dinâmico."_s.arg(ini)
               .arg(fin)
               .arg(linha(a), linha(b));
}

QStringList Hexadecimal(const QString &resposta)
{
    const QByteArray bytes = plat::StringToAnsi(resposta);
    QStringList linhas;
    for (qsizetype i = 0; i < bytes.size(); i += 16) {
        const QByteArray pedaco = bytes.mid(i, 16);
        QString hex;
        for (char c : pedaco)
            hex += u"%1 "_s.arg(static_cast<unsigned char>(c), 2, 16, QLatin1Char('0')).toUpper();
        linhas << u"%1  %2 %3"_s.arg(i, 4, 16, QLatin1Char('0'))
                      .arg(hex.leftJustified(48), leitura::TextoLegivel(plat::AnsiToString(pedaco)));
    }
    return linhas;
}

} // namespace analise
