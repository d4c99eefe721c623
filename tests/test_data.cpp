// The data folder: the general wait window driven through AguardeShow / AguardeHide and
// its real widgets, with the flag files in a temporary prefix, and the query wait box.

#include "Application.h"
#include "Desktop.h"
#include "System.h"
#include "dbxAguardeUnit.h"
#include "dbxDatasetAguardeUnit.h"
#include "mMensagem.h"
#include "support/TestEnvironment.h"
#include "support/TestMain.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace Qt::Literals::StringLiterals;

namespace {

// Answers every modal window that comes up while it lives with "OK" and records what
// each one showed. The shared helper answers one window only; here the number of windows
// (exactly one timing report) is the point.
class ModalAnswerer {
public:
    // One snapshot per modal window that was answered: its non-empty label texts and whether a
    // wait window still existed at that moment.
    struct Visto {
        QStringList texts;
        bool aguardeAberto = false; // a wait window was still open behind it
    };
    // The snapshots in the order the windows were answered; the tests compare its size with the
    // number of modal windows they expect.
    QList<Visto> vistos;

    // The 10 ms timer only fires while an event loop runs. Here that is the nested loop of a modal
    // dialog opened after construction, so each window is answered from inside its own exec and
    // the blocking call that opened it can return.
    ModalAnswerer()
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] { Responde(); });
        timer.start();
    }

private:
    // Idle ticks return at once. The snapshot is taken before any button is pressed, so it holds
    // what the window showed.
    void Responde()
    {
        QWidget *w = QApplication::activeModalWidget();
        if (!w)
            return;
        Visto v;
        // Read while the modal window is up, so relatorioDeTempo can check that the wait window
        // was gone before the report appeared.
        v.aguardeAberto = AguardeAtual() != nullptr;
        for (QLabel *l : w->findChildren<QLabel *>())
            if (!l->text().isEmpty())
                v.texts << l->text();
        vistos << v;
        for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
            // Mnemonic ampersands are stripped first, so "&OK" matches. Only the first OK button
            // is clicked, and the tick ends there.
            if (b->text().remove(QLatin1Char('&')) == u"OK"_s) {
                b->click();
                return;
            }
        }
        // Without an OK button the window is closed anyway, so its nested loop ends and the test
        // cannot hang on it.
        w->close();
    }
    // Owned by value, so polling stops when the answerer goes out of scope at the end of the test.
    QTimer timer;
};

// Counts the wait windows that were ever shown.
class ShowCounter : public QObject {
public:
    int shows = 0;

protected:
    // Installed on the whole application, it sees every object's events but counts only Show
    // events of TdbxAguardeForm objects. Returning false lets each event through unchanged.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show && qobject_cast<TdbxAguardeForm *>(o))
            ++shows;
        return false;
    }
};

// Anchored, so the whole label text must be the report: two-digit minutes and seconds, a comma,
// then three-digit milliseconds, e.g. "Concluído! Tempo (MM:SS): 00:01,250".
const QRegularExpression kRelatorio(u"^Concluído! Tempo \\(MM:SS\\): \\d{2}:\\d{2},\\d{3}$"_s);

// True if any label of the snapshot holds the timing report; the other labels of the same window
// are ignored.
bool TemRelatorio(const ModalAnswerer::Visto &v)
{
    for (const QString &t : v.texts)
        if (kRelatorio.match(t).hasMatch())
            return true;
    return false;
}

} // namespace

class TestData : public QObject {
    Q_OBJECT

private:
    // Every flag file lives under this temporary directory, which initTestCase hands to the code
    // through KESTROVA_PREFIX; it is removed together with the test object.
    QTemporaryDir prefix;

    // The flag files as the setup tools write them (letter case differs from the code's).
    QString FlagModo() const { return prefix.path() + u"/drive_c/kestrova/Config/VORMIAN/Flags/AguardeShow.txt"_s; }
    QString FlagTempo() const { return prefix.path() + u"/drive_c/kestrova/Config/ADM/Flags/TEMPO.txt"_s; }

    // Missing parent folders are created first. Truncate lets a shorter content replace a longer
    // one, as modoLidoUmaVez does when it writes "1" and then "0". A failed open ends only this
    // helper, though QtTest still records the failure.
    static void Escreve(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    static QScreen *Tela() { return QGuiApplication::primaryScreen(); }

private Q_SLOTS:
    // The prefix must be set before the first AguardeShow or AguardeModo, so that every flag path
    // resolves inside the temporary directory. The screen check guards the geometry comparisons.
    void initTestCase()
    {
        testsupport::VerifyRegisteredRun();
        QVERIFY(prefix.isValid());
        qputenv("KESTROVA_PREFIX", prefix.path().toUtf8());
        QVERIFY(Tela());
    }

    // Runs after every test function and data row. It removes both flags, closes any wait window
    // and resets the cached mode, so the next row reads the flag file afresh. The last check stops
    // a leftover window from leaking into the next test.
    void cleanup()
    {
        QFile::remove(FlagTempo());
        QFile::remove(FlagModo());
        AguardeHide();
        AguardeModoReiniciar();
        QCOMPARE(AguardeAtual(), nullptr);
    }

    // With no flag files and a maximum of 0, the window comes up centred on the primary screen,
    // with the progress bar and the timing line hidden, Cancel disabled and the taskbar
    // indeterminate.
    void semFlagsCentradaSemProgresso()
    {
        AguardeShow(u"Copiando arquivos..."_s, u"Atualizando o sistema"_s, 0);
        QPointer<TdbxAguardeForm> w = AguardeAtual();
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowTitle(), u"Processando..."_s);
        QCOMPARE(w->size(), QSize(493, 139));
        // One pixel of tolerance absorbs the rounding of an odd difference between window and
        // screen size.
        QVERIFY(qAbs(w->frameGeometry().center().x() - Tela()->geometry().center().x()) <= 1);
        QVERIFY(qAbs(w->frameGeometry().center().y() - Tela()->geometry().center().y()) <= 1);
        QCOMPARE(w->InfoLabel->text(), u"Copiando arquivos..."_s);
        QCOMPARE(w->PrincLabel->text(), u"Atualizando o sistema"_s);
        QVERIFY(!w->pgbSituacao->isVisible());
        QVERIFY(!w->lblTempo->isVisible());
        QVERIFY(!w->CancelarBtn->isEnabled());
        QCOMPARE(plat::TaskbarProgressState(), tpsIndeterminate);

        // Without counters shown there is nothing to refresh.
        w->ppCalculaTempo();
        QCOMPARE(w->lblTempo->text(), QString());

        AguardeHide();
        // Checked at once, with no event processing, so AguardeHide has already destroyed the form
        // by the time it returns.
        QVERIFY(w.isNull());
        QCOMPARE(AguardeAtual(), nullptr);
        QCOMPARE(plat::TaskbarProgressState(), tpsNone);
    }

    // A non-negative integer on the first line is taken as it stands, even above 2. A missing or
    // empty file, text, a negative number, a trailing blank or an empty first line all fall back
    // to 2.
    void modo_data()
    {
        QTest::addColumn<bool>("existe");
        QTest::addColumn<QByteArray>("conteudo");
        QTest::addColumn<int>("esperado");
        QTest::newRow("no file") << false << QByteArray() << 2;
        QTest::newRow("empty file") << true << QByteArray() << 2;
        QTest::newRow("corner") << true << "1\r\n"_ba << 1;
        QTest::newRow("hidden") << true << "0"_ba << 0;
        QTest::newRow("above 2 kept") << true << "5\n"_ba << 5;
        QTest::newRow("only the first line counts") << true << "1\r\n0\r\n"_ba << 1;
        QTest::newRow("not a number") << true << "canto\r\n"_ba << 2;
        QTest::newRow("negative") << true << "-1\r\n"_ba << 2;
        QTest::newRow("trailing blank is not a number") << true << "1 \r\n"_ba << 2;
        QTest::newRow("empty first line") << true << "\r\n1\r\n"_ba << 2;
    }
    void modo()
    {
        QFETCH(bool, existe);
        QFETCH(QByteArray, conteudo);
        QFETCH(int, esperado);
        if (existe)
            Escreve(FlagModo(), conteudo);
        QCOMPARE(AguardeModo(), esperado);
    }

    // The first read is cached. Rewriting or deleting the file changes nothing until
    // AguardeModoReiniciar, after which the missing file gives the default 2.
    void modoLidoUmaVez()
    {
        Escreve(FlagModo(), "1");
        QCOMPARE(AguardeModo(), 1);
        Escreve(FlagModo(), "0");
        QCOMPARE(AguardeModo(), 1);
        QVERIFY(QFile::remove(FlagModo()));
        QCOMPARE(AguardeModo(), 1);
        AguardeModoReiniciar();
        QCOMPARE(AguardeModo(), 2);
    }

    void modoUmNoCantoDaAreaDeTrabalho()
    {
        Escreve(FlagModo(), "1\r\n");
        AguardeShow(u"Aguarde..."_s);
        TdbxAguardeForm *w = AguardeAtual();
        QVERIFY(w);
        QVERIFY(w->isVisible());
        // Mode 1 puts the frame's bottom-right corner on the corner of the available geometry,
        // which is the screen minus the areas the desktop reserves.
        QCOMPARE(w->frameGeometry().bottomRight(), Tela()->availableGeometry().bottomRight());
    }

    // In mode 0 the form exists and keeps its state but is never shown. The filter is installed
    // before both calls, and processEvents delivers any pending Show before the count is read.
    void modoZeroNuncaVisivel()
    {
        Escreve(FlagModo(), "0");
        ShowCounter contador;
        qApp->installEventFilter(&contador);
        AguardeShow(u"Aguarde..."_s);
        AguardeShow(u"Parte 2"_s, QString(), 10);
        QCoreApplication::processEvents();
        qApp->removeEventFilter(&contador);

        QPointer<TdbxAguardeForm> w = AguardeAtual();
        QVERIFY(w);
        QCOMPARE(contador.shows, 0);
        QVERIFY(!w->isVisible());
        QCOMPARE(plat::TaskbarProgressState(), tpsIndeterminate);
        // The counters follow the progress even while nobody sees them.
        w->pgbSituacao->setValue(5);
        w->ppCalculaTempo();
        QVERIFY2(w->lblTempo->text().startsWith(u"5/10 - Decorrido "_s), qPrintable(w->lblTempo->text()));

        AguardeHide();
        QVERIFY(w.isNull());
    }

    // The rows fit remaining = elapsed × (maximum − position) / position, with a position of 0
    // treated as 1, truncated to whole seconds. For example 10 s × 75 / 25 = 30 s, 10 s × 10 / 1 =
    // 100 s = 01:40, and 10 s × 7 / 3 = 23.3 s, shown as 23.
    void contadores_data()
    {
        QTest::addColumn<int>("maximo");
        QTest::addColumn<int>("posicao");
        QTest::addColumn<int>("decorridoMs");
        QTest::addColumn<QString>("esperado");
        // Rows keep remaining times well inside their second, so a few ms of test run time
        // between injecting the tick and reading the line do not show.
        QTest::newRow("quarter done") << 100 << 25 << 10000 << u"25/100 - Decorrido 00:00:10 - Restante 00:00:30"_s;
        QTest::newRow("position 0 counts as 1")
            << 10 << 0 << 10000 << u"0/10 - Decorrido 00:00:10 - Restante 00:01:40"_s;
        QTest::newRow("remaining truncated") << 10 << 3 << 10000 << u"3/10 - Decorrido 00:00:10 - Restante 00:00:23"_s;
        QTest::newRow("finished") << 40 << 40 << 65000 << u"40/40 - Decorrido 00:01:05 - Restante 00:00:00"_s;
    }
    void contadores()
    {
        QFETCH(int, maximo);
        QFETCH(int, posicao);
        QFETCH(int, decorridoMs);
        QFETCH(QString, esperado);
        AguardeShow(u"Copiando"_s, u"Backup"_s, maximo);
        TdbxAguardeForm *w = AguardeAtual();
        QVERIFY(w);
        QVERIFY(w->pgbSituacao->isVisible());
        QVERIFY(w->lblTempo->isVisible());
        QCOMPARE(w->pgbSituacao->maximum(), maximo);
        QCOMPARE(w->pgbSituacao->value(), 0);

        w->pgbSituacao->setValue(posicao);
        // Backdates the start of the count by decorridoMs against the platform tick. The unsigned
        // cast makes a tick smaller than the offset wrap around instead of going negative.
        w->SetContadorTempo(plat::GetTickCount() - static_cast<std::uint32_t>(decorridoMs));
        w->ppCalculaTempo();
        QCOMPARE(w->lblTempo->text(), esperado);
    }

    // A second AguardeShow reuses the same form and updates its lines, Cancel and maximum.
    void segundoAguardeShowAtualiza()
    {
        AguardeShow(u"Primeira"_s, u"Principal 1"_s, 0, false, false);
        TdbxAguardeForm *w = AguardeAtual();
        QVERIFY(w);

        AguardeShow(u"Segunda"_s, u"Principal 2"_s, 50, true, true, false);
        QCOMPARE(AguardeAtual(), w);
        QCOMPARE(w->InfoLabel->text(), u"Segunda"_s);
        QCOMPARE(w->PrincLabel->text(), u"Principal 2"_s);
        QVERIFY(w->CancelarBtn->isEnabled());
        QVERIFY(w->pgbSituacao->isVisible());
        QCOMPARE(w->pgbSituacao->maximum(), 50);
        // What the window was created with stays.
        QCOMPARE(w->Show_Mensagem, u"Primeira"_s);
        QCOMPARE(w->Show_MensagemPrincipal, u"Principal 1"_s);
        QCOMPARE(w->Show_ValorMaxGauge, 0);
        // The close box and system menu follow the first call: the second call's true flags do not
        // add them.
        QVERIFY(!w->SystemMenu());
        QVERIFY(!w->windowFlags().testFlag(Qt::WindowCloseButtonHint));

        // Empty texts leave the lines alone; no maximum hides only the counters.
        AguardeShow(QString(), QString(), 0);
        QCOMPARE(w->InfoLabel->text(), u"Segunda"_s);
        QCOMPARE(w->PrincLabel->text(), u"Principal 2"_s);
        QVERIFY(!w->CancelarBtn->isEnabled());
        QVERIFY(!w->lblTempo->isVisible());
        QVERIFY(w->pgbSituacao->isVisible());
        QVERIFY(w->isVisible());
    }

    void fechar_data()
    {
        QTest::addColumn<bool>("permiteFechar");
        QTest::addColumn<bool>("permiteCancelar");
        QTest::newRow("no close box") << false << false;
        QTest::newRow("close allowed") << true << false;
        QTest::newRow("cancel allowed") << false << true;
    }
    // The close goes through QWindow::close, the path the window system takes. When either flag
    // allows it, the close hides the window, sets Cancelou and clears the taskbar, but the form
    // stays alive and current until AguardeHide. Otherwise the close is refused and the window
    // stays up.
    void fechar()
    {
        QFETCH(bool, permiteFechar);
        QFETCH(bool, permiteCancelar);
        const bool fecha = permiteFechar || permiteCancelar;
        AguardeShow(u"Aguarde..."_s, QString(), 0, permiteFechar, permiteCancelar);
        QPointer<TdbxAguardeForm> w = AguardeAtual();
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowFlags().testFlag(Qt::WindowCloseButtonHint), fecha);

        // As the close box (or Alt+F4) asks it: through the window system.
        QVERIFY(w->windowHandle());
        w->windowHandle()->close();
        QCoreApplication::processEvents();

        QVERIFY(w);
        QCOMPARE(w->isVisible(), !fecha);
        QCOMPARE(w->Cancelou, fecha);
        QCOMPARE(AguardeAtual(), w.data());
        QCOMPARE(plat::TaskbarProgressState(), fecha ? tpsNone : tpsIndeterminate);

        AguardeHide();
        QVERIFY(w.isNull());
    }

    // Clicking Cancel turns the information line into the red cancelling text and sets Cancelou.
    // It then calls the handler with the button as sender; cancelouAntes proves the flag was
    // already set inside the handler.
    void cancelar()
    {
        AguardeShow(u"Importando..."_s, QString(), 0, false, true);
        TdbxAguardeForm *w = AguardeAtual();
        QVERIFY(w);
        QObject *remetente = nullptr;
        bool cancelouAntes = false;
        w->SetOnCancelClick([&](QObject *Sender) {
            remetente = Sender;
            cancelouAntes = w->Cancelou;
        });

        QTest::mouseClick(w->CancelarBtn, Qt::LeftButton);
        QCOMPARE(w->InfoLabel->text(), u"CANCELANDO OPERAÇÃO..."_s);
        QCOMPARE(w->InfoLabel->palette().color(QPalette::WindowText), QColor(Qt::red));
        QVERIFY(w->Cancelou);
        QCOMPARE(remetente, w->CancelarBtn);
        QVERIFY(cancelouAntes);

        // A new information text is black again.
        AguardeShow(u"Desfazendo..."_s);
        QCOMPARE(w->InfoLabel->palette().color(QPalette::WindowText), QColor(Qt::black));
    }

    void cancelarQueFechaAJanela()
    {
        // The usual reaction to "Cancelar": stop and close the wait window from the handler.
        AguardeShow(u"Importando..."_s, QString(), 0, false, true);
        QPointer<TdbxAguardeForm> w = AguardeAtual();
        QVERIFY(w);
        // The handler closes the window from inside the button's own click. AguardeAtual is null
        // right away, and QTRY_VERIFY lets the form's destruction wait until after the click has
        // returned.
        w->SetOnCancelClick([](QObject *) { AguardeHide(); });
        QTest::mouseClick(w->CancelarBtn, Qt::LeftButton);
        QCOMPARE(AguardeAtual(), nullptr);
        QTRY_VERIFY(w.isNull());
        QCOMPARE(plat::TaskbarProgressState(), tpsNone);
    }

    void relatorioDeTempo_data()
    {
        QTest::addColumn<bool>("flag");
        QTest::addColumn<bool>("janela");
        QTest::newRow("flag, window open") << true << true;
        QTest::newRow("flag, nothing open") << true << false;
        QTest::newRow("no flag, window open") << false << true;
        QTest::newRow("no flag, nothing open") << false << false;
    }
    // The flag file's mere presence, even empty, makes AguardeHide show exactly one modal report,
    // with or without an open window. The answerer must exist before AguardeHide, because the
    // report blocks inside that call.
    void relatorioDeTempo()
    {
        QFETCH(bool, flag);
        QFETCH(bool, janela);
        if (flag)
            Escreve(FlagTempo(), "");
        if (janela)
            AguardeShow(u"Aguarde..."_s);
        // Set to normal so the last check shows that AguardeHide clears the taskbar even when no
        // window was open.
        plat::SetTaskbarProgressState(tpsNormal);

        ModalAnswerer respostas;
        AguardeHide();
        QCOMPARE(respostas.vistos.size(), flag ? 1 : 0);
        if (flag) {
            QVERIFY2(TemRelatorio(respostas.vistos[0]), qPrintable(respostas.vistos[0].texts.join(u" | "_s)));
            // The facade closed the wait window before the report came up.
            QVERIFY(!respostas.vistos[0].aguardeAberto);
        }
        QCOMPARE(AguardeAtual(), nullptr);
        QCOMPARE(plat::TaskbarProgressState(), tpsNone);
    }

    // With the timing flag set, a message box raised while a wait window is open brings up the
    // report first and closes the wait window. The message itself comes second, so two windows are
    // answered in that order.
    void relatorioAntesDeCadaMensagem()
    {
        Escreve(FlagTempo(), "1");
        AguardeShow(u"Gravando..."_s);
        ModalAnswerer respostas;
        TmDlg::Informa(u"Configuração gravada."_s);
        QCOMPARE(respostas.vistos.size(), 2);
        QVERIFY(TemRelatorio(respostas.vistos[0]));
        QVERIFY(respostas.vistos[1].texts.contains(u"Configuração gravada."_s));
        QCOMPARE(AguardeAtual(), nullptr);
    }

    // Callers' texts are shown as written: markup in them is not rendered.
    void textosComMarcacaoAparecemComoEscritos()
    {
        // A label that rendered the markup would have a size hint narrower than the raw text with
        // its tags. A label showing the text as written is at least that wide.
        const auto literal = [](QLabel *l) {
            return l->sizeHint().width() >= QFontMetrics(l->font()).horizontalAdvance(l->text());
        };
        AguardeShow(u"<b>Lendo</b> <i>x.ini</i>"_s, u"<h1>Consultando</h1>"_s, 100);
        TdbxAguardeForm *w = AguardeAtual();
        QVERIFY(w);
        QVERIFY(literal(w->InfoLabel));
        QVERIFY(literal(w->PrincLabel));
        w->lblTempo->setText(u"<b>1</b> s"_s);
        QVERIFY(literal(w->lblTempo));
        // A standalone query wait box; size hints need no show, so it stays hidden.
        TdbxDatasetAguardeForm caixa;
        caixa.InfoLabel->setText(u"<font color=red>Aguarde</font>"_s);
        QVERIFY(literal(caixa.InfoLabel));
        caixa.Label1->setText(u"<b>Processando</b>"_s);
        QVERIFY(literal(caixa.Label1));
    }

    void textosCabem()
    {
        // The lines must show their usual texts whole, at the fixed sizes of the window.
        AguardeShow(u"Aguarde um momento..."_s, u"Consultando a base de dados"_s, 100);
        TdbxAguardeForm *w = AguardeAtual();
        QVERIFY(w);
        // At the maximum, ppCalculaTempo fills the timing line, so its real text is measured
        // rather than an empty one.
        w->pgbSituacao->setValue(100);
        w->ppCalculaTempo();
        for (QLabel *l : {w->PrincLabel, w->InfoLabel, w->lblTempo}) {
            const QFontMetrics fm(l->font());
            QVERIFY2(fm.horizontalAdvance(l->text()) <= l->width(), qPrintable(l->objectName()));
            QVERIFY2(fm.height() <= l->height(), qPrintable(l->objectName()));
            QVERIFY(w->rect().contains(l->geometry()));
        }
        QVERIFY(w->CancelarBtn->sizeHint().width() <= w->CancelarBtn->width());

        TdbxDatasetAguardeForm caixa;
        // Shown so its geometry is final before the fixed size, the frameless flag, the loaded
        // image and the fit of each label inside Panel1's contents are checked.
        caixa.show();
        QCOMPARE(caixa.size(), QSize(286, 48));
        QVERIFY(caixa.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(!caixa.Image1->pixmap().isNull());
        for (QLabel *l : {caixa.Label1, caixa.InfoLabel}) {
            const QFontMetrics fm(l->font());
            QVERIFY2(fm.horizontalAdvance(l->text()) <= l->width(), qPrintable(l->objectName()));
            QVERIFY2(fm.height() <= l->height(), qPrintable(l->objectName()));
            QVERIFY2(caixa.Panel1->contentsRect().contains(l->geometry()), qPrintable(l->objectName()));
        }
    }
};

BRUNDAL_TEST_MAIN(TestData, Widgets)

#include "test_data.moc"
