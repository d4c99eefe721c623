#pragma once
// TmFile: file and folder routines. Paths are Windows paths; the platform maps them.

#include <QString>
#include <cstdint>

enum geTiposComparacao { tcIgual, tcDiferente, tcMaior, tcMaiorIgual, tcMenor, tcMenorIgual };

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

    // Folder levels and names; none of them raises for unusual text.
    static QString DirectoryGetParent(const QString &Pasta);
    static QString SubirNivel(const QString &asFolder, int aiQtdNiveis);
    static QString ExtractAbsoluteFile(const QString &asBasePath, const QString &asPathFile);
    static QString SetFileExt(const QString &asFilePath, const QString &asExt);
    static QString LimpaNomeArquivo(const QString &Nome);
    // aPath, or the first of aPath_1, aPath_2 ... (before the extension) that does not exist.
    static QString GetUniqueFilePath(const QString &aPath);
    // True when the folder holds nothing (or does not exist).
    static bool IsDirectoryEmpty(const QString &Path);
    static QString FormatFileSize(std::int64_t aiBytes);
    static bool VersaoMaior(const QString &asAtual, const QString &asMaior, geTiposComparacao aeTpComparacao);
};

class mFile : public TmFile {};
