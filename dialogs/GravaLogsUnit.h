#pragma once
// TGravaLogs: small rolling text logs. Each entry goes on top of the file, and the oldest
// lines are dropped so the file stays near a chosen number of lines.

#include "TextFile.h"

#include <QString>
#include <QStringList>

class QObject;

class TGravaLogs {
public:
    // The owner only lends its object name as the entry's origin; nothing registers.
    explicit TGravaLogs(QObject *AOwner);
    ~TGravaLogs();
    TGravaLogs(const TGravaLogs &) = delete;
    TGravaLogs &operator=(const TGravaLogs &) = delete;

    // Appends one entry (a separator line and the time-stamped message) on top of
    // pDiretorio + pNomeLog, keeping at most pMaximoLinhas of the earlier lines. File
    // errors (EFileError and its kinds) reach the caller.
    static void Execute(QObject *pOrigem, const QString &pNomeLog, const QString &pMensagem, const QString &pDiretorio,
                        int pMaximoLinhas);

    // A blank folder means the executable's folder; any other text is used as given and
    // created with its missing parents.
    void setDiretorio(const QString &pDiretorio);
    void loadLogMensagem();
    void addMensagem(const QString &pMensagem, bool pIsFimMensagem);
    void gravaLogMensagem();

    // The message facade's logging hook: it records nothing in this system.
    static void GravaLogMsg(const QString &pTexto);

    // The lines in memory, newest first.
    const QStringList &Logs() const { return iLogs; }

private:
    QString CaminhoLog() const { return iDiretorio + iNomeLog; }

    QStringList iLogs;
    QString iNomeLog;
    QString iDiretorio;
    QString iNomeOrigem;
    int iMaximoLinhas = 0;
    // A file is written back in the encoding it was read in; a new one is ANSI.
    TEncoding iCodificacao = TEncoding::Ansi;
};
