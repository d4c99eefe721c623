/*
 * Turns a platform error number into the Portuguese cause text. SystemErrorText asks the
 * platform's own CauseOf to sort the code into a TCause, then CauseText gives the words for that
 * cause. A cause with no words yields an empty string, and SystemErrorText then falls back to a
 * generic sentence that carries the raw number. CauseText takes only a cause, so any code already
 * mapped to a TCause can use it without an error number.
 */
#include "SystemError.h"

#include "SystemErrorCauses.h"

using namespace Qt::Literals::StringLiterals;

namespace plat {

QString SystemErrorText(int code)
{
    // An empty text means the cause has no words of its own. That is TCause::Other, which CauseOf
    // returns for every code it does not list.
    const QString texto = CauseText(CauseOf(code));
    // For example, an unlisted code 9999 gives "erro do sistema número 9999", so the user still
    // sees something to report.
    return texto.isEmpty() ? u"erro do sistema número %1"_s.arg(code) : texto;
}

// One case for each cause that has words. Every case returns a literal, except Other, which breaks
// out of the switch.
QString CauseText(TCause cause)
{
    switch (cause) {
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
    case TCause::HostNotFound:
        return u"o nome do servidor não foi encontrado"_s;
    case TCause::ConnectionRefused:
        return u"o servidor recusou a conexão ou não está no ar"_s;
    case TCause::ConnectionLost:
        return u"a conexão com o servidor caiu"_s;
    case TCause::TransferCut:
        return u"a conexão foi encerrada antes do fim da transferência"_s;
    case TCause::TimedOut:
        return u"o servidor deixou de responder (tempo esgotado)"_s;
    case TCause::PeerGaveNothing:
        return u"o servidor não respondeu"_s;
    case TCause::PeerMisbehaved:
        return u"resposta inesperada do servidor"_s;
    case TCause::DataConnectionFailed:
        return u"não foi possível abrir a conexão de dados com o servidor"_s;
    case TCause::LoginRefused:
        return u"usuário ou senha recusados pelo servidor"_s;
    case TCause::PeerRefused:
        return u"o servidor recusou o pedido"_s;
    case TCause::RemoteNotFound:
        return u"arquivo remoto inexistente"_s;
    case TCause::Cancelled:
        return u"operação cancelada"_s;
    case TCause::LocalWriteFailed:
        return u"erro ao gravar os dados recebidos"_s;
    case TCause::LocalReadFailed:
        return u"erro ao ler o arquivo a enviar"_s;
    // Other leaves the switch on purpose, so that it reaches the empty return and SystemErrorText
    // shows the number instead of a vague phrase.
    case TCause::Other:
        break;
    }
    // Also reached by any TCause value that no case names, which then counts as having no words.
    return QString();
}

} // namespace plat
