#pragma once
// TdbxDataSet: the query object. Runs an SQL text on a connection and keeps every row in
// memory; adds the tolerant query-kind rule, a wait box, a rolling SQL log, timing, the
// errors that end the application, a detailed error text and typed field accessors.

#include "SimpleDataSet.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class TdbxDataSet : public TSimpleDataSet {
public:
    explicit TdbxDataSet(QObject *AOwner = nullptr);
    // abIgnoraParams: colons in the text are never taken for parameters.
    TdbxDataSet(QObject *AOwner, TSQLConnection *aoConexao, bool abIgnoraParams);

    // The process-wide SQL log file (a Windows path); empty (the default) logs nothing.
    static QString ArquivoLogSQL();
    static void SetArquivoLogSQL(const QString &asArquivo);

    // The text as it reaches the database: SHOW, INSERT and UPDATE as they stand, anything
    // else as a query with "select " in front of it (a leading SELECT word removed).
    static QString TextoConsulta(const QString &CodigoSQL);

    bool LogSQL() const { return fLogSQL; }
    void SetLogSQL(bool Value) { fLogSQL = Value; }
    bool MostraJanela() const { return fMostraJanela; }
    void SetMostraJanela(bool Value) { fMostraJanela = Value; }
    const QString &MensagemAguardar() const { return fMensagemAguardar; }
    void SetMensagemAguardar(const QString &Value) { fMensagemAguardar = Value; }

    // True when the query is open and holds a row. Database errors become False with the
    // message in MensagemErro, except those that end the application (with FecharSistema),
    // a lost network and an error without a message, which reach the caller.
    bool Select(const QString &CodigoSQL, bool FecharSistema = true, const QString &LogMsg = QString());
    bool SelectLog(const QString &CodigoSQL, const QString &LogMsg = QString());
    bool ExecuteSQL(const QString &asSQL);
    // In order; stops at the first failure (False).
    bool ExecuteSQL(const QStringList &aaSQL);
    // The first column of the first row, or Padrao.
    QString BuscaCampo(const QString &SQL, const QString &Padrao = QString());
    QString MsgErroDetalhado() const;
    void RaiseException(const QString &asPrefixo = QString()) const;

    QString MensagemErro;
    double Tempo = 0;
    bool CanceladoUser = false;

    // Field accessors.
    QString Campo(const QString &campo);
    QByteArray CampoAnsi(const QString &campo);
    QString CampoTrim(const QString &campo);
    QString CampoUpper(const QString &campo);
    QString CampoQuoted(const QString &campo);
    QString CampoBarra(const QString &campo);
    bool CampoS(const QString &campo);
    bool CampoVazio(const QString &campo);
    QString CampoEsq(const QString &campo, int Tamanho, QChar Letra = QLatin1Char(' '));
    QString CampoDir(const QString &campo, int Tamanho, QChar Letra = QLatin1Char(' '));
    QString CampoCentro(const QString &campo, int Tamanho, QChar Letra = QLatin1Char(' '));
    QString CampoValor(const QString &campo, const QString &Mascara);
    QString CampoValorDir(const QString &campo, int Tamanho, QChar Letra, const QString &Mascara);
    QString CampoCopy(const QString &campo, int aiInicial, int aiTamanho);
    QString FormataPonto(const QString &campo, int Tamanho);
    QString CampoDef(const QString &campo, const QString &asDefault);
    double GetValor(const QString &campo);
    double GetFloat(const QString &campo);
    double GetValorArredonda(const QString &campo, int aiCasasDecimais);
    QString GetFloatAnsi(const QString &campo);
    double GetFloatDef(const QString &campo, double adDefault);
    Currency GetCurrency(const QString &campo);
    QString GetCurrencyStr(const QString &campo);
    Currency GetCurrencyDef(const QString &campo, Currency def);
    int GetInteger(const QString &campo, int Default = 0);
    int GetIntegerDef(const QString &campo, int aiDefault);
    bool GetBool(const QString &campo);
    TDateTime GetDate(const QString &campo);
    TDateTime GetDateDef(const QString &campo, TDateTime ahDefault);
    QString GetDataStr(const QString &campo, const QString &Formato);
    QString GetDataAnsi(const QString &campo, const QString &Formato, bool Quotes = true);
    bool IsNull(const QString &campo);
    bool IsNotNull(const QString &campo);
    void SetBool(const QString &campo, QChar Valor);
    void SetDate(const QString &campo, TDateTime Valor);
    void SetFloat(const QString &campo, double Valor);
    void SetInteger(const QString &campo, qint64 Valor);
    void SetString(const QString &campo, const QString &Valor);

private:
    void GravaLogSQL(const QString &LogMsg);
    void FimFatal(const QString &asTexto, bool FecharSistema);

    bool fLogSQL = false;
    bool fMostraJanela = false;
    QString fMensagemAguardar;
    QString isLastSql;
};
