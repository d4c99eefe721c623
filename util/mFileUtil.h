#pragma once
// TmFile: file and folder routines. Paths are Windows paths; the platform maps them.

#include <QString>
#include <QStringList>
#include <cstdint>

enum geTiposComparacao { tcIgual, tcDiferente, tcMaior, tcMaiorIgual, tcMenor, tcMenorIgual };
// The kind of port PortaOK tests.
enum TTipoImpressao { tiLPT, tiCOM, tiPRN, tiREDE };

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
    // A new folder in the system's temporary folder, named by Prefixo and the time (with
    // "_n" after it when that name is taken), created for this user only; ends with a
    // backslash. Raises EFCreateError when it cannot be created.
    static QString GetNovaPastaTemp(const QString &Prefixo);

    // Appends a line (CR LF) to a text file, first dropping the oldest lines so that at most
    // LimitesLinhas old ones stay (no cap at 0 or less). The file keeps its encoding and
    // permissions and is replaced whole. Raises the file error.
    static void AddLinhaArquivoTexto(const QString &FileName, const QString &LinhaAdicionar, int LimitesLinhas);
    // The same with several lines, appended after the one trim (the SQL log's entries).
    static void AddLinhasArquivoTexto(const QString &FileName, const QStringList &Linhas, int LimitesLinhas);
    // Keeps only the printable bytes of a file (line breaks go too) and leaves the old
    // content as Arquivo + ".bak". False when there is no such file; a failure is shown in
    // the plain message box, answers False and leaves the file whole.
    static bool LimparArquivoTexto(const QString &Arquivo);
    // Moves the file to backup 1 (name.001) after shifting the older backups up, dropping
    // number MaxBackups. Never replaces a file: False when a step fails, and the file then
    // keeps its name. Without the file nothing moves (True).
    static bool GerenciaBackup(const QString &Pasta, const QString &Arquivo, int MaxBackups);
    // Proves every folder can be written, read back and cleaned (creating missing ones with
    // abForceDir). asMsg holds one line per failing folder; True when it stays empty.
    static bool VerificarPermissaoPasta(const QStringList &asPastas, QString &asMsg, bool abForceDir);
    // Whether port COMn or LPTn can be opened now (free and present), through the serial
    // component's mapping and hold; asMsg tells why not.
    static bool PortaOK(int aiPorta, TTipoImpressao aeTipo, QString &asMsg);

    static bool VersaoMaior(const QString &asAtual, const QString &asMaior, geTiposComparacao aeTpComparacao);
};

class mFile : public TmFile {};
