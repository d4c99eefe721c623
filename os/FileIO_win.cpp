/*
 * Windows half of the file module: reads go through ReadFile in reused blocks, and saves write a
 * randomly named sibling made by CriaVizinho. GravaProduzido fills, flushes and closes that
 * sibling, then ReplaceFileW or MoveFileExW puts it under the final name. RemoveAoSair deletes the
 * sibling on every path out until the swap succeeds. When the folder refuses new files or the
 * replace is denied, GravaNoLugar overwrites the existing file in place from the content gathered
 * by Junta. FalhaAoCriar and FalhaAoGravar turn failures into EFCreateError or EInOutError.
 */
#include "FileIO.h"

#include "Exceptions.h"
#include "SystemError.h"
#include "TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <windows.h>

using namespace Qt::Literals::StringLiterals;

namespace plat {
namespace {

// Borrows the QString's UTF-16 buffer as a wide string; the pointer lives only as long as the
// argument, so callers pass it straight into the API call in the same expression.
LPCWSTR W(const QString &s)
{
    return reinterpret_cast<LPCWSTR>(s.utf16());
}

[[noreturn]] void FalhaAoCriar(const QString &shown, const QString &motivo)
{
    throw EFCreateError(u"Não foi possível criar o arquivo %1: %2"_s.arg(shown, motivo), shown);
}

// Takes the raw Windows code rather than text, so callers can pass GetLastError() straight in.
[[noreturn]] void FalhaAoGravar(const QString &shown, DWORD code)
{
    throw EInOutError(u"Erro ao gravar o arquivo %1: %2"_s.arg(shown, SystemErrorText(static_cast<int>(code))), shown);
}

// Owns one Windows handle and closes it on scope exit; INVALID_HANDLE_VALUE marks it empty, which
// Fecha and Reset rely on.
class Handle {
public:
    explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : fH(h) {}
    ~Handle() { Fecha(); }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    HANDLE get() const { return fH; }
    void Reset(HANDLE h)
    {
        Fecha();
        fH = h;
    }
    bool valido() const { return fH != INVALID_HANDLE_VALUE; }
    // Closes at once and returns the close error or 0, leaving the handle empty so the destructor
    // does not close it twice; callers that wrote through the handle check this result.
    DWORD Fecha()
    {
        const HANDLE h = fH;
        fH = INVALID_HANDLE_VALUE;
        return h != INVALID_HANDLE_VALUE && !::CloseHandle(h) ? ::GetLastError() : 0;
    }

private:
    HANDLE fH;
};

// Writes in pieces of at most 1 GiB because WriteFile takes a DWORD count; 3.5 GiB goes as 1, 1, 1
// and 0.5 GiB. A successful call that wrote 0 bytes becomes ERROR_WRITE_FAULT, so the loop cannot
// spin.
DWORD GravaTudo(HANDLE h, const char *p, qint64 n)
{
    while (n > 0) {
        const DWORD parte = static_cast<DWORD>(std::min<qint64>(n, 1 << 30));
        DWORD escritos = 0;
        if (!::WriteFile(h, p, parte, &escritos, nullptr))
            return ::GetLastError();
        if (escritos == 0)
            return ERROR_WRITE_FAULT;
        p += escritos;
        n -= escritos;
    }
    return 0;
}

// Absolute seek from the start; GravaTudo writes at the current pointer, so GravaNoLugar seeks
// before each region it writes.
bool Posiciona(HANDLE h, qint64 onde)
{
    LARGE_INTEGER li;
    li.QuadPart = onde;
    return ::SetFilePointerEx(h, li, nullptr, FILE_BEGIN) != 0;
}

// Gathers the whole content in memory, because the in-place write needs the tail before the head
// and cannot stream.
QByteArray Junta(const std::function<void(const ByteSink &)> &produce)
{
    QByteArray tudo;
    produce([&tudo](QByteArrayView parte) { tudo.append(parte); });
    return tudo;
}

// The new room first, then the old room, then the length (see the Unix half).
void GravaNoLugar(const QString &destino, const QString &shown, const QByteArray &dados)
{
    // Share mode 0 keeps others out while the file is overwritten, and OPEN_EXISTING never creates
    // it.
    Handle h(::CreateFileW(W(destino), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.valido())
        FalhaAoCriar(shown, SystemErrorText(static_cast<int>(::GetLastError())));
    LARGE_INTEGER tamanho;
    if (!::GetFileSizeEx(h.get(), &tamanho))
        FalhaAoGravar(shown, ::GetLastError());
    const qint64 antigo = tamanho.QuadPart;
    const qint64 novo = dados.size();
    // Old 100 bytes, new 150: bytes 100 to 149 go first at offset 100; if that fails the file is
    // cut back to 100, leaving the old content as it was.
    if (novo > antigo) {
        DWORD e = Posiciona(h.get(), antigo) ? GravaTudo(h.get(), dados.constData() + antigo, novo - antigo)
                                             : ::GetLastError();
        if (e != 0) {
            // The truncate and flush are tried only as far as each works; the write's own error is
            // what is raised.
            if (Posiciona(h.get(), antigo) && ::SetEndOfFile(h.get()))
                ::FlushFileBuffers(h.get());
            FalhaAoGravar(shown, e);
        }
    }
    if (!Posiciona(h.get(), 0))
        FalhaAoGravar(shown, ::GetLastError());
    // Overwrites the first min(old, new) bytes from offset 0; with old 150 and new 100 this writes
    // 100 bytes and the next step cuts the file to 100.
    if (const DWORD e = GravaTudo(h.get(), dados.constData(), std::min(antigo, novo)))
        FalhaAoGravar(shown, e);
    if (novo < antigo && !(Posiciona(h.get(), novo) && ::SetEndOfFile(h.get())))
        FalhaAoGravar(shown, ::GetLastError());
    if (!::FlushFileBuffers(h.get()))
        FalhaAoGravar(shown, ::GetLastError());
    if (const DWORD e = h.Fecha())
        FalhaAoGravar(shown, e);
}

// A new file beside `info`'s, with a name nobody else holds: 0, or the system's error.
DWORD CriaVizinho(const QFileInfo &info, QString &nome, Handle &h)
{
    const QString pasta = QDir::toNativeSeparators(info.absolutePath());
    // Up to 101 names are tried; only a collision leads to another try, and any other error
    // returns at once. The sibling sits in the same folder, so the final move stays on one volume.
    for (int tentativa = 0;; ++tentativa) {
        nome = pasta + u"\\."_s + info.fileName() + u'.' + QString::number(QRandomGenerator::global()->generate(), 36) +
               u".tmp"_s;
        // CREATE_NEW fails rather than open an existing file, and Reset closes the previous
        // attempt's handle first.
        h.Reset(::CreateFileW(W(nome), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (h.valido())
            return 0;
        const DWORD e = ::GetLastError();
        if (e != ERROR_FILE_EXISTS || tentativa >= 100)
            return e;
    }
}

// Removes a new file on every path out, unless told it is kept.
struct RemoveAoSair {
    // A reference, so the name must outlive this guard; callers clear ativo once the file holds
    // its final name.
    const QString &nome;
    bool ativo = true;
    ~RemoveAoSair()
    {
        if (ativo)
            ::DeleteFileW(W(nome));
    }
};

// What `produce` hands out, written and flushed to the disk; the handle is closed.
void GravaProduzido(Handle &h, const QString &shown, const std::function<void(const ByteSink &)> &produce)
{
    // Closed on failure too, so the caller can remove the new file (an open file
    // without shared deletion cannot go).
    try {
        // A write error throws from inside produce and unwinds through it to the catch below.
        produce([&h, &shown](QByteArrayView parte) {
            if (const DWORD e = GravaTudo(h.get(), parte.data(), parte.size()))
                FalhaAoGravar(shown, e);
        });
        if (!::FlushFileBuffers(h.get()))
            FalhaAoGravar(shown, ::GetLastError());
    } catch (...) {
        h.Fecha();
        throw;
    }
    if (const DWORD e = h.Fecha())
        FalhaAoGravar(shown, e);
}

} // namespace

QByteArray ReadWholeFile(const QString &nativePath, const QString &shownPath)
{
    // Sharing read and write lets a file that another program holds open, even for writing, still
    // be read; 64 KiB blocks are read until ReadFile reports 0 bytes.
    const QString nome = QDir::toNativeSeparators(nativePath);
    Handle h(::CreateFileW(W(nome), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.valido())
        throw EFOpenError(u"Não foi possível abrir o arquivo %1: %2"_s.arg(
                              shownPath, SystemErrorText(static_cast<int>(::GetLastError()))),
                          shownPath);
    QByteArray dados;
    char bloco[65536];
    for (;;) {
        DWORD lidos = 0;
        if (!::ReadFile(h.get(), bloco, sizeof bloco, &lidos, nullptr))
            throw EInOutError(
                u"Erro ao ler o arquivo %1: %2"_s.arg(shownPath, SystemErrorText(static_cast<int>(::GetLastError()))),
                shownPath);
        if (lidos == 0)
            break;
        dados.append(bloco, static_cast<qsizetype>(lidos));
    }
    return dados;
}

void WriteFileSafely(const QString &nativePath, const QString &shownPath,
                     const std::function<void(const ByteSink &)> &produce)
{
    // A link is resolved to its target, so the link stays and the target gets the content; an
    // unresolvable link is used as given.
    const QFileInfo link(nativePath);
    const QString destino = QDir::toNativeSeparators(
        link.isSymLink() && !link.canonicalFilePath().isEmpty() ? link.canonicalFilePath() : nativePath);
    const DWORD atributos = ::GetFileAttributesW(W(destino));
    // INVALID_FILE_ATTRIBUTES counts as not existing, whatever the cause.
    const bool existe = atributos != INVALID_FILE_ATTRIBUTES;
    if (existe && (atributos & FILE_ATTRIBUTE_DIRECTORY))
        FalhaAoCriar(shownPath, SystemErrorText(ERROR_DIRECTORY));
    if (existe && IsReadOnlyFile(destino))
        throw EFCreateError(u"Não foi possível gravar o arquivo %1: somente leitura"_s.arg(shownPath), shownPath);

    const QFileInfo info(destino);
    QString temporario;
    Handle h;
    // Access denied while creating the sibling means the folder refuses new files; an existing
    // file is then overwritten in place.
    if (const DWORD e = CriaVizinho(info, temporario, h)) {
        if (e == ERROR_ACCESS_DENIED && existe)
            return GravaNoLugar(destino, shownPath, Junta(produce));
        if (e == ERROR_PATH_NOT_FOUND)
            FalhaAoCriar(shownPath, u"a pasta %1 não existe"_s.arg(QDir::toNativeSeparators(info.absolutePath())));
        FalhaAoCriar(shownPath, SystemErrorText(static_cast<int>(e)));
    }
    RemoveAoSair remove{temporario};
    // The handle is closed after this, whether it succeeds or throws, so RemoveAoSair can delete
    // the sibling on any later failure.
    GravaProduzido(h, shownPath, produce);
    // ReplaceFile keeps the old file's attributes, owner and access rights.
    const bool trocou = existe ? ::ReplaceFileW(W(destino), W(temporario), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                                                nullptr, nullptr) != 0
                               : ::MoveFileExW(W(temporario), W(destino), MOVEFILE_WRITE_THROUGH) != 0;
    // For an existing file, access denied or ERROR_UNABLE_TO_REMOVE_REPLACED falls back to the
    // in-place write, which runs produce a second time.
    if (!trocou) {
        const DWORD e = ::GetLastError();
        if (existe && (e == ERROR_ACCESS_DENIED || e == ERROR_UNABLE_TO_REMOVE_REPLACED))
            return GravaNoLugar(destino, shownPath, Junta(produce));
        FalhaAoGravar(shownPath, e);
    }
    // The sibling's name is gone now that it took the final name, so its removal is disarmed.
    remove.ativo = false;
}

void WriteFileSafely(const QString &nativePath, const QString &shownPath, QByteArrayView bytes)
{
    WriteFileSafely(nativePath, shownPath, [bytes](const ByteSink &grava) { grava(bytes); });
}

void ReadFileInPieces(const QString &nativePath, const QString &shownPath, const ByteSink &receive)
{
    const QString nome = QDir::toNativeSeparators(nativePath);
    // One 1 MiB buffer is reused, so each view given to receive is valid only during that call.
    Handle h(::CreateFileW(W(nome), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!h.valido())
        throw EFOpenError(u"Não foi possível abrir o arquivo %1: %2"_s.arg(
                              shownPath, SystemErrorText(static_cast<int>(::GetLastError()))),
                          shownPath);
    QByteArray bloco(qsizetype(1) << 20, Qt::Uninitialized);
    for (;;) {
        DWORD lidos = 0;
        if (!::ReadFile(h.get(), bloco.data(), static_cast<DWORD>(bloco.size()), &lidos, nullptr))
            throw EInOutError(
                u"Erro ao ler o arquivo %1: %2"_s.arg(shownPath, SystemErrorText(static_cast<int>(::GetLastError()))),
                shownPath);
        if (lidos == 0)
            break;
        receive(QByteArrayView(bloco.constData(), static_cast<qsizetype>(lidos)));
    }
}

void ReplaceKeepingBackup(const QString &nativePath, const QString &shownPath, const QString &backupNativePath,
                          const std::function<void(const ByteSink &)> &produce)
{
    // Unlike WriteFileSafely, a link is not resolved here; the path is used as given.
    const QString destino = QDir::toNativeSeparators(nativePath);
    const DWORD atributos = ::GetFileAttributesW(W(destino));
    if (atributos == INVALID_FILE_ATTRIBUTES || (atributos & FILE_ATTRIBUTE_DIRECTORY))
        throw EFOpenError(
            u"Não foi possível abrir o arquivo %1: %2"_s.arg(
                shownPath, SystemErrorText(atributos == INVALID_FILE_ATTRIBUTES ? static_cast<int>(::GetLastError())
                                                                                : ERROR_DIRECTORY)),
            shownPath);
    const QFileInfo info(destino);
    QString temporario;
    Handle h;
    if (const DWORD e = CriaVizinho(info, temporario, h))
        FalhaAoCriar(shownPath, SystemErrorText(static_cast<int>(e)));
    RemoveAoSair remove{temporario};
    GravaProduzido(h, shownPath, produce);
    const QString copia = QDir::toNativeSeparators(backupNativePath);
    // An older backup goes first; a missing one is fine, while any other failure stops before the
    // file is touched.
    if (!::DeleteFileW(W(copia)) && ::GetLastError() != ERROR_FILE_NOT_FOUND)
        FalhaAoGravar(shownPath, ::GetLastError());
    // One call: the old file becomes the backup and the new one takes its name, with its
    // attributes and access rights; on failure the system leaves the old file in place.
    if (!::ReplaceFileW(W(destino), W(temporario), W(copia), REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
        const DWORD e = ::GetLastError();
        // The old file went to the backup name but the new one could not follow: back.
        if (e == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2)
            ::MoveFileExW(W(copia), W(destino), 0);
        // The move back is not checked; the ReplaceFileW error is raised either way.
        FalhaAoGravar(shownPath, e);
    }
    remove.ativo = false;
}

bool CreatePrivateFolder(const QString &nativePath, const QString &shownPath)
{
    // The user's own temporary folder already grants no one else; a new folder inherits that.
    const QFileInfo info(nativePath);
    // A parent that could not be made shows up as the CreateDirectoryW error below.
    QDir().mkpath(info.absolutePath());
    if (::CreateDirectoryW(W(QDir::toNativeSeparators(info.absoluteFilePath())), nullptr))
        return true;
    const DWORD e = ::GetLastError();
    // Either code means the name is taken, by a folder or a file, and nothing is changed.
    if (e == ERROR_ALREADY_EXISTS || e == ERROR_FILE_EXISTS)
        return false;
    throw EFCreateError(u"Não foi possível criar a pasta %1: %2"_s.arg(shownPath, SystemErrorText(static_cast<int>(e))),
                        shownPath);
}

bool CreateNewFile(const QString &nativePath, const QString &shownPath,
                   const std::function<void(const ByteSink &)> &produce)
{
    const QString nome = QDir::toNativeSeparators(nativePath);
    // With CREATE_NEW, FILE_FLAG_OPEN_REPARSE_POINT makes an existing link at the name count as
    // existing, and the link is not followed.
    Handle h(::CreateFileW(W(nome), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!h.valido()) {
        const DWORD e = ::GetLastError();
        if (e == ERROR_FILE_EXISTS || e == ERROR_ALREADY_EXISTS)
            return false;
        FalhaAoCriar(shownPath, SystemErrorText(static_cast<int>(e)));
    }
    // Closed before it is removed: an open file without shared deletion cannot go.
    try {
        produce([&h, &shownPath](QByteArrayView parte) {
            if (const DWORD e = GravaTudo(h.get(), parte.data(), parte.size()))
                FalhaAoGravar(shownPath, e);
        });
    } catch (...) {
        // Closed before the delete, since share mode 0 keeps an open file from being removed.
        h.Fecha();
        ::DeleteFileW(W(nome));
        throw;
    }
    if (const DWORD e = h.Fecha()) {
        ::DeleteFileW(W(nome));
        FalhaAoGravar(shownPath, e);
    }
    return true;
}

bool CreateNewFile(const QString &nativePath, const QString &shownPath, QByteArrayView bytes)
{
    return CreateNewFile(nativePath, shownPath, [bytes](const ByteSink &grava) { grava(bytes); });
}

qint64 FreeBytes(const QString &nativePath)
{
    QString caminho = QFileInfo(nativePath).absoluteFilePath();
    ULARGE_INTEGER livres{};
    // Any failure walks up to the parent folder, so a path not yet made reports its nearest
    // existing folder; at the root, whose parent is itself, the result is -1.
    while (!::GetDiskFreeSpaceExW(W(QDir::toNativeSeparators(caminho)), &livres, nullptr, nullptr)) {
        const QString acima = QFileInfo(caminho).absolutePath();
        if (acima == caminho)
            return -1;
        caminho = acima;
    }
    // Clamped to INT64_MAX to fit the signed result.
    return livres.QuadPart > static_cast<ULONGLONG>(INT64_MAX) ? INT64_MAX : static_cast<qint64>(livres.QuadPart);
}

bool RenameNoReplace(const QString &fromNativePath, const QString &toNativePath, QString *why)
{
    // Without MOVEFILE_REPLACE_EXISTING an existing name is refused.
    if (::MoveFileExW(W(QDir::toNativeSeparators(fromNativePath)), W(QDir::toNativeSeparators(toNativePath)), 0))
        return true;
    // On failure, why gets the text of the MoveFileExW error.
    if (why)
        *why = SystemErrorText(static_cast<int>(::GetLastError()));
    return false;
}

} // namespace plat
