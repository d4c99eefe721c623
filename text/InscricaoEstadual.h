#pragma once
// The check rules of the state tax registration (IE) of each of the 27 states.

#include <QString>

namespace ie {

// Whether Digitos (digits only) is a valid registration of the state UF (capitals).
// A state without a rule, a length the rule does not take, or a wrong start is invalid.
bool Valida(const QString &UF, const QString &Digitos);

// Whether the state has a rule (one of the 27 siglas).
bool TemRegra(const QString &UF);

} // namespace ie
