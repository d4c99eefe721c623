/*
 * Reads the thread's last Win32 error and maps Windows error codes to message texts, grouping
 * codes that mean the same to the user; any other code gets a numbered message.
 */
#include "SystemError.h"

#include <windows.h>

using namespace Qt::Literals::StringLiterals;

namespace plat {

int LastSystemError()
{
    // GetLastError is per thread and must be read before any other API call that sets it.
    return static_cast<int>(::GetLastError());
}

QString SystemErrorText(int code)
{
    // Casting back to DWORD restores the value stored by LastSystemError, so large codes that
    // became negative as int still match.
    switch (static_cast<DWORD>(code)) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return u"sem espaço no disco"_s;
    case ERROR_DISK_QUOTA_EXCEEDED:
        return u"cota de disco do usuário esgotada"_s;
    case ERROR_FILE_TOO_LARGE:
        return u"o arquivo passaria do tamanho máximo permitido"_s;
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
        return u"permissão negada"_s;
    case ERROR_WRITE_PROTECT:
        return u"o disco está protegido contra gravação"_s;
    case ERROR_FILE_NOT_FOUND:
    // A missing file and a missing folder on the path get the same text.
    case ERROR_PATH_NOT_FOUND:
        return u"arquivo ou pasta inexistente"_s;
    case ERROR_DIRECTORY:
        return u"o nome é de uma pasta, não de um arquivo"_s;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return u"já existe um arquivo com esse nome"_s;
    case ERROR_FILENAME_EXCED_RANGE:
        return u"nome de arquivo longo demais"_s;
    case ERROR_TOO_MANY_OPEN_FILES:
        return u"arquivos abertos demais"_s;
    case ERROR_SHARING_VIOLATION:
    // Sharing and lock violations both mean another process holds the file.
    case ERROR_LOCK_VIOLATION:
        return u"o arquivo está em uso por outro programa"_s;
    case ERROR_BUSY:
        return u"o recurso está ocupado"_s;
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_IO_DEVICE:
        return u"erro de leitura ou gravação no dispositivo"_s;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return u"memória insuficiente"_s;
    case ERROR_INVALID_NAME:
        return u"nome de arquivo inválido"_s;
    case ERROR_NOT_SAME_DEVICE:
        return u"a origem e o destino estão em discos diferentes"_s;
    case ERROR_NETNAME_DELETED:
    case ERROR_BAD_NETPATH:
        return u"o caminho de rede não está disponível"_s;
    default:
        // The code is printed as the signed int received.
        return u"erro do sistema número %1"_s.arg(code);
    }
}

} // namespace plat
