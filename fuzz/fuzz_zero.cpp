// The zero command's escapes: arbitrary text through TratarCaracteresEspeciais, checked
// against the rules its header states, and the decoded text escaped again decodes the same.

#include "ComandoZerar.h"
#include "FuzzSupport.h"

#include <QList>
#include <QString>
#include <algorithm>

namespace {

struct Esperado {
    QString texto;
    int acima255 = 0;
};

// The header's rules read literally: "(" opens an escape that runs to the next ")" or the
// end; its digits, whatever else is inside, are the code; no digits give nothing; a code
// above 255 is left out and counted. The number saturates, so a code of any length has
// a value.
Esperado Regras(const QString &s)
{
    Esperado e;
    qsizetype i = 0;
    while (i < s.size()) {
        if (s[i] != u'(') {
            e.texto += s[i++];
            continue;
        }
        bool digitos = false;
        int valor = 0; // saturated: only whether it passes 255 matters
        for (++i; i < s.size() && s[i] != u')'; ++i) {
            if (s[i] >= u'0' && s[i] <= u'9') {
                digitos = true;
                valor = std::min(valor * 10 + (s[i].unicode() - u'0'), 1000);
            }
        }
        if (i < s.size())
            ++i;
        if (!digitos)
            continue;
        if (valor > 255)
            ++e.acima255;
        else
            e.texto += QChar(static_cast<char16_t>(valor));
    }
    return e;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString entrada = fuzzsupport::Utf8(data, size);
    const Esperado esperado = Regras(entrada);

    QList<qint64> acima255;
    const QString texto = zerar::TratarCaracteresEspeciais(entrada, &acima255);
    FUZZ_CHECK_MSG(texto == esperado.texto, entrada);
    // Every code no byte can carry is reported, or the caller would send the command without it.
    FUZZ_CHECK_MSG(acima255.size() == esperado.acima255, entrada);
    for (qint64 v : acima255)
        FUZZ_CHECK(v > 255);
    FUZZ_CHECK(zerar::TratarCaracteresEspeciais(entrada) == texto);

    // Written back as escapes, the decoded text decodes to itself (its start is enough).
    const QString inicio = texto.left(64);
    bool soBytes = true;
    QString escapado;
    for (QChar c : inicio) {
        if (c.unicode() > 255) {
            soBytes = false;
            break;
        }
        escapado += u'(' + QString::number(c.unicode()) + u')';
    }
    if (soBytes) {
        QList<qint64> nenhum;
        FUZZ_CHECK(zerar::TratarCaracteresEspeciais(escapado, &nenhum) == inicio);
        FUZZ_CHECK(nenhum.isEmpty());
    }
    return 0;
}
