#pragma once
// The character filters of the labelled controls by input type, and the cleaning of text
// that arrives in a number or money field by the clipboard or a drop.

#include "CaptionLabel.h"

#include <QChar>
#include <QString>
#include <optional>

namespace entrada {

// Whether the edit's (or the combo's) filter refuses the character. A lower-case a to z is
// tested as its capital; number and money fields refuse every character beyond ASCII.
bool RecusaNoEdit(TInputType Tipo, QChar Key);
bool RecusaNoCombo(TInputType Tipo, QChar Key);

bool CampoNumerico(TInputType Tipo);

// The labelled edit's cleaning of a pasted text by its maximum size: a numbers field keeps
// the first MaxSize digits; a money field keeps digits and decimal separators and refuses
// (nullopt) an amount longer than MaxSize rather than cutting it; any other field keeps
// its first MaxSize characters. MaxSize 0 leaves the text as it is.
std::optional<QString> ColagemPorTamanho(const QString &Texto, TInputType Tipo, int MaxSize);

// Digits and decimal separators, what a numbers field takes from a pasted text.
QString SomenteNumerosComSeparador(const QString &Texto);

// What a number or money combo keeps of a text typed in one piece (pasted, dropped): the
// characters its filter lets through, a comma or point as the decimal separator, and only
// the first separator.
QString LimpaParaCombo(const QString &Texto, TInputType Tipo);

} // namespace entrada
