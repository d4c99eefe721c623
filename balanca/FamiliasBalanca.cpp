#include "FamiliasBalanca.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace balanca {
namespace {

// Whole grams; a value too large for any frame (or not a number) reads as overload.
struct Gramas {
    qint64 valor = 0;
    bool excede = false;
};

Gramas EmGramas(double kg)
{
    if (!std::isfinite(kg) || std::fabs(kg) >= 1e9)
        return {kg < 0 ? -1 : 0, !(kg < 0)};
    return {std::llround(kg * 1000.0), false};
}

QByteArray Digitos(qint64 n, int largura, char enchimento = '0')
{
    return QByteArray::number(n).rightJustified(largura, enchimento);
}

// STX ddddd ETX, three implied decimals; IIIII in motion, NNNNN negative, SSSSS overload.
QByteArray Stx5(double kg, Estado e, bool)
{
    const Gramas g = EmGramas(kg);
    QByteArray corpo;
    if (e == Estado::EmMovimento)
        corpo = "IIIII"_ba;
    else if (e == Estado::Negativo || g.valor < 0)
        corpo = "NNNNN"_ba;
    else if (e == Estado::Sobrecarga || g.excede || g.valor > 99999)
        corpo = "SSSSS"_ba;
    else
        corpo = Digitos(g.valor, 5);
    return Controle::STX + corpo + Controle::ETX;
}

// STX WW.WWW [N] CR; without a weight STX '?' status CR, the status byte's bits as the
// manual gives them (the parity bit is the port's business).
QByteArray StxDecimal(double kg, Estado e, bool liquido)
{
    const Gramas g = EmGramas(kg);
    char status = 0;
    if (e == Estado::EmMovimento)
        status = StatusDecimal::Movimento;
    else if (e == Estado::Negativo || g.valor < 0)
        status = StatusDecimal::AbaixoDeZero;
    else if (e == Estado::Sobrecarga || g.excede || g.valor > 99999)
        status = StatusDecimal::AcimaDaCapacidade;
    if (status != 0) {
        status |= StatusDecimal::Sempre;
        if (liquido)
            status |= StatusDecimal::Liquido;
        return Controle::STX + QByteArray(1, '?') + status + Controle::CR;
    }
    QByteArray corpo = Digitos(g.valor / 1000, 2) + '.' + Digitos(g.valor % 1000, 3);
    if (liquido)
        corpo += 'N';
    return Controle::STX + corpo + Controle::CR;
}

// STX +ddd,ddd ETX; +III,III in motion, -III,III negative, +SSS,SSS overload.
QByteArray StxSinal(double kg, Estado e, bool)
{
    const Gramas g = EmGramas(kg);
    QByteArray corpo;
    if (e == Estado::EmMovimento)
        corpo = "+III,III"_ba;
    else if (e == Estado::Negativo || g.valor < 0)
        corpo = "-III,III"_ba;
    else if (e == Estado::Sobrecarga || g.excede || g.valor > 999999)
        corpo = "+SSS,SSS"_ba;
    else
        corpo = '+' + Digitos(g.valor / 1000, 3) + ',' + Digitos(g.valor % 1000, 3);
    return Controle::STX + corpo + Controle::ETX;
}

// "ST,GS,+  1.234kg" CR LF, sent over and over: ST stable, US in motion, OL over capacity;
// GS gross, NT net; the weight blank-padded, so its first digit moves as it grows.
QByteArray Continua(double kg, Estado e, bool liquido)
{
    const Gramas g = EmGramas(kg);
    const bool excede = e == Estado::Sobrecarga || g.excede || std::llabs(g.valor) > 999999;
    const QByteArray estado = excede ? "OL"_ba : e == Estado::EmMovimento ? "US"_ba : "ST"_ba;
    const bool negativo = e == Estado::Negativo || g.valor < 0;
    const qint64 valor = excede ? 999999 : std::llabs(g.valor);
    const QByteArray peso = Digitos(valor / 1000, 3, ' ') + '.' + Digitos(valor % 1000, 3);
    return estado + ',' + (liquido ? "NT"_ba : "GS"_ba) + ',' + (negativo ? '-' : '+') + peso + "kg\r\n"_ba;
}

// The status byte of the checkout family. Over capacity and under zero say more than the
// motion that often comes with them; a byte with none of the three is no answer of its.
std::optional<EstadoDaMarca> LeStatusDecimal(QChar marca)
{
    if (marca.unicode() > 0xff)
        return std::nullopt;
    const auto bits = static_cast<unsigned char>(marca.unicode() & 0x7f);
    if (!(bits & StatusDecimal::Sempre))
        return std::nullopt;
    EstadoDaMarca r;
    r.liquido = bits & StatusDecimal::Liquido;
    if (bits & StatusDecimal::AcimaDaCapacidade)
        r.estado = Estado::Sobrecarga;
    else if (bits & StatusDecimal::AbaixoDeZero)
        r.estado = Estado::Negativo;
    else if (bits & StatusDecimal::Movimento)
        r.estado = Estado::EmMovimento;
    else
        return std::nullopt;
    return r;
}

std::vector<Familia> Monta()
{
    std::vector<Familia> t;
    Familia f;

    f = Familia{};
    f.id = u"stx5"_s;
    f.nome = u"STX, cinco dígitos e ETX, pedido ENQ"_s;
    f.pedido = QByteArray(1, Controle::ENQ);
    f.padrao = u"\\x02(?:(?<peso>\\d{5})|(?<estado>IIIII|NNNNN|SSSSS))\\x03"_s;
    f.marcas = {{u"IIIII"_s, Estado::EmMovimento}, {u"NNNNN"_s, Estado::Negativo}, {u"SSSSS"_s, Estado::Sobrecarga}};
    f.casasImplicitas = 3;
    f.quadro = Stx5;
    t.push_back(f);

    f.id = u"stx5-silent"_s;
    f.nome = u"STX, cinco dígitos e ETX, pedido ENQ, muda quando instável"_s;
    f.calaInstavel = true;
    t.push_back(f);

    f = Familia{};
    f.id = u"stxdec"_s;
    f.nome = u"STX, peso com ponto e CR, pedido \"W\""_s;
    f.pedido = "W"_ba;
    f.bitsDados = 7;
    f.paridade = 'E';
    f.padrao = u"\\x02(?:(?<peso>\\d\\d\\.\\d{3})(?<liquido>N)?|\\?(?<estado>[\\x40-\\x7f\\xc0-\\xff]))\\r"_s;
    f.leMarca = LeStatusDecimal;
    f.marcaLiquido = u"N"_s;
    f.quadro = StxDecimal;
    t.push_back(f);

    f = Familia{};
    f.id = u"stxsigned"_s;
    f.nome = u"STX, peso com sinal e vírgula e ETX, pedido ENQ"_s;
    f.pedido = QByteArray(1, Controle::ENQ);
    f.padrao = u"\\x02(?:\\+(?<peso>\\d{3},\\d{3})|(?<estado>\\+III,III|-III,III|\\+SSS,SSS))\\x03"_s;
    f.marcas = {
        {u"+III,III"_s, Estado::EmMovimento}, {u"-III,III"_s, Estado::Negativo}, {u"+SSS,SSS"_s, Estado::Sobrecarga}};
    f.quadro = StxSinal;
    t.push_back(f);

    f = Familia{};
    f.id = u"continuous"_s;
    f.nome = u"envio contínuo \"ST,GS\" com unidade kg, sem pedido"_s;
    f.padrao = u"(?<estado>ST|US|OL),(?<liquido>GS|NT),(?<sinal>[+-])(?<peso>[ \\d]{2}\\d\\.\\d{3})kg\\r\\n"_s;
    f.marcas = {{u"US"_s, Estado::EmMovimento}, {u"OL"_s, Estado::Sobrecarga}};
    f.marcaLiquido = u"NT"_s;
    f.quadro = Continua;
    t.push_back(f);
    return t;
}

} // namespace

const std::vector<Familia> &Familias()
{
    static const std::vector<Familia> tabela = Monta();
    return tabela;
}

const Familia *FamiliaPorId(const QString &id)
{
    for (const Familia &f : Familias())
        if (f.id == id)
            return &f;
    return nullptr;
}

} // namespace balanca
