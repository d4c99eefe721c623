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
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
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

// The names this module gives its temporary files beside a file: ".<name>.<random>.tmp".
QByteArray NomeTemporario(const QByteArray &pasta, const QByteArray &arquivo)
{
    return pasta + "/." + arquivo + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
}

bool EhTemporarioDe(const char *entrada, const QByteArray &arquivo)
{
    const QByteArrayView nome(entrada, static_cast<qsizetype>(std::strlen(entrada)));
    const qsizetype inicio = arquivo.size() + 2;
    if (!nome.startsWith('.') || !nome.sliced(1).startsWith(arquivo) || nome.size() <= inicio + 4 ||
        nome.at(inicio - 1) != '.' || !nome.endsWith(".tmp"))
        return false;
    const QByteArrayView marca = nome.sliced(inicio, nome.size() - inicio - 4);
    return marca.size() <= 7 && std::all_of(marca.begin(), marca.end(),
                                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); });
}

// What earlier saves of this file left behind when they died (a crash, a kill): every
// temporary file of ours that no living save holds. A save holds its own with a lock
// that goes with its process.
void RemoveRestos(const QByteArray &pasta, const QByteArray &arquivo)
{
    Descritor dir(::open(pasta.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0)
        return;
    DIR *lista = ::fdopendir(::dup(dir.get()));
    if (!lista)
        return;
    QList<QByteArray> restos;
    while (const dirent *e = ::readdir(lista))
        if (EhTemporarioDe(e->d_name, arquivo))
            restos << QByteArray(e->d_name);
    ::closedir(lista);
    for (const QByteArray &resto : restos) {
        Descritor fd(::openat(dir.get(), resto.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat st {};
        if (fd.get() >= 0 && ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(dir.get(), resto.constData(), 0);
    }
}

// The new content's file beside the target. Where the file system can, it has no name
// until it is whole (O_TMPFILE), so a crash leaves nothing behind; elsewhere it is named
// as above and locked while this save lives. What dead saves left (here, by an earlier
// version, or in the instant a nameless file is named before its rename) goes first.
class Temporario {
public:
    explicit Temporario(const QFileInfo &alvo)
        : fPasta(QFile::encodeName(alvo.absolutePath())), fArquivo(QFile::encodeName(alvo.fileName()))
    {
        RemoveRestos(fPasta, fArquivo);
        // The nameless file is named later through /proc; without it, the named way.
        static const bool proc = ::access("/proc/self/fd", X_OK) == 0;
        if (proc) {
            // The usual mode of a new file; an old file's own mode is set afterwards.
            fFd = ::open(fPasta.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
            if (fFd >= 0) {
                // Held from now on, so the name it may get for a moment is never taken
                // for a dead save's.
                ::flock(fFd, LOCK_EX);
                return;
            }
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
                fErro = errno;
                return;
            }
        }
        for (int tentativa = 0;; ++tentativa) {
            const QByteArray nome = NomeTemporario(fPasta, fArquivo);
            const int fd = ::open(nome.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0) {
                if (errno != EEXIST || tentativa >= 100) {
                    fErro = errno;
                    return;
                }
                continue;
            }
            // Between the open and the lock another save may have taken it for a dead
            // one's and removed it: then the name is no longer this file's.
            ::flock(fd, LOCK_EX);
            struct stat aberto {
            }, nomeado{};
            if (::fstat(fd, &aberto) == 0 && ::stat(nome.constData(), &nomeado) == 0 &&
                aberto.st_ino == nomeado.st_ino && aberto.st_dev == nomeado.st_dev) {
                fFd = fd;
                fNome = nome;
                return;
            }
            ::close(fd);
        }
    }
    ~Temporario()
    {
        if (!fNome.isEmpty())
            ::unlink(fNome.constData());
        if (fFd >= 0)
            ::close(fFd);
    }
    Temporario(const Temporario &) = delete;
    Temporario &operator=(const Temporario &) = delete;

    int fd() const { return fFd; }
    // The error number when no file could be made.
    int Erro() const { return fErro; }

    // A nameless file linked in as `destino` itself, which must not exist: then not even
    // a moment under another name. 0, EEXIST, or the error.
    int LigaComo(const QByteArray &destino)
    {
        if (!fNome.isEmpty())
            return EEXIST;
        if (::linkat(AT_FDCWD, Proc().constData(), AT_FDCWD, destino.constData(), AT_SYMLINK_FOLLOW) != 0)
            return errno;
        if (const int e = Fecha()) {
            ::unlink(destino.constData());
            return e;
        }
        return 0;
    }

    // Names a nameless file (for the rename over the target), closes it and tells a late
    // write error; 0 when all went well.
    int NomeiaEFecha()
    {
        for (int tentativa = 0; fNome.isEmpty(); ++tentativa) {
            const QByteArray nome = NomeTemporario(fPasta, fArquivo);
            if (::linkat(AT_FDCWD, Proc().constData(), AT_FDCWD, nome.constData(), AT_SYMLINK_FOLLOW) == 0)
                fNome = nome;
            else if (errno != EEXIST || tentativa >= 100)
                return errno;
        }
        return Fecha();
    }

    // Renames the named file over `destino`; 0 or the error.
    int Renomeia(const QByteArray &destino)
    {
        if (::rename(fNome.constData(), destino.constData()) != 0)
            return errno;
        fNome.clear();
        return 0;
    }

private:
    QByteArray Proc() const { return "/proc/self/fd/" + QByteArray::number(fFd); }
    int Fecha()
    {
        const int fd = fFd;
        fFd = -1;
        return ::close(fd) != 0 && errno != EINTR ? errno : 0;
    }

    QByteArray fPasta;
    QByteArray fArquivo;
    QByteArray fNome; // empty while nameless, and once put in place
    int fFd = -1;
    int fErro = 0;
};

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
    // From here on a failure leaves no new file; the old one was not touched.
    Temporario novo(info);
    if (novo.fd() < 0) {
        const int e = novo.Erro();
        if (PastaRecusa(e) && podeNoLugar)
            return GravaNoLugar(destino, shownPath, Junta(produce));
        if (e == ENOENT)
            FalhaAoCriar(shownPath, u"a pasta %1 não existe"_s.arg(PastaDe(shownPath)));
        FalhaAoCriar(shownPath, Motivo(e));
    }

    GravaProduzido(novo.fd(), shownPath, produce);
    if (existe) {
        // Owner first: a change of owner clears the set-id bits that the mode then restores.
        if ((antigo.st_uid != ::geteuid() || antigo.st_gid != ::getegid()) &&
            ::fchown(novo.fd(), antigo.st_uid, antigo.st_gid) != 0) {
            if (!PastaRecusa(errno) || !podeNoLugar)
                FalhaAoGravar(shownPath, Motivo(errno));
            // Only the file's own owner can keep it: write into it.
            return GravaNoLugar(destino, shownPath, Junta(produce));
        }
        if (::fchmod(novo.fd(), antigo.st_mode & 07777) != 0)
            FalhaAoGravar(shownPath, Motivo(errno));
    } else if (const int e = novo.LigaComo(destino); e != EEXIST) {
        if (e != 0)
            FalhaAoGravar(shownPath, Motivo(e));
        SincronizaPasta(pasta);
        return;
    }
    if (const int e = novo.NomeiaEFecha())
        FalhaAoGravar(shownPath, Motivo(e));
    if (const int e = novo.Renomeia(destino)) {
        // A sticky folder lets only the owner replace a file that others may still write.
        if (PastaRecusa(e) && podeNoLugar)
            return GravaNoLugar(destino, shownPath, Junta(produce));
        FalhaAoGravar(shownPath, Motivo(e));
    }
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
    Temporario novo(info);
    if (novo.fd() < 0)
        FalhaAoCriar(shownPath, Motivo(novo.Erro()));
    GravaProduzido(novo.fd(), shownPath, produce);
    // Owner first (it clears set-id bits that the mode restores). Only root may give a
    // file away; anyone else's copy is theirs, as a moved copy would be.
    if (antigo.st_uid != ::geteuid() || antigo.st_gid != ::getegid())
        (void)::fchown(novo.fd(), antigo.st_uid, antigo.st_gid);
    if (::fchmod(novo.fd(), antigo.st_mode & 07777) != 0)
        FalhaAoGravar(shownPath, Motivo(errno));
    if (const int e = novo.NomeiaEFecha())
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
    if (const int e = novo.Renomeia(alvo)) {
        if (movido)
            ::rename(copia.constData(), alvo.constData());
        FalhaAoGravar(shownPath, Motivo(e));
    }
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

qint64 FreeBytes(const QString &nativePath)
{
    QString caminho = QFileInfo(nativePath).absoluteFilePath();
    struct statvfs st {};
    while (::statvfs(QFile::encodeName(caminho).constData(), &st) != 0) {
        const QString acima = QFileInfo(caminho).absolutePath();
        if (errno != ENOENT || acima == caminho)
            return -1;
        caminho = acima;
    }
    const unsigned long long livres = static_cast<unsigned long long>(st.f_bavail) * st.f_frsize;
    return livres > static_cast<unsigned long long>(INT64_MAX) ? INT64_MAX : static_cast<qint64>(livres);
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
