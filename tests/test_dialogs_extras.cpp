// The facade's dialogs for particular situations (countdowns, the question that Enter
// cannot answer, the monospaced notice, buttons with events, the guards and the balloon
// tips), driven through their real widgets.

#include "Application.h"
#include "BalaoDica.h"
#include "Canvas.h"
#include "Desktop.h"
#include "Exceptions.h"
#include "MessageDialog.h"
#include "System.h"
#include "mMensagem.h"
#include "mMensagemPlus.h"
#include "support/ModalAnswer.h"
#include "support/TestEnvironment.h"
#include "support/TestMain.h"

#include <QFontInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace testsupport;

namespace {

// Closes a dialog that should have closed by itself, and says so.
void FechaSeNaoFechar(QWidget *w, bool &fechadoPeloTeste, int ms = 4000)
{
    // The callback is bound to w as its context, so it cannot run once w is destroyed; it sets the
    // flag so that callers can assert the dialog closed by itself before the default 4000 ms, well
    // past the one- and two-second countdowns used here.
    QTimer::singleShot(ms, w, [w, &fechadoPeloTeste] {
        fechadoPeloTeste = true;
        CloseModal(w);
    });
}

// After an answer that closes: a window still open fails the test and is closed, so a
// broken answer is reported instead of holding the suite.
void ConfereFechou(QWidget *w)
{
    // An accelerator clicks after a short animation.
    if (QTest::qWaitFor([w] { return !w->isVisible(); }, 1000))
        return;
    // The failure is recorded first and the window is closed afterwards, so the blocked facade
    // call returns and the remaining checks and data rows still run.
    QTest::qFail("the answer left the window open", __FILE__, __LINE__);
    CloseModal(w);
}

// Returns null when no control matches the caption or when the control found is not a QPushButton,
// because qobject_cast yields null in both cases.
QPushButton *Botao(QWidget *w, const QString &caption)
{
    return qobject_cast<QPushButton *>(FindButton(w, caption));
}

} // namespace

// Each slot registers a handler with WhenModal and then makes one blocking facade call. The
// handler reads the window it is given and answers it. It stores what it saw in locals captured by
// reference, which are compared once the call returns.
class TestDialogosExtras : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before any other slot.
    void initTestCase() { testsupport::VerifyRegisteredRun(); }

    // The countdown of the plain dialog lives in its button's caption.
    void contagemNaLegenda_data()
    {
        QTest::addColumn<int>("segundos");
        QTest::addColumn<QString>("acao");
        QTest::addColumn<QStringList>("legendas");
        // The expected list holds the caption at show time followed by one entry per timer tick
        // recorded before the dialog closed; one second gives [1] and then [0].
        QTest::newRow("one second") << 1 << u""_s << QStringList{u"&Ok [1]"_s, u"&Ok [0]"_s};
        // Zero still ticks once: the caption starts at [0] and the tick shows [-1] before the
        // dialog closes.
        QTest::newRow("zero reads -1, then closes") << 0 << u""_s << QStringList{u"&Ok [0]"_s, u"&Ok [-1]"_s};
        // Keys pressed before the first tick leave only the opening caption in the list.
        QTest::newRow("Esc before the first tick") << 2 << u"esc"_s << QStringList{u"&Ok [2]"_s};
        QTest::newRow("Enter before the first tick") << 2 << u"enter"_s << QStringList{u"&Ok [2]"_s};
    }
    void contagemNaLegenda()
    {
        QFETCH(int, segundos);
        QFETCH(QString, acao);
        QFETCH(QStringList, legendas);
        QStringList vistas;
        QString titulo, texto;
        qsizetype botoes = 0;
        bool fechadoPeloTeste = false;
        WhenModal([&](QWidget *w) {
            auto *d = qobject_cast<TMessageDialog *>(w);
            QVERIFY(d);
            titulo = d->windowTitle();
            texto = d->Message->text();
            botoes = d->Buttons.size();
            QPushButton *ok = d->FindButton(mrOk);
            QVERIFY(ok);
            vistas << ok->text();
            // The countdown timer is found by its object name; the expected lists show that the
            // caption read in this slot already carries the tick's new number.
            auto *timer = d->findChild<QTimer *>(u"Timer"_s);
            QVERIFY(timer);
            connect(timer, &QTimer::timeout, d, [&vistas, ok] { vistas << ok->text(); });
            // An empty action lets the countdown close the dialog, with FechaSeNaoFechar as the
            // backstop.
            if (acao.isEmpty())
                return FechaSeNaoFechar(w, fechadoPeloTeste);
            if (acao == u"esc"_s)
                PressEsc(w);
            else
                PressKey(w, Qt::Key_Return);
            ConfereFechou(w);
        });
        // The one-text ConfirmaTimer opens a TMessageDialog, unlike the titled overload in
        // contagemNaJanela, which opens a TmDialogForm.
        mDlg::ConfirmaTimer(u"Gravar as alterações?"_s, segundos);
        // Fails if the backstop close had to fire, that is, if the countdown never closed the
        // dialog.
        QVERIFY(!fechadoPeloTeste);
        QCOMPARE(vistas, legendas);
        QCOMPARE(titulo, u"Confirmação"_s);
        QCOMPARE(texto, u"Gravar as alterações?"_s);
        // The plain countdown dialog carries a single OK button.
        QCOMPARE(botoes, 1);
    }

    // The countdowns on the dialog window: kind, captions, pin and result.
    void contagemNaJanela_data()
    {
        QTest::addColumn<QString>("metodo");
        QTest::addColumn<int>("segundos");
        QTest::addColumn<QString>("acao"); // "" waits for the countdown
        QTest::addColumn<QString>("legenda");
        QTest::addColumn<QString>("manchete");
        QTest::addColumn<QString>("ok");
        // An empty expected caption means CancelarBtn was hidden; the handler stores an empty
        // string in that case.
        QTest::addColumn<QString>("cancelar"); // empty: hidden
        QTest::addColumn<bool>("contando");
        QTest::addColumn<int>("resultado"); // -1: none
        // InformaTimer returns nothing here, so its result column is -1 and is skipped. Its
        // caption "&OK[1]" has no space, unlike the plain dialog's "&Ok [1]".
        QTest::newRow("InformaTimer") << u"InformaTimer"_s << 1 << u""_s << u"Informação"_s << u"Informação"_s
                                      << u"&OK[1]"_s << u""_s << true << -1;
        QTest::newRow("titled ConfirmaTimer is a warning")
            << u"ConfirmaTimer"_s << 1 << u""_s << u"Atenção"_s << u"Título"_s << u"&OK[1]"_s << u""_s << true << -1;
        QTest::newRow("ConfirmaOkTimer runs out: True") << u"ConfirmaOkTimer"_s << 1 << u""_s << u"Confirmação"_s
                                                        << u"Título"_s << u"&OK[1]"_s << u"Cancela&r"_s << true << 1;
        // Zero seconds drops the countdown and relabels the pair as Sim/Não; Esc then answers
        // false.
        QTest::newRow("ConfirmaOkTimer 0: Sim and Não") << u"ConfirmaOkTimer"_s << 0 << u"esc"_s << u"Confirmação"_s
                                                        << u"Título"_s << u"&Sim"_s << u"&Não"_s << false << 0;
        // A negative count shows plain OK/Cancelar with no pin; clicking OkBtn returns true.
        QTest::newRow("ConfirmaOkTimer negative: no countdown")
            << u"ConfirmaOkTimer"_s << -3 << u"OkBtn"_s << u"Confirmação"_s << u"Título"_s << u"&OK"_s << u"Cancela&r"_s
            << false << 1;
        // Pausing keeps the window open past the one-second end, and then Cancelar returns false.
        QTest::newRow("ConfirmaOkTimer pinned, then Cancelar")
            << u"ConfirmaOkTimer"_s << 1 << u"pin"_s << u"Confirmação"_s << u"Título"_s << u"&OK[1]"_s << u"Cancela&r"_s
            << true << 0;
        QTest::newRow("ErroTimer runs out: True")
            << u"ErroTimer"_s << 1 << u""_s << u"Erro"_s << u"Título"_s << u"&OK[1]"_s << u""_s << true << 1;
        QTest::newRow("ErroTimer Esc: False")
            << u"ErroTimer"_s << 2 << u"esc"_s << u"Erro"_s << u"Título"_s << u"&OK[2]"_s << u""_s << true << 0;
    }
    void contagemNaJanela()
    {
        QFETCH(QString, metodo);
        QFETCH(int, segundos);
        QFETCH(QString, acao);
        QFETCH(QString, legenda);
        QFETCH(QString, manchete);
        QFETCH(QString, ok);
        QFETCH(QString, cancelar);
        QFETCH(bool, contando);
        QFETCH(int, resultado);
        QString vistaLegenda, vistaManchete, vistaCorpo, vistaOk, vistaCancelar;
        // pinoParou starts true so that rows which never pause pass its check.
        bool pino = false, detalhes = false, fechadoPeloTeste = false, pinoParou = true;
        TTaskbarProgressState barra = tpsNone;
        WhenModal([&](QWidget *w) {
            auto *f = qobject_cast<TmDialogForm *>(w);
            QVERIFY(f);
            vistaLegenda = f->windowTitle();
            vistaManchete = f->MensLabel->text();
            vistaCorpo = f->BodyLabel->text();
            vistaOk = f->OkBtn->text();
            vistaCancelar = f->CancelarBtn->isVisible() ? f->CancelarBtn->text() : QString();
            // Counts as a pin only when the pause button is visible and the countdown timer is
            // running at show time.
            pino = f->btPause->isVisible() && f->tmrOK->isActive();
            detalhes = f->DetalhesBtn->isVisible();
            // Read while the window is open; the final comparison expects no taskbar state from
            // any of these countdowns.
            barra = plat::TaskbarProgressState();
            if (acao == u"esc"_s) {
                PressEsc(w);
                ConfereFechou(w);
            } else if (acao == u"pin"_s) {
                f->btPause->click();
                // Past the end of the countdown it waits for the user.
                QTimer::singleShot(1300, f, [f, &pinoParou] {
                    pinoParou = f->isVisible();
                    ClickButton(f, u"CancelarBtn"_s);
                });
            } else if (!acao.isEmpty()) {
                ClickButton(w, acao);
                ConfereFechou(w);
            } else {
                FechaSeNaoFechar(w, fechadoPeloTeste);
            }
        });
        // Stays empty for InformaTimer and ConfirmaTimer, whose rows skip the result check.
        std::optional<bool> r;
        if (metodo == u"InformaTimer"_s)
            mDlg::InformaTimer(u"Corpo"_s, segundos);
        else if (metodo == u"ConfirmaTimer"_s)
            mDlg::ConfirmaTimer(u"Título"_s, u"Corpo"_s, segundos);
        else if (metodo == u"ConfirmaOkTimer"_s)
            r = mDlg::ConfirmaOkTimer(u"Título"_s, u"Corpo"_s, segundos);
        else
            r = TmDlg::ErroTimer(u"Título"_s, u"Corpo"_s, u"Arquivo: C:\\dados\\x.ini"_s, segundos);
        QVERIFY(!fechadoPeloTeste);
        QVERIFY(pinoParou);
        QCOMPARE(vistaLegenda, legenda);
        QCOMPARE(vistaManchete, manchete);
        QCOMPARE(vistaCorpo, u"Corpo"_s);
        QCOMPARE(vistaOk, ok);
        QCOMPARE(vistaCancelar, cancelar);
        QCOMPARE(pino, contando);
        QCOMPARE(detalhes, metodo == u"ErroTimer"_s);
        QCOMPARE(barra, tpsNone); // only the guards tint the taskbar
        // Rows with -1 have no result to compare.
        if (resultado >= 0)
            QCOMPARE(r, std::optional<bool>(resultado == 1));
    }

    // Enter and Space land on an invisible button that only beeps; only "&Sim" or "&Não"
    // (or their letters) answer.
    void usuarioDesatento_data()
    {
        QTest::addColumn<QString>("resposta");
        QTest::addColumn<bool>("resultado");
        QTest::newRow("Sim") << u"Sim"_s << true;
        QTest::newRow("Não") << u"Não"_s << false;
        QTest::newRow("Esc") << u"esc"_s << false;
        QTest::newRow("close box") << u"close"_s << false;
        // Alt with the accelerator letter answers, just as clicking the button does.
        QTest::newRow("Alt+S") << u"alt+s"_s << true;
        QTest::newRow("Alt+N") << u"alt+n"_s << false;
        // A bare letter without Alt answers too.
        QTest::newRow("plain s") << u"s"_s << true;
        QTest::newRow("plain n") << u"n"_s << false;
    }
    void usuarioDesatento()
    {
        QFETCH(QString, resposta);
        QFETCH(bool, resultado);
        QString titulo, foco;
        QSize tamanhoFoco;
        QRect sim, nao;
        int largura = 0, bipes = -1;
        bool abertoAposTeclas = false;
        plat::TBip bip;
        WhenModal([&](QWidget *w) {
            // Lets pending layout and focus events settle before geometry and focus are read.
            QApplication::processEvents();
            titulo = w->windowTitle();
            QPushButton *bSim = Botao(w, u"Sim"_s);
            QPushButton *bNao = Botao(w, u"Não"_s);
            QVERIFY(bSim && bNao);
            QCOMPARE(bSim->text(), u"&Sim"_s);
            QCOMPARE(bNao->text(), u"&Não"_s);
            sim = bSim->geometry();
            nao = bNao->geometry();
            largura = w->width();
            if (QWidget *f = QApplication::focusWidget()) {
                foco = f->objectName();
                tamanhoFoco = f->size();
            }
            // Beeps are counted around the three keys, so any other beep does not count.
            const int antes = plat::BeepCount();
            PressKey(w, Qt::Key_Return);
            PressKey(w, Qt::Key_Space);
            // The keypad Enter key is sent with KeypadModifier, as it arrives from a real keypad.
            PressKey(w, Qt::Key_Enter, Qt::KeypadModifier);
            bipes = plat::BeepCount() - antes;
            bip = plat::LastBip();
            // The window must still be open after all three keys, since none of them answers.
            abertoAposTeclas = w->isVisible();
            if (resposta == u"esc"_s)
                PressEsc(w);
            else if (resposta == u"close"_s)
                w->close();
            else if (resposta.startsWith(u"alt+"_s))
                PressKey(w, resposta.endsWith(u's') ? Qt::Key_S : Qt::Key_N, Qt::AltModifier);
            else if (resposta.size() == 1)
                PressKey(w, resposta == u"s"_s ? Qt::Key_S : Qt::Key_N);
            else
                ClickButton(w, resposta);
            ConfereFechou(w);
        });
        QCOMPARE(mDlg::ConfirmaUsuarioDesatento(u"Excluir o cadastro?"_s), resultado);
        QCOMPARE(titulo, u"Confirmação"_s);
        // Focus rests on a zero-sized widget named "OK"; that is where Enter and Space land, and
        // the only effect is a beep.
        QCOMPARE(foco, u"OK"_s);
        QCOMPARE(tamanhoFoco, QSize(0, 0));
        QVERIFY(abertoAposTeclas);
        // One beep per key, each with frequency 2000 and duration 100 as reported by
        // plat::LastBip.
        QCOMPARE(bipes, 3);
        QCOMPARE(bip.Frequencia, 2000);
        QCOMPARE(bip.Duracao, 100);
        // The pair is centred, 7 pixels apart.
        QCOMPARE(nao.left(), sim.right() + 1 + 7);
        // The left margin must equal the right margin, width-1-nao.right(), within one pixel; for
        // example, width 300 with Sim at 70 needs Não to end at 229.
        QVERIFY2(qAbs(sim.left() - (largura - 1 - nao.right())) <= 1,
                 qPrintable(u"%1 .. %2 of %3"_s.arg(sim.left()).arg(nao.right()).arg(largura)));
    }

    // The monospaced notice: columns kept, nothing clipped, the caller's picture and colour.
    void showMono_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<bool>("comFigura");
        QTest::addColumn<QString>("imagem"); // "figura", "icone" or "" (no image)
        // With a picture and a kind that has an icon, the picture replaces the icon.
        QTest::newRow("picture in place of the icon") << int(mtInformation) << true << u"figura"_s;
        QTest::newRow("no picture keeps the kind's icon") << int(mtWarning) << false << u"icone"_s;
        // mtCustom has no image widget, so vistaImagem stays empty.
        QTest::newRow("custom has no place for a picture") << int(mtCustom) << true << u""_s;
    }
    void showMono()
    {
        QFETCH(int, tipo);
        QFETCH(bool, comFigura);
        QFETCH(QString, imagem);
        // Runs of spaces align the three columns, and they must survive display.
        const QString texto = u"Código   Qtde   Valor\nABC-1       10    1,50\nXYZ-22     200   31,00"_s;
        // A solid red 32x32 pixmap, recognised afterwards by comparing images.
        QPixmap figura(32, 32);
        figura.fill(Qt::red);
        const TColor cor = plat::RGBColor(255, 255, 204);
        QString titulo, mensagem, vistaImagem;
        bool fixa = false, cabe = false, centrado = false, corPintada = false;
        int largura = 0, esperada = 0, esquerda = 0;
        WhenModal([&](QWidget *w) {
            auto *d = qobject_cast<TMessageDialog *>(w);
            QVERIFY(d);
            QApplication::processEvents();
            titulo = d->windowTitle();
            mensagem = d->Message->text();
            // QFontInfo reports the font actually resolved, not the one requested.
            fixa = QFontInfo(d->Message->font()).fixedPitch();
            // Every line whole on one line of the label, and the label inside the window.
            const QFontMetrics fm(d->Message->font());
            // Flags 0 include no word wrap, so the bounding rectangle is the unwrapped size of the
            // lines split only at newlines.
            const QRect precisa = fm.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), 0, mensagem);
            // The text fits when the label is at least that size, its right edge is inside the
            // window and the buttons start below it.
            cabe = d->Message->width() >= precisa.width() && d->Message->height() >= precisa.height() &&
                   d->Message->geometry().right() < d->width() &&
                   d->Buttons.constFirst()->y() > d->Message->geometry().bottom();
            largura = d->width();
            // The expected dialog width is the label's right end plus 20 pixels.
            esperada = d->Message->width() + d->Message->x() + 20;
            QPushButton *ok = d->Buttons.constFirst();
            // Integer halves: for example, width 301 and button width 75 put OK at 150 - 37 = 113.
            centrado = ok->x() == d->width() / 2 - ok->width() / 2;
            // Pixel (2,2) of the grabbed dialog is compared with the caller's colour.
            corPintada = d->grab().toImage().pixelColor(2, 2) == plat::ToQColor(cor);
            esquerda = d->x();
            // "vazia" appears in no row, so an image widget holding an empty pixmap fails the
            // comparison.
            if (d->Image)
                vistaImagem = d->Image->pixmap().toImage() == figura.toImage() ? u"figura"_s
                              : d->Image->pixmap().isNull()                    ? u"vazia"_s
                                                                               : u"icone"_s;
            ClickButton(w, u"OK"_s);
        });
        mDlg::ShowMono(texto, u"Estoque"_s, TMsgDlgType(tipo), comFigura ? figura : QPixmap(), cor);
        QCOMPARE(titulo, u"Estoque"_s);
        // The expected text is the input with each space replaced by U+00A0, a no-break space,
        // which offers no line-break opportunity.
        QCOMPARE(mensagem, QString(texto).replace(u' ', QChar(0x00A0)));
        QVERIFY(fixa);
        QVERIFY(cabe);
        QCOMPARE(largura, esperada);
        QVERIFY(centrado);
        QVERIFY(corPintada);
        // The window is centred horizontally on the screen with the same integer halving.
        QCOMPARE(esquerda, plat::ScreenWidth() / 2 - largura / 2);
        QCOMPARE(vistaImagem, imagem);
    }

    // An event whose button does not close: the event runs and the dialog stays.
    void eventoMantemAberto()
    {
        QList<QObject *> remetentes;
        QObject *imprimir = nullptr;
        bool aberto = false;
        WhenModal([&](QWidget *w) {
            // Kept so that the senders passed to the event can be compared with the button itself.
            imprimir = Botao(w, u"Imprimir"_s);
            // Two clicks: the event must run each time, and the window must stay open because
            // Imprimir's FechaClique entry is false.
            ClickButton(w, u"Imprimir"_s);
            ClickButton(w, u"Imprimir"_s);
            aberto = w->isVisible();
            ClickButton(w, u"Fechar"_s);
            ConfereFechou(w);
        });
        // The arrays are positional: Imprimir has an event and does not close, while Fechar has an
        // empty event and closes. The result is the one-based position of the button that closed.
        const int r = mDlg::MensagemEventos({u"Imprimir"_s, u"Fechar"_s},
                                            {[&remetentes](QObject *s) { remetentes << s; }, TmDlg::TBotaoEvent()},
                                            {false, true}, u"Relatório"_s, u"O relatório está pronto."_s);
        QCOMPARE(r, 2);
        QVERIFY(aberto);
        // The event receives the clicked button as its sender argument.
        QCOMPARE(remetentes, (QList<QObject *>{imprimir, imprimir}));
    }

    // An event that fails is reported (EAbort silently) and the dialog stays, even when
    // its button closes.
    void eventoQueFalha_data()
    {
        QTest::addColumn<bool>("abort");
        QTest::newRow("error") << false;
        QTest::newRow("EAbort") << true;
    }
    void eventoQueFalha()
    {
        QFETCH(bool, abort);
        // Error boxes shown so far, so that only the box raised by this call is counted.
        const int caixas = TApplication::ErrorBoxesShown();
        ModalSeen caixa;
        bool aberto = false;
        WhenModal([&](QWidget *w) {
            // Only the ordinary error raises a box; it is answered with OK and recorded in caixa.
            // For EAbort no answer is armed, and caixa.shown stays false.
            if (!abort)
                AnswerNextModal(caixa, u"OK"_s);
            // Enviar closes according to FechaClique, yet the throwing event keeps the window
            // open.
            ClickButton(w, u"Enviar"_s);
            aberto = w->isVisible();
            PressEsc(w);
            ConfereFechou(w);
        });
        // One event for two captions, so Cancelar has none.
        const int r = mDlg::MensagemEventos({u"Enviar"_s, u"Cancelar"_s}, {[abort](QObject *) {
                                                if (abort)
                                                    throw EAbort();
                                                throw Exception(u"Servidor não respondeu"_s);
                                            }},
                                            {true, true}, u"Envio"_s, u"Enviar o arquivo?"_s);
        // Esc closes without a button and yields 0.
        QCOMPARE(r, 0);
        QVERIFY(aberto);
        QCOMPARE(TApplication::ErrorBoxesShown(), caixas + (abort ? 0 : 1));
        QCOMPARE(caixa.shown, !abort);
        if (!abort)
            QVERIFY2(caixa.texts.contains(u"Servidor não respondeu"_s), qPrintable(caixa.texts.join(u'|')));
    }

    // Events and FechaClique shorter than the captions: a missing entry is no event and
    // a button that closes. Entries follow the captions' positions, gaps included.
    void vetoresCurtos_data()
    {
        QTest::addColumn<QStringList>("botoes");
        QTest::addColumn<int>("eventos");          // entries of Events
        QTest::addColumn<QList<int>>("comEvento"); // positions (0-based) whose entry is set
        QTest::addColumn<QList<bool>>("fecha");
        QTest::addColumn<QString>("clique");
        QTest::addColumn<int>("resultado"); // 0: stays open until Esc
        QTest::addColumn<QList<int>>("rodaram");
        const QStringList abc{u"A"_s, u"B"_s, u"C"_s};
        // An empty FechaClique counts as closing, so A's event runs and the call returns 1.
        QTest::newRow("no FechaClique: the event runs and closes")
            << abc << 1 << QList<int>{0} << QList<bool>{} << u"A"_s << 1 << QList<int>{0};
        // C lies past the single Events entry and closes even though its FechaClique entry is
        // false.
        QTest::newRow("no event entry: closes, FechaClique aside")
            << abc << 1 << QList<int>{0} << QList<bool>{false, false, false} << u"C"_s << 3 << QList<int>{};
        QTest::newRow("no arrays at all") << abc << 0 << QList<int>{} << QList<bool>{} << u"B"_s << 2 << QList<int>{};
        // The empty caption still takes position 1, so C keeps index 2 for its event and its false
        // FechaClique entry. C therefore runs its event, stays open, and Esc yields 0.
        QTest::newRow("an empty caption keeps the entries in step")
            << QStringList{u"A"_s, u""_s, u"C"_s} << 3 << QList<int>{2} << QList<bool>{true, true, false} << u"C"_s << 0
            << QList<int>{2};
    }
    void vetoresCurtos()
    {
        QFETCH(QStringList, botoes);
        QFETCH(int, eventos);
        QFETCH(QList<int>, comEvento);
        QFETCH(QList<bool>, fecha);
        QFETCH(QString, clique);
        QFETCH(int, resultado);
        QFETCH(QList<int>, rodaram);
        QList<int> vistos;
        QList<TmDlg::TBotaoEvent> events;
        // The list is eventos entries long; positions named in comEvento record their index when
        // run, and the others are empty events.
        for (int i = 0; i < eventos; ++i)
            events << (comEvento.contains(i) ? TmDlg::TBotaoEvent([&vistos, i](QObject *) { vistos << i; })
                                             : TmDlg::TBotaoEvent());
        bool aberto = false;
        WhenModal([&](QWidget *w) {
            ClickButton(w, clique);
            aberto = w->isVisible();
            // A window left open is closed with Esc, so the call returns 0.
            if (aberto)
                PressEsc(w);
            ConfereFechou(w);
        });
        QCOMPARE(mDlg::MensagemEventos(botoes, events, fecha, u"T"_s, u"Escolha"_s), resultado);
        QCOMPARE(aberto, resultado == 0);
        QCOMPARE(vistos, rodaram);
    }

    // Seven captions exceed the limit of six. An error window replaces the dialog, the call
    // returns 0 and no event runs.
    void eventosComSeteLegendas()
    {
        QString legenda, corpo;
        int janelas = 0;
        WhenModal([&](QWidget *w) {
            ++janelas;
            legenda = w->windowTitle();
            // If the window is not a TmDialogForm, corpo stays empty and the body comparison
            // fails.
            if (auto *f = qobject_cast<TmDialogForm *>(w))
                corpo = f->BodyLabel->text();
            PressEsc(w);
            ConfereFechou(w);
        });
        bool rodou = false;
        const TmDlg::TBotaoEvent ev = [&rodou](QObject *) { rodou = true; };
        QCOMPARE(mDlg::MensagemEventos({u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s}, {ev, ev}, {}, u"T"_s,
                                       u"x"_s),
                 0);
        QCOMPARE(janelas, 1);
        QCOMPARE(legenda, u"Erro"_s);
        QCOMPARE(corpo, u"Máximo 6 botões!"_s);
        QVERIFY(!rodou);
    }

    // The caller's captions come back whole; a button widened for one pushes the next
    // ones along and the dialog grows, so no caption is covered or cut off.
    void botoesAlargados_data()
    {
        QTest::addColumn<QStringList>("botoes");
        // Captions with letters outside the ANSI code page must come back unchanged.
        QTest::newRow("letters outside the ANSI code page") << QStringList{u"Ok"_s, u"ŴŴŴŴŴŴŴŴŴŴŴŴŴŴŴŴ"_s, u"Fim"_s};
        // A 300-character caption must come back whole, not cut at 255.
        QTest::newRow("longer than 255") << QStringList{u"A"_s, QString(300, u'x'), u"B"_s};
    }
    void botoesAlargados()
    {
        QFETCH(QStringList, botoes);
        QStringList legendas;
        QList<QRect> posicoes;
        QList<int> precisam;
        int largura = 0;
        WhenModal([&](QWidget *w) {
            auto *d = qobject_cast<TMessageDialog *>(w);
            QVERIFY(d);
            // Measures captions with the dialog's own canvas, the same measure the width check
            // uses.
            const TCanvas canvas(d);
            for (QPushButton *b : std::as_const(d->Buttons)) {
                legendas << b->text();
                posicoes << b->geometry();
                // The width a button needs is the larger of the caption's text width plus 6 and
                // the button's size hint.
                precisam << std::max(canvas.TextWidth(b->text()) + 6, b->sizeHint().width());
            }
            largura = d->width();
            // The last caption is the third button, so the call returns 3.
            ClickButton(w, botoes.constLast());
            ConfereFechou(w);
        });
        QCOMPARE(mDlg::MensagemEventos(botoes, {}, {}, u"T"_s, u"Escolha"_s), 3);
        QCOMPARE(legendas, botoes);
        // Each button must be wide enough, lie inside the dialog and start after the previous one
        // ends.
        for (qsizetype i = 0; i < posicoes.size(); ++i) {
            QVERIFY2(posicoes[i].width() >= precisam[i], qPrintable(u"button %1"_s.arg(i + 1)));
            QVERIFY(posicoes[i].left() >= 0 && posicoes[i].right() < largura);
            if (i > 0)
                QVERIFY2(posicoes[i].left() > posicoes[i - 1].right(),
                         qPrintable(u"button %1 covers button %2"_s.arg(i).arg(i + 1)));
        }
    }

    // The guards: a confirmation returns; anything else focuses Foco and aborts silently.
    void guardas_data()
    {
        QTest::addColumn<QString>("metodo");
        QTest::addColumn<bool>("focoNao");
        QTest::addColumn<QString>("resposta");
        QTest::addColumn<bool>("aborta");
        QTest::newRow("ConfirmaExit, Sim") << u"ConfirmaExit"_s << false << u"OkBtn"_s << false;
        QTest::newRow("ConfirmaExit, Não") << u"ConfirmaExit"_s << false << u"CancelarBtn"_s << true;
        // With focus on Não, Enter answers Não and aborts.
        QTest::newRow("ConfirmaExit, FocoBotaoNao and Enter") << u"ConfirmaExit"_s << true << u"enter"_s << true;
        QTest::newRow("titled ConfirmaExit, Sim") << u"titled"_s << false << u"OkBtn"_s << false;
        QTest::newRow("titled ConfirmaExit, Esc") << u"titled"_s << false << u"esc"_s << true;
        QTest::newRow("ConfirmaExitMono, Sim") << u"mono"_s << false << u"OkBtn"_s << false;
        QTest::newRow("ConfirmaExitMono, Não") << u"mono"_s << false << u"CancelarBtn"_s << true;
    }
    void guardas()
    {
        QFETCH(QString, metodo);
        QFETCH(bool, focoNao);
        QFETCH(QString, resposta);
        QFETCH(bool, aborta);
        // Two line edits with focus on outro show whether the guard moved focus to edit, the Foco
        // argument.
        QWidget janela;
        auto *edit = new QLineEdit(&janela);
        auto *outro = new QLineEdit(&janela);
        janela.show();
        outro->setFocus();
        QString legenda, manchete, detalhes;
        bool mono = false;
        TTaskbarProgressState barra = tpsNone;
        WhenModal([&](QWidget *w) {
            auto *f = qobject_cast<TmDialogForm *>(w);
            QVERIFY(f);
            legenda = f->windowTitle();
            manchete = f->MensLabel->text();
            detalhes = f->DetalhesMemo->toPlainText();
            mono = QFontInfo(f->BodyLabel->font()).fixedPitch();
            // Read while the guard is open: the ConfirmaExit forms show tpsPaused, the mono form
            // shows nothing.
            barra = plat::TaskbarProgressState();
            if (resposta == u"esc"_s)
                PressEsc(w);
            else if (resposta == u"enter"_s)
                PressKey(w, Qt::Key_Return);
            else
                ClickButton(w, resposta);
            ConfereFechou(w);
        });
        // Beep count before the call, for the two-beep check below.
        const int bipes = plat::BeepCount();
        bool abortou = false;
        // Only EAbort is caught; any other exception fails the slot.
        try {
            if (metodo == u"ConfirmaExit"_s)
                mDlg::ConfirmaExit(u"Sair sem gravar?"_s, focoNao, edit);
            else if (metodo == u"titled"_s)
                mDlg::ConfirmaExit(u"Sair"_s, u"Sair sem gravar?"_s, u"3 alterações"_s, focoNao, edit);
            else
                mDlg::ConfirmaExitMono(u"Sair"_s, u"Sair sem gravar?"_s, u"3 alterações"_s, focoNao, edit);
        } catch (const EAbort &) {
            abortou = true;
        }
        QCOMPARE(abortou, aborta);
        // Focus moves to edit only on an abort; otherwise it stays on outro.
        QCOMPARE(janela.focusWidget(), aborta ? edit : outro);
        QCOMPARE(legenda, u"Confirmação"_s);
        // The one-text form shows "Confirmação" as headline and no details; the titled forms show
        // the title and the details text.
        QCOMPARE(manchete, metodo == u"ConfirmaExit"_s ? u"Confirmação"_s : u"Sair"_s);
        QCOMPARE(detalhes, metodo == u"ConfirmaExit"_s ? QString() : u"3 alterações"_s);
        QCOMPARE(mono, metodo == u"mono"_s);
        QCOMPARE(barra, metodo == u"mono"_s ? tpsNone : tpsPaused);
        QCOMPARE(plat::BeepCount(), bipes + 2); // the question beep, then the window's own
        // The taskbar state is cleared again once the guard returns.
        QCOMPARE(plat::TaskbarProgressState(), tpsNone);
    }

    // The balloon shows while the mouse rests over its control and hides when it leaves
    // or clicks.
    void balaoAoPassarOMouse()
    {
        QWidget janela;
        auto *edit = new QLineEdit(&janela);
        edit->setGeometry(10, 10, 120, 24);
        janela.show();
        // Waits for the window to be exposed so that mapToGlobal and showing the balloon work
        // against a real window.
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        mDlg::setBalloon(edit, u"Somente números <b>inteiros</b>"_s, u"Código"_s, dlgWarning);
        // Do looks up the balloon attached to the control.
        TBalaoDica *b = TBalaoDica::Do(edit);
        QVERIFY(b);
        // Setting a balloon does not show it.
        QVERIFY(!b->isVisible());
        // A ToolTip help event at (5,5) stands for the mouse resting over the control.
        const auto passa = [edit] {
            QHelpEvent ajuda(QEvent::ToolTip, QPoint(5, 5), edit->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(edit, &ajuda);
        };
        passa();
        QVERIFY(b->isVisible());
        // The balloon is its own top-level window, not drawn inside the control.
        QVERIFY(b->isWindow());
        QCOMPARE(b->TituloBalao->text(), u"Código"_s);
        QVERIFY(b->TituloBalao->font().bold());
        QCOMPARE(b->TextoBalao->text(), u"Somente números <b>inteiros</b>"_s);
        // The whole text fits: markup shown as typed, not rendered.
        QVERIFY(b->TextoBalao->width() >=
                QFontMetrics(b->TextoBalao->font()).horizontalAdvance(u"Somente números <b>inteiros</b>"_s));
        // A Leave event hides the balloon.
        QEvent sai(QEvent::Leave);
        QApplication::sendEvent(edit, &sai);
        QVERIFY(!b->isVisible());
        passa();
        QVERIFY(b->isVisible());
        // A click on the control hides it too.
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!b->isVisible());
    }

    void balaoPorTipo_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<bool>("icone");
        QTest::newRow("information") << int(dlgInformation) << true;
        QTest::newRow("error") << int(dlgError) << true;
        QTest::newRow("warning") << int(dlgWarning) << true;
        // The simple kind has no icon; the other three show one.
        QTest::newRow("simple") << int(dlgSimple) << false;
    }
    void balaoPorTipo()
    {
        QFETCH(int, tipo);
        QFETCH(bool, icone);
        QLineEdit edit;
        edit.show();
        mDlg::setBalloon(&edit, u"Texto"_s, u"Título"_s, TDlgType(tipo));
        TBalaoDica *b = TBalaoDica::Do(&edit);
        QVERIFY(b);
        QCOMPARE(b->Tipo(), TDlgType(tipo));
        // The icon counts only if it is visible relative to the balloon and holds a pixmap.
        QCOMPARE(b->IconeBalao->isVisibleTo(b) && !b->IconeBalao->pixmap().isNull(), icone);
    }

    // One balloon per control: a second call replaces the first and no window piles up.
    void balaoUmPorControle()
    {
        QWidget janela;
        auto *a = new QLineEdit(&janela);
        auto *b = new QLineEdit(&janela);
        janela.show();
        // Baseline count of top-level windows before any balloon exists.
        const qsizetype janelas = QApplication::topLevelWidgets().size();
        mDlg::setBalloon(a, u"primeiro"_s, u"Um"_s, dlgInformation);
        mDlg::setBalloon(a, u"segundo"_s, u"Dois"_s, dlgError);
        mDlg::setBalloon(b, u"outro"_s, u"Três"_s, dlgSimple);
        // A null control creates nothing, so the count grows by two: one balloon for a, replaced
        // in place, and one for b.
        mDlg::setBalloon(nullptr, u"nada"_s, u"Nada"_s, dlgSimple);
        QCOMPARE(QApplication::topLevelWidgets().size(), janelas + 2);
        // The balloon is a child of its control, which is why findChildren finds it.
        const QList<TBalaoDica *> deA = a->findChildren<TBalaoDica *>();
        QCOMPARE(deA.size(), 1);
        QCOMPARE(deA.constFirst()->Texto(), u"segundo"_s);
        QCOMPARE(deA.constFirst()->Titulo(), u"Dois"_s);
        QCOMPARE(deA.constFirst()->Tipo(), dlgError);
        QCOMPARE(TBalaoDica::Do(b)->Titulo(), u"Três"_s);
    }

    void balaoTituloLongo_data()
    {
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("255 stay") << QString(255, u't') << QString(255, u't');
        QTest::newRow("300 cut to 255") << QString(300, u't') << QString(255, u't');
        // A 255-unit cut would leave half of the emoji's surrogate pair, so the title stops at
        // 254.
        QTest::newRow("a pair across the limit is not split")
            << QString(254, u't') + u"\U0001F600 mais"_s << QString(254, u't');
    }
    void balaoTituloLongo()
    {
        QFETCH(QString, titulo);
        QFETCH(QString, esperado);
        QLineEdit edit;
        const QString texto(400, u'x');
        mDlg::setBalloon(&edit, texto, titulo, dlgInformation);
        QCOMPARE(TBalaoDica::Do(&edit)->Titulo(), esperado);
        // Only the title is limited; the 400-character text is kept whole.
        QCOMPARE(TBalaoDica::Do(&edit)->Texto(), texto);
    }

    // The control owns its balloon: destroyed while the balloon shows, both go.
    void balaoComControleDestruido()
    {
        QWidget janela;
        auto *edit = new QLineEdit(&janela);
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        mDlg::setBalloon(edit, u"Texto"_s, u"Título"_s, dlgWarning);
        // QPointer becomes null when the balloon is destroyed.
        QPointer<TBalaoDica> b = TBalaoDica::Do(edit);
        QHelpEvent ajuda(QEvent::ToolTip, QPoint(5, 5), edit->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(edit, &ajuda);
        QVERIFY(b && b->isVisible());
        // Deleting the control deletes its child balloon as well, so the pointer is already null
        // on the next line.
        delete edit;
        QVERIFY(b.isNull());
        // Lets events still queued for the destroyed balloon run inside the test.
        QTest::qWait(50); // events still queued for the balloon run here (the sanitizers watch)
    }
};

BRUNDAL_TEST_MAIN(TestDialogosExtras, Widgets)

#include "test_dialogs_extras.moc"
