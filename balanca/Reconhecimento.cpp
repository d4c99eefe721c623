#include "Reconhecimento.h"

#include <QRegularExpression>
#include <cmath>

namespace balanca {
namespace {

const std::vector<QRegularExpression> &Padroes()
{
    static const std::vector<QRegularExpression> padroes = [] {
        std::vector<QRegularExpression> v;
        for (const Familia &f : Familias())
            v.emplace_back(f.padrao);
        return v;
    }();
    return padroes;
}

// The field's digits as kg: blanks are zeros, either separator is the decimal point, and a
// field without one has the family's implied decimals.
double Quilos(QString campo, int casasImplicitas)
{
    campo.replace(QLatin1Char(' '), QLatin1Char('0')).replace(QLatin1Char(','), QLatin1Char('.'));
    const double v = campo.toDouble();
    return campo.contains(QLatin1Char('.')) ? v : v / std::pow(10.0, casasImplicitas);
}

} // namespace

Reconhecimento Reconhece(const QString &resposta)
{
    Reconhecimento r;
    const auto &familias = Familias();
    const auto &padroes = Padroes();
    for (std::size_t i = 0; i < familias.size(); ++i) {
        const Familia &f = familias[i];
        // A family that only differs in when it keeps quiet sends the same frames.
        if (f.calaInstavel)
            continue;
        for (auto it = padroes[i].globalMatch(resposta); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (r.familia && m.capturedStart() >= r.inicioQuadro)
                break;
            const QString marca = m.captured(u"estado");
            std::optional<EstadoDaMarca> lida;
            if (f.leMarca && !marca.isEmpty()) {
                lida = f.leMarca(marca.front());
                // A status byte that is none of the family's answers: not its frame.
                if (!lida)
                    continue;
            }
            r = Reconhecimento{};
            r.familia = &f;
            r.inicioQuadro = m.capturedStart();
            if (lida) {
                r.estado = lida->estado;
                r.liquido = lida->liquido;
            } else {
                for (const auto &[texto, estado] : f.marcas)
                    if (texto == marca)
                        r.estado = estado;
                r.liquido = !f.marcaLiquido.isEmpty() && m.captured(u"liquido") == f.marcaLiquido;
            }
            // The field stands where it is in any state that shows it; the weight counts
            // only when the scale says it is one.
            if (m.hasCaptured(u"peso")) {
                r.inicioCampo = m.capturedStart(u"peso");
                r.tamanhoCampo = m.capturedLength(u"peso");
                if (r.estado == Estado::Estavel) {
                    r.temPeso = true;
                    r.kg = Quilos(m.captured(u"peso"), f.casasImplicitas);
                    if (m.captured(u"sinal") == QLatin1String("-")) {
                        r.estado = Estado::Negativo;
                        r.kg = -r.kg;
                    }
                }
            }
            break;
        }
    }
    return r;
}

} // namespace balanca
