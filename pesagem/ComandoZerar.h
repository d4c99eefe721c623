#pragma once
// The zero command: free text in which a decimal code in parentheses stands for the
// character with that code.

#include <QList>
#include <QString>

namespace zerar {

// Decodes the escapes: "(13)" is the character 13; other characters inside the
// parentheses are ignored; "()" and "(x)" give nothing; an unclosed "(13" still counts.
// Codes that no byte can carry (above 255) are left out of the text and listed in
// `acima255` so the caller can refuse the command instead of sending something else; a
// code too long for 64 bits is listed as the largest qint64.
QString TratarCaracteresEspeciais(const QString &s, QList<qint64> *acima255 = nullptr);

// The text of "Help Cmd Zerar".
QString TextoAjuda();

} // namespace zerar
