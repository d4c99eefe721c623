// The dialogs folder: the dialog window and the message facade driven through their
// real widgets (the timed and special dialogs are in test_dialogs_extras.cpp, the log
// writer's tests in test_gravalogs.cpp).

#include "Application.h"
#include "Desktop.h"
#include "Exceptions.h"
#include "System.h"
#include "SystemError.h"
#include "mMensagem.h"
#include "mMensagemPlus.h"
#include "support/ModalAnswer.h"
#include "support/TestEnvironment.h"
#include "support/TestMain.h"
#if !defined(_WIN32)
#include "support/Faults.h"
#endif

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cerrno>
#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace testsupport;

namespace {
// What a dialog showed, read inside its own event loop.
struct Seen {
    QString caption, headline, body, okText, cancelText;
    // Visibility flags are taken while the window is on screen; once it closes, every child
    // reports hidden.
    bool cancelVisible = false, detailsVisible = false, iconShown = false;
    // Object name of the application-wide focus widget at the moment of reading, or empty when
    // nothing has focus.
    QString focused;
    QSize size;
};

// Copies what a dialog shows into a Seen so it can be compared after the dialog has closed. It
// must be called from inside a WhenModal callback, while the window is still open, because
// visibility and focus mean nothing afterwards. For a window that is not a TmDialogForm only the
// caption is filled and every other field keeps its default, so titles can still be compared for
// other dialogs.
Seen Read(QWidget *w)
{
    Seen s;
    s.caption = w->windowTitle();
    auto *f = qobject_cast<TmDialogForm *>(w);
    if (!f)
        return s;
    s.headline = f->MensLabel->text();
    s.body = f->BodyLabel->text();
    s.okText = f->OkBtn->text();
    s.cancelText = f->CancelarBtn->text();
    s.cancelVisible = f->CancelarBtn->isVisible();
    s.detailsVisible = f->DetalhesBtn->isVisible();
    // The icon counts as shown when the image label holds a non-null pixmap; the custom kind
    // leaves it empty.
    s.iconShown = !f->IconeImg->pixmap().isNull();
    // Focus is read application-wide, so the name may belong to a widget in another window.
    s.focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    s.size = f->size();
    return s;
}
} // namespace

class TestDialogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { testsupport::VerifyRegisteredRun(); }

    // The modal helper itself: a missing button, a window that never comes and one that
    // comes too late each fail the test at once; no window is left waiting for an answer.
    void modalHelperFailsFast()
    {
        // Should the helper leave a window open, this closes it so the test fails instead
        // of hanging the suite.
        bool rescued = false;
        // Every 3 seconds the rescue timer looks for any modal window still open, closes it and
        // records that it had to; it lives only until this slot returns.
        QTimer rescue;
        rescue.setInterval(3000);
        connect(&rescue, &QTimer::timeout, [&rescued] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                rescued = true;
                CloseModal(w);
            }
        });
        rescue.start();

        // QEXPECT_FAIL with Continue marks the failure the helper reports inside the modal as
        // expected and lets the slot go on; the QVERIFY that follows then checks that the helper
        // closed the window itself rather than leaving it to the rescue timer.
        QEXPECT_FAIL("", "the window has no such button", Continue);
        WhenModal([](QWidget *w) { ClickButton(w, u"Inexistente"_s); });
        TmDialogForm::Executar(u"T"_s, u"B"_s, u""_s, mtInformation);
        QVERIFY(!rescued);

        bool done = false;
        QEXPECT_FAIL("", "no window comes", Continue);
        // Armed with a 100 ms limit while no dialog opens; the done flag lets the test see that
        // the callback never ran.
        WhenModal([](QWidget *w) { ClickButton(w, u"OkBtn"_s); }, 100, &done);
        // Waiting 300 ms, three times the limit, gives the helper time to give up and report.
        QTest::qWait(300);
        QVERIFY(!done); // an unexpected pass here means the helper said nothing

        // This dialog opens only after the armed callback has given up, so done must stay false,
        // and rescued staying false shows the window still closed without the rescue timer.
        QEXPECT_FAIL("", "the window came after the helper gave up", Continue);
        TmDialogForm::Executar(u"T"_s, u"B"_s, u""_s, mtInformation);
        QVERIFY(!done);
        QVERIFY(!rescued);
    }
    // Each row names a way to close a confirmation dialog and the value Executar must return for
    // it; only the first button and its Alt accelerator return true.
    void waysToClose_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("result");
        QTest::newRow("first button") << u"OkBtn"_s << true;
        QTest::newRow("second button") << u"CancelarBtn"_s << false;
        QTest::newRow("Esc") << u"esc"_s << false;
        QTest::newRow("close box") << u"close"_s << false;
        // Alt+S reaches the first button through the & in its confirmation caption "&Sim", which
        // kinds checks.
        QTest::newRow("accelerator of the first") << u"alt+s"_s << true;
    }
    void waysToClose()
    {
        QFETCH(QString, how);
        QFETCH(bool, result);
        // how is captured by value because the callback runs later, inside the dialog's own event
        // loop. The strings "esc", "close" and "alt+s" are keywords; any other string is taken as
        // a button's object name.
        WhenModal([how](QWidget *w) {
            if (how == u"esc"_s)
                PressEsc(w);
            else if (how == u"close"_s)
                w->close();
            else if (how == u"alt+s"_s)
                PressKey(w, Qt::Key_S, Qt::AltModifier);
            else
                ClickButton(w, how);
        });
        QCOMPARE(TmDialogForm::Executar(u"Título"_s, u"Corpo"_s, u""_s, mtConfirmation), result);
    }

    // Each row pairs a dialog kind with its expected caption, headline colour, icon presence and
    // beep kind; a beep of -1 means no beep at all.
    void kinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<bool>("icon");
        QTest::addColumn<int>("beep");
        QTest::newRow("warning") << int(mtWarning) << u"Atenção"_s << QColor(240, 78, 0) << true
                                 << int(TBeep::Exclamation);
        QTest::newRow("error") << int(mtError) << u"Erro"_s << QColor(255, 0, 0) << true << int(TBeep::Hand);
        QTest::newRow("information") << int(mtInformation) << u"Informação"_s << QColor(0, 0, 255) << true
                                     << int(TBeep::Asterisk);
        QTest::newRow("confirmation") << int(mtConfirmation) << u"Confirmação"_s << QColor(128, 0, 128) << true
                                      << int(TBeep::Question);
        // The custom kind is the only one that expects no icon and no beep; its headline colour
        // matches the information kind's blue.
        QTest::newRow("custom") << int(mtCustom) << u"Título"_s << QColor(0, 0, 255) << false << -1;
    }
    void kinds()
    {
        QFETCH(int, kind);
        QFETCH(QString, caption);
        QFETCH(QColor, colour);
        QFETCH(bool, icon);
        QFETCH(int, beep);
        Seen s;
        QColor headline;
        // The beep count is sampled before the dialog opens, so only this dialog's beep is
        // counted. For example, the warning row expects beeps + 1, with Exclamation as the last
        // beep.
        const int beeps = plat::BeepCount();
        WhenModal([&](QWidget *w) {
            s = Read(w);
            // The headline colour is read from the label palette's WindowText role, which is the
            // role the rows' colours are compared against.
            headline = static_cast<TmDialogForm *>(w)->MensLabel->palette().color(QPalette::WindowText);
            ClickButton(w, u"OkBtn"_s);
        });
        TmDialogForm::Executar(u"Manchete"_s, u"Corpo"_s, u""_s, TMsgDlgType(kind));
        QCOMPARE(s.caption, caption);
        QCOMPARE(s.headline, u"Manchete"_s);
        QCOMPARE(headline, colour);
        QCOMPARE(s.iconShown, icon);
        if (beep < 0) {
            QCOMPARE(plat::BeepCount(), beeps);
        } else {
            QCOMPARE(plat::BeepCount(), beeps + 1);
            QCOMPARE(int(plat::LastBeep()), beep);
        }
        // One button at the right end, except for a question.
        QCOMPARE(s.cancelVisible, kind == mtConfirmation);
        // The confirmation kind is the only one whose first button reads "&Sim"; every other kind
        // reads "&OK".
        QCOMPARE(s.okText, kind == mtConfirmation ? u"&Sim"_s : u"&OK"_s);
    }

    // Opening the details pane must not rename a confirmation's buttons. Read runs after the
    // click, so the captions are taken with the pane open.
    void confirmationFocusAndDetailsKeepCaptions()
    {
        Seen s;
        WhenModal([&](QWidget *w) {
            ClickButton(w, u"DetalhesBtn"_s);
            s = Read(w);
            PressKey(w, Qt::Key_Return);
        });
        // FocoNao: the second button holds the focus and Enter answers it.
        QCOMPARE(TmDialogForm::Executar(u"T"_s, u"Corpo"_s, u"detalhe"_s, mtConfirmation, true), false);
        QCOMPARE(s.okText, u"&Sim"_s);
        QCOMPARE(s.cancelText, u"&Não"_s);
    }

    // A countdown of 2 puts the seconds left in brackets on the first button, and the dialog
    // answers true on its own after about two seconds.
    void countdownClosesByItself()
    {
        QStringList captions;
        QElapsedTimer clock;
        WhenModal([&](QWidget *w) {
            auto *f = static_cast<TmDialogForm *>(w);
            captions << f->OkBtn->text() << f->CancelarBtn->text();
            QVERIFY(f->btPause->isVisible());
            // On each timer tick the slot records the first button's caption, so the list shows
            // the countdown stepping down.
            connect(f->tmrOK, &QTimer::timeout, f, [&captions, f] { captions << f->OkBtn->text(); });
        });
        clock.start();
        QCOMPARE(TmDialogForm::Executar(u"T"_s, u"Corpo"_s, u""_s, mtConfirmation, false, 2), true);
        // The test allows 1900 ms rather than 2000 ms to leave room for timer slack.
        QVERIFY(clock.elapsed() >= 1900);
        // During a countdown the confirmation's buttons read "&OK[n]" and "Cancela&r" instead of
        // "&Sim" and "&Não". Only the first three entries are compared, because later ticks depend
        // on timing.
        QCOMPARE(captions.mid(0, 3), (QStringList{u"&OK[2]"_s, u"Cancela&r"_s, u"&OK[1]"_s}));
    }

    // Clicking the pin stops the timer, turns the caption into a plain "OK" without the count or
    // accelerator, and hides the pin. Esc pressed 1.3 s later, past the 1 s countdown, still
    // returns false, which shows the dialog did not answer by itself.
    void countdownStoppedByThePinAndEscStillFalse()
    {
        WhenModal([](QWidget *w) {
            auto *f = static_cast<TmDialogForm *>(w);
            f->btPause->click();
            QCOMPARE(f->OkBtn->text(), u"OK"_s);
            QVERIFY(!f->btPause->isVisible());
            QVERIFY(!f->tmrOK->isActive());
            // The single shot is parented to the dialog, so it is dropped if the dialog is
            // destroyed first.
            QTimer::singleShot(1300, f, [f] { PressEsc(f); });
        });
        QCOMPARE(TmDialogForm::Executar(u"T"_s, u"Corpo"_s, u""_s, mtInformation, false, 1), false);
    }

    // When the call's last argument is true and details are given, the pane opens by itself and
    // the countdown stops, so the dialog stays open past its 1 s count.
    void countdownWithDetailsOpeningStops()
    {
        bool openedByItself = false;
        WhenModal([&](QWidget *w) {
            auto *f = static_cast<TmDialogForm *>(w);
            // QTRY_VERIFY polls because the pane may open only after the dialog is first shown.
            QTRY_VERIFY(f->Expandido());
            openedByItself = true;
            QCOMPARE(f->OkBtn->text(), u"OK"_s);
            QTest::qWait(1300); // past the countdown: still open
            QVERIFY(f->isVisible());
            ClickButton(f, u"OkBtn"_s);
        });
        QCOMPARE(
            TmDialogForm::Executar(u"T"_s, u"Corpo"_s, u"Linha 1\nLinha 2"_s, mtError, false, 1, false, false, true),
            true);
        QVERIFY(openedByItself);
    }

    // Size hints and actual sizes are recorded with the details pane opened and then closed again,
    // and compared once the dialog is gone.
    void detailsPaneSizes()
    {
        QPoint normal, expanded;
        int minOpen = 0, minClosed = 0;
        QSize openSize, closedSize;
        QString memo;
        WhenModal([&](QWidget *w) {
            auto *f = static_cast<TmDialogForm *>(w);
            normal = f->NormalSize();
            expanded = f->ExpandedSize();
            // The details button's 17x16 icon must match the image held in DetalhesImg pixel for
            // pixel.
            QCOMPARE(f->DetalhesBtn->icon().pixmap(17, 16).toImage(), f->DetalhesImg->pixmap().toImage());
            f->DetalhesBtn->click();
            openSize = f->size();
            minOpen = f->MinHeight();
            memo = f->DetalhesMemo->toPlainText();
            QVERIFY(f->DetalhesPanel->isVisible());
            f->DetalhesBtn->click();
            closedSize = f->size();
            minClosed = f->MinHeight();
            QVERIFY(!f->DetalhesPanel->isVisible());
            PressEsc(f);
        });
        // The details mix runs of spaces, \r\n, a lone \r, \n and a ¿. The expected memo shows the
        // spaces collapsed to one and every break and the ¿ turned into \n.
        TmDialogForm::Executar(u"T"_s, u"Curto"_s, u"a   b\r\nc\rd\ne¿f"_s, mtWarning);
        // The expanded size is the normal size plus 8 in width and 165 in height.
        QCOMPARE(expanded, normal + QPoint(8, 165));
        // With the pane open, the dialog takes the expanded height and the larger of the expanded
        // width and 370, the narrowest width these tests expect.
        QCOMPARE(openSize, QSize(std::max(expanded.x(), 370), expanded.y()));
        QCOMPARE(minOpen, expanded.y());
        QCOMPARE(closedSize.height(), normal.y());
        QCOMPARE(minClosed, normal.y());
        QVERIFY(minClosed < 212); // a short message collapses below the designed minimum
        // Closing the pane restores the normal height but keeps the width at 370.
        QCOMPARE(closedSize.width(), 370);
        QCOMPARE(memo, u"a b\nc\nd\ne\nf"_s);
    }

    // Details made only of whitespace count as none, so the details button stays hidden. Ctrl+C
    // with the pane closed copies the headline and the body.
    void blankDetailsHaveNoButton()
    {
        Seen s;
        QString copied;
        WhenModal([&](QWidget *w) {
            s = Read(w);
            PressKey(w, Qt::Key_C, Qt::ControlModifier);
            copied = QGuiApplication::clipboard()->text();
            PressEsc(w);
        });
        TmDialogForm::Executar(u"Manchete"_s, u"Linha¿dois\nTrês"_s, u"  \r\n\t "_s, mtInformation);
        QVERIFY(!s.detailsVisible);
        // The copy joins headline and body with a blank line, uses \r\n for every break, and turns
        // the ¿ in the body into a break as well.
        QCOMPARE(copied, u"Manchete\r\n\r\nLinha\r\ndois\r\nTrês"_s);
    }

    // Ctrl+Shift+C must leave the clipboard as it was ("antes"). With the pane open and the memo
    // focused, Ctrl+C goes to the memo instead of the dialog's own copy.
    void copyOnlyWithPlainCtrlCAndPaneClosed()
    {
        QGuiApplication::clipboard()->setText(u"antes"_s);
        QString afterShift, afterOpen;
        WhenModal([&](QWidget *w) {
            PressKey(w, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
            afterShift = QGuiApplication::clipboard()->text();
            ClickButton(w, u"DetalhesBtn"_s);
            static_cast<TmDialogForm *>(w)->DetalhesMemo->setFocus();
            PressKey(w, Qt::Key_C, Qt::ControlModifier); // the memo copies its own (empty) selection
            afterOpen = QGuiApplication::clipboard()->text();
            PressEsc(w);
        });
        TmDialogForm::Executar(u"H"_s, u"B"_s, u"detalhes"_s, mtInformation);
        QCOMPARE(afterShift, u"antes"_s);
        // Only inequality is checked, because what the memo leaves on the clipboard for an empty
        // selection is up to the platform.
        QVERIFY(afterOpen != u"H\r\n\r\nB"_s);
    }

    void widthFollowsHeadlineAndBodyWraps()
    {
        Seen shortOne, longHeadline, longBody;
        int bodyWidth = 0, maxw = 0;
        WhenModal([&](QWidget *w) {
            shortOne = Read(w);
            PressEsc(w);
        });
        TmDialogForm::Executar(u"T"_s, u"Ok"_s, u""_s, mtInformation);
        // A one-letter headline and a one-word body give the narrowest width, 370.
        QCOMPARE(shortOne.size.width(), 370);

        // Sixty W's make a headline wider than 370, so the dialog's width follows the headline.
        const QString headline = QString(60, u'W');
        WhenModal([&](QWidget *w) {
            longHeadline = Read(w);
            PressEsc(w);
        });
        TmDialogForm::Executar(headline, u"curto"_s, u""_s, mtInformation);
        QVERIFY(longHeadline.size.width() > 370);

        QString body;
        for (int i = 0; i < 200; ++i)
            body += u"palavra "_s;
        body += QString(300, u'x'); // one word wider than the maximum stays whole
        WhenModal([&](QWidget *w) {
            longBody = Read(w);
            auto *f = static_cast<TmDialogForm *>(w);
            bodyWidth = f->BodyLabel->width();
            // maxw computes the body's width limit from the screen width as the test expects it:
            // half of what remains after subtracting 59 and 40 pixels.
            maxw = (plat::ScreenWidth() - 59 - 40) / 2;
            PressEsc(w);
        });
        TmDialogForm::Executar(u"T"_s, body, u""_s, mtInformation);
        // The body label exceeds that limit only because the 300-x word cannot be wrapped.
        QVERIFY(bodyWidth > maxw); // the long word
        // Two hundred words wrap onto many lines, so the dialog grows taller than 212.
        QVERIFY(longBody.size.height() > 212);
    }

    void savingTheDetails()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"detalhes.txt"_s);
        WhenModal([&](QWidget *w) {
            ClickButton(w, u"DetalhesBtn"_s);
            // The inner WhenModal is armed before the save click, so it catches the file dialog
            // that the click opens inside the message dialog's event loop.
            WhenModal([&](QWidget *sd) {
                auto *dlg = qobject_cast<QFileDialog *>(sd);
                QVERIFY(dlg);
                QCOMPARE(dlg->objectName(), u"SD"_s);
                QCOMPARE(dlg->selectedFiles().value(0).section(u'/', -1), u"mensagem_vormian.txt"_s);
                // Typed as a user would: selectFile leaves the name alone while its edit has
                // the focus, which the dialog may or may not have by now.
                auto *name = dlg->findChild<QLineEdit *>(u"fileNameEdit"_s);
                QVERIFY(name);
                name->setText(file);
                // QTRY_COMPARE waits until the file dialog's own handling of the edit makes the
                // typed path the selected file.
                QTRY_COMPARE(dlg->selectedFiles().value(0), file);
                // accept is invoked through the meta-object so that it runs the same path as a
                // user's confirmation, including the dialog's own checks.
                QMetaObject::invokeMethod(dlg, "accept");
            });
            ClickButton(w, u"SalvarBtn"_s);
            PressEsc(w);
        });
        TmDialogForm::Executar(u"T"_s, u"B"_s, u"Balança\nlinha 2"_s, mtError);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Every saved line ends in \r\n, the last line included.
        QCOMPARE(f.readAll(), QByteArray("Balan\xE7"
                                         "a\r\nlinha 2\r\n"));
    }

    void savingIntoAnUnwritableFolderReportsAndStaysOpen()
    {
        QTemporaryDir dir;
        // A parent that is a file: no one, root included, can create a file under it.
        QFile blocker(dir.filePath(u"arquivo"_s));
        // An empty file named "arquivo" is created so that the chosen path has a file, not a
        // folder, as its parent.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QString chosen;
        bool stillOpen = false;
        ModalSeen box;
        WhenModal([&](QWidget *w) {
            ClickButton(w, u"DetalhesBtn"_s);
            WhenModal([&](QWidget *sd) {
                auto *dlg = static_cast<QFileDialog *>(sd);
                // The file dialog itself refuses a folder that is a file; hand the path over as chosen.
                auto *name = dlg->findChild<QLineEdit *>(u"fileNameEdit"_s);
                QVERIFY(name);
                name->setText(dir.filePath(u"arquivo/detalhes.txt"_s));
                chosen = dlg->selectedFiles().value(0);
                // AnswerNextModal is armed before the file dialog closes, so the error box that
                // follows is recorded into box and answered with OK.
                AnswerNextModal(box, u"OK"_s);
                // done(Accepted) closes the file dialog as accepted without the path check that
                // accept makes, which would refuse this path.
                QMetaObject::invokeMethod(dlg, "done", Q_ARG(int, QDialog::Accepted));
            });
            ClickButton(w, u"SalvarBtn"_s);
            // stillOpen is read only after the error box has appeared, so it shows the message
            // dialog survived the failed save.
            QTRY_VERIFY(box.shown);
            stillOpen = w->isVisible();
            PressEsc(w);
        });
        TmDialogForm::Executar(u"T"_s, u"B"_s, u"detalhes"_s, mtError);
        QVERIFY(stillOpen);
        QVERIFY2(chosen.startsWith(dir.filePath(u"arquivo/"_s)), qPrintable(chosen));
        // The error text must contain both the fixed wording and the exact path that was chosen.
        QVERIFY2(box.texts.join(u' ').contains(u"Não foi possível criar o arquivo"_s) &&
                     box.texts.join(u' ').contains(chosen),
                 qPrintable(box.texts.join(u'|')));
        // The failed save must leave nothing at the chosen path.
        QVERIFY(!QFileInfo::exists(chosen));
    }

#if !defined(_WIN32)
    // Saving over an earlier file on a full disk: reported, and the earlier file is whole
    // (it was once truncated first and then written).
    void savingOnAFullDiskKeepsTheEarlierFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"detalhes.txt"_s);
        // The earlier file is 302 bytes, more than the 100-byte limit set later, so a save that
        // truncated first and then failed would leave it shorter.
        const QByteArray earlier = QByteArray(300, 'a') + "\r\n";
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(earlier) == earlier.size());
        }
        // The limit is held in an optional so that it starts at emplace, just before the replace
        // question is answered, and ends at reset, before the test reads the file back.
        std::optional<FileSizeLimit> full;
        ModalSeen box;
        WhenModal([&](QWidget *w) {
            ClickButton(w, u"DetalhesBtn"_s);
            WhenModal([&](QWidget *sd) {
                auto *dlg = static_cast<QFileDialog *>(sd);
                // Typed, as a user would: selecting an existing file races the dialog's
                // folder listing.
                auto *name = dlg->findChild<QLineEdit *>(u"fileNameEdit"_s);
                QVERIFY(name);
                name->setText(file);
                // The file dialog asks before replacing a file; then comes the error box
                // (the file dialog, still closing, is no answer).
                WhenModal([&](QWidget *replace) {
                    // The wait for the error box is armed before Yes is clicked. Its predicate
                    // skips the file dialog, which can still be the active modal while it closes.
                    WhenModalWhere([](QWidget *m) { return !qobject_cast<QFileDialog *>(m); },
                                   [&](QWidget *error) {
                                       box.shown = true;
                                       box.texts = Texts(error);
                                       ClickButton(error, u"OK"_s);
                                   });
                    full.emplace(100); // files stop growing at 100 bytes
                    // ClickButton reports whether it found a button captioned "Yes" on the replace
                    // question, and the test checks that it did.
                    QVERIFY(ClickButton(replace, u"Yes"_s));
                });
                QMetaObject::invokeMethod(dlg, "accept");
            });
            ClickButton(w, u"SalvarBtn"_s);
            QTRY_VERIFY(box.shown);
            full.reset();
            PressEsc(w);
        });
        // Four hundred characters of details exceed the 100-byte limit, so the write fails
        // partway.
        TmDialogForm::Executar(u"T"_s, u"B"_s, QString(400, u'x'), mtError);
        const QString shown = box.texts.join(u' ');
        // The message must end with the system's text for EFBIG, the error a write beyond the file
        // size limit produces.
        QVERIFY2(shown.contains(u"Erro ao gravar o arquivo "_s + file + u": "_s + plat::SystemErrorText(EFBIG)),
                 qPrintable(shown));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), earlier);
        // Afterwards the folder holds only the original file, hidden files included, so the failed
        // save left no other file behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"detalhes.txt"_s});
    }
#endif

    void centredOnTheMainWindowAndMonospaced()
    {
        QWidget main;
        main.setGeometry(40, 30, 900, 700);
        main.show();
        // The main form is registered so the dialog can centre on it. It is unregistered right
        // after the call so that later tests do not refer to this local widget.
        TApplication::SetMainForm(&main);
        QPoint centre;
        QStringList families;
        WhenModal([&](QWidget *w) {
            centre = w->geometry().center();
            families = static_cast<TmDialogForm *>(w)->BodyLabel->font().families();
            PressEsc(w);
        });
        TmDialogForm::Executar(u"T"_s, u"Corpo"_s, u""_s, mtInformation, false, 0, true, true);
        TApplication::SetMainForm(nullptr);
        // The centre may be at most 2 pixels off in Manhattan distance from the main window's
        // frame geometry, which includes the window decorations.
        QVERIFY2((centre - main.frameGeometry().center()).manhattanLength() <= 2,
                 qPrintable(u"%1,%2"_s.arg(centre.x()).arg(centre.y())));
        // The call passes true in its last two arguments; with them the dialog centres on the main
        // form and the body's first font family is Lucida Console.
        QCOMPARE(families.value(0), u"Lucida Console"_s);
    }

    void opcao()
    {
        Seen s;
        int okWidth = 0;
        WhenModal([&](QWidget *w) {
            s = Read(w);
            okWidth = static_cast<TmDialogForm *>(w)->OkBtn->width();
            // Here ClickButton is given a caption rather than an object name; "Não salvar" is the
            // second button's text, and clicking it makes ExecutarOpcao return false.
            ClickButton(w, u"Não salvar"_s);
        });
        QCOMPARE(TmDialogForm::ExecutarOpcao(u"Arquivo"_s, u"Salvar?"_s, u""_s, u"Salvar agora"_s, u"Não salvar"_s),
                 false);
        QCOMPARE(s.caption, u"Arquivo"_s);
        QCOMPARE(s.headline, u"Arquivo"_s);
        // With custom captions the first button is 95 pixels wide, and the dialog's title doubles
        // as its headline.
        QCOMPARE(okWidth, 95);
        QVERIFY(s.cancelVisible);
        QCOMPARE(s.focused, u"OkBtn"_s);
    }

    // --- the facade ---

    void treatedMessages_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("treated");
        QTest::addColumn<QString>("text");
        // MsgTratada is true whenever [#MSG] appears. The extracted text starts after that mark
        // and ends at [#MSG_FIM], at "SQL:", or at the end of the message.
        QTest::newRow("plain") << u"erro qualquer"_s << false << u"erro qualquer"_s;
        QTest::newRow("between marks") << u"x [#MSG]Cliente bloqueado[#MSG_FIM] y"_s << true << u"Cliente bloqueado"_s;
        // The text before "SQL:" is kept together with its trailing space.
        QTest::newRow("before SQL") << u"[#MSG]Sem saldo SQL: select 1"_s << true << u"Sem saldo "_s;
        // When "SQL:" follows the mark at once, the extracted text is empty.
        QTest::newRow("SQL right away") << u"[#MSG]SQL: select 1"_s << true << u""_s;
        QTest::newRow("no end mark") << u"a[#MSG]b"_s << true << u"b"_s;
    }
    void treatedMessages()
    {
        QFETCH(QString, message);
        QFETCH(bool, treated);
        QFETCH(QString, text);
        QCOMPARE(TmDlg::MsgTratada(message), treated);
        QCOMPARE(TmDlg::GetMsgTratada(message), text);
    }

    void erroWithTreatedMessageInforms()
    {
        Seen s;
        WhenModal([&](QWidget *w) {
            s = Read(w);
            PressEsc(w);
        });
        // A treated message turns Erro into an information dialog whose body is only the extracted
        // text.
        mDlg::Erro(u"TmConfig.Flush"_s, u"falhou"_s, u"C:\\x.ini"_s, 0, u"x[#MSG]Cliente bloqueado[#MSG_FIM]y"_s);
        QCOMPARE(s.caption, u"Informação"_s);
        QCOMPARE(s.headline, u"Informação"_s);
        QCOMPARE(s.body, u"Cliente bloqueado"_s);
    }

    void erroFallsBackToTheErrorDialog()
    {
        Seen s;
        QString memo;
        TTaskbarProgressState during = tpsNone;
        WhenModal([&](QWidget *w) {
            s = Read(w);
            memo = static_cast<TmDialogForm *>(w)->DetalhesMemo->toPlainText();
            during = plat::TaskbarProgressState();
            PressEsc(w);
        });
        mDlg::Erro(u""_s, u"falhou"_s, u"C:\\x.ini"_s, 0, u"[#MSG]SQL: update"_s);
        QCOMPARE(s.caption, u"Erro"_s);
        QCOMPARE(s.headline, u"Ocorreu um erro"_s);
        // When the extracted text is empty, Erro falls back to the error dialog. Its details hold
        // the third argument, then " Msg.Original:" and the whole message.
        QCOMPARE(memo, u"C:\\x.ini Msg.Original:[#MSG]SQL: update"_s);
        // The taskbar shows the error state only while the dialog is open and returns to none once
        // it closes.
        QCOMPARE(during, tpsError);
        QCOMPARE(plat::TaskbarProgressState(), tpsNone);
    }

    void informaForms()
    {
        Seen s;
        TTaskbarProgressState during = tpsNone;
        WhenModal([&](QWidget *w) {
            s = Read(w);
            during = plat::TaskbarProgressState();
            PressEsc(w);
        });
        // The empty first entry produces no line; the remaining entries are joined with \n.
        mDlg::Informa(TvqdArrayString{u""_s, u"um"_s, u"dois"_s, u"três"_s});
        QCOMPARE(s.body, u"um\ndois\ntrês"_s);
        QCOMPARE(s.headline, u"Informação"_s);
        // An information dialog sets the taskbar to paused while it is open.
        QCOMPARE(during, tpsPaused);
        QCOMPARE(plat::TaskbarProgressState(), tpsNone);

        WhenModal([&](QWidget *w) {
            s = Read(w);
            PressEsc(w);
        });
        // Alerta shows its text as the body under the warning caption and headline "Atenção".
        mDlg::Alerta(u"Cuidado"_s);
        QCOMPARE(s.caption, u"Atenção"_s);
        QCOMPARE(s.headline, u"Atenção"_s);
        QCOMPARE(s.body, u"Cuidado"_s);
    }

    void confirmaFocoNaoEnterAnswersNo()
    {
        WhenModal([](QWidget *w) { PressKey(w, Qt::Key_Return); });
        // With true passed, Enter answers the second button, so Confirma returns false; without
        // it, Enter returns true.
        QCOMPARE(mDlg::Confirma(u"Apagar?"_s, true), false);
        WhenModal([](QWidget *w) { PressKey(w, Qt::Key_Return); });
        QCOMPARE(mDlg::Confirma(u"Apagar?"_s), true);
    }

    void showNumbering_data()
    {
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<int>("padrao");
        QTest::addColumn<QString>("press"); // caption to click, "esc", or "enter"
        QTest::addColumn<QString>("focused");
        QTest::addColumn<int>("result");
        const QStringList three{u"Hardware"_s, u"Selfcheckout"_s, u"Cancelar"_s};
        const QStringList six{u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"F"_s};
        QTest::newRow("first") << three << 1 << u"Hardware"_s << u"Botao1"_s << 1;
        QTest::newRow("esc") << three << 1 << u"esc"_s << u"Botao1"_s << 0;
        // An empty caption creates no button but keeps its number, so clicking C, the third
        // caption, returns 3.
        QTest::newRow("empty caption keeps numbers")
            << QStringList{u"A"_s, u""_s, u"C"_s} << 1 << u"C"_s << u"Botao1"_s << 3;
        // A default of 5 among six captions focuses Botao5, and Enter returns 5.
        QTest::newRow("default 5 of six") << six << 5 << u"enter"_s << u"Botao5"_s << 5;
        // A default of 0 means none, so the focus goes to the second button.
        QTest::newRow("no default: the second") << six << 0 << u"enter"_s << u"Botao2"_s << 2;
        // A default of 9 is out of range and the second caption is empty, so the focus falls back
        // to the first button.
        QTest::newRow("no second: the first")
            << QStringList{u"A"_s, u""_s, u"C"_s} << 9 << u"enter"_s << u"Botao1"_s << 1;
        // With no captions there are no buttons, Esc returns 0, and the empty focus name skips the
        // focus check.
        QTest::newRow("no captions") << QStringList{} << 1 << u"esc"_s << u""_s << 0;
    }
    void showNumbering()
    {
        QFETCH(QStringList, captions);
        QFETCH(int, padrao);
        QFETCH(QString, press);
        QFETCH(QString, focused);
        QFETCH(int, result);
        QString focus;
        int buttons = -1;
        WhenModal([&](QWidget *w) {
            // processEvents lets pending focus changes settle. Focus is counted only when it lies
            // inside the dialog, and is read before any key is pressed.
            QApplication::processEvents();
            focus = QApplication::focusWidget() && w->isAncestorOf(QApplication::focusWidget())
                        ? QApplication::focusWidget()->objectName()
                        : QString();
            buttons = int(w->findChildren<QPushButton *>().size());
            if (press == u"esc"_s)
                PressEsc(w);
            else if (press == u"enter"_s)
                PressKey(w, Qt::Key_Return);
            else
                ClickButton(w, press);
        });
        QCOMPARE(mDlg::Show(captions, u"Escolha"_s, padrao, u"Confirmação"_s, mtConfirmation), result);
        // count(QString()) also counts empty captions, because Qt compares null and empty strings
        // as equal; one button is expected for each non-empty caption.
        QCOMPARE(buttons, int(captions.size() - captions.count(QString())));
        if (!focused.isEmpty())
            QCOMPARE(focus, focused);
    }

    void showWithSevenCaptionsOnlyErrs()
    {
        Seen s;
        int dialogs = 0;
        WhenModal([&](QWidget *w) {
            ++dialogs;
            s = Read(w);
            PressEsc(w);
        });
        // Seven captions exceed the limit of six. No choice dialog appears; a single error dialog
        // says so instead, and Show returns 0.
        QCOMPARE(mDlg::Show({u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s}, u"x"_s, 1, u"T"_s, mtWarning), 0);
        QCOMPARE(dialogs, 1);
        QCOMPARE(s.caption, u"Erro"_s);
        QCOMPARE(s.body, u"Máximo 6 botões!"_s);
    }

    void showPlacementAndCaptions()
    {
        QPoint pos;
        QString title;
        QStringList texts;
        WhenModal([&](QWidget *w) {
            pos = w->pos();
            title = w->windowTitle();
            for (QPushButton *b : w->findChildren<QPushButton *>())
                texts << b->text();
            PressEsc(w);
        });
        mDlg::Show({u"Sim\u4E2D"_s, QString(300, u'a')}, u"Texto"_s, 1, u""_s, mtCustom, 100, 0);
        QCOMPARE(pos.y(), 100); // X is the top edge
        // An empty title stays empty even though the kind is custom.
        QCOMPARE(title, u""_s);
        QCOMPARE(texts.value(0), u"Sim?"_s);  // through the ANSI code page
        QCOMPARE(texts.value(1).size(), 255); // cut to 255
    }

    void informaAbort()
    {
        QWidget window;
        auto *edit = new QLineEdit(&window);
        auto *other = new QLineEdit(&window);
        window.show();
        // Focus starts on the other edit, so the final check shows that the call moved it to the
        // edit it was given.
        other->setFocus();
        bool called = false;
        // With false as the first argument, InformaAbort shows no dialog and does not run the
        // callback.
        mDlg::InformaAbort(false, u"x"_s, edit, false, [&called] { called = true; });
        QVERIFY(!called);

        Seen s;
        WhenModal([&](QWidget *w) {
            s = Read(w);
            PressEsc(w);
        });
        const int beeps = plat::BeepCount();
        // With true, it runs the callback, shows a warning with the given text, and then throws
        // EAbort.
        QVERIFY_THROWS_EXCEPTION(
            EAbort, mDlg::InformaAbort(true, u"Informe o código"_s, edit, false, [&called] { called = true; }));
        QVERIFY(called);
        QCOMPARE(s.caption, u"Atenção"_s);
        QCOMPARE(s.body, u"Informe o código"_s);
        QCOMPARE(plat::BeepCount(), beeps + 2); // the question beep, then the warning's own
        // After the abort, the focus is on the edit passed to InformaAbort.
        QCOMPARE(window.focusWidget(), edit);
    }
};

BRUNDAL_TEST_MAIN(TestDialogs, Widgets)

#include "test_dialogs.moc"
