#pragma once
// File masks as the classic platform reads them: "*" any run of characters, "?" one
// character, "[a-c]" a set ("[!x]" its complement), letter case ignored.

#include <QString>
#include <QStringList>

namespace plat {

bool MatchesMask(QStringView name, QStringView mask);

// The plain files that a Windows mask finds ("C:\dados\*.log"): no folders and no hidden
// files (a name starting with "."), each as the mask's folder followed by the name, in
// name order. A folder that does not exist (or no drive) finds nothing.
QStringList FindFiles(const QString &windowsMask);

} // namespace plat
