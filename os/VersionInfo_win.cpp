/*
 * The Windows implementation, which forwards each call to the system version API with the path
 * passed as UTF-16. The record is asked for its size first, then read into a buffer of exactly
 * that size. Queries return pointers into that buffer, which are copied out before returning.
 */
#include "VersionInfo.h"

#include <windows.h>

// Under UNICODE these are windows.h's macros for the W calls, and would rename our own.
#undef GetFileVersionInfo
#undef GetFileVersionInfoSize

namespace plat {

std::uint32_t GetFileVersionInfoSize(const QString &nativePath)
{
    DWORD handle = 0;
    // The handle output is required by the call and is not used. A result of 0 covers both "no
    // record" and failure.
    return ::GetFileVersionInfoSizeW(reinterpret_cast<LPCWSTR>(nativePath.utf16()), &handle);
}

std::optional<QByteArray> GetFileVersionInfo(const QString &nativePath)
{
    const std::uint32_t size = GetFileVersionInfoSize(nativePath);
    if (size == 0)
        return std::nullopt;
    QByteArray block(static_cast<qsizetype>(size), '\0');
    if (!::GetFileVersionInfoW(reinterpret_cast<LPCWSTR>(nativePath.utf16()), 0, size, block.data()))
        return std::nullopt;
    return block;
}

std::optional<std::uint32_t> VerQueryTranslation(const QByteArray &block)
{
    void *value = nullptr;
    UINT len = 0;
    // The value points into block, so block must outlive it. A length below 4 cannot hold the two
    // WORDs read next.
    if (!::VerQueryValueW(block.constData(), L"\\VarFileInfo\\Translation", &value, &len) || len < 4)
        return std::nullopt;
    const auto *words = static_cast<const WORD *>(value);
    // The first WORD is the language and the second is the code page, packed in the same way as in
    // the ELF reader.
    return static_cast<std::uint32_t>(words[0]) | (static_cast<std::uint32_t>(words[1]) << 16);
}

std::optional<QString> VerQueryString(const QByteArray &block, const QString &subBlock)
{
    void *value = nullptr;
    UINT len = 0;
    if (!::VerQueryValueW(block.constData(), reinterpret_cast<LPCWSTR>(subBlock.utf16()), &value, &len))
        return std::nullopt;
    // The length is taken as a character count that includes the terminating NUL, which is
    // dropped; a length of 0 gives an empty string.
    return QString::fromWCharArray(static_cast<const wchar_t *>(value), len > 0 ? len - 1 : 0);
}

} // namespace plat
