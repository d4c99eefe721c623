#pragma once
// The operating system's causes of failures, said in Portuguese: the one place that turns
// an error number into the words the user reads after "Erro ao gravar o arquivo ...: ".

#include <QString>

namespace plat {

// errno on Unix, GetLastError() on Windows.
int LastSystemError();

// The cause in Portuguese, lower case, no final stop ("sem espaço no disco"). A code with
// no words of its own says its number.
QString SystemErrorText(int code);

} // namespace plat
