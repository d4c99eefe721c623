/*
 * Runs SQL on the data set's connection and reads the current row's fields as typed values. Select
 * puts the text through TextoConsulta, shows an optional wait box, logs it, and opens with display
 * controls suspended. It then sorts any error into user cancellation, errors that end the
 * application, errors passed on to the caller, and plain failures. ExecuteSQL sends statements
 * straight to the connection, and BuscaCampo opens, reads one value and closes. Each run resets
 * MensagemErro, Tempo and isLastSql, which MsgErroDetalhado and RaiseException report afterwards,
 * so those are meaningful only after a run.
 */
#include "dbxDataSet.h"

#include "CodePage.h"
#include "DateFormat.h"
#include "DateTime.h"
#include "NumberFormat.h"
#include "System.h"
#include "UiServices.h"
#include "mConvert.h"
#include "mFileUtil.h"
#include "mString.h"

#include <QMutex>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace {

// Guards gArquivoLogSQL, the log path shared by every data set in the process; readers take a copy
// under the lock.
QMutex gLogMutex;
QString gArquivoLogSQL;

// The word at the start of a trimmed text, compared without regard to case: "selected"
// does not start with the word SELECT.
bool ComecaComPalavra(const QString &texto, QLatin1StringView palavra)
{
    // "select(1)" passes because '(' cannot continue a word, while "selected" and "select_x" fail
    // on 'e' and '_'.
    if (!texto.startsWith(palavra, Qt::CaseInsensitive))
        return false;
    if (texto.size() == palavra.size())
        return true;
    const QChar seguinte = texto.at(palavra.size());
    return !(seguinte.isLetterOrNumber() || seguinte == u'_' || seguinte == u'$');
}

// The server's own words: the first line of the message without its severity ("ERROR:  "),
// so the statement the server echoes (LINE, DETAIL, HINT ...) never counts.
QString MensagemDoServidor(const QString &mensagem)
{
    // "ERROR:  relation x does not exist\nLINE 1: select ..." keeps only "relation x does not
    // exist".
    QString linha = mensagem.section(u'\n', 0, 0).trimmed();
    // Removes only an all-capitals word plus colon and blanks at the very start; any other first
    // line stays whole.
    static const QRegularExpression severidade(u"^[A-Z]+:\\s+"_s);
    return linha.remove(severidade);
}

// Without the names the server quotes ("shutdown_at"): what a name says is not a state.
QString SemNomesCitados(const QString &texto)
{
    // `COLUMN "SHUTDOWN_AT" DOES NOT EXIST` becomes `COLUMN  DOES NOT EXIST`, so the shutdown test
    // below does not fire on a column name.
    static const QRegularExpression citado(u"\"[^\"]*\""_s);
    return QString(texto).remove(citado);
}

// Display controls are resumed whatever happens while the data set opens.
class ControlesSuspensos {
public:
    // Copying is deleted so each DisableControls is paired with exactly one EnableControls, which
    // runs even when Open throws.
    explicit ControlesSuspensos(TSimpleDataSet &ds) : fDs(ds) { fDs.DisableControls(); }
    ~ControlesSuspensos() { fDs.EnableControls(); }
    ControlesSuspensos(const ControlesSuspensos &) = delete;
    ControlesSuspensos &operator=(const ControlesSuspensos &) = delete;

private:
    TSimpleDataSet &fDs;
};

double Segundos(std::int64_t inicio)
{
    // A clock reading earlier than inicio counts as 0; inicio 1000 and now 3500 give 2.5 seconds.
    return static_cast<double>(std::max<std::int64_t>(0, plat::RelogioMs() - inicio)) / 1000.0;
}

} // namespace

TdbxDataSet::TdbxDataSet(QObject *AOwner) : TSimpleDataSet(AOwner), fMensagemAguardar(u"Aguarde um momento..."_s) {}

// ParamCheck is changed only when abIgnoraParams is set; otherwise the base class value stands.
TdbxDataSet::TdbxDataSet(QObject *AOwner, TSQLConnection *aoConexao, bool abIgnoraParams) : TdbxDataSet(AOwner)
{
    SetConnection(aoConexao);
    if (abIgnoraParams)
        ParamCheck = false;
}

QString TdbxDataSet::ArquivoLogSQL()
{
    QMutexLocker trava(&gLogMutex);
    return gArquivoLogSQL;
}

void TdbxDataSet::SetArquivoLogSQL(const QString &asArquivo)
{
    QMutexLocker trava(&gLogMutex);
    gArquivoLogSQL = asArquivo;
}

QString TdbxDataSet::TextoConsulta(const QString &CodigoSQL)
{
    // "  SELECT * from t" trims to "SELECT * from t", loses its first 6 characters and becomes
    // "select  * from t". "1+1" becomes "select 1+1", and an empty text becomes "select ".
    QString texto = TmStr::Trim(CodigoSQL);
    for (const char *comando : {"SHOW", "INSERT", "UPDATE"})
        if (ComecaComPalavra(texto, QLatin1StringView(comando)))
            return texto;
    if (ComecaComPalavra(texto, "SELECT"_L1))
        texto.remove(0, 6);
    return u"select "_s + texto;
}

void TdbxDataSet::GravaLogSQL(const QString &LogMsg)
{
    const QString arquivo = ArquivoLogSQL();
    // Logging needs both this instance's flag and a process-wide path; the path is copied under
    // the lock first.
    if (!fLogSQL || arquivo.isEmpty())
        return;
    // Writes a header line (time, LogMsg, 80 dashes) and then the command text with doubled blanks
    // collapsed.
    TmFile::AddLinhasArquivoTexto(arquivo,
                                  {u"------- "_s + plat::FormatDateTime(u"DD/MM/YY HH:NN:SS"_s, plat::Now()) + u' ' +
                                       LogMsg + u' ' + TmStr::RepeteStr(u"-"_s, 80),
                                   TmStr::RemoveEspacosDuplos(CommandText)},
                                  1000);
}

void TdbxDataSet::FimFatal(const QString &asTexto, bool FecharSistema)
{
    ui::Servicos().ConfirmaTimer(asTexto, 1);
    if (Connection())
        Connection()->Close();
    // Without FecharSistema the connection is still closed, and the caller's Select goes on to
    // return normally.
    if (FecharSistema)
        plat::Terminate();
}

bool TdbxDataSet::Select(const QString &CodigoSQL, bool FecharSistema, const QString &LogMsg)
{
    // CanceladoUser is reset so it describes only this query.
    Close();
    CanceladoUser = false;
    CommandText = TextoConsulta(CodigoSQL);
    // The wait box of one query, closed however the query ends.
    const std::unique_ptr<ui::TEspera> caixa =
        fMostraJanela ? ui::Servicos().Espera(Owner(), fMensagemAguardar) : nullptr;
    // Logged before opening, so a statement that fails or ends the application is still recorded.
    GravaLogSQL(LogMsg);

    MensagemErro.clear();
    Tempo = 0;
    const std::int64_t inicio = plat::RelogioMs();
    // MsgErroDetalhado quotes this normalized text, not the caller's original.
    isLastSql = CommandText;
    try {
        // The guard lives only inside the try block, so controls are back on before any handler
        // below runs.
        const ControlesSuspensos suspensos(*this);
        Open();
    } catch (const EDatabaseConnectionLost &e) {
        // As the network error: the caller decides, with the driver's words.
        MensagemErro = e.Message();
        throw;
    } catch (const Exception &e) {
        MensagemErro = e.Message();
        // Cancellation is recognised only by this driver text; the checks below still run on the
        // same message.
        if (MensagemErro.contains(u"canceling statement due to user request"_s)) {
            CanceladoUser = true;
            ui::Servicos().Alerta(u"Operação cancelada pelo usuário"_s, true);
        }
        // The fatal states are judged on the server's own words; MensagemErro keeps it all.
        const QString servidor = MensagemDoServidor(MensagemErro).toUpper();
        // The upper-cased server words make the test independent of letter case; only these two
        // missing tables end the application.
        if (servidor.contains(u"RELATION \"SISTEMA.TB_SYS_PARAMETRO\" DOES NOT EXIST"_s) ||
            servidor.contains(u"RELATION \"SISTEMA.TB_SYS_LOGIN\" DOES NOT EXIST"_s))
            FimFatal(u"Faltam tabelas necessárias para o funcionamento do sistema, o sistema será finalizado!"_s,
                     FecharSistema);
        else if (SemNomesCitados(servidor).contains(u"SHUTDOWN"_s))
            FimFatal(u"Base em manutenção, o sistema será finalizado!"_s, FecharSistema);
        else if (MensagemErro.contains(u"Unable to complete network request to host"_s))
            throw;
        else
            Close();
        // An error whose message is blank is passed on even after the branch above ran, since
        // MensagemErro could not report it.
        if (TmStr::Trim(MensagemErro).isEmpty())
            throw;
    }
    // An empty result also gives false but leaves MensagemErro empty, which is how callers tell
    // "no rows" from a failure; Tempo stays 0 when an exception escapes.
    const bool resultado = Active() && RecordCount() > 0;
    Tempo = Segundos(inicio);
    return resultado;
}

bool TdbxDataSet::SelectLog(const QString &CodigoSQL, const QString &LogMsg)
{
    // Runs Select with FecharSistema false, so the fatal-error branches never terminate the
    // application.
    return Select(CodigoSQL, false, LogMsg);
}

bool TdbxDataSet::ExecuteSQL(const QString &asSQL)
{
    // The raw text is recorded here, without the TextoConsulta treatment that Select applies.
    isLastSql = asSQL;
    MensagemErro.clear();
    Tempo = 0;
    const std::int64_t inicio = plat::RelogioMs();
    bool resultado = true;
    try {
        if (!Connection())
            throw EDatabaseError(u"O conjunto de dados não tem conexão"_s);
        Connection()->ExecuteDirect(asSQL);
    } catch (const Exception &e) {
        MensagemErro = e.Message();
        resultado = false;
    }
    Tempo = Segundos(inicio);
    return resultado;
}

bool TdbxDataSet::ExecuteSQL(const QStringList &aaSQL)
{
    // A failure returns at once, leaving the Tempo, MensagemErro and isLastSql of the failing
    // statement only. An empty list returns true.
    Tempo = 0;
    const std::int64_t inicio = plat::RelogioMs();
    for (const QString &sql : aaSQL)
        if (!ExecuteSQL(sql))
            return false;
    Tempo = Segundos(inicio);
    return true;
}

QString TdbxDataSet::BuscaCampo(const QString &SQL, const QString &Padrao)
{
    // Always prefixes "select", even for SHOW or INSERT. There is no wait box, log or control
    // suspension, and a caught error only fills MensagemErro.
    Close();
    QString resultado = Padrao;
    QString texto = TmStr::Trim(SQL);
    if (ComecaComPalavra(texto, "SELECT"_L1))
        texto.remove(0, 6);
    CommandText = u"select "_s + texto;
    isLastSql = CommandText;
    MensagemErro.clear();
    Tempo = 0;
    const std::int64_t inicio = plat::RelogioMs();
    try {
        Open();
    } catch (const Exception &e) {
        MensagemErro = e.Message();
        Close();
    }
    if (Active() && RecordCount() > 0)
        resultado = Fields(0).AsString();
    // Closed again whether or not a value was read, so BuscaCampo never leaves the data set open.
    Close();
    Tempo = Segundos(inicio);
    return resultado;
}

QString TdbxDataSet::MsgErroDetalhado() const
{
    if (MensagemErro.isEmpty())
        return {};
    // Tempo is shown with thousands grouping and one to three decimals, in the regional format.
    return u"Erro: "_s + MensagemErro + u". SQL: \""_s + isLastSql + u"\". Tempo(Seg): "_s +
           plat::FormatFloat(u"#,##0.0##"_s, Tempo);
}

void TdbxDataSet::RaiseException(const QString &asPrefixo) const
{
    // Nothing is raised while no error is recorded; a prefix is joined to the details with a
    // carriage return.
    if (MensagemErro.isEmpty())
        return;
    throw Exception((asPrefixo.isEmpty() ? QString() : asPrefixo + u'\r') + MsgErroDetalhado());
}

// --- field accessors ---

QString TdbxDataSet::Campo(const QString &campo)
{
    return FieldByName(campo).AsString();
}

QByteArray TdbxDataSet::CampoAnsi(const QString &campo)
{
    return plat::StringToAnsi(Campo(campo));
}

QString TdbxDataSet::CampoTrim(const QString &campo)
{
    return TmStr::Trim(Campo(campo));
}

QString TdbxDataSet::CampoUpper(const QString &campo)
{
    return Campo(campo).toUpper();
}

QString TdbxDataSet::CampoQuoted(const QString &campo)
{
    // O'Neil becomes 'O''Neil'.
    return u'\'' + Campo(campo).replace(u'\'', u"''"_s) + u'\'';
}

QString TdbxDataSet::CampoBarra(const QString &campo)
{
    return TmFile::DirBarra(CampoTrim(campo));
}

bool TdbxDataSet::CampoS(const QString &campo)
{
    // The text is not trimmed, so " S" is false; only "S" or "s" is true.
    return Campo(campo).toUpper() == u"S"_s;
}

bool TdbxDataSet::CampoVazio(const QString &campo)
{
    return CampoTrim(campo).isEmpty();
}

QString TdbxDataSet::CampoEsq(const QString &campo, int Tamanho, QChar Letra)
{
    const QString texto = CampoTrim(campo);
    const qsizetype tamanho = std::max(Tamanho, 0);
    // "abc" to width 5 with '.' gives "abc.."; "abcdef" to 3 gives "abc"; a negative width gives
    // "".
    return texto.size() >= tamanho ? texto.left(tamanho) : texto + QString(tamanho - texto.size(), Letra);
}

QString TdbxDataSet::CampoDir(const QString &campo, int Tamanho, QChar Letra)
{
    return TmStr::PadRight(CampoTrim(campo), Tamanho, Letra, true);
}

QString TdbxDataSet::CampoCentro(const QString &campo, int Tamanho, QChar Letra)
{
    QString texto = CampoTrim(campo);
    const qsizetype tamanho = std::max(Tamanho, 0);
    // Padding alternates from the right: "ab" to 5 with '*' goes "ab*", "*ab*", "*ab**". Trimming
    // alternates from the left: "abcde" to 2 goes "bcde", "bcd", "cd".
    for (bool depois = true; texto.size() < tamanho; depois = !depois)
        if (depois)
            texto.append(Letra);
        else
            texto.prepend(Letra);
    for (bool frente = true; texto.size() > tamanho; frente = !frente)
        if (frente)
            texto.remove(0, 1);
        else
            texto.chop(1);
    return texto;
}

QString TdbxDataSet::CampoValor(const QString &campo, const QString &Mascara)
{
    return plat::FormatFloat(Mascara, FieldByName(campo).AsFloat());
}

QString TdbxDataSet::CampoValorDir(const QString &campo, int Tamanho, QChar Letra, const QString &Mascara)
{
    return TmStr::PadRight(CampoValor(campo, Mascara), Tamanho, Letra, true);
}

QString TdbxDataSet::CampoCopy(const QString &campo, int aiInicial, int aiTamanho)
{
    const QString texto = Campo(campo);
    // aiInicial counts from 1, and values below 1 mean 1. "abcdef" from 3 for 2 gives "cd", and
    // aiTamanho of 0 or less takes the rest.
    const qsizetype inicio = std::max(aiInicial, 1) - 1;
    if (inicio >= texto.size())
        return {};
    return aiTamanho <= 0 ? texto.mid(inicio) : texto.mid(inicio, aiTamanho);
}

QString TdbxDataSet::FormataPonto(const QString &campo, int Tamanho)
{
    // Amounts printed with their points lined up: the mask's text right-aligned.
    return TmStr::PadRight(plat::FormatCurr(u"#,##0.00"_s, GetCurrency(campo)), Tamanho, u' ', true);
}

QString TdbxDataSet::CampoDef(const QString &campo, const QString &asDefault)
{
    // FindField gives null for an absent column, which selects the default.
    const TField *f = FindField(campo);
    return f ? f->AsString() : asDefault;
}

double TdbxDataSet::GetValor(const QString &campo)
{
    return FieldByName(campo).AsFloat();
}

double TdbxDataSet::GetFloat(const QString &campo)
{
    return FieldByName(campo).AsFloat();
}

double TdbxDataSet::GetValorArredonda(const QString &campo, int aiCasasDecimais)
{
    // Halves to even on the value's decimal digits, never on its binary approximation.
    return TmConv::Arredonda(GetFloat(campo), std::max(aiCasasDecimais, 0));
}

QString TdbxDataSet::GetFloatAnsi(const QString &campo)
{
    return TmConv::FloatToAnsi(GetFloat(campo));
}

double TdbxDataSet::GetFloatDef(const QString &campo, double adDefault)
{
    const TField *f = FindField(campo);
    return f ? f->AsFloat() : adDefault;
}

Currency TdbxDataSet::GetCurrency(const QString &campo)
{
    return FieldByName(campo).AsCurrency();
}

QString TdbxDataSet::GetCurrencyStr(const QString &campo)
{
    return plat::FormatCurr(u"#,##0.00"_s, GetCurrency(campo));
}

Currency TdbxDataSet::GetCurrencyDef(const QString &campo, Currency def)
{
    // The default applies when the field's text does not parse as currency, not when the column is
    // absent.
    return plat::TryStrToCurr(Campo(campo)).value_or(def);
}

int TdbxDataSet::GetInteger(const QString &campo, int Default)
{
    const auto n = plat::TryStrToInt64(Campo(campo));
    // Parsed as 64 bits and cut to the low 32 as two's complement: 4294967297 gives 1 and
    // 2147483648 gives -2147483648. Text that does not parse gives Default.
    return n ? static_cast<int>(static_cast<quint32>(static_cast<quint64>(*n))) : Default;
}

int TdbxDataSet::GetIntegerDef(const QString &campo, int aiDefault)
{
    const TField *f = FindField(campo);
    return f ? f->AsInteger() : aiDefault;
}

bool TdbxDataSet::GetBool(const QString &campo)
{
    return FieldByName(campo).AsBoolean();
}

TDateTime TdbxDataSet::GetDate(const QString &campo)
{
    return FieldByName(campo).AsDateTime();
}

TDateTime TdbxDataSet::GetDateDef(const QString &campo, TDateTime ahDefault)
{
    const TField *f = FindField(campo);
    return f ? f->AsDateTime() : ahDefault;
}

QString TdbxDataSet::GetDataStr(const QString &campo, const QString &Formato)
{
    return plat::FormatDateTime(Formato, GetDate(campo));
}

QString TdbxDataSet::GetDataAnsi(const QString &campo, const QString &Formato, bool Quotes)
{
    const QString texto = GetDataStr(campo, Formato);
    // Apostrophes inside the formatted date are doubled before it is quoted.
    return Quotes ? u'\'' + QString(texto).replace(u'\'', u"''"_s) + u'\'' : texto;
}

bool TdbxDataSet::IsNull(const QString &campo)
{
    return FieldByName(campo).IsNull();
}

bool TdbxDataSet::IsNotNull(const QString &campo)
{
    return !IsNull(campo);
}

void TdbxDataSet::SetBool(const QString &campo, QChar Valor)
{
    // Any value other than capital 'S', lowercase 's' included, is stored as "N".
    FieldByName(campo).SetAsString(Valor == u'S' ? u"S"_s : u"N"_s);
}

void TdbxDataSet::SetDate(const QString &campo, TDateTime Valor)
{
    FieldByName(campo).SetAsDateTime(Valor);
}

void TdbxDataSet::SetFloat(const QString &campo, double Valor)
{
    FieldByName(campo).SetAsFloat(Valor);
}

void TdbxDataSet::SetInteger(const QString &campo, qint64 Valor)
{
    FieldByName(campo).SetAsInteger(Valor);
}

void TdbxDataSet::SetString(const QString &campo, const QString &Valor)
{
    FieldByName(campo).SetAsString(Valor);
}
