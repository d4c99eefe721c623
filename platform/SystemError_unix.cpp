/*
 * Reads errno as the last system error and maps errno values straight to message texts; values the
 * user need not tell apart, such as EMFILE and ENFILE, share one text, and any other value gets a
 * numbered message.
 */
#include "SystemError.h"

#include <cerrno>

using namespace Qt::Literals::StringLiterals;

namespace plat {

int LastSystemError()
{
    // errno must be read right after the failing call, before another library call can overwrite
    // it.
    return errno;
}

QString SystemErrorText(int code)
{
    switch (code) {
    case ENOSPC:
        return u"sem espaço no disco"_s;
    case EDQUOT:
        return u"cota de disco do usuário esgotada"_s;
    case EFBIG:
        return u"o arquivo passaria do tamanho máximo permitido"_s;
    case EACCES:
    // EPERM shares the access text: to the user both mean the operation was refused.
    case EPERM:
        return u"permissão negada"_s;
    case EROFS:
        return u"o disco está montado somente para leitura"_s;
    case ENOENT:
        return u"arquivo ou pasta inexistente"_s;
    case ENOTDIR:
        return u"uma parte do caminho não é uma pasta"_s;
    case EISDIR:
        return u"o nome é de uma pasta, não de um arquivo"_s;
    case EEXIST:
        return u"já existe um arquivo com esse nome"_s;
    case ENAMETOOLONG:
        return u"nome de arquivo longo demais"_s;
    case ELOOP:
        return u"atalhos (links) demais no caminho"_s;
    case EMFILE:
    case ENFILE:
        return u"arquivos abertos demais"_s;
    case EBUSY:
        return u"o recurso está ocupado"_s;
    case ETXTBSY:
        return u"o arquivo está em uso"_s;
    case EIO:
        return u"erro de leitura ou gravação no dispositivo"_s;
    case ENXIO:
    case ENODEV:
        return u"dispositivo inexistente"_s;
    case ENOMEM:
        return u"memória insuficiente"_s;
    case EINVAL:
        return u"argumento inválido"_s;
    case EXDEV:
        return u"a origem e o destino estão em discos diferentes"_s;
    case ESTALE:
        return u"o arquivo de rede não está mais disponível"_s;
    default:
        // The number is kept so an unlisted error can still be looked up.
        return u"erro do sistema número %1"_s.arg(code);
    }
}

} // namespace plat
