#pragma once
// TmFile: file and folder routines. Paths are Windows paths; the platform maps them.

#include <QString>
#include <cstdint>

class TmFile {
public:
    TmFile() = delete;

    // The running executable's folder, ending in a backslash.
    static QString DirExe();
    // Pasta ending in a backslash (a forward slash does not count).
    static QString DirBarra(const QString &Pasta);
    // Size in bytes; 0 for a missing file or a folder.
    static std::int64_t FileSize(const QString &Arquivo);
    // The file version from the file's version record; empty without one, "0.0" on failure.
    static QString GetVersaoArquivo(const QString &asArquivo);
    // That version without its last component ("25.8.7.0" -> "25.8.7").
    static QString GetVersaoArquivo3Niveis(const QString &asArquivo);
};

class mFile : public TmFile {};
