#pragma once
// The rules that turn a scale's answer into a weight, kept apart from the window so
// that tests drive them directly.

#include "ComPort.h"
#include "Currency.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace leitura {

// Returned by SepararPeso when the cut field is shorter than asked.
constexpr Currency PesoTamanhoErrado = Currency::FromRaw(-10000);

// Text to weight with the regional settings, rounded to four places; 0 when not a number.
Currency ConvertePeso(const QString &texto);
// The weight as shown: "#,##0.000".
QString FormataPeso(Currency peso);

// Positions ini to fin (1-based, inclusive) of the answer as the raw display shows it.
QString SepararTexto(const QString &texto, int ini, int fin);
// That field as a weight, or PesoTamanhoErrado.
Currency SepararPeso(const QString &texto, bool duasCasas, int ini, int fin);
// The same on the raw display's line, which is the answer cleaned already: cut as it is
// shown. Cleaned again it could lose the blanks in front that a removed byte had left
// there, and every position would move.
QString CortaLinha(const QString &linha, int ini, int fin);
Currency PesoDaLinha(const QString &linha, bool duasCasas, int ini, int fin);
// The dynamic-size field: the answer right-aligned in six characters with the comma
// put before the last two (two decimals) or three digits.
QString TextoDinamico(const QString &resposta, bool duasCasas);

// Plain-digits mode: the answer may arrive in parts, collected in `acumulado`.
// Returns the text to show and log, or nothing.
std::optional<QString> ProcessaDigitos(const QString &resposta, QString &acumulado);

// The raw display: the cleaned answer, the units ruler and the tens ruler.
QStringList LinhasModoBruto(const QString &resposta);

// True when both positions are whole numbers above zero and ini < fin.
bool PosicoesValidas(int ini, int fin);

// The weigh-request byte of a command item: a number stands for the byte with that
// value, anything else for its first character. Empty when there is no command.
std::optional<unsigned char> ComandoPeso(const QString &comando);

// The parity of a parity item by its first letter; nothing for an empty text.
std::optional<TParity> ParidadePorTexto(const QString &texto);

// An answer as one readable log line: control characters by name ("<ESC>", "<CR>"),
// other invisible breaks by their code ("<85>").
QString TextoLegivel(const QString &texto);

} // namespace leitura
