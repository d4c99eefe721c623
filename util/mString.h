#pragma once
// TmStr: text routines. Several behave differently from what their names suggest
// (PadRight pads on the left, ContemSomenteNumeros is satisfied by one digit); callers
// rely on exactly that.

#include <QString>
#include <QStringList>

class TCanvas;

using TvqdArrayString = QStringList;

struct TStringInfo {
    int LineCount = 0;
    int MaxLineWidth = 0;
    int TextHeight = 0;
    QString ScreenText; // lines joined by CR LF
};

class TmStr {
public:
    TmStr() = delete;

    // Removes every character of code 32 or less from both ends.
    static QString Trim(const QString &Texto);

    static QString SomenteNumeros(const QString &Texto, bool DeleteDecimalSeparator = true);
    static bool ContemSomenteNumeros(const QString &Texto);
    static QString SomenteASCII(const QString &Texto);
    static QString PadRight(const QString &Texto, int Tamanho, QChar PadChar = QLatin1Char(' '),
                            bool abCortarTexto = false);
    static QString Replace(const QString &Texto, const QString &Este, const QString &PorEste,
                           bool IgnoraCaseSensitive = false);
    static QString RemoveEspacosDuplos(const QString &S);
    static QString StrZero(int Valor, int Tamanho);
    static int Ocorre(const QString &Texto, const QString &SubTexto);
    static QString RepeteStr(const QString &Texto, int Qtd);
    static void Concatena(QString &asEste, const QString &asComEste, const QString &asSeparadorSePreenchido,
                          bool asValidaSeJaExiste = false);
    static QString Concatena(const TvqdArrayString &aaLista, const QString &asSeparador);
    static void SplitB(const QString &asText, QChar asSplitToken, QStringList &aoOut);
    static TStringInfo GetStringInfo(const QString &asText, const TCanvas &aoCanvas, int aiMaxLineWidth);
};

class mStr : public TmStr {};
