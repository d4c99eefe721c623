/*
 * Maps a system error code to a message by first classifying it with CauseOf and then choosing one
 * text per cause, so the wording depends only on the cause and not on the platform's own numbers.
 */
#include "SystemError.h"

#include "SystemErrorCauses.h"

using namespace Qt::Literals::StringLiterals;

namespace plat {

QString SystemErrorText(int code)
{
    switch (CauseOf(code)) {
    case TCause::DiskFull:
        return u"sem espaço no disco"_s;
    case TCause::QuotaExceeded:
        return u"cota de disco do usuário esgotada"_s;
    case TCause::FileTooLarge:
        return u"o arquivo passaria do tamanho máximo permitido"_s;
    case TCause::AccessDenied:
        return u"permissão negada"_s;
    case TCause::ReadOnlyDisk:
        return u"o disco só permite leitura"_s;
    case TCause::NotFound:
        return u"arquivo ou pasta inexistente"_s;
    case TCause::NotAFolder:
        return u"uma parte do caminho não é uma pasta"_s;
    case TCause::IsAFolder:
        return u"o nome é de uma pasta, não de um arquivo"_s;
    case TCause::Exists:
        return u"já existe um arquivo com esse nome"_s;
    case TCause::NameTooLong:
        return u"nome de arquivo longo demais"_s;
    case TCause::InvalidName:
        return u"nome de arquivo inválido"_s;
    case TCause::TooManyLinks:
        return u"atalhos (links) demais no caminho"_s;
    case TCause::TooManyOpenFiles:
        return u"arquivos abertos demais"_s;
    case TCause::Busy:
        return u"o recurso está ocupado"_s;
    case TCause::InUse:
        return u"o arquivo está em uso por outro programa"_s;
    case TCause::DeviceError:
        return u"erro de leitura ou gravação no dispositivo"_s;
    case TCause::NoDevice:
        return u"dispositivo inexistente"_s;
    case TCause::OutOfMemory:
        return u"memória insuficiente"_s;
    case TCause::InvalidArgument:
        return u"argumento inválido"_s;
    case TCause::OtherDisk:
        return u"a origem e o destino estão em discos diferentes"_s;
    case TCause::NetworkGone:
        return u"o caminho de rede não está mais disponível"_s;
    // Other has no text of its own and falls through to the numbered message, as would any value
    // outside the enum.
    case TCause::Other:
        break;
    }
    // The raw code is kept in the generic text so an unclassified error can still be identified.
    return u"erro do sistema número %1"_s.arg(code);
}

} // namespace plat
