// The recognition of a scale's answer: any bytes are recognised or not without a fault, and
// every frame of the family table, for a weight and a net flag from the input and in every
// state, is recognised as its family after bytes that hold no frame of their own, with a
// stable weight read back to the gram.
// Input: a flags byte (bit 0 net; bits 1-2 how the next eight bytes give the weight), eight
// weight bytes, one byte that cuts the rest into the bytes before the frame and after it.

#include "FamiliasBalanca.h"
#include "FuzzSupport.h"
#include "Reconhecimento.h"

#include <cmath>
#include <cstring>

using namespace Qt::Literals::StringLiterals;
using balanca::Estado;
using balanca::Familia;
using balanca::Reconhecimento;

namespace {

QString Texto(QByteArrayView bytes)
{
    return QString::fromLatin1(bytes);
}

QString Hex(const QString &resposta)
{
    return QString::fromLatin1(resposta.toLatin1().toHex(' '));
}

// What holds for any recognition of any answer.
void Coerente(const Reconhecimento &r, const QString &resposta)
{
    const auto &familias = balanca::Familias();
    if (!r.familia) {
        FUZZ_CHECK_MSG(!r.temPeso && r.inicioCampo == -1, Hex(resposta));
        return;
    }
    FUZZ_CHECK_MSG(r.familia >= familias.data() && r.familia < familias.data() + familias.size(), Hex(resposta));
    FUZZ_CHECK_MSG(!r.familia->calaInstavel, Hex(resposta));
    FUZZ_CHECK_MSG(!r.temPeso || std::isfinite(r.kg), Hex(resposta));
    FUZZ_CHECK_MSG(r.inicioCampo == -1 ||
                       (r.inicioCampo >= 0 && r.tamanhoCampo > 0 && r.inicioCampo + r.tamanhoCampo <= resposta.size()),
                   Hex(resposta));
}

Reconhecimento Reconhecido(const QString &resposta)
{
    const Reconhecimento r = balanca::Reconhece(resposta);
    Coerente(r, resposta);
    return r;
}

// The family whose frames a family sends: itself, or for one that only keeps quiet while
// unstable, the one with the same pattern.
const Familia *Original(const Familia &f)
{
    for (const Familia &o : balanca::Familias())
        if (!o.calaInstavel && o.padrao == f.padrao)
            return &o;
    return nullptr;
}

double Peso(const std::uint8_t *bytes, int modo)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, bytes, sizeof bits);
    switch (modo) {
    case 0: // grams every family carries
        return static_cast<double>(bits % 100'000) / 1000.0;
    case 1: // negative, over capacity, or not
        return static_cast<double>(static_cast<std::int64_t>(bits % 2'400'000) - 1'200'000) / 1000.0;
    default: { // any double: NaN, infinities, huge, tiny
        double kg = 0;
        std::memcpy(&kg, &bits, sizeof kg);
        return kg;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Any bytes, one character each.
    const QString tudo = Texto(QByteArrayView(data, static_cast<qsizetype>(size)));
    try {
        Reconhecido(tudo);
    } catch (...) {
        FUZZ_CHECK_MSG(false, u"raised on "_s + Hex(tudo));
    }
    if (size < 10)
        return 0;

    const bool liquido = data[0] & 1;
    const double kg = Peso(data + 1, (data[0] >> 1) & 3);
    const QByteArrayView resto(data + 10, static_cast<qsizetype>(size - 10));
    const qsizetype corte = data[9] % (resto.size() + 1);
    const QByteArray antes = resto.first(corte).toByteArray();
    const QByteArray depois = resto.sliced(corte).toByteArray();
    // Bytes before the frame that hold a frame already would decide themselves.
    if (Reconhecido(Texto(antes)).familia)
        return 0;

    const auto &familias = balanca::Familias();
    for (std::size_t i = 0; i < familias.size(); ++i) {
        const Familia &f = familias[i];
        const Familia &seguinte = familias[(i + 1) % familias.size()];
        for (const Estado estado : {Estado::Estavel, Estado::EmMovimento, Estado::Negativo, Estado::Sobrecarga}) {
            const QByteArray quadro = f.quadro(kg, estado, liquido);
            const auto onde = [&] {
                return u"%1 %2 kg state %3 net %4: "_s.arg(f.id)
                           .arg(kg, 0, 'g', 17)
                           .arg(static_cast<int>(estado))
                           .arg(static_cast<int>(liquido)) +
                       Hex(Texto(quadro));
            };

            const Reconhecimento so = Reconhecido(Texto(quadro));
            FUZZ_CHECK_MSG(so.familia == Original(f), onde());
            // A frame sent for motion, a negative weight or overload never reads as stable.
            if (estado != Estado::Estavel)
                FUZZ_CHECK_MSG(so.estado != Estado::Estavel, onde());
            const qint64 gramas = std::isfinite(kg) ? std::llround(kg * 1000.0) : -1;
            if (estado == Estado::Estavel && gramas >= 0 && gramas <= 99'999) {
                FUZZ_CHECK_MSG(so.estado == Estado::Estavel && so.temPeso, onde());
                FUZZ_CHECK_MSG(std::llround(so.kg * 1000.0) == gramas,
                               onde() + u" read "_s + QString::number(so.kg, 'g', 17));
                FUZZ_CHECK_MSG(so.liquido == (liquido && !f.marcaLiquido.isEmpty()), onde());
                FUZZ_CHECK_MSG(so.inicioCampo >= 0, onde());
            }

            // The same frame after the bytes before it and followed by another family's frame
            // and the rest: the first complete frame decides, read as it reads alone.
            const QString resposta = Texto(antes + quadro + seguinte.quadro(kg, estado, liquido) + depois);
            const Reconhecimento r = Reconhecido(resposta);
            const auto aqui = [&] { return onde() + u" in "_s + Hex(resposta); };
            FUZZ_CHECK_MSG(r.familia == so.familia && r.estado == so.estado && r.liquido == so.liquido, aqui());
            FUZZ_CHECK_MSG(r.temPeso == so.temPeso && (!r.temPeso || r.kg == so.kg), aqui());
            FUZZ_CHECK_MSG(r.tamanhoCampo == so.tamanhoCampo &&
                               r.inicioCampo == (so.inicioCampo < 0 ? -1 : so.inicioCampo + antes.size()),
                           aqui());
            // A stable weight's field lies inside its frame.
            if (so.estado == Estado::Estavel && so.temPeso)
                FUZZ_CHECK_MSG(r.inicioCampo >= antes.size() &&
                                   r.inicioCampo + r.tamanhoCampo <= antes.size() + quadro.size(),
                               aqui());
        }
    }
    return 0;
}
