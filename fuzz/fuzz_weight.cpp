// The weight-answer rules. The input's first line holds the field's positions and flags
// ("4 9", "1 6 2" for two decimals); numbers too large for an int saturate, so the
// fuzzer reaches the extreme positions; the rest is the scale's answer as its bytes.
// Every answer is also cut at a fixed set of extreme positions.

#include "CodePage.h"
#include "FuzzSupport.h"
#include "LeituraPeso.h"
#include "mConvert.h"
#include "mString.h"

#include <QStringList>
#include <climits>
#include <cstdint>
#include <optional>

namespace {

int Saturado(QStringView t)
{
    qsizetype i = 0;
    const bool negativo = i < t.size() && t[i] == u'-';
    if (negativo)
        ++i;
    std::int64_t v = 0;
    for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i)
        v = std::min<std::int64_t>(v * 10 + (t[i].unicode() - u'0'), std::int64_t(INT_MAX) + 1);
    v = negativo ? -v : v;
    return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

void Corte(const QString &resposta, const QString &limpo, bool duasCasas, int ini, int fin)
{
    const std::int64_t pedido = std::int64_t(fin) - ini + 1;
    const QString campo = leitura::SepararTexto(resposta, ini, fin);
    FUZZ_CHECK(campo.size() <= std::max<std::int64_t>(pedido, 0));
    FUZZ_CHECK(limpo.contains(campo));
    // A window inside the text is cut whole.
    if (ini >= 1 && ini <= fin && fin <= limpo.size())
        FUZZ_CHECK(campo.size() == pedido && campo == limpo.sliced(ini - 1, fin - ini + 1));
    const Currency peso = leitura::SepararPeso(resposta, duasCasas, ini, fin);
    if (campo.size() != pedido)
        FUZZ_CHECK(peso == leitura::PesoTamanhoErrado);
    (void)leitura::PosicoesValidas(ini, fin);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(data, static_cast<qsizetype>(size));
    const qsizetype fimLinha = bytes.indexOf('\n');
    const QString cabecalho = QString::fromLatin1(fimLinha < 0 ? bytes : bytes.first(fimLinha));
    const QString resposta = plat::AnsiToString(fimLinha < 0 ? QByteArrayView() : bytes.sliced(fimLinha + 1));
    const QStringList campos = cabecalho.split(u' ', Qt::SkipEmptyParts);
    const int ini = campos.size() > 0 ? Saturado(campos[0]) : 0;
    const int fin = campos.size() > 1 ? Saturado(campos[1]) : 0;
    const bool duasCasas = campos.size() > 2 && campos[2].contains(u'2');

    const QString limpo = mStr::SomenteASCII(resposta);
    Corte(resposta, limpo, duasCasas, ini, fin);
    for (const int extremo : {INT_MIN, INT_MAX}) {
        Corte(resposta, limpo, duasCasas, extremo, fin);
        Corte(resposta, limpo, duasCasas, ini, extremo);
    }
    Corte(resposta, limpo, duasCasas, INT_MIN, INT_MAX);
    Corte(resposta, limpo, duasCasas, INT_MAX, INT_MIN);
    Corte(resposta, limpo, duasCasas, 1, INT_MAX);
    Corte(resposta, limpo, duasCasas, INT_MIN, 1);

    // Six characters, right-aligned and padded with zeros, with the comma before the last
    // two or three.
    const QString dinamico = leitura::TextoDinamico(resposta, duasCasas);
    const qsizetype virgula = 6 - (duasCasas ? 2 : 3);
    FUZZ_CHECK(dinamico.size() == 7 && dinamico[virgula] == u',');
    const QString seis = resposta.size() >= 6 ? resposta.right(6) : QString(6 - resposta.size(), u'0') + resposta;
    FUZZ_CHECK(dinamico.left(virgula) + dinamico.mid(virgula + 1) == seis);

    // A weight shown reads back as itself to three places, rounded half away from zero.
    const Currency lido = leitura::ConvertePeso(dinamico);
    const std::int64_t v = lido.Value;
    if (v > INT64_MIN + 10 && v < INT64_MAX - 10) {
        const std::int64_t resto = v % 10;
        const std::int64_t arredondado = v - resto + (resto >= 5 ? 10 : resto <= -5 ? -10 : 0);
        FUZZ_CHECK_MSG(mConv::Str2Curr(leitura::FormataPeso(lido)).Value == arredondado, leitura::FormataPeso(lido));
    }

    // The answer in parts, as a scale that sends one piece at a time: whatever is shown
    // holds only digits and the decimal separator.
    QString acumulado;
    for (const QString &parte : resposta.split(u'\x03')) {
        const std::optional<QString> mostrado = leitura::ProcessaDigitos(parte, acumulado);
        for (const QString &t : {mostrado.value_or(QString()), acumulado})
            for (QChar c : t)
                FUZZ_CHECK((c >= u'0' && c <= u'9') || c == plat::DecimalSeparator());
    }

    const QStringList bruto = leitura::LinhasModoBruto(resposta);
    FUZZ_CHECK(bruto.isEmpty() || (bruto.size() == 3 && bruto[0] == limpo && bruto[1].size() == bruto[0].size() &&
                                   bruto[2].size() >= bruto[0].size()));

    const std::optional<unsigned char> comando = leitura::ComandoPeso(resposta);
    FUZZ_CHECK(comando.has_value() != resposta.isEmpty());
    (void)leitura::ParidadePorTexto(resposta);
    return 0;
}
