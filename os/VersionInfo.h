#pragma once
// Version records of executables, read the way the version routines ask for them: the
// size of a file's record, the record itself, and values by query path
// ("\VarFileInfo\Translation", "\StringFileInfo\041604e4\FileVersion"). Query paths
// compare without regard to case. A file without a record has size 0.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace plat {

std::uint32_t GetFileVersionInfoSize(const QString &nativePath);
std::optional<QByteArray> GetFileVersionInfo(const QString &nativePath);
// Language in the low 16 bits, code page in the high 16 bits.
std::optional<std::uint32_t> VerQueryTranslation(const QByteArray &block);
std::optional<QString> VerQueryString(const QByteArray &block, const QString &subBlock);

} // namespace plat
