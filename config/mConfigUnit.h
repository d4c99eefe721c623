#pragma once
// TmConfig: the one reader and writer of every settings file of the system. The whole
// file lives in memory as its list of lines; lookups go through an index of its sections
// and keys, writes change lines in place, and a modified document writes the whole list
// back when released or flushed.

#include "Colors.h"
#include "Currency.h"
#include "DateTime.h"
#include "IndiceConfig.h"
#include "LinhasTexto.h"
#include "TextFile.h"

#include <QString>
#include <QStringList>
#include <functional>

class TmConfig {
public:
    // Raises Exception (file above 20,000,000 bytes with ValidarTamanhoArquivo on, unless
    // ".tot"), EFOpenError/EInOutError (unreadable file), EPathMappingError (unmapped drive).
    // ValidarTamanhoArquivo also selects whole-file loading; off, the file is read line by
    // line in the ANSI code page.
    TmConfig(const QString &Arquivo, bool CarregarArquivoExistenteParaUpdate, bool ValidarTamanhoArquivo);
    // Loads the file whole with this encoding (its mark skipped), no size limit.
    TmConfig(const QString &Arquivo, TEncoding Encoding);
    // The lines' text split again by the line-end rules; no file name.
    explicit TmConfig(const QStringList &aLista);
    // Saves when Modificado; a failure is reported to the user, never thrown.
    ~TmConfig();

    TmConfig(const TmConfig &) = delete;
    TmConfig &operator=(const TmConfig &) = delete;

    // Lines present right after construction; not maintained afterwards.
    int TotalLinhas = 0;

    // A copy of every line's text.
    QStringList Lista() const { return fLinhas.Lista(); }
    const QString &Arquivo() const { return fArquivo; }
    bool Modificado() const { return fModificado; }
    TEncoding Encoding() const { return fEncoding; }

    // Does now what the release does (saves when modified; a failure is reported under
    // "TmConfig.Destroy" and the changes are dropped) and tells whether the file holds
    // the document, so a caller can keep quiet about a save that did not happen. The
    // release then has nothing left to save.
    bool Libera();
    // Saves when modified and clears the flag; a failure is reported and keeps it set.
    void Flush();
    // Saves to another file whatever the flag; failures are reported.
    void SaveCopyTo(const QString &NomeArquivo);
    void SetModificado(bool aModificado) { fModificado = aModificado; }

    // The executable's path with the extension ".ini".
    static QString GetFileNameDefault();

    QString ReadString(const QString &Secao, const QString &Item, const QString &Padrao);
    int ReadInteger(const QString &Secao, const QString &Item, int Padrao);
    bool ReadBool(const QString &Secao, const QString &Item, bool Padrao);
    double ReadFloat(const QString &Secao, const QString &Item, double Padrao);
    Currency ReadCurr(const QString &Secao, const QString &Item, Currency Padrao);
    TDateTime ReadDate(const QString &Secao, const QString &Item, TDateTime Padrao);
    TDateTime ReadDateTime(const QString &Secao, const QString &Item, TDateTime Padrao);
    TDateTime ReadTime(const QString &Secao, const QString &Item, TDateTime Padrao);
    TColor ReadColor(const QString &Secao, const QString &Item, TColor Padrao);

    void WriteString(const QString &Secao, const QString &Item, const QString &Valor);
    void WriteInteger(const QString &Secao, const QString &Item, int Valor);
    void WriteBool(const QString &Secao, const QString &Item, bool Valor);
    void WriteFloat(const QString &Secao, const QString &Item, double Valor);
    void WriteCurr(const QString &Secao, const QString &Item, Currency Valor);
    void WriteDate(const QString &Secao, const QString &Item, TDateTime Valor);
    void WriteDateTime(const QString &Secao, const QString &Item, TDateTime Valor);
    void WriteTime(const QString &Secao, const QString &Item, TDateTime Valor);
    void WriteColor(const QString &Secao, const QString &Item, TColor Valor);

    // Appends a raw last line; does not set Modificado.
    void WriteLinha(const QString &Valor);

    // Section "Config".
    QString ReadStringConfig(const QString &Item, const QString &Padrao);
    int ReadIntegerConfig(const QString &Item, int Padrao);
    bool ReadBoolConfig(const QString &Item, bool Padrao);
    double ReadFloatConfig(const QString &Item, double Padrao);
    Currency ReadCurrConfig(const QString &Item, Currency Padrao);
    TDateTime ReadDateConfig(const QString &Item, TDateTime Padrao);
    TDateTime ReadDateTimeConfig(const QString &Item, TDateTime Padrao);
    void WriteStringConfig(const QString &Item, const QString &Valor);
    void WriteIntegerConfig(const QString &Item, int Valor);
    void WriteBoolConfig(const QString &Item, bool Valor);
    void WriteFloatConfig(const QString &Item, double Valor);
    void WriteCurrConfig(const QString &Item, Currency Valor);
    void WriteDateConfig(const QString &Item, TDateTime Valor);
    void WriteDateTimeConfig(const QString &Item, TDateTime Valor);

    void ReadSections(QStringList &Saida);
    void ReadSection(const QString &Secao, QStringList &Saida);
    void ReadSectionValues(const QString &Secao, QStringList &Saida);
    int GetSectionItemCount(const QString &Secao);
    bool SectionExists(const QString &Secao);
    void EraseSection(const QString &Secao);
    void DeleteKey(const QString &Secao, const QString &Item);

private:
    QString fArquivo;
    TLinhasTexto fLinhas;
    // Told of every change of fLinhas through the three routines below.
    TIndiceConfig fIndice{fLinhas};
    bool fModificado = false;
    TEncoding fEncoding = TEncoding::Ansi;

    void InsereLinha(qsizetype indice, const QString &linha);
    void TrocaLinha(qsizetype indice, const QString &linha);
    void RemoveLinhas(qsizetype inicio, qsizetype quantidade);

    // tamanho: the size the file had when looked at, room to keep aside.
    void CarregaInteiro(const QString &nativo, const QString &arquivo, bool encodingFixo, qint64 tamanho);
    void CarregaPorLinha(const QString &nativo, const QString &arquivo, qint64 tamanho);
    void RetiraMarca();

    qsizetype FindSectionLine(const QString &Secao) const { return fIndice.Secao(Secao); }
    qsizetype FindKeyLine(const QString &Secao, const QString &Item, qsizetype *secao = nullptr) const
    {
        return fIndice.Chave(Secao, Item, secao);
    }
    // Where a new key of the section whose header is at cabecalho goes.
    qsizetype FindInsertPosition(qsizetype cabecalho);
    qsizetype FimDaSecao(qsizetype cabecalho) const;

    void Codifica(const std::function<void(QByteArrayView)> &grava) const;
    void Salva(const QString &destino) const;
    bool SalvaRelatando(const QString &titulo, const QString &destino) const;
};
