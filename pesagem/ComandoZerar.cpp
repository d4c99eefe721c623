/*
 * Decodes the zero command's text. Characters outside parentheses are copied as they are. Each
 * parenthesised group becomes the single character whose code is the digits inside it, or nothing
 * at all.
 */
#include "ComandoZerar.h"

#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace zerar {

QString TratarCaracteresEspeciais(const QString &s, QList<qint64> *acima255)
{
    QString result;
    qsizetype i = 0;
    while (i < s.size()) {
        if (s[i] != QLatin1Char('(')) {
            result += s[i];
            ++i;
            continue;
        }
        ++i;
        QString digitos;
        // Only digits are kept from inside the group, so "(1a3)" reads as 13.
        while (i < s.size() && s[i] != QLatin1Char(')')) {
            if (s[i] >= QLatin1Char('0') && s[i] <= QLatin1Char('9'))
                digitos += s[i];
            ++i;
        }
        if (i < s.size())
            ++i; // past the ")"
        if (digitos.isEmpty())
            continue;
        bool ok = false;
        qint64 v = digitos.toLongLong(&ok);
        // toLongLong fails on a digit string longer than 64 bits allow. Such a code is treated as
        // the largest value, which is still over 255.
        if (!ok)
            v = std::numeric_limits<qint64>::max(); // too many digits for 64 bits: above 255 all the same
        if (v > 255) {
            if (acima255)
                acima255->append(v);
            continue;
        }
        // A code from 0 to 255 becomes that character; for example, "Z(13)(10)" gives Z, CR, LF.
        result += QChar(static_cast<char16_t>(v));
    }
    return result;
}

QString TextoAjuda()
{
    return u"Para enviar caracteres especiais use ().\rPor exemplo para enviar 'Z'#13#10 use: \rZ(13)(10)"_s;
}

} // namespace zerar
