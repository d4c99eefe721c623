#include "FileIO.h"

#include "Exceptions.h"
#include "SystemError.h"
#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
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
    // Hands the descriptor over without closing it.
    int Solta()
    {
        const int fd = fFd;
        fFd = -1;
        return fd;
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

// A new file beside `info`'s, with a name nobody else holds; the descriptor or -errno.
int CriaVizinho(const QFileInfo &info, QByteArray &nome)
{
    const QByteArray pasta = QFile::encodeName(info.absolutePath());
    for (int tentativa = 0;; ++tentativa) {
        nome = pasta + '/' + '.' + QFile::encodeName(info.fileName()) + '.' +
               QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
        // The usual mode of a new file; an old file's own mode is set afterwards.
        const int fd = ::open(nome.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST || tentativa >= 100)
            return -errno;
    }
}

// Removes a new file on every path out, unless told it is kept.
struct RemoveAoSair {
    const QByteArray &nome;
    bool ativo = true;
    ~RemoveAoSair()
    {
        if (ativo)
            ::unlink(nome.constData());
    }
};

// What `produce` hands out, written and synced to the disk.
void GravaProduzido(int fd, const QString &shown, const std::function<void(const ByteSink &)> &produce)
{
    produce([fd, &shown](QByteArrayView parte) {
        if (const int e = GravaTudo(fd, parte.data(), static_cast<std::size_t>(parte.size())))
            FalhaAoGravar(shown, Motivo(e));
    });
    if (::fsync(fd) != 0)
        FalhaAoGravar(shown, Motivo(errno));
}

void SincronizaPasta(const QByteArray &pasta)
{
    Descritor dir(::open(pasta.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
}

} // namespace

namespace {

// Opens a file for reading (never a folder); fills `st`. Raises naming shownPath.
int AbreParaLer(const QString &nativePath, const QString &shownPath, struct stat &st)
{
    const QByteArray nome = QFile::encodeName(nativePath);
    Descritor fd(::open(nome.constData(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        throw EFOpenError(u"Não foi possível abrir o arquivo %1: %2"_s.arg(shownPath, Motivo(errno)), shownPath);
    if (::fstat(fd.get(), &st) != 0)
        throw EInOutError(u"Erro ao ler o arquivo %1: %2"_s.arg(shownPath, Motivo(errno)), shownPath);
    if (S_ISDIR(st.st_mode))
        throw EFOpenError(u"Não foi possível abrir o arquivo %1: %2"_s.arg(shownPath, Motivo(EISDIR)), shownPath);
    return fd.Solta();
}

// Reads into `bloco`; 0 at the end. Raises naming shownPath.
qsizetype LeBloco(int fd, char *bloco, std::size_t tamanho, const QString &shownPath)
{
    for (;;) {
        const ssize_t r = ::read(fd, bloco, tamanho);
        if (r >= 0)
            return r;
        if (errno != EINTR)
            throw EInOutError(u"Erro ao ler o arquivo %1: %2"_s.arg(shownPath, Motivo(errno)), shownPath);
    }
}

} // namespace

QByteArray ReadWholeFile(const QString &nativePath, const QString &shownPath)
{
    struct stat st {};
    Descritor fd(AbreParaLer(nativePath, shownPath, st));
    QByteArray dados;
    if (S_ISREG(st.st_mode) && st.st_size > 0)
        dados.reserve(static_cast<qsizetype>(st.st_size));
    char bloco[65536];
    while (const qsizetype r = LeBloco(fd.get(), bloco, sizeof bloco, shownPath))
        dados.append(bloco, r);
    return dados;
}

void ReadFileInPieces(const QString &nativePath, const QString &shownPath, const ByteSink &receive)
{
    struct stat st {};
    Descritor fd(AbreParaLer(nativePath, shownPath, st));
    QByteArray bloco(qsizetype(1) << 20, Qt::Uninitialized);
    while (const qsizetype r = LeBloco(fd.get(), bloco.data(), static_cast<std::size_t>(bloco.size()), shownPath))
        receive(QByteArrayView(bloco.constData(), r));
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
    Descritor fd(CriaVizinho(info, temporario));
    if (fd.get() < 0) {
        const int e = -fd.Solta();
        if (PastaRecusa(e) && podeNoLugar)
            return GravaNoLugar(destino, shownPath, Junta(produce));
        if (e == ENOENT)
            FalhaAoCriar(shownPath, u"a pasta %1 não existe"_s.arg(PastaDe(shownPath)));
        FalhaAoCriar(shownPath, Motivo(e));
    }

    // From here on a failure removes the new file; the old one was not touched.
    RemoveAoSair remove{temporario};

    GravaProduzido(fd.get(), shownPath, produce);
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
    SincronizaPasta(pasta);
}

void WriteFileSafely(const QString &nativePath, const QString &shownPath, QByteArrayView bytes)
{
    WriteFileSafely(nativePath, shownPath, [bytes](const ByteSink &grava) { grava(bytes); });
}

void ReplaceKeepingBackup(const QString &nativePath, const QString &shownPath, const QString &backupNativePath,
                          const std::function<void(const ByteSink &)> &produce)
{
    const QString alvoNativo = Destino(nativePath);
    const QByteArray alvo = QFile::encodeName(alvoNativo);
    struct stat antigo {};
    if (::stat(alvo.constData(), &antigo) != 0)
        throw EFOpenError(u"Não foi possível abrir o arquivo %1: %2"_s.arg(shownPath, Motivo(errno)), shownPath);
    if (!S_ISREG(antigo.st_mode))
        throw EFOpenError(u"Não foi possível abrir o arquivo %1: %2"_s.arg(
                              shownPath, Motivo(S_ISDIR(antigo.st_mode) ? EISDIR : EINVAL)),
                          shownPath);

    const QFileInfo info(alvoNativo);
    QByteArray temporario;
    Descritor fd(CriaVizinho(info, temporario));
    if (fd.get() < 0) {
        const int e = -fd.Solta();
        FalhaAoCriar(shownPath, Motivo(e));
    }
    RemoveAoSair remove{temporario};
    GravaProduzido(fd.get(), shownPath, produce);
    // Owner first (it clears set-id bits that the mode restores). Only root may give a
    // file away; anyone else's copy is theirs, as a moved copy would be.
    if (antigo.st_uid != ::geteuid() || antigo.st_gid != ::getegid())
        (void)::fchown(fd.get(), antigo.st_uid, antigo.st_gid);
    if (::fchmod(fd.get(), antigo.st_mode & 07777) != 0)
        FalhaAoGravar(shownPath, Motivo(errno));
    if (const int e = fd.Fecha())
        FalhaAoGravar(shownPath, Motivo(e));

    // The old content keeps a second name before the file gets the new one: a link where
    // the file system has them, else the file itself moves and comes back on failure.
    const QByteArray copia = QFile::encodeName(backupNativePath);
    if (::unlink(copia.constData()) != 0 && errno != ENOENT)
        FalhaAoGravar(shownPath, Motivo(errno));
    bool movido = false;
    if (::link(alvo.constData(), copia.constData()) != 0) {
        if (::rename(alvo.constData(), copia.constData()) != 0)
            FalhaAoGravar(shownPath, Motivo(errno));
        movido = true;
    }
    if (::rename(temporario.constData(), alvo.constData()) != 0) {
        const int e = errno;
        if (movido)
            ::rename(copia.constData(), alvo.constData());
        FalhaAoGravar(shownPath, Motivo(e));
    }
    remove.ativo = false;
    SincronizaPasta(QFile::encodeName(info.absolutePath()));
}

bool CreatePrivateFolder(const QString &nativePath, const QString &shownPath)
{
    const QFileInfo info(nativePath);
    QDir().mkpath(info.absolutePath());
    const QByteArray nome = QFile::encodeName(info.absoluteFilePath());
    if (::mkdir(nome.constData(), 0700) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    throw EFCreateError(u"Não foi possível criar a pasta %1: %2"_s.arg(shownPath, Motivo(errno)), shownPath);
}

bool CreateNewFile(const QString &nativePath, const QString &shownPath,
                   const std::function<void(const ByteSink &)> &produce)
{
    const QByteArray nome = QFile::encodeName(nativePath);
    Descritor fd(::open(nome.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (fd.get() < 0) {
        if (errno == EEXIST)
            return false;
        FalhaAoCriar(shownPath, Motivo(errno));
    }
    RemoveAoSair remove{nome};
    produce([&fd, &shownPath](QByteArrayView parte) {
        if (const int e = GravaTudo(fd.get(), parte.data(), static_cast<std::size_t>(parte.size())))
            FalhaAoGravar(shownPath, Motivo(e));
    });
    if (const int e = fd.Fecha())
        FalhaAoGravar(shownPath, Motivo(e));
    remove.ativo = false;
    return true;
}

bool CreateNewFile(const QString &nativePath, const QString &shownPath, QByteArrayView bytes)
{
    return CreateNewFile(nativePath, shownPath, [bytes](const ByteSink &grava) { grava(bytes); });
}

bool RenameNoReplace(const QString &fromNativePath, const QString &toNativePath, QString *why)
{
    const QByteArray de = QFile::encodeName(fromNativePath);
    const QByteArray para = QFile::encodeName(toNativePath);
    if (::renameat2(AT_FDCWD, de.constData(), AT_FDCWD, para.constData(), RENAME_NOREPLACE) == 0)
        return true;
    int e = errno;
    if (e == EINVAL || e == ENOSYS || e == ENOTSUP) {
        // A file system without it: a new link refuses an existing name just as well.
        if (::link(de.constData(), para.constData()) == 0) {
            ::unlink(de.constData());
            return true;
        }
        e = errno;
    }
    if (why)
        *why = Motivo(e);
    return false;
}

} // namespace plat
