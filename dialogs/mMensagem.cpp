/*
 * Implements TmDlg by delegating to TmDialogForm::Executar or TMessageDialog. Each entry point
 * first hides the wait window. It then holds a Tinta for as long as the dialog is open, so the
 * taskbar shows a paused or error state and returns to none even if the dialog throws. Optional
 * logging happens only after the dialog closes. An error whose exception text carries the [#MSG]
 * marker is shown as a plain information instead. The two free functions forward taskbar state and
 * progress to plat.
 */
#include "mMensagem.h"

#include "Exceptions.h"
#include "GravaLogsUnit.h"
#include "MessageDialog.h"
#include "dbxAguardeUnit.h"
#include "mMensagemPlus.h"
#include "mRotinas.h"

#include <QPushButton>
#include <QScreen>

using namespace Qt::Literals::StringLiterals;

namespace {

// Opens a handled message inside an exception text; GetMsgTratada keeps what follows it.
const QString kMarcaInicio = u"[#MSG]"_s;

// The taskbar tint while a message is open, cleared also when the dialog fails.
struct Tinta {
    explicit Tinta(TTaskbarProgressState s) { SetTaskbarProgressState(s); }
    ~Tinta() { SetTaskbarProgressState(tpsNone); }
    // Copying is deleted so that exactly one object resets the state.
    Tinta(const Tinta &) = delete;
    Tinta &operator=(const Tinta &) = delete;
};

void Registra(bool gravaLog, const QString &texto)
{
    if (gravaLog)
        TGravaLogs::GravaLogMsg(texto);
}

} // namespace

void TmDlg::Informa(const QString &Texto, bool GravaLog)
{
    AguardeHide();
    {
        // The scope ends the tint before the log is written.
        Tinta t(tpsPaused);
        TmDialogForm::Executar(u"Informação"_s, Texto, QString(), mtInformation);
    }
    Registra(GravaLog, Texto);
}

void TmDlg::Informa(const QString &Titulo, const QString &Texto, const QString &Detalhes)
{
    AguardeHide();
    Tinta t(tpsPaused);
    TmDialogForm::Executar(Titulo, Texto, Detalhes, mtInformation);
}

void TmDlg::Informa(const TvqdArrayString &aaTexto, bool abGravaLog)
{
    QString texto;
    // Items are joined into one text, with "\r" passed to TmStr::Concatena as the separator.
    for (const QString &item : aaTexto)
        TmStr::Concatena(texto, item, u"\r"_s);
    Informa(texto, abGravaLog);
}

void TmDlg::Alerta(const QString &Texto, bool GravaLog)
{
    Alerta(u"Atenção"_s, Texto, QString());
    Registra(GravaLog, Texto);
}

void TmDlg::Alerta(const QString &Titulo, const QString &Texto, const QString &Detalhes)
{
    AguardeHide();
    Tinta t(tpsPaused);
    TmDialogForm::Executar(Titulo, Texto, Detalhes, mtWarning);
}

void TmDlg::Erro(const QString &Texto, bool GravaLog)
{
    Erro(u"Ocorreu um erro"_s, Texto, QString());
    Registra(GravaLog, Texto);
}

void TmDlg::Erro(const QString &Titulo, const QString &Texto, const QString &Detalhes, int SegundosFechar,
                 const QString &ExceptionMessage, bool AbrirDetalhes)
{
    AguardeHide();
    // When the marker is present and something non-empty follows it, only that text is shown, as a
    // logged information. The error tint below is never applied.
    if (MsgTratada(ExceptionMessage)) {
        const QString tratada = GetMsgTratada(ExceptionMessage);
        if (!tratada.isEmpty()) {
            Informa(tratada, true);
            return;
        }
    }
    const QString titulo = Titulo.isEmpty() ? u"Ocorreu um erro"_s : Titulo;
    // Detalhes "x" with ExceptionMessage "y" gives "x Msg.Original:y".
    const QString detalhes = ExceptionMessage.isEmpty() ? Detalhes : Detalhes + u" Msg.Original:"_s + ExceptionMessage;
    Tinta t(tpsError);
    TmDialogForm::Executar(titulo, Texto, detalhes, mtError, false, SegundosFechar, false, false, AbrirDetalhes);
}

// The third parameter is ignored; the wait window is always hidden.
bool TmDlg::Confirma(const QString &Texto, bool FocoNao, bool, bool CentralizarNoOwner)
{
    AguardeHide();
    Tinta t(tpsPaused);
    return TmDialogForm::Executar(u"Confirmação"_s, Texto, QString(), mtConfirmation, FocoNao, 0, false,
                                  CentralizarNoOwner);
}

bool TmDlg::Confirma(const QString &Titulo, const QString &Texto, const QString &Detalhes, bool FocoNao,
                     bool CentralizarNoOwner)
{
    AguardeHide();
    Tinta t(tpsPaused);
    return TmDialogForm::Executar(Titulo, Texto, Detalhes, mtConfirmation, FocoNao, 0, false, CentralizarNoOwner);
}

int TmDlg::Show(const QStringList &Botoes, const QString &Texto, int BtnPadrao, const QString &Titulo,
                TMsgDlgType TipoDlg, int X, int Y, bool)
{
    AguardeHide();
    // More than six buttons reports an error and returns 0, the same value as no choice.
    if (Botoes.size() > 6) {
        Erro(u"Máximo 6 botões!"_s, true);
        return 0;
    }
    TMessageDialog d(Texto, TipoDlg, TMessageDialog::BotoesNumerados(Botoes));
    d.setWindowTitle(Titulo);
    QPushButton *foco = nullptr;
    QPushButton *segundo = nullptr;
    // Focus goes to the button at position BtnPadrao, else to position 2, else to the first. With
    // three buttons and BtnPadrao 0, the second button gets focus. value(0) gives nullptr when
    // there are no buttons.
    for (QPushButton *b : std::as_const(d.Buttons)) {
        const int posicao = TMessageDialog::PosicaoDoResultado(TMessageDialog::ModalResultOf(b));
        if (posicao == 2)
            segundo = b;
        if (posicao == BtnPadrao)
            foco = b;
    }
    if (!foco)
        foco = segundo ? segundo : d.Buttons.value(0);
    d.SetInitialFocus(foco);
    // X is the top edge and Y the left one, as callers have always passed them.
    if (X > 0 || Y > 0) {
        QPoint p = d.pos();
        if (const QScreen *s = d.screen()) {
            const QRect area = s->availableGeometry();
            // Starting from the centre of the available area keeps an axis that was not given
            // centred. For example, X 100 alone moves only the top edge, to 100.
            p = area.center() - QPoint(d.width() / 2, d.height() / 2);
        }
        if (X > 0)
            p.setY(X);
        if (Y > 0)
            p.setX(Y);
        d.move(p);
    }
    // Turns the dialog's result into the 1-based button position.
    return TMessageDialog::PosicaoDoResultado(d.exec());
}

void TmDlg::InformaAbort(bool Condicao, const QString &Texto, QWidget *Foco, bool GravaLog,
                         const TmDlg::TRotinaCallBack &Rotina)
{
    if (!Condicao)
        return;
    AguardeHide();
    plat::MessageBeep(TBeep::Question);
    Alerta(Texto, GravaLog);
    if (Rotina)
        Rotina();
    TmRot::SetFocus(Foco);
    // Focus is set before the throw, so it stays on Foco while EAbort unwinds the caller.
    throw EAbort();
}

void TmDlg::InformaAbort(bool Condicao, const QString &Titulo, const QString &Texto, const QString &Detalhes,
                         QWidget *Foco)
{
    if (!Condicao)
        return;
    AguardeHide();
    Alerta(Titulo, Texto, Detalhes);
    TmRot::SetFocus(Foco);
    throw EAbort();
}

bool TmDlg::MsgTratada(const QString &asMessage)
{
    return asMessage.contains(kMarcaInicio);
}

QString TmDlg::GetMsgTratada(const QString &asMessage)
{
    // "a [#MSG]Campo vazio[#MSG_FIM] SQL: b" gives "Campo vazio": first the text is cut at "SQL:",
    // then at "[#MSG_FIM]". A text without the marker comes back unchanged.
    const qsizetype inicio = asMessage.indexOf(kMarcaInicio);
    if (inicio < 0)
        return asMessage;
    QString r = asMessage.mid(inicio + kMarcaInicio.size());
    const qsizetype sql = r.indexOf(QLatin1String("SQL:"));
    if (sql >= 0)
        r.truncate(sql);
    const qsizetype fim = r.indexOf(QLatin1String("[#MSG_FIM]"));
    if (fim >= 0)
        r.truncate(fim);
    return r;
}

bool SetTaskbarProgressState(TTaskbarProgressState State)
{
    return plat::SetTaskbarProgressState(State);
}

bool SetTaskbarProgressValue(std::uint64_t Completed, std::uint64_t Total)
{
    return plat::SetTaskbarProgressValue(Completed, Total);
}
