#pragma once
// What the window says of a raw answer beyond the raw display: the family it recognised
// and its state, the weight field it suggests for "Separar Texto", whether the marked
// field would move between two answers, and the answer's bytes in hex.

#include "Reconhecimento.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace analise {

// The 1-based position, on the raw display's first line, of the answer's character at
// indice (0-based, as received); 0 when that character is not shown there.
int PosicaoNoLimpo(const QString &resposta, qsizetype indice);

struct Sugestao {
    int inicial = 0;
    int final = 0;
    bool duasCasas = false;
    // From the recognised family; otherwise the longest run of digits.
    bool pelaFamilia = false;
    // The answer has no field (a status answer): where the family's weight frames put it.
    bool doQuadroDePeso = false;
};

// The field to suggest for the answer, nothing when it shows no digits at all.
std::optional<Sugestao> Sugere(const QString &resposta);

// One line: the recognised family and its state, or that no family knows the answer.
QString Descreve(const balanca::Reconhecimento &r);
// The line that goes with a suggestion.
QString DescreveSugestao(const Sugestao &s);

// When the positions cut the weight of one answer whole and of the other not (a scale
// that pads with blanks or drops leading zeros moves its field as the weight changes):
// the warning to show, naming both answers and the positions; nothing otherwise.
std::optional<QString> AvisoCampoMovel(const QString &anterior, const QString &atual, int ini, int fin);

// The answer's bytes in hex, sixteen to a line with their offset, and under each line the
// bytes as text with control characters named (STX, ETX, CR, LF ...).
QStringList Hexadecimal(const QString &resposta);

} // namespace analise
