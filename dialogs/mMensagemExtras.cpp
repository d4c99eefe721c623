// The facade's dialogs for particular situations: countdowns, a question that Enter
// cannot answer, a monospaced notice, buttons with events, guards and balloon tips.

#include "mMensagem.h"

#include "Application.h"
#include "BalaoDica.h"
#include "Canvas.h"
#include "Exceptions.h"
#include "Fontes.h"
#include "MessageDialog.h"
#include "System.h"
#include "dbxAguardeUnit.h"
#include "mMensagemPlus.h"
#include "mRotinas.h"
#include "mSpeaker.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {

// The number the decimal digits of a caption make, or 1 when it has none.
qint64 NumeroDaLegenda(const QString &legenda)
{
    // Collects every decimal digit of the caption in order and reads them as one number: "&Ok
    // [12]" gives 12. Digits anywhere in the caption join in, not just those inside the brackets.
    QString digitos;
    for (const QChar c : legenda)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digitos += c;
    // With no digits, or with so many that they overflow qint64, ok stays false and the result is
    // 1. In the countdown that makes the next value 0, so the dialog closes on the next tick.
    bool ok = false;
    const qint64 n = digitos.toLongLong(&ok);
    return ok ? n : 1;
}

// A tone for a reflexive Enter, in place of an answer.
void BipDesatento(QObject *)
{
    // The object argument is not used: every press of the hidden button only sounds this tone and
    // leaves the dialog open.
    TmSpeaker::Bip(2000, 100);
}

// Returns quietly on a confirmed answer. Otherwise it moves focus to Foco and throws EAbort, which
// cuts off the caller's remaining steps. TmRot::SetFocus returns false on a null Foco, so then
// only the throw happens.
void PararOuAbortar(bool confirmado, QWidget *Foco)
{
    if (confirmado)
        return;
    TmRot::SetFocus(Foco);
    throw EAbort();
}

} // namespace

// One OK button whose caption counts down once a second, and at zero the dialog answers itself.
// With iSegundos 3 the captions go "[3]", "[2]", "[1]", "[0]", and the button is clicked on the
// third tick. With 0 the first tick, after one second, already clicks.
void TmDlg::ConfirmaTimer(const QString &Texto, int iSegundos)
{
    AguardeHide();
    TMessageDialog d(Texto, mtConfirmation, {{u"OK"_s, mrOk, u"OK"_s}});
    d.setWindowTitle(u"Confirmação"_s);
    // Parented to the dialog, the timer is destroyed with it.
    auto *timer = new QTimer(&d);
    timer->setObjectName(u"Timer"_s);
    timer->setInterval(1000);
    // The countdown lives only in the caption: each tick reads the number back from it.
    QObject::connect(timer, &QTimer::timeout, &d, Guarded([&d, timer] {
                         QPushButton *b = d.FindButton(mrOk);
                         // Without an OK button there is nothing to count on, so the ticking stops
                         // for good.
                         if (!b) {
                             timer->stop();
                             return;
                         }
                         // "&Ok [3]" reads back 3 and becomes 2; the new caption is then the state
                         // the next tick reads.
                         const qint64 n = NumeroDaLegenda(b->text()) - 1;
                         b->setText(u"&Ok [%1]"_s.arg(n));
                         if (n <= 0) {
                             timer->stop();
                             // The timer is stopped first so that no further tick reaches the
                             // button while the click closes the dialog.
                             b->click();
                         }
                     }));
    // The timer starts only when the button exists; otherwise the dialog waits for the user with
    // no countdown.
    if (QPushButton *b = d.FindButton(mrOk)) {
        b->setText(u"&Ok [%1]"_s.arg(iSegundos));
        timer->start();
    }
    d.exec();
}

void TmDlg::ConfirmaTimer(const QString &asTitulo, const QString &asTexto, int aiSegundos)
{
    AguardeHide();
    // The form shows only OK for mtWarning, and Executar's result is dropped, so the call just
    // waits for the window to close or time out.
    TmDialogForm::Executar(asTitulo, asTexto, QString(), mtWarning, false, aiSegundos);
}

void TmDlg::InformaTimer(const QString &asTexto, int aiSegundos)
{
    AguardeHide();
    TmDialogForm::Executar(u"Informação"_s, asTexto, QString(), mtInformation, false, aiSegundos);
}

bool TmDlg::ConfirmaOkTimer(const QString &asTitulo, const QString &asTexto, int aiSegundos)
{
    AguardeHide();
    // Because aiSegundos is passed through as the countdown, a nonzero value keeps the "&OK" and
    // "Cancelar" captions and starts the count. Executar sets "&Sim"/"&Não" only when it is 0. The
    // result is true when OK is pressed or the time runs out.
    return TmDialogForm::Executar(asTitulo, asTexto, QString(), mtConfirmation, false, aiSegundos);
}

bool TmDlg::ErroTimer(const QString &asTitulo, const QString &asTexto, const QString &asDetalhes, int aiSegundos)
{
    AguardeHide();
    // The result is true only through OK or the end of the countdown; Escape and the close box
    // give false.
    return TmDialogForm::Executar(asTitulo, asTexto, asDetalhes, mtError, false, aiSegundos);
}

bool TmDlg::ConfirmaUsuarioDesatento(const QString &Texto)
{
    AguardeHide();
    TMessageDialog d(Texto, mtConfirmation,
                     {{u"Sim"_s, mrYes, u"Yes"_s}, {u"Não"_s, mrNo, u"No"_s}, {u"OK"_s, mrOk, u"OK"_s}});
    d.setWindowTitle(u"Confirmação"_s);
    QPushButton *sim = nullptr;
    QPushButton *nao = nullptr;
    QPushButton *ok = nullptr;
    // Each button is recognised by its modal result, not by its caption or its position.
    for (QPushButton *b : std::as_const(d.Buttons)) {
        switch (TMessageDialog::ModalResultOf(b)) {
        case mrOk:
            // Out of sight but focusable: Enter and Space land on it, and it only beeps.
            ok = b;
            // The button keeps its place but gets zero width and height, so it stays in the tab
            // chain while showing nothing.
            b->setGeometry(b->x(), b->y(), 0, 0);
            // With mrNone the button no longer ends exec, so Enter on it leaves the question open.
            TMessageDialog::SetModalResult(b, mrNone);
            d.SetClickEvent(b, BipDesatento);
            break;
        case mrYes:
            sim = b;
            b->setText(u"&Sim"_s);
            break;
        case mrNo:
            nao = b;
            b->setText(u"&Não"_s);
            break;
        default:
            break;
        }
    }
    // Centres the two visible buttons with a 7-pixel gap. For a 300-wide dialog with two 75-wide
    // buttons, (300−75−75−7)/2 = 71, so Sim goes at 71 and Não at 153.
    const int esquerda = (d.width() - sim->width() - nao->width() - 7) / 2;
    sim->move(esquerda, sim->y());
    nao->move(esquerda + sim->width() + 7, nao->y());
    // Focus starts on the hidden OK, so a reflexive Enter or Space only beeps.
    d.SetInitialFocus(ok);
    // Only an explicit click or shortcut on Sim gives true; Não, Escape and the close box give
    // false.
    return d.exec() == mrYes;
}

void TmDlg::ShowMono(const QString &Texto, const QString &Titulo, TMsgDlgType TipoDlg, const QPixmap &Bitmap,
                     TColor Cor)
{
    AguardeHide();
    // No-break spaces: lines never break at a space, and the columns stay in place.
    const QString texto = QString(Texto).replace(QLatin1Char(' '), QChar(0x00A0));
    TMessageDialog d(texto, TipoDlg, {{u"OK"_s, mrOk, u"OK"_s}});
    d.setWindowTitle(Titulo);
    // The stock icon stays when the dialog has no image label or the caller's pixmap is null.
    if (d.Image && !Bitmap.isNull()) {
        // The caller's picture in the icon's place; a larger one is scaled down to fit.
        const QSize caixa = d.Image->size();
        d.Image->setPixmap(Bitmap.width() > caixa.width() || Bitmap.height() > caixa.height()
                               ? Bitmap.scaled(caixa, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                               : Bitmap);
        d.Image->setAutoFillBackground(false);
    }
    // The font changes before AjustaMensagem so the message is re-measured in the monospaced face.
    d.Message->setFont(fontes::LucidaConsole(d.Message->font()));
    d.AjustaMensagem();
    // The window is fitted to the measured message plus a 20-pixel right margin.
    d.setFixedWidth(d.Message->width() + d.Message->x() + 20);
    for (QPushButton *b : std::as_const(d.Buttons))
        b->move(d.width() / 2 - b->width() / 2, b->y());
    QPalette cor = d.palette();
    cor.setColor(QPalette::Window, plat::ToQColor(Cor));
    d.setPalette(cor);
    d.setAutoFillBackground(true);
    // Vertically centred on the screen's available area when the dialog has a screen, otherwise
    // left at its current height. Horizontally centred on plat::ScreenWidth.
    int topo = d.y();
    if (const QScreen *s = d.screen())
        topo = s->availableGeometry().center().y() - d.height() / 2;
    d.move(plat::ScreenWidth() / 2 - d.width() / 2, topo);
    d.exec();
}

// The trailing bool is not used.
int TmDlg::MensagemEventos(const QStringList &Botoes, const QList<TBotaoEvent> &Events, const QList<bool> &FechaClique,
                           const QString &Titulo, const QString &Texto, bool)
{
    AguardeHide();
    // More than six captions are refused with an error and the result 0, so 0 never means a
    // button.
    if (Botoes.size() > 6) {
        Erro(u"Máximo 6 botões!"_s, true);
        return 0;
    }
    TMessageDialog d(Texto, mtInformation, TMessageDialog::BotoesNumerados(Botoes));
    d.setWindowTitle(Titulo);
    const TCanvas canvas(&d);
    for (QPushButton *b : std::as_const(d.Buttons)) {
        // Maps the button's modal result back to its 0-based caption index, so Botoes, Events and
        // FechaClique line up by index.
        const qsizetype i = TMessageDialog::PosicaoDoResultado(TMessageDialog::ModalResultOf(b)) - 1;
        // The caller's own caption, whole, in place of its ANSI form.
        b->setText(Botoes[i]);
        // Wide enough for the caption, and never narrower than the style needs to show it.
        d.AlargaBotao(b, std::max(canvas.TextWidth(b->text()) + 6, b->sizeHint().width()));
        // Missing or empty events leave the button as a plain closing button.
        const TBotaoEvent evento = i < Events.size() ? Events[i] : TBotaoEvent();
        if (evento) {
            d.SetClickEvent(b, evento);
            // A FechaClique of false keeps the dialog open after the event runs. With Botoes
            // {"A","B"}, Events {f} and FechaClique {false}, A runs f and stays, while B closes
            // and returns 2.
            if (i < FechaClique.size() && !FechaClique[i])
                TMessageDialog::SetModalResult(b, mrNone);
        }
    }
    return TMessageDialog::PosicaoDoResultado(d.exec());
}

void TmDlg::ConfirmaExit(const QString &Texto, bool FocoBotaoNao, QWidget *Foco)
{
    AguardeHide();
    plat::MessageBeep(TBeep::Question);
    // The beep sounds before the question opens.
    PararOuAbortar(Confirma(Texto, FocoBotaoNao, true, false), Foco);
}

void TmDlg::ConfirmaExit(const QString &Titulo, const QString &Texto, const QString &Detalhes, bool FocoBotaoNao,
                         QWidget *Foco)
{
    AguardeHide();
    plat::MessageBeep(TBeep::Question);
    PararOuAbortar(Confirma(Titulo, Texto, Detalhes, FocoBotaoNao, false), Foco);
}

void TmDlg::ConfirmaExitMono(const QString &Titulo, const QString &Texto, const QString &Detalhes, bool FocoBotaoNao,
                             QWidget *Foco)
{
    AguardeHide();
    plat::MessageBeep(TBeep::Question);
    // Executar's AplicaTipo sounds the question tone again when the form is built. The body is
    // monospaced, the window is centred on its screen rather than on the main form, and the
    // details start closed.
    PararOuAbortar(TmDialogForm::Executar(Titulo, Texto, Detalhes, mtConfirmation, FocoBotaoNao, 0, true, false, false),
                   Foco);
}

void TmDlg::setBalloon(QWidget *chwnd, const QString &cText, const QString &cTitle, TDlgType cDlgType)
{
    TBalaoDica::Instalar(chwnd, cText, cTitle, cDlgType);
}
