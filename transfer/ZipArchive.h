#pragma once
// The zip archive component, over libzip: open an archive for reading, writing (a new one,
// replacing any file of that name) or adding; add a file with Deflate compression; list
// the entries; extract one. Failures raise EZipError with the library's reason. A written
// archive is built beside its name and renamed over it when closed, so a failure leaves
// the old archive as it was.

#include "Exceptions.h"
#include "FileIO.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class EZipError : public Exception {
public:
    using Exception::Exception;
};

// What an entry's header says.
struct TZipEntryHeader {
    QString Name;
    qint64 Size = 0;
    bool SizeKnown = false; // the headers state the size (always, when reading an archive)
    qint64 CompressedSize = 0;
    bool IsFolder = false;
    bool IsLink = false; // a symbolic link, as a Unix tool stored it
};

class TZipArchive {
public:
    // Progress of the archive: the entry being handled (empty while a written archive is
    // compressed as a whole), its header, and how far the work is, 0 to 100.
    using TZipProgressEvent =
        std::function<void(void *Sender, const QString &FileName, const TZipEntryHeader &Header, int Position)>;

    enum class Modo { Leitura, Escrita, Acrescimo };

    TZipArchive();
    ~TZipArchive(); // discards what was not closed
    TZipArchive(const TZipArchive &) = delete;
    TZipArchive &operator=(const TZipArchive &) = delete;

    void Open(const QString &nativePath, const QString &shownPath, Modo modo);
    void SetOnProgress(TZipProgressEvent evento) { fProgresso = std::move(evento); }

    // Adds a file under an archive name (the file's bare name when empty), Deflate.
    void AddFile(const QString &nativeFile, const QString &archiveName = QString());

    // Entry names: UTF-8 where the bytes are valid UTF-8 (flagged or not); otherwise the
    // code page 850 that Windows wrote for Portuguese names.
    int Count() const;
    TZipEntryHeader Header(int index) const;

    // The entry's bytes handed to `receive` piece by piece; raises on a damaged entry
    // (a checksum that does not match included), one that needs a password, or one whose
    // data is longer or shorter than its headers declare: never a byte past that size.
    void ReadEntry(int index, const plat::ByteSink &receive);

    void Close();

private:
    struct Dados;
    std::unique_ptr<Dados> d;
    TZipProgressEvent fProgresso;
    QString fShown;
};
