#include "FileIO.h"

#include "Exceptions.h"
#include "SystemError.h"
#include "TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace plat {
namespace {

QString Motivo(int code)
{
    return SystemErrorText(code);
}

[[noreturn]] void FalhaAoCriar(const QString &shown, const QString &motivo)
{
    throw EFCreateError(u"Não foi possível criar o arquivo %1: %2"_s.arg(shown, motivo), shown);
}

[[noreturn]] void FalhaAoGravar(const QString &shown, const QString &motivo)
{
    throw EInOutError(u"Erro ao gravar o arquivo %1: %2"_s.arg(shown, motivo), shown);
}

// Closes on every path out.
class Descritor {
public:
    explicit Descritor(int fd = -1) : fFd(fd) {}
    ~Descritor()
    {
        if (fFd >= 0)
            ::close(fFd);
    }
    Descritor(const Descritor &) = delete;
    Descritor &operator=(const Descritor &) = delete;
    int get() const { return fFd; }
    void Reset(int fd)
    {
        Fecha();
        fFd = fd;
    }
    // Closes now and tells the error, 0 when none: a late write error may show only here.
    int Fecha()
    {
        const int fd = fFd;
        fFd = -1;
        return fd >= 0 && ::close(fd) != 0 && errno != EINTR ? errno : 0;
    }

private:
    int fFd;
};

// Every byte or the error number; offset < 0 writes at the current position.
int GravaTudo(int fd, const char *p, std::size_t n, off_t offset = -1)
{
    while (n > 0) {
        const ssize_t r = offset < 0 ? ::write(fd, p, n) : ::pwrite(fd, p, n, offset);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (r == 0)
            return EIO;
        p += r;
        n -= static_cast<std::size_t>(r);
        if (offset >= 0)
            offset += r;
    }
    return 0;
}

QByteArray Junta(const std::function<void(const ByteSink &)> &produce)
{
    QByteArray tudo;
    produce([&tudo](QByteArrayView parte) { tudo.append(parte); });
    return tudo;
}

// The file that a link names, so the link is kept and its target gets the content.
QString Destino(const QString &nativePath)
{
    const QFileInfo info(nativePath);
    if (!info.isSymLink())
        return nativePath;
    const QString canonico = info.canonicalFilePath();
    return canonico.isEmpty() ? info.symLinkTarget() : canonico;
}

QString PastaDe(const QString &shown)
{
    const qsizetype barra = std::max(shown.lastIndexOf(u'\\'), shown.lastIndexOf(u'/'));
    return barra > 0 ? shown.left(barra) : shown;
}

// The new room first (past the old end), then the old room, then the length: running out
// of room fails before a byte of the old content changed.
void GravaNoLugar(const QByteArray &destino, const QString &shown, const QByteArray &dados)
{
    Descritor fd(::open(destino.constData(), O_WRONLY | O_CLOEXEC));
    if (fd.get() < 0)
        FalhaAoCriar(shown, Motivo(errno));
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        FalhaAoGravar(shown, Motivo(errno));
    const off_t antigo = st.st_size;
    const off_t novo = static_cast<off_t>(dados.size());
    if (novo > antigo) {
        if (const int e =
                GravaTudo(fd.get(), dados.constData() + antigo, static_cast<std::size_t>(novo - antigo), antigo)) {
            // Back to the old length: the old content was not touched.
            if (::ftruncate(fd.get(), antigo) == 0)
                ::fsync(fd.get());
            FalhaAoGravar(shown, Motivo(e));
        }
    }
    if (const int e = GravaTudo(fd.get(), dados.constData(), static_cast<std::size_t>(std::min(antigo, novo)), 0))
        FalhaAoGravar(shown, Motivo(e));
    if (novo < antigo && ::ftruncate(fd.get(), novo) != 0)
        FalhaAoGravar(shown, Motivo(errno));
    if (::fsync(fd.get()) != 0)
        FalhaAoGravar(shown, Motivo(errno));
    if (const int e = fd.Fecha())
        FalhaAoGravar(shown, Motivo(e));
}

bool PastaRecusa(int e)
{
    return e == EACCES || e == EPERM;
}

} // namespace

QByteArray ReadWholeFile(const QString &nativePath, const QString &shownPath)
{
    const QByteArray nome = QFile::encodeName(nativePath);
    Descritor fd(::open(nome.constData(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        throw EFOpenError(u"Não foi possível abrir o arquivo %1: %2"_s.arg(shownPath, Motivo(errno)), shownPath);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        throw EInOutError(u"Erro ao ler o arquivo %1: %2"_s.arg(shownPath, Motivo(errno)), shownPath);
    if (S_ISDIR(st.st_mode))
        throw EFOpenError(u"Não foi possível abrir o arquivo %1: %2"_s.arg(shownPath, Motivo(EISDIR)), shownPath);
    QByteArray dados;
    if (S_ISREG(st.st_mode) && st.st_size > 0)
        dados.reserve(static_cast<qsizetype>(st.st_size));
    char bloco[65536];
    for (;;) {
        const ssize_t r = ::read(fd.get(), bloco, sizeof bloco);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            throw EInOutError(u"Erro ao ler o arquivo %1: %2"_s.arg(shownPath, Motivo(errno)), shownPath);
        }
        if (r == 0)
            break;
        dados.append(bloco, r);
    }
    return dados;
}

void WriteFileSafely(const QString &nativePath, const QString &shownPath,
                     const std::function<void(const ByteSink &)> &produce)
{
    const QString destinoNativo = Destino(nativePath);
    const QByteArray destino = QFile::encodeName(destinoNativo);
    struct stat antigo {};
    const bool existe = ::stat(destino.constData(), &antigo) == 0;
    if (existe && S_ISDIR(antigo.st_mode))
        FalhaAoCriar(shownPath, Motivo(EISDIR));
    if (existe && IsReadOnlyFile(destinoNativo))
        throw EFCreateError(u"Não foi possível gravar o arquivo %1: somente leitura"_s.arg(shownPath), shownPath);
    const bool podeNoLugar = existe && S_ISREG(antigo.st_mode) && ::access(destino.constData(), W_OK) == 0;

    const QFileInfo info(destinoNativo);
    const QByteArray pasta = QFile::encodeName(info.absolutePath());
    QByteArray temporario;
    Descritor fd;
    for (int tentativa = 0; fd.get() < 0; ++tentativa) {
        temporario = pasta + '/' + '.' + QFile::encodeName(info.fileName()) + '.' +
                     QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
        // The usual mode of a new file; an old file's own mode is set below.
        fd.Reset(::open(temporario.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (fd.get() >= 0)
            break;
        const int e = errno;
        if (e == EEXIST && tentativa < 100)
            continue;
        if (PastaRecusa(e) && podeNoLugar)
            return GravaNoLugar(destino, shownPath, Junta(produce));
        if (e == ENOENT)
            FalhaAoCriar(shownPath, u"a pasta %1 não existe"_s.arg(PastaDe(shownPath)));
        FalhaAoCriar(shownPath, Motivo(e));
    }

    // From here on a failure removes the new file; the old one was not touched.
    struct Remove {
        const QByteArray &nome;
        bool ativo = true;
        ~Remove()
        {
            if (ativo)
                ::unlink(nome.constData());
        }
    } remove{temporario};

    produce([&fd, &shownPath](QByteArrayView parte) {
        if (const int e = GravaTudo(fd.get(), parte.data(), static_cast<std::size_t>(parte.size())))
            FalhaAoGravar(shownPath, Motivo(e));
    });
    if (::fsync(fd.get()) != 0)
        FalhaAoGravar(shownPath, Motivo(errno));
    if (existe) {
        // Owner first: a change of owner clears the set-id bits that the mode then restores.
        if ((antigo.st_uid != ::geteuid() || antigo.st_gid != ::getegid()) &&
            ::fchown(fd.get(), antigo.st_uid, antigo.st_gid) != 0) {
            if (!PastaRecusa(errno) || !podeNoLugar)
                FalhaAoGravar(shownPath, Motivo(errno));
            // Only the file's own owner can keep it: write into it.
            fd.Fecha();
            return GravaNoLugar(destino, shownPath, Junta(produce));
        }
        if (::fchmod(fd.get(), antigo.st_mode & 07777) != 0)
            FalhaAoGravar(shownPath, Motivo(errno));
    }
    if (const int e = fd.Fecha())
        FalhaAoGravar(shownPath, Motivo(e));
    if (::rename(temporario.constData(), destino.constData()) != 0) {
        const int e = errno;
        // A sticky folder lets only the owner replace a file that others may still write.
        if (PastaRecusa(e) && podeNoLugar)
            return GravaNoLugar(destino, shownPath, Junta(produce));
        FalhaAoGravar(shownPath, Motivo(e));
    }
    remove.ativo = false;
    // The rename itself reaches the disk with the folder.
    Descritor dir(::open(pasta.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
}

void WriteFileSafely(const QString &nativePath, const QString &shownPath, QByteArrayView bytes)
{
    WriteFileSafely(nativePath, shownPath, [bytes](const ByteSink &grava) { grava(bytes); });
}

} // namespace plat
