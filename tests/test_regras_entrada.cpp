// The labelled controls' keyboard and clipboard rules, driven with real key, mouse,
// input-method and drop events: the filters of each input type, the money separator and
// automatic comma, required fields, Enter and the arrows, lookups, the hint panel, and
// every way text is pasted.

#include "ACombo.h"
#include "AEdit.h"
#include "Application.h"
#include "Desktop.h"
#include "Exceptions.h"
#include "Keys.h"
#include "RegionalSettings.h"
#include "support/ModalAnswer.h"
#include "support/TestEnvironment.h"
#include "support/TestMain.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace testsupport;

namespace {

// Types each code point as a key of its own, with the key a keyboard would report for it.
void Digita(QWidget *w, const QString &texto)
{
    // The loop steps by code point, not by UTF-16 unit. A surrogate pair, such as the emoji in the
    // data rows, goes out as one key event with two units of text, so the edit sees it whole, as a
    // keyboard would deliver it.
    for (qsizetype i = 0; i < texto.size();) {
        const qsizetype n = texto.at(i).isHighSurrogate() ? 2 : 1;
        const QString c = texto.mid(i, n);
        i += n;
        // Only the first unit picks the key. For a surrogate pair that unit is a high surrogate,
        // far above 0x7F, so the key stays Key_unknown and only the text carries the character.
        const char16_t u = c.front().unicode();
        // Backspace and carriage return go out as named keys with no text, which is how a keyboard
        // reports them. The data rows write them as "\b" and "\r".
        if (u == u'\b') {
            QTest::keyClick(w, Qt::Key_Backspace);
            continue;
        }
        if (u == u'\r') {
            QTest::keyClick(w, Qt::Key_Return);
            continue;
        }
        // Characters beyond printable ASCII (accented letters, non-ASCII digits, the no-break
        // space) keep Key_unknown. The edit can tell them apart only by their text, as with a
        // character produced by a layout or a dead key.
        Qt::Key key = Qt::Key_unknown;
        // Qt reports letter keys by their capital codes, so 'x' becomes Key_A + 23, which is
        // Key_X, while the event text stays the small "x".
        if (u >= u'a' && u <= u'z')
            key = static_cast<Qt::Key>(Qt::Key_A + (u - u'a'));
        else if (u >= 0x20 && u < 0x7F)
            key = static_cast<Qt::Key>(u); // Qt's codes of printable ASCII keys are the characters
        // Press and release go out with no modifiers and with the character as their text. The
        // edit's key filters therefore meet it exactly as they would meet a typed key.
        QTest::sendKeyEvent(QTest::Click, w, key, c, Qt::NoModifier);
    }
}

// Pastes by the path named; a menu without a paste item (a read-only edit) pastes nothing.
void Colar(QWidget *w, const QString &caminho)
{
    // Each path reaches the paste by a different event: the two shortcuts go through the key
    // handler, and "menu" goes through the context menu's own action.
    if (caminho == u"Ctrl+V"_s) {
        QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
    } else if (caminho == u"Shift+Insert"_s) {
        QTest::keyClick(w, Qt::Key_Insert, Qt::ShiftModifier);
    } else if (caminho == u"menu"_s) {
        // Position (5,5) inside the widget, with its matching global point. sendEvent returns with
        // the menu still open as a popup, which is why the next line can find it as the active
        // popup widget.
        QContextMenuEvent pedido(QContextMenuEvent::Mouse, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(w, &pedido);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY2(menu, "no context menu opened");
        QAction *colar = nullptr;
        // The item is matched by QLineEdit's translated "&Paste" text, so the lookup also works
        // under a translated Qt. If several items matched, the last one would be kept.
        for (QAction *a : menu->actions())
            if (a->text().startsWith(QLineEdit::tr("&Paste")))
                colar = a;
        // No paste item, or a disabled one, is allowed only when the edit is read-only. The cast
        // takes w to be a line edit, which every caller passes.
        if (colar && colar->isEnabled())
            colar->trigger();
        else
            QVERIFY2(static_cast<QLineEdit *>(w)->isReadOnly(), "no paste item in the context menu");
        // The menu is closed whether or not anything was pasted, so no popup is left open to catch
        // the test's next key or modal check.
        menu->close();
    }
}

// Drops the text at the end of the edit, as a drag from another program would.
bool Solta(QWidget *w, const QString &texto)
{
    // The mime data lives on this stack frame and outlives all three events, which only hold a
    // pointer to it.
    QMimeData dados;
    dados.setText(texto);
    // The point is 3 pixels inside the right edge and halfway down. The drop therefore lands after
    // the last character, and the dropped text is inserted at the end.
    const QPointF ponto(w->width() - 3, w->height() / 2.0);
    // Enter, then move, then drop is the order a real drag produces. Sending them in that order
    // lets the edit accept the drag before it gets the drop.
    QDragEnterEvent entra(ponto.toPoint(), Qt::CopyAction, &dados, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &entra);
    QDragMoveEvent move(ponto.toPoint(), Qt::CopyAction, &dados, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QDropEvent solto(ponto, Qt::CopyAction, &dados, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &solto);
    // The result tells whether the edit took the drop. The callers shown ignore it and check the
    // edit's text instead.
    return solto.isAccepted();
}

// The call sends one input-method event. A non-empty composicao is preedit text, shown but not yet
// typed. commit is the text the input method hands over as final, which the edit must filter like
// typed keys.
void Compoe(QWidget *w, const QString &commit, const QString &composicao = QString())
{
    // The attribute list is empty, so no cursor or formatting attributes come with the preedit.
    QInputMethodEvent e(composicao, {});
    e.setCommitString(commit);
    QApplication::sendEvent(w, &e);
}

// What the warning said, read inside its own loop, then closed.
void LeAviso(QString &texto)
{
    // The callback captures texto by reference, so the caller's string must live until the warning
    // appears. Every caller keeps it on its stack and waits on it with QTRY_VERIFY. The dialog's
    // texts are joined with '|', so a contains check matches any one of them.
    WhenModal([&texto](QWidget *w) {
        texto = Texts(w).join(u'|');
        PressEsc(w);
    });
}

} // namespace

// These declarations let both enums be data columns and be read back with QFETCH.
Q_DECLARE_METATYPE(TInputType)
Q_DECLARE_METATYPE(TTipoClasse)

class TestRegrasEntrada : public QObject {
    Q_OBJECT

private:
    // The regional settings as they stood before each test. cleanup puts them back, so nothing one
    // test changes reaches the next.
    TFormatSettings saved;
    // The top-level window that holds every control a test creates. Deleting it in cleanup deletes
    // all of them.
    QWidget *form = nullptr;

    // The edit is already a child of form when the window is counted, so it counts itself: the
    // first edit lands at (10,80), the second at (10,120). The tests rely on edits made later
    // following earlier ones in the focus chain when they move "to the next field". maxSize 0 is
    // the "without a size" case in the data rows.
    TAEdit *Edit(TInputType tipo = itNormal, int maxSize = 0)
    {
        auto *ed = new TAEdit(form);
        ed->SetInputType(tipo);
        ed->SetMaxSize(maxSize);
        // findChildren searches the whole tree, so edits placed inside a group box also push later
        // edits down.
        ed->move(10, 40 + 40 * static_cast<int>(form->findChildren<TAEdit *>().size()));
        ed->show();
        return ed;
    }

    // After a warning the focus is back on w once the window is active again (the offscreen
    // desktop does not hand activation back by itself).
    bool FocoFicouEm(QWidget *w)
    {
        // The window is re-activated explicitly because the warning's own window took activation.
        // Focus then has up to 3 seconds to come back.
        form->activateWindow();
        return QTest::qWaitFor([w] { return w->hasFocus(); }, 3000);
    }

    // TabFocusReason makes the focus look as if it came from the keyboard. focusRules depends on
    // this: only keyboard entry makes AutoSelect select the value.
    void Foca(QWidget *w)
    {
        w->setFocus(Qt::TabFocusReason);
        // On some desktops focus arrives through the event loop rather than at once, so the check
        // polls.
        QTRY_VERIFY(w->hasFocus());
    }

private Q_SLOTS:
    void initTestCase() { VerifyRegisteredRun(); }
    // The last test's polls end on their next tick, which needs the loop to run once more.
    void cleanupTestCase() { QTest::qWait(30); }
    // Each test starts with global key settings reset and a fresh window, so neither the focus
    // order nor any global state carries over from another test.
    void init()
    {
        saved = plat::Regional();
        // This global is cleared both here and in cleanup, so no test starts with a value another
        // test left behind.
        SetaAcimaPressionada = false;
        form = new QWidget;
        form->resize(480, 400);
        form->show();
        form->activateWindow(); // a bare X server has no window manager to do it
        // Keys go to the active window. Without this wait the first key clicks could land nowhere.
        QVERIFY(QTest::qWaitForWindowActive(form));
    }
    void cleanup()
    {
        delete form;
        form = nullptr;
        SetaAcimaPressionada = false;
        // Zero switches both special money keys off, as decimalAndDoubleZeroKeys shows. Only that
        // test sets them.
        TeclaSeparadorDecimal = 0;
        TeclaDuploZero = 0;
        plat::SetRegional(saved);
        // Clearing here means a paste in the next test cannot pick up text left by this one.
        QGuiApplication::clipboard()->clear();
    }

    // ---- what each input type takes ----

    void editKeys_data()
    {
        QTest::addColumn<TInputType>("tipo");
        QTest::addColumn<int>("maxSize");
        QTest::addColumn<QString>("antes");
        QTest::addColumn<bool>("selecionado");
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<QString>("depois");

        // Typed into an empty edit unless a text and its selection are given.
        QTest::newRow("numbers: digits and backspace") << itNumeros << 0 << u""_s << false << u"12\b3"_s << u"13"_s;
        // Only ASCII digits pass. The letter, the blank, both separators and the minus are all
        // dropped silently.
        QTest::newRow("numbers: letter, blank, comma, point, minus")
            << itNumeros << 0 << u""_s << false << u"1a ,.-2"_s << u"12"_s;
        // Characters that Unicode counts as digits, such as the superscript two and the
        // Arabic-Indic three, are refused as well. So are the no-break space and the emoji, which
        // arrives as one key.
        QTest::newRow("numbers: beyond ASCII")
            << itNumeros << 0 << u""_s << false << u"1\u00A0\u00B2\u00E7\u0663\u20AC\u2460😀2"_s << u"12"_s;
        // The blank itself is refused, but typing it over a full selection still removes the
        // selected text.
        QTest::newRow("numbers: blank over everything clears") << itNumeros << 0 << u"123"_s << true << u" "_s << u""_s;
        QTest::newRow("money: point becomes the comma") << itDinheiro << 0 << u""_s << false << u"12.5"_s << u"12,5"_s;
        // The first comma is kept. The point, which would be a second separator, is dropped, and
        // so is the trailing comma: "1,2.3," becomes "1,23".
        QTest::newRow("money: second separator dropped")
            << itDinheiro << 0 << u""_s << false << u"1,2.3,"_s << u"1,23"_s;
        // The selected "1,5" is replaced, so the typed comma becomes the only separator and is
        // kept.
        QTest::newRow("money: separator over a whole selection")
            << itDinheiro << 0 << u"1,5"_s << true << u","_s << u","_s;
        QTest::newRow("money: minus, letters, slash, blank")
            << itDinheiro << 0 << u""_s << false << u"-1a/ +2"_s << u"-12"_s;
        QTest::newRow("money: beyond ASCII") << itDinheiro << 0 << u""_s << false << u"1\u00A0\u00BD€2"_s << u"12"_s;
        // With size 6 and two decimals, "123,45" fills the edit, so the whole part holds 3 digits.
        // The fourth typed digit therefore gets a comma put in front of it: "1234" becomes
        // "123,4".
        QTest::newRow("money: automatic comma") << itDinheiro << 6 << u""_s << false << u"1234"_s << u"123,4"_s;
        QTest::newRow("money: full after the decimals")
            << itDinheiro << 6 << u""_s << false << u"1234567"_s << u"123,45"_s;
        QTest::newRow("money: typing over a selection") << itDinheiro << 6 << u"123"_s << true << u"5"_s << u"5"_s;
        // "1234" was set by the program beyond the 3-digit whole part. Backspace still shortens it
        // to "123" instead of being refused.
        QTest::newRow("money: backspace shortens a value set by the program")
            << itDinheiro << 6 << u"1234"_s << false << u"\b"_s << u"123"_s;
        // The whole part is already full at 3 digits, but a refused letter must not trigger the
        // automatic comma.
        QTest::newRow("money: a refused key adds no comma")
            << itDinheiro << 6 << u"123"_s << false << u"a"_s << u"123"_s;
        QTest::newRow("letters: digits refused") << itLetras << 0 << u""_s << false << u"a1b2ç"_s << u"ABÇ"_s;
        // A normal edit takes any character and capitalises it. The emoji, sent as one key, comes
        // through whole.
        QTest::newRow("normal: anything, emoji whole") << itNormal << 0 << u""_s << false << u"a1,ç😀"_s << u"A1,Ç😀"_s;
    }
    void editKeys()
    {
        QFETCH(TInputType, tipo);
        QFETCH(int, maxSize);
        QFETCH(QString, antes);
        QFETCH(bool, selecionado);
        QFETCH(QString, teclas);
        QFETCH(QString, depois);
        // Every row here is filtered silently. A warning box appearing would fail the row.
        NoModalExpected();
        auto *ed = Edit(tipo, maxSize);
        // The text is set before focusing. Then either the whole text is selected, or the caret
        // goes to the end with nothing selected, so the typed keys append.
        ed->SetText(antes);
        Foca(ed);
        if (selecionado)
            ed->selectAll();
        else
            ed->end(false);
        // The error-box counter must not move: a refused key is dropped without any message.
        const int erros = TApplication::ErrorBoxesShown();
        Digita(ed, teclas);
        QCOMPARE(ed->Text(), depois);
        QCOMPARE(TApplication::ErrorBoxesShown(), erros);
    }

    void clipboardKeysLeaveMoneyAlone()
    {
        // "1234" already fills past the 3-digit whole part of a size-6 money field. Ctrl+C and
        // Ctrl+A must still act as copy and select-all, neither rejected nor changing the text.
        auto *ed = Edit(itDinheiro, 6);
        ed->SetText(u"1234"_s);
        Foca(ed);
        ed->selectAll();
        QTest::keyClick(ed, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), u"1234"_s);
        QCOMPARE(ed->Text(), u"1234"_s);
        // The selection is cleared first, so the select-all check shows that Ctrl+A really ran.
        ed->end(false);
        QTest::keyClick(ed, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(ed->selectedText(), u"1234"_s);
        QCOMPARE(ed->Text(), u"1234"_s);
    }

    void comboKeys_data()
    {
        QTest::addColumn<TInputType>("tipo");
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<QString>("depois");
        // Unlike a numbers edit, a numbers combo keeps the blank. The letter, the comma and the
        // minus are still dropped.
        QTest::newRow("numbers take the blank") << itNumeros << u"1 2a,-3"_s << u"1 23"_s;
        QTest::newRow("numbers refuse beyond ASCII") << itNumeros << u"1\u00B2\u0663€2"_s << u"12"_s;
        QTest::newRow("money separator") << itDinheiro << u"1.5,3 a"_s << u"1,53"_s;
        QTest::newRow("letters") << itLetras << u"a1b"_s << u"AB"_s;
    }
    void comboKeys()
    {
        QFETCH(TInputType, tipo);
        QFETCH(QString, teclas);
        QFETCH(QString, depois);
        auto *cb = new TACombo(form);
        // An editable combo has a line edit for the keys to reach. Its filter follows the input
        // type, just as on a TAEdit.
        cb->setEditable(true);
        cb->SetInputType(tipo);
        cb->show();
        Foca(cb);
        Digita(cb, teclas);
        QCOMPARE(cb->Text(), depois);
    }

    // ---- single-character answers ----

    void charValido_data()
    {
        QTest::addColumn<QString>("tecla");
        QTest::addColumn<QString>("aviso"); // empty: accepted
        // Accepted answers come from SetCharValido("SN"), compared without case. A small "n" is
        // stored capitalised as "N".
        QTest::newRow("capital S") << u"S"_s << u""_s;
        QTest::newRow("small n") << u"n"_s << u""_s;
        QTest::newRow("x") << u"x"_s << u"Valor inválido!"_s;
        QTest::newRow("c cedilla") << u"ç"_s << u"Valor inválido!"_s;
        QTest::newRow("a acute") << u"á"_s << u"Valor inválido!"_s;
    }
    void charValido()
    {
        QFETCH(QString, tecla);
        QFETCH(QString, aviso);
        auto *ed = Edit();
        // proximo is made after ed, so it is the field focus moves to once a valid character has
        // been taken.
        auto *proximo = Edit();
        ed->SetCharValido(u"SN"_s);
        // The edit starts as "N", so a refused key can be seen to leave the old answer in place.
        ed->SetText(u"N"_s);
        Foca(ed);
        QString visto;
        // The watcher goes in before the key is typed because the warning runs its own event loop
        // from inside Digita.
        if (!aviso.isEmpty())
            LeAviso(visto);
        else
            NoModalExpected();
        Digita(ed, tecla);
        if (aviso.isEmpty()) {
            QCOMPARE(ed->Text(), tecla.toUpper());
            // An accepted single character moves straight on to the next field, with no Enter
            // needed.
            QTRY_VERIFY(proximo->hasFocus());
        } else {
            QTRY_VERIFY(visto.contains(aviso));
            QCOMPARE(ed->Text(), u"N"_s);
            QVERIFY(FocoFicouEm(ed));
        }
    }

    void charValidoOwnMessage()
    {
        auto *ed = Edit();
        ed->SetCharValido(u"12"_s);
        // The own message replaces the standard "Valor inválido!" text.
        ed->SetCharValidoMsg(u"Digite 1 ou 2"_s);
        Foca(ed);
        QString visto;
        LeAviso(visto);
        Digita(ed, u"3"_s);
        QTRY_VERIFY(visto.contains(u"Digite 1 ou 2"_s));
        // The refused "3" leaves the empty edit empty.
        QVERIFY(ed->Text().isEmpty());
    }

    // ---- required fields, Enter and the arrows ----

    void enterAndArrows()
    {
        // There are three fields: antes before the required one, ed itself, and one after it.
        auto *antes = Edit();
        auto *ed = Edit();
        Edit(); // a field after it, where Down would go
        ed->SetObrigatorio(true);

        // Enter on an empty required field warns and keeps the focus.
        Foca(ed);
        QString visto;
        LeAviso(visto);
        Digita(ed, u"\r"_s);
        QTRY_VERIFY(visto.contains(u"Este campo precisa estar preenchido!"_s));
        QVERIFY(FocoFicouEm(ed));

        // Up walks back over it without a word; Down warns.
        NoModalExpected();
        // Up leaves the empty required field without a warning. Down from antes then re-enters it,
        // also without one: entering never checks.
        QTest::keyClick(ed, Qt::Key_Up);
        QTRY_VERIFY(antes->hasFocus());
        QTest::keyClick(antes, Qt::Key_Down);
        QTRY_VERIFY(ed->hasFocus());
    }

    void downWarnsThenEnterMovesOn()
    {
        auto *ed = Edit();
        auto *depois = Edit();
        ed->SetObrigatorio(true);
        Foca(ed);
        QString visto;
        LeAviso(visto);
        // Down out of an empty required field warns just as Enter does, and the field after it
        // never gets the focus.
        QTest::keyClick(ed, Qt::Key_Down);
        QTRY_VERIFY(visto.contains(u"Este campo precisa estar preenchido!"_s));
        QVERIFY(FocoFicouEm(ed));
        QVERIFY(!depois->hasFocus());

        // Once "x" is typed the field is filled. Enter moves on and records that the exit was
        // accepted.
        Digita(ed, u"x\r"_s);
        QTRY_VERIFY(depois->hasFocus());
        QVERIFY(ed->ExitEditOk);

        // Without EnterProximoCampo, Enter checks but stays.
        depois->SetEnterProximoCampo(false);
        Digita(depois, u"\r"_s);
        // The 50 ms give any wrongly queued focus move time to happen before the test checks that
        // none did.
        QTest::qWait(50);
        QVERIFY(depois->hasFocus());
    }

    void requiredKinds_data()
    {
        QTest::addColumn<TTipoClasse>("tipo");
        QTest::addColumn<bool>("zeroValido");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("avisa");
        // Spaces alone count as empty in a plain edit.
        QTest::newRow("edit blank") << tcEdit << false << u"   "_s << true;
        QTest::newRow("edit filled") << tcEdit << false << u"a"_s << false;
        // For a value field, "0,00" counts as empty unless zero is declared valid.
        QTest::newRow("value zero") << tcValor << false << u"0,00"_s << true;
        QTest::newRow("value filled") << tcValor << false << u"1,50"_s << false;
        QTest::newRow("value zero allowed") << tcValor << true << u"0"_s << false;
        // Allowing zero does not make an empty value or an empty edit pass.
        QTest::newRow("value empty though zero allowed") << tcValor << true << u""_s << true;
        QTest::newRow("edit empty though zero allowed") << tcEdit << true << u""_s << true;
        // A date or labelled-edit mask with only its blanks and slashes counts as empty.
        QTest::newRow("blank date") << tcData << false << u"  /  /    "_s << true;
        QTest::newRow("date") << tcData << false << u"01/02/2026"_s << false;
        QTest::newRow("labelled edit, blank date") << tcLEdit << false << u"  /  /  "_s << true;
        // A spin field never warns, even when it is empty.
        QTest::newRow("spin never") << tcSpin << false << u""_s << false;
    }
    void requiredKinds()
    {
        QFETCH(TTipoClasse, tipo);
        QFETCH(bool, zeroValido);
        QFETCH(QString, texto);
        QFETCH(bool, avisa);
        auto *ed = Edit();
        auto *depois = Edit();
        ed->SetTipoClasse(tipo);
        ed->SetObrigatorio(true);
        ed->SetZeroValido(zeroValido);
        ed->SetCharCase(ecNormal);
        ed->SetText(texto);
        Foca(ed);
        QString visto;
        bool saidaOk = true;
        if (avisa)
            WhenModal([&](QWidget *w) {
                visto = Texts(w).join(u'|');
                saidaOk = ed->ExitEditOk; // focus coming back sets it again
                PressEsc(w);
            });
        else
            NoModalExpected();
        // Enter runs the required check. When the check passes it also moves the focus on.
        Digita(ed, u"\r"_s);
        if (avisa) {
            QTRY_VERIFY(visto.contains(u"Este campo precisa estar preenchido!"_s));
            // While the warning was open, the edit had marked its exit as refused.
            QVERIFY(!saidaOk);
            QVERIFY(FocoFicouEm(ed));
        } else {
            QTRY_VERIFY(depois->hasFocus());
            QVERIFY(ed->ExitEditOk);
        }
    }

    void ownRequiredCheckReplacesTheBuiltIn()
    {
        auto *ed = Edit();
        auto *depois = Edit();
        ed->SetObrigatorio(true);
        QObject *visto = nullptr;
        // The own check takes the built-in one's place entirely: the field is empty, yet no
        // warning appears, and the Sender passed in is the edit.
        ed->SetOnVerificaObrigatorio([&visto](QObject *Sender) { visto = Sender; });
        Foca(ed);
        NoModalExpected();
        Digita(ed, u"\r"_s);
        QCOMPARE(visto, ed);
        QTRY_VERIFY(depois->hasFocus());

        // An own check that refuses keeps the focus.
        ed->SetOnVerificaObrigatorio([](QObject *) { Abort(); });
        Foca(ed);
        Digita(ed, u"\r"_s);
        QTest::qWait(50);
        QVERIFY(ed->hasFocus());
    }

    void ctrlYClears()
    {
        auto *ed = Edit();
        ed->SetText(u"ABC"_s);
        Foca(ed);
        // Ctrl+Y empties an edit.
        QTest::keyClick(ed, Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(ed->Text().isEmpty());
        auto *cb = new TACombo(form);
        cb->setEditable(true);
        cb->show();
        Foca(cb);
        Digita(cb, u"xyz"_s);
        // Ctrl+Y with Shift added also empties an editable combo, so the extra modifier does not
        // stop it.
        QTest::keyClick(cb, Qt::Key_Y, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(cb->Text().isEmpty());
    }

    // ---- money keys ----

    void decimalAndDoubleZeroKeys()
    {
        TeclaSeparadorDecimal = VK_F1 + 1; // F2
        TeclaDuploZero = VK_F1 + 2;        // F3
        auto *ed = Edit(itDinheiro);
        ed->SetText(u"12"_s);
        Foca(ed);
        ed->end(false);
        QTest::keyClick(ed, Qt::Key_F2);
        // The decimal key puts the separator at the caret.
        QCOMPARE(ed->Text(), u"12,"_s);
        QTest::keyClick(ed, Qt::Key_F2); // one separator is enough
        QCOMPARE(ed->Text(), u"12,"_s);
        QTest::keyClick(ed, Qt::Key_F3);
        // The double-zero key appends "00", and the caret ends after it at position 5.
        QCOMPARE(ed->Text(), u"12,00"_s);
        QCOMPARE(ed->cursorPosition(), 5);

        // A partial selection stays; a whole one is replaced.
        ed->SetText(u"1234"_s);
        // "23" of "1234" is selected. F3 inserts "00" at the start of the selection and keeps the
        // selected text, giving "1" + "00" + "234" = "100234" with the caret at 3.
        ed->setSelection(1, 2);
        QTest::keyClick(ed, Qt::Key_F3);
        QCOMPARE(ed->Text(), u"100234"_s);
        QCOMPARE(ed->cursorPosition(), 3);
        ed->selectAll();
        // Over a whole selection, the separator replaces everything.
        QTest::keyClick(ed, Qt::Key_F2);
        QCOMPARE(ed->Text(), u","_s);

        // Switched off, the keys do nothing here.
        TeclaSeparadorDecimal = 0;
        TeclaDuploZero = 0;
        QTest::keyClick(ed, Qt::Key_F3);
        QCOMPARE(ed->Text(), u","_s);
        // Only a money field has them.
        TeclaDuploZero = VK_F1 + 2;
        auto *outro = Edit(itNumeros);
        Foca(outro);
        // A numbers edit ignores the double-zero key even while it is switched on.
        QTest::keyClick(outro, Qt::Key_F3);
        QVERIFY(outro->Text().isEmpty());
    }

    // ---- events of the caller ----

    void onKeyboardSeesBothSteps()
    {
        auto *ed = Edit();
        QList<std::uint16_t> teclas;
        QString caracteres;
        // The callback runs at two steps. With EventoOnKeyPress true it sees the character and may
        // change it; with false it sees the key code. Changing 'x' to 'y' changes what is typed,
        // and capitalisation then makes it "Y".
        ed->SetOnKeyboard(
            [&](QObject *, bool EventoOnKeyPress, QChar &CharKey, std::uint16_t &Key, Qt::KeyboardModifiers) {
                if (EventoOnKeyPress) {
                    caracteres += CharKey;
                    if (CharKey == u'x')
                        CharKey = u'y';
                } else {
                    teclas << Key;
                }
            });
        Foca(ed);
        Digita(ed, u"ax"_s);
        QTest::keyClick(ed, Qt::Key_Left);
        QTest::keyClick(ed, Qt::Key_F5);
        QCOMPARE(ed->Text(), u"AY"_s);
        QCOMPARE(caracteres, u"ax"_s); // arrows and function keys type nothing
        // Key codes follow the VK_ scheme: letters give their capital codes whatever case was
        // typed, Left gives VK_LEFT, and F5 gives VK_F1 + 4. Arrows and function keys reach only
        // the key-code step.
        QCOMPARE(teclas, (QList<std::uint16_t>{'A', 'X', VK_LEFT, VK_F1 + 4}));

        // A read-only edit keeps the user's event only when asked to.
        ed->setReadOnly(true);
        teclas.clear();
        Digita(ed, u"b"_s);
        // On a read-only edit the caller's key step is skipped by default.
        QVERIFY(teclas.isEmpty());
        ed->SetReadOnly_Key_Execute(true);
        Digita(ed, u"b"_s);
        QCOMPARE(teclas, QList<std::uint16_t>{'B'});
        // Even with the key step switched back on, the read-only edit's text does not change.
        QCOMPARE(ed->Text(), u"AY"_s);
    }

    void lookupKeys()
    {
        auto *ed = Edit();
        auto *data = Edit();
        data->SetTipoClasse(tcData);
        int consultas = 0;
        bool somenteLeituraDurante = false;
        // The lookup records whether its edit was read-only while it ran, then writes a value into
        // it.
        const auto consulta = [&](QObject *Sender) {
            ++consultas;
            auto *e = static_cast<TAEdit *>(Sender);
            somenteLeituraDurante = e->isReadOnly();
            e->SetText(u"123"_s);
        };
        ed->SetOnConsulta(consulta);
        data->SetOnConsulta(consulta);
        Foca(ed);
        // '+' starts the lookup in any edit, and the key itself is not typed.
        Digita(ed, u"+"_s);
        QCOMPARE(consultas, 1);
        QVERIFY(somenteLeituraDurante);
        QVERIFY(!ed->isReadOnly());
        QCOMPARE(ed->Text(), u"123"_s);
        // The looked-up value also becomes the old text, which is why leaving afterwards does not
        // count as the user's change.
        QCOMPARE(ed->GetOldText(), u"123"_s);
        // Left unchanged, the looked-up value is not the user's change.
        Foca(data);
        QVERIFY(!ed->isModified());

        // The asterisk looks up only in a date edit.
        Digita(data, u"*"_s);
        QCOMPARE(consultas, 2);
        Foca(ed);
        ed->SetText(QString());
        // Outside a date edit, '*' does not start a lookup and is typed like any other character.
        Digita(ed, u"*"_s);
        QCOMPARE(consultas, 2);
        QCOMPARE(ed->Text(), u"*"_s);

        // A lookup that fails still gives the edit back.
        ed->SetOnConsulta([](QObject *) { throw Exception(u"sem conexão"_s); });
        // The thrown Exception is shown as an error box. Its OK button is clicked, and the box
        // counter rises by exactly one.
        WhenModal([](QWidget *w) { ClickButton(w, u"OK"_s); });
        const int erros = TApplication::ErrorBoxesShown();
        Digita(ed, u"+"_s);
        QTRY_COMPARE(TApplication::ErrorBoxesShown(), erros + 1);
        QVERIFY(!ed->isReadOnly());
    }

    // ---- focus ----

    void focusRules()
    {
        auto *grupo = new QGroupBox(form);
        grupo->setGeometry(100, 100, 300, 200);
        grupo->show();
        auto *painel = new QWidget(form);
        painel->hide();
        auto *ed = new TAEdit(grupo);
        ed->SetBounds(20, 30, 100, 22);
        // The hint panel is a child of the window, not of the edit. It stays hidden until the edit
        // gets the focus.
        ed->SetHintPanel(painel);
        ed->SetInputType(itDinheiro);
        ed->SetAceitaNegativo(false);
        ed->show();
        auto *outro = Edit();

        // "-5" is set by the program in a field that refuses negatives. When the focus leaves, the
        // text becomes "0".
        ed->SetText(u"-5"_s);
        Foca(ed);
        QVERIFY(painel->isVisible());
        // The panel sits 4 pixels right of the edit, in window coordinates: group 100 + edit 20 +
        // width 100 + 4 gives x 224, and group 100 + edit 30 gives y 130.
        QCOMPARE(painel->pos(), QPoint(100 + 20 + 100 + 4, 100 + 30));
        Foca(outro);
        QVERIFY(!painel->isVisible());
        QCOMPARE(ed->Text(), u"0"_s);
        QVERIFY(ed->isModified()); // left with another text than it was entered with

        // Without AutoSelect the caret goes to the start or to the end, nothing selected.
        auto *texto = Edit();
        texto->SetText(u"ABCDE"_s);
        texto->SetAutoSelect(false);
        texto->SetFocaInicio(true);
        Foca(texto);
        // With SetFocaInicio the caret goes to position 0. Without it, the caret goes to the end,
        // after the fifth character.
        QCOMPARE(texto->cursorPosition(), 0);
        QVERIFY(!texto->hasSelectedText());
        Foca(outro);
        texto->SetFocaInicio(false);
        Foca(texto);
        QCOMPARE(texto->cursorPosition(), 5);
        // With it, entering from the keyboard selects the value.
        Foca(outro);
        texto->SetAutoSelect(true);
        Foca(texto);
        QCOMPARE(texto->selectedText(), u"ABCDE"_s);
    }

    // ---- paste, from every path ----

    void paste_data()
    {
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<TInputType>("tipo");
        QTest::addColumn<int>("maxSize");
        QTest::addColumn<QString>("copiado");
        QTest::addColumn<QString>("colado"); // the edit's text afterwards
        QTest::addColumn<QString>("naArea"); // the clipboard afterwards

        // Nine cases, each crossed with three paste paths, give 27 rows named "path, case".
        struct Caso {
            const char *nome;
            TInputType tipo;
            int maxSize;
            QString copiado, colado, naArea;
        };
        const Caso casos[] = {
            {"telephone into numbers", itNumeros, 8, u"Tel: (11) 2345-6789"_s, u"11234567"_s, u"11234567"_s},
            {"numbers keep the separator without a size", itNumeros, 0, u"x12,5y"_s, u"12,5"_s, u"12,5"_s},
            {"control characters and emoji", itNumeros, 0, u"1\t2\r\n😀3"_s, u"123"_s, u"123"_s},
            {"a long paste", itNumeros, 8, u"R$ "_s + QString(100000, u'7'), u"77777777"_s, u"77777777"_s},
            {"amount with its symbol", itDinheiro, 6, u"R$ 12,50"_s, u"12,50"_s, u"12,50"_s},
            {"amount too long is refused whole", itDinheiro, 6, u"1.234.567,00"_s, u""_s, u"1.234.567,00"_s},
            {"amount without a size", itDinheiro, 0, u"R$ 12,50"_s, u"12,50"_s, u"12,50"_s},
            {"other edit cut to its size", itNormal, 5, u"abcdefg"_s, u"ABCDE"_s, u"abcde"_s},
            {"other edit without a size", itNormal, 0, u"a-b"_s, u"A-B"_s, u"a-b"_s},
        };
        // Rows are named "path, case", so a failure shows which paste path broke.
        for (const char *caminho : {"Ctrl+V", "Shift+Insert", "menu"})
            for (const Caso &c : casos)
                QTest::addRow("%s, %s", caminho, c.nome)
                    << QString::fromLatin1(caminho) << c.tipo << c.maxSize << c.copiado << c.colado << c.naArea;
    }
    void paste()
    {
        QFETCH(QString, caminho);
        QFETCH(TInputType, tipo);
        QFETCH(int, maxSize);
        QFETCH(QString, copiado);
        QFETCH(QString, colado);
        QFETCH(QString, naArea);
        NoModalExpected();
        auto *ed = Edit(tipo, maxSize);
        Foca(ed);
        // The clipboard is filled after focusing. The last column then checks how the paste left
        // it.
        QGuiApplication::clipboard()->setText(copiado);
        Colar(ed, caminho);
        QCOMPARE(ed->Text(), colado);
        QCOMPARE(QGuiApplication::clipboard()->text(), naArea);
    }

    void pasteMeetsWhatIsThere()
    {
        // An amount that would not fit beside what is typed is refused, not cut.
        auto *ed = Edit(itDinheiro, 6);
        ed->SetText(u"99"_s);
        Foca(ed);
        ed->end(false);
        QGuiApplication::clipboard()->setText(u"12,50"_s);
        // The beep counter shows that a refused paste beeps exactly once. "99" plus "12,50" would
        // be 7 characters against size 6.
        const int bipes = plat::BeepCount();
        QTest::keyClick(ed, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(ed->Text(), u"99"_s);
        QCOMPARE(plat::BeepCount(), bipes + 1);
        // Over a selection it fits.
        ed->selectAll();
        // With everything selected, "12,50" replaces "99" and fits.
        QTest::keyClick(ed, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(ed->Text(), u"12,50"_s);

        // A picture on the clipboard stays there and pastes nothing.
        auto *numeros = Edit(itNumeros, 4);
        Foca(numeros);
        QImage figura(4, 4, QImage::Format_RGB32);
        figura.fill(Qt::red);
        QGuiApplication::clipboard()->setImage(figura);
        QTest::keyClick(numeros, Qt::Key_V, Qt::ControlModifier);
        QVERIFY(numeros->Text().isEmpty());
        // A failed paste must not replace the image on the clipboard with text.
        QVERIFY(QGuiApplication::clipboard()->mimeData()->hasImage());

        // A read-only edit pastes nothing and leaves the clipboard as it was.
        numeros->setReadOnly(true);
        QGuiApplication::clipboard()->setText(u"(11) 98765"_s);
        QTest::keyClick(numeros, Qt::Key_V, Qt::ControlModifier);
        // A read-only edit must pass by both the shortcut and the context menu. Colar accepts a
        // menu with no enabled paste item here.
        Colar(numeros, u"menu"_s);
        QVERIFY(numeros->Text().isEmpty());
        QCOMPARE(QGuiApplication::clipboard()->text(), u"(11) 98765"_s);
    }

    void drop_data()
    {
        QTest::addColumn<TInputType>("tipo");
        QTest::addColumn<int>("maxSize");
        QTest::addColumn<QString>("solto");
        QTest::addColumn<QString>("depois");
        // A drop is filtered exactly as a paste is, and a too-long amount is refused whole.
        QTest::newRow("numbers") << itNumeros << 8 << u"Tel: (11) 2345-6789"_s << u"11234567"_s;
        QTest::newRow("amount") << itDinheiro << 6 << u"R$ 12,50"_s << u"12,50"_s;
        QTest::newRow("amount too long") << itDinheiro << 6 << u"1.234.567,00"_s << u""_s;
        QTest::newRow("amount without a size") << itDinheiro << 0 << u"R$ 12,50"_s << u"12,50"_s;
        QTest::newRow("other edit") << itNormal << 5 << u"abcdefg"_s << u"ABCDE"_s;
    }
    void drop()
    {
        QFETCH(TInputType, tipo);
        QFETCH(int, maxSize);
        QFETCH(QString, solto);
        QFETCH(QString, depois);
        auto *ed = Edit(tipo, maxSize);
        // "intacto" is placed on the clipboard so any use of the clipboard by the drop would show.
        QGuiApplication::clipboard()->setText(u"intacto"_s);
        Solta(ed, solto);
        QCOMPARE(ed->Text(), depois);
        QCOMPARE(QGuiApplication::clipboard()->text(), u"intacto"_s); // a drop is not the clipboard
    }

    void comboPastePaths()
    {
        auto *cb = new TACombo(form);
        cb->setEditable(true);
        cb->SetInputType(itNumeros);
        cb->show();
        Foca(cb);
        QGuiApplication::clipboard()->setText(u"a1 2,b3😀"_s);
        QTest::keyClick(cb, Qt::Key_V, Qt::ControlModifier);
        // The combo keeps the blank and drops the comma, the letters and the emoji. A numbers edit
        // without a size would keep the comma.
        QCOMPARE(cb->Text(), u"1 23"_s);
        // Each path starts from an empty text, so every result comes from that path alone.
        cb->lineEdit()->clear();
        Colar(cb->lineEdit(), u"menu"_s);
        QCOMPARE(cb->Text(), u"1 23"_s);
        cb->lineEdit()->clear();
        Solta(cb->lineEdit(), u"x9-8"_s);
        QCOMPARE(cb->Text(), u"98"_s);
    }

    void middleClickPaste()
    {
        QClipboard *area = QGuiApplication::clipboard();
        // Middle-click paste needs the X11 selection. Under xcb its absence is a failure;
        // elsewhere the test is skipped.
        if (!area->supportsSelection()) {
            if (qgetenv("QT_QPA_PLATFORM") == "xcb")
                QFAIL("the X11 desktop offers no selection");
            QSKIP("no selection on this desktop; test_controls_x11 runs this under X11");
        }
        auto *numeros = Edit(itNumeros, 8);
        auto *dinheiro = Edit(itDinheiro, 6);
        auto *outro = Edit(itNormal, 3);
        area->setText(u"Tel: (11) 2345-6789"_s, QClipboard::Selection);
        QTest::mouseClick(numeros, Qt::MiddleButton);
        QCOMPARE(numeros->Text(), u"11234567"_s);
        // Like the clipboard, the selection is rewritten with the filtered text.
        QCOMPARE(area->text(QClipboard::Selection), u"11234567"_s);

        area->setText(u"1.234.567,00"_s, QClipboard::Selection);
        QTest::mouseClick(dinheiro, Qt::MiddleButton);
        QVERIFY(dinheiro->Text().isEmpty());
        area->setText(u"R$ 12,50"_s, QClipboard::Selection);
        QTest::mouseClick(dinheiro, Qt::MiddleButton);
        QCOMPARE(dinheiro->Text(), u"12,50"_s);
        auto *semTamanho = Edit(itDinheiro, 0);
        // The selection still holds "R$ 12,50", so a money edit without a size takes "12,50".
        QTest::mouseClick(semTamanho, Qt::MiddleButton);
        QCOMPARE(semTamanho->Text(), u"12,50"_s);

        area->setText(u"abcdef"_s, QClipboard::Selection);
        QTest::mouseClick(outro, Qt::MiddleButton);
        QCOMPARE(outro->Text(), u"ABC"_s);
        // Once read-only, the edit ignores the middle click.
        outro->setReadOnly(true);
        outro->clear();
        QTest::mouseClick(outro, Qt::MiddleButton);
        QVERIFY(outro->Text().isEmpty());

        auto *cb = new TACombo(form);
        cb->setEditable(true);
        cb->SetInputType(itNumeros);
        cb->move(250, 40);
        cb->show();
        area->setText(u"n.º 4-2"_s, QClipboard::Selection);
        QTest::mouseClick(cb->lineEdit(), Qt::MiddleButton);
        // The numbers combo keeps the blank and drops the letter, the point, the ordinal sign and
        // the minus: "n.º 4-2" becomes " 42".
        QCOMPARE(cb->Text(), u" 42"_s);
    }

    // ---- input methods ----

    void inputMethodCommit()
    {
        auto *numeros = Edit(itNumeros);
        Foca(numeros);
        // Preedit text is only shown. It is not kept once the commit arrives, so the result is
        // only the filtered commit, "12".
        Compoe(numeros, QString(), u"1"_s); // still composing: shown, not typed
        Compoe(numeros, u"1a²2"_s);
        QCOMPARE(numeros->Text(), u"12"_s);

        auto *dinheiro = Edit(itDinheiro, 6);
        Foca(dinheiro);
        Compoe(dinheiro, u"1234"_s);
        // Committed text also goes through the automatic comma, just as typed digits do.
        QCOMPARE(dinheiro->Text(), u"123,4"_s);

        auto *letras = Edit(itLetras);
        Foca(letras);
        Compoe(letras, u"ã1ç"_s);
        QCOMPARE(letras->Text(), u"ÃÇ"_s);

        auto *cb = new TACombo(form);
        cb->addItems({u"Alfa"_s, u"Beta"_s});
        cb->setCurrentIndex(0);
        cb->show();
        Foca(cb);
        Compoe(cb, u"b"_s);
        // On a non-editable combo a committed "b" does not jump to "Beta".
        QCOMPARE(cb->currentIndex(), 0);
    }

    // ---- the closed combo ----

    void closedListKeepsItsChoice()
    {
        auto *antes = Edit();
        auto *cb = new TACombo(form);
        cb->addItems({u"Alfa"_s, u"Beta"_s, u"-Gama"_s});
        cb->setCurrentIndex(0);
        cb->move(200, 40);
        cb->show();
        auto *depois = Edit();
        Foca(cb);
        NoModalExpected();
        // A closed list does not search by typed characters: letters, the minus, digits and the
        // blank leave the choice as it was.
        Digita(cb, u"b-9 "_s);
        QCOMPARE(cb->currentIndex(), 0);
        for (Qt::Key k : {Qt::Key_Home, Qt::Key_End, Qt::Key_PageDown, Qt::Key_PageUp}) {
            QTest::keyClick(cb, k);
            QCOMPARE(cb->currentIndex(), 0);
            QVERIFY(cb->hasFocus());
        }
        // A wheel delta of -120 is one notch down, and it must not change the item either.
        QWheelEvent roda(QPointF(5, 5), cb->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(cb, &roda);
        QCOMPARE(cb->currentIndex(), 0);

        // Right and Left move to the next and previous field, like Tab and Shift+Tab, and leave
        // the choice unchanged.
        QTest::keyClick(cb, Qt::Key_Right);
        QTRY_VERIFY(depois->hasFocus());
        Foca(cb);
        QTest::keyClick(cb, Qt::Key_Left);
        QTRY_VERIFY(antes->hasFocus());
        QCOMPARE(cb->currentIndex(), 0);

        // The keypad plus opens the list and closes it again.
        Foca(cb);
        QTest::keyClick(cb, Qt::Key_Plus, Qt::KeypadModifier);
        QTRY_VERIFY(cb->ListaAberta());
        // Once the list is open, the key goes to its view. The same keypad plus closes it.
        QTest::keyClick(cb->view(), Qt::Key_Plus, Qt::KeypadModifier);
        QTRY_VERIFY(!cb->ListaAberta());
        QCOMPARE(cb->currentIndex(), 0);
        // Alt+Down opens it too.
        QTest::keyClick(cb, Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(cb->ListaAberta());
        cb->hidePopup();
    }

    void requiredCombo()
    {
        auto *cb = new TACombo(form);
        cb->addItems({u"Alfa"_s, u"Beta"_s});
        cb->SetObrigatorio(true);
        cb->show();
        auto *depois = Edit();
        Foca(cb);
        QString visto;
        LeAviso(visto);
        // Enter and Down both run the required check on the combo. In each case the warning keeps
        // the focus there.
        QTest::keyClick(cb, Qt::Key_Return);
        QTRY_VERIFY(visto.contains(u"Este campo precisa estar preenchido!"_s));
        QVERIFY(FocoFicouEm(cb));
        visto.clear();
        LeAviso(visto);
        QTest::keyClick(cb, Qt::Key_Down);
        QTRY_VERIFY(visto.contains(u"Este campo precisa estar preenchido!"_s));
        QVERIFY(FocoFicouEm(cb));

        // After choosing the second item, Enter passes the check and moves on without a warning.
        cb->setCurrentIndex(1);
        NoModalExpected();
        QTest::keyClick(cb, Qt::Key_Return);
        QTRY_VERIFY(depois->hasFocus());
        QCOMPARE(cb->currentIndex(), 1);
    }

    // ---- a minus sign inside the front end's installation ----

    void minusInsideFrontEndInstall()
    {
        // The test runs in two processes. The outer run copies its own executable into a temporary
        // folder next to two empty files, then reruns only this test in a child with the variable
        // set. The child takes this branch.
        if (qEnvironmentVariableIsSet("BRUNDAL_FILHO_PDV")) {
            // The copy that runs beside the front end's files.
            auto *ed = Edit(itNumeros);
            ed->SetAceitaNegativo(false);
            Foca(ed);
            QString visto;
            WhenModal([&visto](QWidget *w) {
                // qt_msgbox_label is the object name of QMessageBox's text label, so this reads
                // exactly the message shown.
                visto = w->findChild<QLabel *>(u"qt_msgbox_label"_s)->text();
                ClickButton(w, u"OK"_s);
            });
            Digita(ed, u"-1"_s);
            QTRY_COMPARE(visto, u"Operação inválida"_s);
            // The minus is refused after its message, and only the digit remains.
            QCOMPARE(ed->Text(), u"1"_s);
            return;
        }
        // Here, without those files, the minus goes silently.
        auto *ed = Edit(itDinheiro);
        ed->SetAceitaNegativo(false);
        Foca(ed);
        NoModalExpected();
        Digita(ed, u"-2"_s);
        QCOMPARE(ed->Text(), u"2"_s);

        QTemporaryDir pasta;
        QVERIFY(pasta.isValid());
        const QString copia = pasta.filePath(u"brundal_teste"_s);
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copia));
        // Permissions are set to owner read, write and execute so the copy can be started.
        QVERIFY(QFile::setPermissions(copia, QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner));
        // The files are created empty. Only their presence next to the executable counts.
        for (const QString &nome : {u"Pelmora.exe"_s, u"codigomd5.TXT"_s}) {
            QFile f(pasta.filePath(nome));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QProcess filho;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(u"BRUNDAL_FILHO_PDV"_s, u"1"_s);
        filho.setProcessEnvironment(ambiente);
        filho.setProcessChannelMode(QProcess::MergedChannels);
        filho.start(copia, {u"minusInsideFrontEndInstall"_s});
        // The child gets up to 60 seconds. Its output is merged into one channel and shown if it
        // fails.
        QVERIFY(filho.waitForFinished(60000));
        const QByteArray saida = filho.readAll();
        QVERIFY2(filho.exitStatus() == QProcess::NormalExit && filho.exitCode() == 0, saida.constData());
        // The check needs QTest's PASS line for this very function. A child that exits cleanly
        // without running the test does not count.
        QVERIFY2(saida.contains("PASS   : TestRegrasEntrada::minusInsideFrontEndInstall()"), saida.constData());
    }
};

BRUNDAL_TEST_MAIN(TestRegrasEntrada, Widgets)

#include "test_regras_entrada.moc"
