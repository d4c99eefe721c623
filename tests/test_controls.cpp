// TACombo and TAEdit: the caption label glued to its control, the value list, the
// read-outs of the edit's text, colours, automatic widths and the combo's size timer.

#include "ACombo.h"
#include "AEdit.h"
#include "Application.h"
#include "Canvas.h"
#include "Exceptions.h"
#include "RegionalSettings.h"
#include "support/TestEnvironment.h"
#include "support/TestMain.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Chooses which control a data row builds, so one row set can check TAEdit and TACombo against the
// same numbers.
enum Kind { Edit, Combo };

// An edit whose key hooks drop 'Q' (EAbort, as the input rules will) and turn ',' into '.'.
class HookedEdit : public TAEdit {
public:
    using TAEdit::TAEdit;
    // Counts AoEntrar calls; editFocusColours uses it to show that focus changes for a popup do
    // not count as entering the field.
    int entradas = 0;
    // Counts AoSair calls, the leaving side of the same check.
    int saidas = 0;

protected:
    // Key is a reference, so a changed value is what the base TAEdit::KeyPress receives; keyHooks
    // types "1Q2,3" and expects "12.3".
    void KeyPress(QChar &Key) override
    {
        // keyHooks expects no 'Q' in the text and no extra error box, so Abort has to end the hook
        // before the base KeyPress runs, without any message.
        if (Key == u'Q')
            Abort();
        if (Key == u',')
            Key = u'.';
        // Runs after both hooks, so the base handling only sees keys that survived, in their
        // replaced form.
        TAEdit::KeyPress(Key);
    }
    void AoEntrar(Qt::FocusReason) override { ++entradas; }
    void AoSair(Qt::FocusReason) override { ++saidas; }
};

} // namespace

// Every custom type used as a data column has to be a declared metatype, or QTest::addColumn
// cannot store it and QFETCH cannot read it back.
Q_DECLARE_METATYPE(TLabelPosition)
Q_DECLARE_METATYPE(TTipoClasse)
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(TEditCharCase)

class TestControls : public QObject {
    Q_OBJECT

private:
    // Copied in init and put back in cleanup, because zera changes the process-wide regional
    // settings through plat::SetRegional.
    TFormatSettings saved;
    // Parent of every control that Novo makes; deleting it in cleanup takes the controls and their
    // caption labels with it.
    QWidget *form = nullptr;

    // Shows each control at once, because several label checks use isVisible, which is true only
    // when the control and all its parents are shown.
    template <class T> T *Novo(QWidget *parent = nullptr)
    {
        auto *c = new T(parent ? parent : form);
        c->show();
        return c;
    }

    // The control and its label, whichever kind the row asks for.
    QWidget *NovoRotulado(Kind kind, QLabel *&label)
    {
        // label is an out-parameter: callers pass a null pointer and get back the control's own
        // EditLabel, typed as a plain QLabel.
        if (kind == Edit) {
            auto *ed = Novo<TAEdit>();
            label = ed->EditLabel();
            return ed;
        }
        auto *cb = Novo<TACombo>();
        label = cb->EditLabel();
        return cb;
    }

    // The static_cast relies on c having been made by NovoRotulado with the same kind. Spacing and
    // position are set before SetBounds, so the final placement uses all three values.
    static void Posiciona(Kind kind, QWidget *c, TLabelPosition pos, int spacing, const QRect &r)
    {
        if (kind == Edit) {
            auto *ed = static_cast<TAEdit *>(c);
            ed->SetLabelSpacing(spacing);
            ed->SetLabelPosition(pos);
            ed->SetBounds(r.x(), r.y(), r.width(), r.height());
        } else {
            auto *cb = static_cast<TACombo *>(c);
            cb->SetLabelSpacing(spacing);
            cb->SetLabelPosition(pos);
            cb->SetBounds(r.x(), r.y(), r.width(), r.height());
        }
    }

    // ecNormal is set first because both controls start in ecUpperCase (see editDefaults), which
    // would turn texts such as "x1f" into "X1F" before the read-outs parse them.
    TAEdit *EditTexto(const QString &texto, TTipoClasse tipo = tcEdit)
    {
        auto *ed = Novo<TAEdit>();
        ed->SetCharCase(ecNormal);
        ed->SetTipoClasse(tipo);
        ed->SetText(texto);
        return ed;
    }

private Q_SLOTS:
    void initTestCase() { testsupport::VerifyRegisteredRun(); }
    // Runs before each test: both globals go back to false because editFocusColours sets them, and
    // the form has to be exposed before any focus or popup check can work.
    void init()
    {
        saved = plat::Regional();
        FocoAmarelo = false;
        SetaAcimaPressionada = false;
        form = new QWidget;
        form->resize(640, 480);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
    }
    // Runs after each test, so a FocoAmarelo left on or a changed regional setting does not carry
    // over into the next one.
    void cleanup()
    {
        // Deleting the form also deletes every control and label parented to it.
        delete form;
        form = nullptr;
        FocoAmarelo = false;
        SetaAcimaPressionada = false;
        plat::SetRegional(saved);
    }

    // ---- caption label ----

    void labelPlacement_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<TLabelPosition>("pos");
        QTest::addColumn<int>("spacing");
        QTest::addColumn<QRect>("control");
        QTest::addColumn<QSize>("label");
        QTest::addColumn<QPoint>("expected");
        // Left of the control: x = 95 - 6 - 75 = 14, and y centres the label on the control: 142 +
        // (23 - 15) / 2 = 146.
        QTest::newRow("edit left, zero-command example")
            << Edit << lpLeft << 6 << QRect(95, 142, 121, 23) << QSize(75, 15) << QPoint(14, 146);
        // Same rule for the combo: x = 73 - 6 - 28 = 39, y = 21 + (23 - 15) / 2 = 25.
        QTest::newRow("combo left, port list example")
            << Combo << lpLeft << 6 << QRect(73, 21, 145, 23) << QSize(28, 15) << QPoint(39, 25);
        // Above keeps the control's x; y = 100 - 3 - 15 = 82, so the label's bottom edge sits the
        // spacing above the control.
        QTest::newRow("edit above") << Edit << lpAbove << 3 << QRect(50, 100, 121, 22) << QSize(40, 15)
                                    << QPoint(50, 82);
        // Below: y = 100 + 22 + 3 = 125, the control's bottom edge plus the spacing.
        QTest::newRow("combo below") << Combo << lpBelow << 3 << QRect(50, 100, 145, 22) << QSize(40, 15)
                                     << QPoint(50, 125);
        // Right: x = 50 + 121 + 4 = 175; y = 100 + (22 - 15) / 2 = 103, because integer division
        // drops the half pixel.
        QTest::newRow("edit right") << Edit << lpRight << 4 << QRect(50, 100, 121, 22) << QSize(40, 15)
                                    << QPoint(175, 103);
        // (22 - 25) / 2 is -1 toward zero, -2 rounding down.
        QTest::newRow("combo right, label taller than the control")
            << Combo << lpRight << 2 << QRect(10, 50, 100, 22) << QSize(40, 25) << QPoint(112, 49);
        // Zero spacing puts the label flush against the control: x = 100 - 0 - 20 = 80; y = 40 + 9
        // / 2 = 44.
        QTest::newRow("edit left, odd difference")
            << Edit << lpLeft << 0 << QRect(100, 40, 50, 24) << QSize(20, 15) << QPoint(80, 44);
    }
    // Checks both the live label and the free function CaptionLabelPos against the same point, so
    // the widget placement and the formula have to agree.
    void labelPlacement()
    {
        QFETCH(Kind, kind);
        QFETCH(TLabelPosition, pos);
        QFETCH(int, spacing);
        QFETCH(QRect, control);
        QFETCH(QSize, label);
        QFETCH(QPoint, expected);
        QLabel *lb = nullptr;
        QWidget *c = NovoRotulado(kind, lb);
        // The label's size is set before placing it, because every position above is derived from
        // that size.
        lb->resize(label);
        Posiciona(kind, c, pos, spacing, control);
        QCOMPARE(lb->pos(), expected);
        QCOMPARE(lb->size(), label); // the label keeps its own size
        QCOMPARE(CaptionLabelPos(control, label, pos, spacing), expected);
    }

    void labelFollowsSettingsAndGeometry_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("edit") << Edit;
        QTest::newRow("combo") << Combo;
    }
    void labelFollowsSettingsAndGeometry()
    {
        QFETCH(Kind, kind);
        QLabel *lb = nullptr;
        QWidget *c = NovoRotulado(kind, lb);
        lb->resize(30, 15);
        Posiciona(kind, c, lpAbove, 3, QRect(40, 100, 120, 22));
        // Above with spacing 3: y = 100 - 3 - 15 = 82.
        QCOMPARE(lb->pos(), QPoint(40, 82));

        Posiciona(kind, c, lpBelow, 3, QRect(40, 100, 120, 22));
        // Below: 100 + 22 + 3 = 125; with spacing 6 the next check expects 128, so a spacing
        // change alone moves the label.
        QCOMPARE(lb->y(), 125);
        Posiciona(kind, c, lpBelow, 6, QRect(40, 100, 120, 22));
        QCOMPARE(lb->y(), 128);

        // Plain Qt geometry changes move the label too.
        c->move(70, 200);
        // A plain move keeps height 22 and spacing 6: y = 200 + 22 + 6 = 228.
        QCOMPARE(lb->pos(), QPoint(70, 228));
        c->resize(120, 30);
        // A plain resize to height 30 moves a label below the control: 200 + 30 + 6 = 236.
        QCOMPARE(lb->pos(), QPoint(70, 236));
        // Passing the control's own geometry changes only the position and spacing; the bounds
        // stay where they are.
        Posiciona(kind, c, lpRight, 5, c->geometry());
        c->resize(150, 30);
        // After the width grows to 150: x = 70 + 150 + 5 = 225, y = 200 + 15 / 2 = 207.
        QCOMPARE(lb->pos(), QPoint(70 + 150 + 5, 200 + (30 - 15) / 2));
    }

    void labelSettingsOnHiddenControl()
    {
        // Qt holds back move events of a hidden control; SetBounds places the label anyway.
        auto *ed = new TAEdit(form);
        ed->EditLabel()->resize(75, 15);
        ed->SetLabelSpacing(6);
        ed->SetLabelPosition(lpLeft);
        ed->SetBounds(95, 142, 121, 23);
        QCOMPARE(ed->EditLabel()->pos(), QPoint(14, 146));
        // The label stays hidden while its control is, and showing the control brings the label up
        // at the place already computed.
        QVERIFY(!ed->EditLabel()->isVisible());
        ed->show();
        QVERIFY(ed->EditLabel()->isVisible());
        QCOMPARE(ed->EditLabel()->pos(), QPoint(14, 146));
    }

    // Reuses the two rows, one edit and one combo.
    void labelFollowsVisibilityEnabledAndDirection_data() { labelFollowsSettingsAndGeometry_data(); }
    void labelFollowsVisibilityEnabledAndDirection()
    {
        QFETCH(Kind, kind);
        QLabel *lb = nullptr;
        QWidget *c = NovoRotulado(kind, lb);
        QVERIFY(lb->isVisible());
        c->hide();
        QVERIFY(!lb->isVisible());
        c->show();
        QVERIFY(lb->isVisible());

        // Enabling and disabling the control is copied to the label in both directions.
        c->setEnabled(false);
        QVERIFY(!lb->isEnabled());
        c->setEnabled(true);
        QVERIFY(lb->isEnabled());

        // The layout direction is copied to the label as well.
        c->setLayoutDirection(Qt::RightToLeft);
        QCOMPARE(lb->layoutDirection(), Qt::RightToLeft);

        // Hiding the whole form must not leave the label explicitly hidden.
        form->hide();
        // After the form comes back, both control and label have to be visible, so hiding a parent
        // must not count as hiding the control.
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QVERIFY(c->isVisible());
        QVERIFY(lb->isVisible());
    }

    void reparentingMovesAndShowsTheLabel_data() { labelFollowsSettingsAndGeometry_data(); }
    void reparentingMovesAndShowsTheLabel()
    {
        QFETCH(Kind, kind);
        auto *painel = Novo<QWidget>();
        painel->setGeometry(200, 200, 300, 200);
        QLabel *lb = nullptr;
        QWidget *c = NovoRotulado(kind, lb);
        lb->resize(30, 15);
        // Before reparenting, the label sits at (60 - 6 - 30, 20 + (23 - 15) / 2) = (24, 24) in
        // form coordinates.
        Posiciona(kind, c, lpLeft, 6, QRect(60, 20, 100, 23));

        // The control keeps its local position under the panel, so the label is expected at (24,
        // 24) in the panel's coordinates, already visible before c->show().
        c->setParent(painel);
        QCOMPARE(lb->parentWidget(), painel);
        QVERIFY(lb->isVisible());
        QCOMPARE(lb->pos(), QPoint(24, 24));
        c->show();
        c->move(100, 50);
        // After the move: x = 100 - 6 - 30 = 64, y = 50 + 4 = 54.
        QCOMPARE(lb->pos(), QPoint(64, 54));

        // Out of the form: the label goes along but never becomes a window of its own.
        c->setParent(nullptr);
        // Without a parent the label is expected to have none either and to stay invisible, rather
        // than appearing as a top-level window.
        QCOMPARE(lb->parentWidget(), nullptr);
        QVERIFY(!lb->isVisible());
        // Back in the form, the label is expected to be visible again.
        c->setParent(form);
        QVERIFY(lb->isVisible());
    }

    void captionSizesAndPlacesTheLabel()
    {
        auto *ed = Novo<TAEdit>();
        ed->SetLabelSpacing(6);
        ed->SetLabelPosition(lpLeft);
        ed->SetBounds(300, 100, 121, 23);
        TInternalLabel *lb = ed->EditLabel();

        // SetCaption sizes the label to its text: one font line high, at least the text's advance
        // wide, with the right edge kept at 300 - 6 = 294 for lpLeft.
        lb->SetCaption(u"Posição Inicial"_s);
        QCOMPARE(lb->height(), QFontMetrics(lb->font()).height());
        QVERIFY(lb->width() >= QFontMetrics(lb->font()).horizontalAdvance(u"Posição Inicial"_s));
        QCOMPARE(lb->x() + lb->width(), 300 - 6);
        const int largura = lb->width();

        // Calling setText directly on the label is expected to resize it too; the width shrinks
        // while the right edge stays at 294.
        lb->setText(u"Pos."_s);
        QVERIFY(lb->width() < largura);
        QCOMPARE(lb->x() + lb->width(), 300 - 6);

        QFont grande = lb->font();
        grande.setPixelSize(30);
        // A font change re-measures the label; y stays centred, for example a height of 35 gives
        // 100 + (23 - 35) / 2 = 94.
        lb->setFont(grande);
        QCOMPARE(lb->height(), QFontMetrics(grande).height());
        QCOMPARE(lb->x() + lb->width(), 300 - 6);
        QCOMPARE(lb->y(), 100 + (23 - lb->height()) / 2);
    }

    void internalLabels()
    {
        auto *ed = Novo<TAEdit>();
        auto *cb = Novo<TACombo>();
        QCOMPARE(ed->EditLabel()->objectName(), u"InternalLabel"_s);
        QCOMPARE(cb->EditLabel()->objectName(), u"ComboInternalLabel"_s);
        // The buddy is the control itself, so the label's mnemonic moves focus to that control.
        QCOMPARE(ed->EditLabel()->buddy(), ed);
        QCOMPARE(cb->EditLabel()->buddy(), cb);
        // The label is a sibling of the control under the form, which is why every position above
        // is in the form's coordinates.
        QCOMPARE(ed->EditLabel()->parentWidget(), form);
        QCOMPARE(ed->EditLabel()->Caption(), QString()); // the control had no name yet
    }

    void renamingRule_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("caption"); // set after the first name; "-" keeps the automatic one
        QTest::addColumn<QString>("expected");
        // "-" leaves the caption that the first name filled in, so it follows the rename to
        // "edZero".
        QTest::newRow("automatic caption follows") << Edit << u"-"_s << u"edZero"_s;
        // An emptied caption counts as automatic and takes the new name.
        QTest::newRow("emptied caption takes the name") << Combo << u""_s << u"edZero"_s;
        // "EDINICIAL" equals the old name when case is ignored, so it counts as automatic and is
        // replaced.
        QTest::newRow("old name in other case") << Edit << u"EDINICIAL"_s << u"edZero"_s;
        QTest::newRow("caption of its own stays") << Combo << u"Porta:"_s << u"Porta:"_s;
        // "edInicial2" only starts with the old name; the whole caption has to match, so it stays.
        QTest::newRow("old name as a prefix is not the old name") << Edit << u"edInicial2"_s << u"edInicial2"_s;
    }
    void renamingRule()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, caption);
        QFETCH(QString, expected);
        QLabel *lb = nullptr;
        QWidget *c = NovoRotulado(kind, lb);
        c->setObjectName(u"edInicial"_s);
        // Naming the control fills the empty caption with that name.
        QCOMPARE(lb->text(), u"edInicial"_s);
        if (caption != u"-"_s)
            static_cast<TCaptionLabel *>(lb)->SetCaption(caption);
        c->setObjectName(u"edZero"_s);
        QCOMPARE(lb->text(), expected);
        // The rename itself takes effect whatever happens to the caption.
        QCOMPARE(c->objectName(), u"edZero"_s);
    }

    void labelOwnership()
    {
        auto *ed = Novo<TAEdit>();
        // A QPointer becomes null when its object is destroyed, so this shows that deleting the
        // control deletes its label.
        QPointer<QLabel> lb = ed->EditLabel();
        delete ed;
        QVERIFY(lb.isNull());

        // A label destroyed first is dropped; the control goes on without it.
        auto *cb = Novo<TACombo>();
        // After the label is deleted, EditLabel is expected to return null.
        delete cb->EditLabel();
        QCOMPARE(cb->EditLabel(), nullptr);
        cb->SetLabelPosition(lpLeft);
        QCOMPARE(cb->LabelPosition(), lpAbove); // no label, no change
        // Bounds, hiding, enabling and renaming each move or change the label when there is one
        // (see the earlier tests); here they run with no label at all.
        cb->SetBounds(10, 10, 100, 22);
        cb->hide();
        cb->setEnabled(false);
        cb->setObjectName(u"cbSemRotulo"_s);
        delete cb;

        // The hint panel is not owned and drops out when destroyed.
        auto *ed2 = Novo<TAEdit>();
        auto *painel = Novo<QWidget>();
        // The hint panel is attached without becoming the control's child.
        ed2->SetHintPanel(painel);
        delete painel;
        QCOMPARE(ed2->HintPanel(), nullptr);
    }

    // ---- defaults ----

    void comboDefaults()
    {
        auto *cb = Novo<TACombo>();
        // The combo starts at 145 by 22 pixels and shows at most 20 items in its drop-down list.
        QCOMPARE(cb->size(), QSize(145, 22));
        QCOMPARE(cb->maxVisibleItems(), 20);
        QVERIFY(!cb->isEditable());
        QCOMPARE(cb->CharCase(), ecUpperCase);
        QCOMPARE(cb->InputType(), itNormal);
        QCOMPARE(cb->CorFoco(), clWindow);
        QVERIFY(cb->WidthAuto());
        QVERIFY(!cb->ListWidthAuto());
        QVERIFY(cb->EnterProximoCampo());
        QVERIFY(!cb->Obrigatorio());
        QCOMPARE(cb->MaxSize(), 0);
        QCOMPARE(cb->LabelPosition(), lpAbove);
        QCOMPARE(cb->LabelSpacing(), 3);

        // Filling the list selects nothing, whichever way it is filled.
        cb->addItems({u"COM1"_s, u"COM2"_s});
        // A plain QComboBox selects the first item added to an empty, non-editable box; this combo
        // is expected to stay at -1 with empty text instead.
        QCOMPARE(cb->ItemIndex(), -1);
        QCOMPARE(cb->Text(), QString());
        // Vazio on the combo goes by its text: empty with no selection, filled once item 1 is
        // chosen.
        QVERIFY(cb->Vazio());
        cb->SetItemIndex(1);
        QCOMPARE(cb->Text(), u"COM2"_s);
        QVERIFY(!cb->Vazio());
        QCOMPARE(cb->Items(), QStringList({u"COM1"_s, u"COM2"_s}));
    }

    void editDefaults()
    {
        auto *ed = Novo<TAEdit>();
        // The edit starts at 121 by 22 pixels, the size used in the edit rows of the placement
        // tests.
        QCOMPARE(ed->size(), QSize(121, 22));
        QCOMPARE(ed->CharCase(), ecUpperCase);
        QCOMPARE(ed->GetTipoClasse(), tcEdit);
        QCOMPARE(ed->InputType(), itNormal);
        QCOMPARE(ed->CorFoco(), clWindow);
        QCOMPARE(ed->Alignment(), taLeftJustify);
        QVERIFY(ed->AutoSelect());
        QVERIFY(!ed->WidthAuto());
        QVERIFY(ed->AceitaNegativo());
        QVERIFY(ed->EnterProximoCampo());
        QVERIFY(ed->HintPanelRePos());
        QVERIFY(!ed->ZeroValido());
        QVERIFY(!ed->SomenteLeitura());
        QVERIFY(!ed->Obrigatorio());
        QCOMPARE(ed->MaxSize(), 0);
        QCOMPARE(ed->LabelSize(), 10);
        QCOMPARE(ed->LabelPosition(), lpAbove);
        QCOMPARE(ed->LabelSpacing(), 3);
    }

    // ---- character case ----

    void charCase_data()
    {
        QTest::addColumn<TEditCharCase>("charCase");
        QTest::addColumn<QString>("set");   // from "Ação 1"
        QTest::addColumn<QString>("typed"); // from "Sao Jose"
        QTest::newRow("upper") << ecUpperCase << u"AÇÃO 1"_s << u"SAO JOSE"_s;
        QTest::newRow("lower") << ecLowerCase << u"ação 1"_s << u"sao jose"_s;
        QTest::newRow("normal") << ecNormal << u"Ação 1"_s << u"Sao Jose"_s;
    }
    void charCase()
    {
        QFETCH(TEditCharCase, charCase);
        QFETCH(QString, set);
        QFETCH(QString, typed);
        auto *ed = Novo<TAEdit>();
        ed->SetCharCase(charCase);
        // The case rule also changes accented letters: "Ação 1" becomes "AÇÃO 1" in upper case and
        // "ação 1" in lower case.
        ed->SetText(u"Ação 1"_s);
        QCOMPARE(ed->Text(), set);
        ed->clear();
        ed->insert(u"Ação 1"_s); // as a paste lands
        QCOMPARE(ed->Text(), set);

        ed->clear();
        ed->setFocus();
        // keyClicks sends one key event per character, so the case rule has to work on typed
        // characters as well as on set text.
        QTest::keyClicks(ed, u"Sao Jose"_s);
        QCOMPARE(ed->Text(), typed);
        ed->undo(); // typing keeps its undo history
        // Only a shorter text is required, since how much one undo takes back is decided by
        // QLineEdit.
        QVERIFY(ed->Text().size() < typed.size());
    }

    void comboCharCaseOnlyWhereTyped()
    {
        auto *cb = Novo<TACombo>();
        cb->addItems({u"Par"_s, u"Ímpar"_s});
        cb->SetItemIndex(1);
        // Items keep their own case even though the combo defaults to ecUpperCase.
        QCOMPARE(cb->Text(), u"Ímpar"_s);

        cb->setEditable(true);
        cb->setFocus();
        // Clears the line edit so that only the typed "com3" is in it, and the upper-case result
        // shows the rule applies to typed text.
        cb->lineEdit()->clear();
        QTest::keyClicks(cb, u"com3"_s);
        QCOMPARE(cb->Text(), u"COM3"_s);
    }

    // ---- value list ----

    void valueList()
    {
        auto *cb = Novo<TACombo>();
        // Add returns the new item's index; the int 4 in the next call is stored in Values as the
        // text "4".
        QCOMPARE(cb->Add(u"Cinco"_s, u"5"_s), 0);
        QCOMPARE(cb->Add(u"Quatro"_s, 4), 1);
        // addItem adds an item without a value, leaving three items and two values.
        cb->addItem(u"Sem valor"_s);
        QCOMPARE(cb->Values(), QStringList({u"5"_s, u"4"_s}));
        // Adding items and values does not select anything.
        QCOMPARE(cb->ItemIndex(), -1);
        QCOMPARE(cb->Value(), QString());

        cb->SetItemIndex(1);
        QCOMPARE(cb->Value(), u"4"_s);
        cb->SetItemIndex(2); // three items, two values
        // Item 2 has no value, so Value is empty.
        QCOMPARE(cb->Value(), QString());

        // SetValue finds the value's position in Values and selects the item at that index.
        cb->SetValue(u"5"_s);
        QCOMPARE(cb->ItemIndex(), 0);
        cb->SetValues({u"a"_s, u"w"_s, u"x"_s});
        cb->SetValue(u"W"_s); // compared ignoring case
        QCOMPARE(cb->ItemIndex(), 1);
        // No value matches, so the selection is cleared to -1.
        cb->SetValue(u"z"_s);
        QCOMPARE(cb->ItemIndex(), -1);

        // The lists disagree on the new index: -1, and both entries stay.
        cb->Values().append(u"y"_s);
        // Values() hands back the list itself: after the append there are 4 values and 3 items, so
        // the new entry would be index 3 in one list and 4 in the other; Add reports -1 and keeps
        // both entries, giving 4 items and 5 values.
        QCOMPARE(cb->Add(u"Seis"_s, u"6"_s), -1);
        QCOMPARE(cb->count(), 4);
        QCOMPARE(cb->Values().size(), 5);
        QCOMPARE(cb->Values().last(), u"6"_s);

        // ClearLists empties the items and the values and leaves no selection.
        cb->ClearLists();
        QCOMPARE(cb->count(), 0);
        QVERIFY(cb->Values().isEmpty());
        QCOMPARE(cb->ItemIndex(), -1);
    }

    void setValueWithoutValuesKeepsSelection()
    {
        auto *cb = Novo<TACombo>();
        cb->addItems({u"5"_s, u"4"_s, u"W"_s});
        cb->SetItemIndex(2);
        cb->SetValue(u"5"_s);
        // With no values at all, SetValue changes nothing and item 2 stays selected; item texts
        // are not searched, even though "5" is one. Compare the -1 that valueList gets for "z"
        // when values exist.
        QCOMPARE(cb->ItemIndex(), 2);
        QCOMPARE(cb->Value(), QString());
    }

    // ---- edit read-outs ----

    void getInteger_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::newRow("empty") << u""_s << 0;
        QTest::newRow("letters") << u"abc"_s << 0;
        QTest::newRow("decimal comma") << u"12,5"_s << 0;
        QTest::newRow("trailing letter") << u"12a"_s << 0;
        // Only a lower-case x marks hexadecimal here; a capital X makes the text unreadable, with
        // or without a sign in front.
        QTest::newRow("capital X") << u"X9"_s << 0;
        QTest::newRow("capital X after a plus") << u"+X9"_s << 0;
        // 2147483648 is one past the int range, and the result is 0 rather than a wrapped value.
        QTest::newRow("one past 32 bits") << u"2147483648"_s << 0;
        QTest::newRow("far too long") << u"99999999999"_s << 0;
        QTest::newRow("lone plus") << u"+"_s << 0;
        QTest::newRow("plus signs only") << u"+++"_s << 0;
        // Only one sign is allowed; "++42" reads as 0.
        QTest::newRow("two plus signs") << u"++42"_s << 0;
        QTest::newRow("plus sign") << u"+42"_s << 42;
        // Blanks and tabs around the number are trimmed before it is read.
        QTest::newRow("blanks around") << u" 42 "_s << 42;
        QTest::newRow("tab around") << u"\t7\t"_s << 7;
        QTest::newRow("negative") << u"-5"_s << -5;
        // "$1F" and "x1f" are both read as hexadecimal: 1 * 16 + 15 = 31.
        QTest::newRow("dollar hex") << u"$1F"_s << 31;
        QTest::newRow("lower-case x hex") << u"x1f"_s << 31;
        QTest::newRow("largest") << u"2147483647"_s << 2147483647;
    }
    void getInteger()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        TAEdit *ed = EditTexto(text);
        QCOMPARE(ed->GetInteger(), expected);
        // GetAnsi is expected to be the decimal form of GetInteger, so any unreadable text gives
        // "0".
        QCOMPARE(ed->GetAnsi(), QString::number(expected));
    }

    void getInt64_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("expected");
        // 4294967296 is 2^32, one past what 32 bits hold unsigned, and it is read in full.
        QTest::newRow("above 32 bits") << u"4294967296"_s << Q_INT64_C(4294967296);
        QTest::newRow("negative above 32 bits") << u" -9000000000 "_s << Q_INT64_C(-9000000000);
        QTest::newRow("plus sign") << u"+42"_s << Q_INT64_C(42);
        QTest::newRow("capital X") << u"X9"_s << Q_INT64_C(0);
        QTest::newRow("lone plus") << u"+"_s << Q_INT64_C(0);
        // 9223372036854775808 is one past the largest qint64 and reads as 0.
        QTest::newRow("past 64 bits") << u"9223372036854775808"_s << Q_INT64_C(0);
    }
    void getInt64()
    {
        QFETCH(QString, text);
        QFETCH(qint64, expected);
        QCOMPARE(EditTexto(text)->GetInt64(), expected);
    }

    void strZero_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("tamanho");
        QTest::addColumn<QString>("retornoSeZero");
        QTest::addColumn<QString>("expected");
        // "7" padded to size 4 gives three leading zeros: "0007".
        QTest::newRow("padded") << u"7"_s << 4 << u""_s << u"0007"_s;
        QTest::newRow("padded, return text unused") << u"7"_s << 4 << u"-"_s << u"0007"_s;
        // retornoSeZero replaces any zero result, including empty and unreadable text, which read
        // as 0.
        QTest::newRow("zero with return text") << u"0"_s << 4 << u"-"_s << u"-"_s;
        QTest::newRow("empty with return text") << u""_s << 4 << u"-"_s << u"-"_s;
        QTest::newRow("unreadable with return text") << u"abc"_s << 4 << u"-"_s << u"-"_s;
        // With an empty retornoSeZero, zero is padded like any other number: "000".
        QTest::newRow("zero without return text") << u"0"_s << 3 << u""_s << u"000"_s;
        // The text is never cut when it is longer than the size.
        QTest::newRow("wider than the size") << u"12345"_s << 3 << u""_s << u"12345"_s;
    }
    void strZero()
    {
        QFETCH(QString, text);
        QFETCH(int, tamanho);
        QFETCH(QString, retornoSeZero);
        QFETCH(QString, expected);
        QCOMPARE(EditTexto(text)->StrZero(tamanho, retornoSeZero), expected);
    }

    void vazio_data()
    {
        QTest::addColumn<TTipoClasse>("tipo");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        // tcValor is empty when the amount is zero, however it is written; one cent is not empty.
        QTest::newRow("value zero") << tcValor << u""_s << u"0,00"_s << true;
        QTest::newRow("value empty") << tcValor << u""_s << u""_s << true;
        QTest::newRow("value one cent") << tcValor << u""_s << u"0,01"_s << false;
        // tcEdit is empty when only blanks remain; "0" counts as text.
        QTest::newRow("edit two blanks") << tcEdit << u""_s << u"  "_s << true;
        QTest::newRow("edit text") << tcEdit << u""_s << u" a"_s << false;
        QTest::newRow("edit zero") << tcEdit << u""_s << u"0"_s << false;
        // tcData is empty when only separators and blanks remain, with or without a time part.
        QTest::newRow("date blank") << tcData << u""_s << u"  /  /    "_s << true;
        QTest::newRow("date filled") << tcData << u""_s << u"01/02/2024"_s << false;
        QTest::newRow("date and time blank") << tcData << u""_s << u"  /  /       :  "_s << true;
        QTest::newRow("date and time filled") << tcData << u""_s << u"01/02/2024 10:00"_s << false;
        QTest::newRow("date mask, nothing typed") << tcData << u"99/99/9999"_s << u""_s << true;
        QTest::newRow("date mask with underscores") << tcData << u"99/99/9999;_"_s << u""_s << true;
        QTest::newRow("date mask filled") << tcData << u"99/99/9999"_s << u"01022024"_s << false;
        // tcdbxEditPlus is judged as a date when it has a date mask; the next row shows that
        // without a mask the slashes count as text.
        QTest::newRow("dbx plus with a date mask") << tcdbxEditPlus << u"99/99/9999"_s << u""_s << true;
        QTest::newRow("dbx plus, no mask: plain text rule") << tcdbxEditPlus << u""_s << u"  /  /    "_s << false;
        QTest::newRow("spin blank") << tcSpin << u""_s << u" "_s << true;
    }
    void vazio()
    {
        QFETCH(TTipoClasse, tipo);
        QFETCH(QString, mask);
        QFETCH(QString, text);
        QFETCH(bool, expected);
        auto *ed = Novo<TAEdit>();
        // The mask is set before the type and the text, so SetText goes through the mask.
        ed->setInputMask(mask);
        ed->SetTipoClasse(tipo);
        ed->SetText(text);
        QCOMPARE(ed->Vazio(), expected);
    }

    void maskedTextKeepsBlanks()
    {
        auto *ed = Novo<TAEdit>();
        ed->setInputMask(u"99/99/9999;_"_s);
        // Unfilled positions come back as spaces in Text, not as the mask's '_' blank character.
        QCOMPARE(ed->Text(), u"  /  /    "_s);
        ed->SetText(u"0102"_s);
        // "0102" fills the positions from the left and skips the separators: "01/02/    ".
        QCOMPARE(ed->Text(), u"01/02/    "_s);
    }

    void zera_data()
    {
        QTest::addColumn<TTipoClasse>("tipo");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<QString>("expected");
        // Plain text, date and tcEditPlus fields are emptied by Zera.
        QTest::newRow("edit cleared") << tcEdit << QChar(u',') << u""_s;
        QTest::newRow("date cleared") << tcData << QChar(u',') << u""_s;
        QTest::newRow("edit plus cleared") << tcEditPlus << QChar(u',') << u""_s;
        // tcValor is set to zero with two decimals and the regional separator: "0,00", or "0.00"
        // with a point.
        QTest::newRow("value zero") << tcValor << QChar(u',') << u"0,00"_s;
        QTest::newRow("value zero, point separator") << tcValor << QChar(u'.') << u"0.00"_s;
        // tcSpin and tcdbxEdit keep their text.
        QTest::newRow("spin kept") << tcSpin << QChar(u',') << u"12,5"_s;
        QTest::newRow("dbx edit kept") << tcdbxEdit << QChar(u',') << u"12,5"_s;
    }
    void zera()
    {
        QFETCH(TTipoClasse, tipo);
        QFETCH(QChar, separator);
        QFETCH(QString, expected);
        // The thousands separator is set to whichever of ',' and '.' is not the decimal one, so
        // the two never collide.
        TFormatSettings s = TFormatSettings::Brazilian();
        s.DecimalSeparator = separator;
        s.ThousandSeparator = separator == u',' ? u'.' : u',';
        plat::SetRegional(s);
        TAEdit *ed = EditTexto(u"12,5"_s, tipo);
        ed->Zera();
        QCOMPARE(ed->Text(), expected);
        // With AutoSelect on, Zera leaves the whole new text selected; an empty result has an
        // empty selection.
        QCOMPARE(ed->selectedText(), expected); // AutoSelect on: all of it

        TAEdit *semSelecao = EditTexto(u"12,5"_s, tipo);
        semSelecao->SetAutoSelect(false);
        semSelecao->Zera();
        QCOMPARE(semSelecao->Text(), expected);
        QVERIFY(!semSelecao->hasSelectedText());
    }

    void getCurrency_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("raw");
        // The raw value has four decimals: 1234.56 * 10000 = 12345600, read after skipping "R$ "
        // and the thousands point.
        QTest::newRow("amount with decorations") << u"R$ 1.234,56"_s << Q_INT64_C(12345600);
        // 2,00005 is 20000.5 raw; a tie goes to the even neighbour, 20000.
        QTest::newRow("tie rounds down to even") << u"2,00005"_s << Q_INT64_C(20000);
        // 1,23455 is 12345.5 raw and rounds up to the even 12346.
        QTest::newRow("tie rounds up to even") << u"1,23455"_s << Q_INT64_C(12346);
        QTest::newRow("tie at zero") << u"0,00005"_s << Q_INT64_C(0);
        // 0,00015 is 1.5 raw and is expected to round to the even 2.
        QTest::newRow("tie a double misses") << u"0,00015"_s << Q_INT64_C(2);
        // 9007199254740993 is 2^53 + 1, which a double cannot hold, so the expected result needs
        // the digits scaled exactly.
        QTest::newRow("beyond a double's digits") << u"900.719.925.474,0993"_s << Q_INT64_C(9007199254740993);
        QTest::newRow("below the tie") << u"0,00004"_s << Q_INT64_C(0);
        // -3,5 gives -35000; the sign carries through the scaling.
        QTest::newRow("negative") << u"-3,5"_s << Q_INT64_C(-35000);
        QTest::newRow("unreadable") << u"abc"_s << Q_INT64_C(0);
        // A value too large for the currency range reads as 0, like unreadable text.
        QTest::newRow("beyond the currency range") << u"99999999999999999999"_s << Q_INT64_C(0);
    }
    void getCurrency()
    {
        QFETCH(QString, text);
        QFETCH(qint64, raw);
        TAEdit *ed = EditTexto(text);
        QCOMPARE(ed->GetCurrency().Value, raw);
    }

    void textReadOuts()
    {
        TAEdit *ed = EditTexto(u" d'Água \t"_s);
        QCOMPARE(ed->TrimText(), u"d'Água"_s);
        // Len counts all 9 characters, including the leading space, trailing space and tab;
        // LenTrim counts only the 6 of "d'Água".
        QCOMPARE(ed->Len(), 9);
        QCOMPARE(ed->LenTrim(), 6);
        // Each single quote is doubled and the whole text, blanks included, is wrapped in quotes.
        QCOMPARE(ed->QuotedText(), u"' d''Água \t'"_s);
        QCOMPARE(EditTexto(u""_s)->QuotedText(), u"''"_s);
        // Two quotes double to four, and the wrapping quotes make six.
        QCOMPARE(EditTexto(u"''"_s)->QuotedText(), u"''''''"_s);

        TAEdit *r = EditTexto(u"a-A-a"_s);
        QCOMPARE(r->Replace(u"a"_s, u"x"_s), u"x-A-x"_s); // case-sensitive
        QCOMPARE(r->Text(), u"a-A-a"_s);                  // the edit stays as it was

        TAEdit *v = EditTexto(u"R$ 1.234,56"_s);
        // GetValor and GetFloat read the same number from the decorated text "R$ 1.234,56".
        QCOMPARE(v->GetValor(), 1234.56);
        QCOMPARE(v->GetFloat(), 1234.56);
    }

    // ---- widths ----

    void ajustaLargura_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("maxSize");
        QTest::addColumn<bool>("widthAuto");
        QTest::addColumn<int>("xs"); // expected width in widths of "X", plus 2; 0 = unchanged
        // MaxSize 5 gives a width of 6 widths of "X" plus 2, one "X" more than the size.
        QTest::newRow("edit, five characters") << Edit << 5 << true << 6;
        QTest::newRow("edit, width auto off") << Edit << 2 << false << 0;
        // MaxSize 0 means no limit, and the width is left alone.
        QTest::newRow("edit, no size") << Edit << 0 << true << 0;
        QTest::newRow("combo, five characters") << Combo << 5 << true << 6;
        QTest::newRow("combo, width auto off") << Combo << 5 << false << 0;
    }
    void ajustaLargura()
    {
        QFETCH(Kind, kind);
        QFETCH(int, maxSize);
        QFETCH(bool, widthAuto);
        QFETCH(int, xs);
        QFont fonte = form->font();
        // A fixed pixel size makes the width of "X" known for the check: with an "X" 14 pixels
        // wide, a size of 5 gives 6 * 14 + 2 = 86.
        fonte.setPixelSize(21);
        QWidget *c = nullptr;
        if (kind == Edit) {
            auto *ed = Novo<TAEdit>();
            ed->setFont(fonte);
            // Starts at 42 pixels wide, so rows that change nothing expect exactly 42.
            ed->resize(42, 22);
            ed->SetWidthAuto(widthAuto);
            ed->SetMaxSize(maxSize);
            c = ed;
        } else {
            auto *cb = Novo<TACombo>();
            cb->setFont(fonte);
            cb->resize(42, 22);
            cb->SetWidthAuto(widthAuto);
            cb->SetMaxSize(maxSize);
            c = cb;
        }
        const int x = QFontMetrics(fonte).horizontalAdvance(u'X');
        QCOMPARE(c->width(), xs ? xs * x + 2 : 42);
        // Only the width is adjusted; the height stays at 22.
        QCOMPARE(c->height(), 22);
    }

    void maxSizeLimitsTheEdit()
    {
        auto *ed = Novo<TAEdit>();
        ed->SetMaxSize(3);
        ed->SetText(u"ABCDE"_s);
        // A MaxSize of 3 cuts the text that is set next to its first three characters.
        QCOMPARE(ed->Text(), u"ABC"_s);
        ed->SetMaxSize(0);
        // MaxSize 0 gives back QLineEdit's default maxLength of 32767.
        QCOMPARE(ed->maxLength(), 32767);

        const int largura = ed->width();
        ed->SetWidthAuto(true);
        // Two valid characters set MaxSize and maxLength to 1, yet the width stays as before even
        // with WidthAuto on.
        ed->SetCharValido(u"SN"_s);
        QCOMPARE(ed->MaxSize(), 1);
        QCOMPARE(ed->maxLength(), 1);
        QCOMPARE(ed->width(), largura);
    }

    void listWidth()
    {
        auto *cb = Novo<TACombo>();
        cb->addItems({u"A"_s, u"UM ITEM BEM MAIS LONGO QUE A LISTA"_s, u"B"_s});
        // One scrollbar extent in the current style; the list width adds two of them to the text.
        const int barra = cb->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, cb);
        const int texto = TCanvas(cb).TextWidth(u"UM ITEM BEM MAIS LONGO QUE A LISTA"_s);
        // The long item has to be wider than the combo, or the width checks below could not tell
        // the two widths apart.
        QVERIFY(texto + 2 * barra > cb->width());

        cb->SetListWidthAuto(true);
        // SetListWidthAuto sets the view's minimum width to the longest text plus two scrollbar
        // extents.
        QCOMPARE(cb->view()->minimumWidth(), texto + 2 * barra);
        cb->OpenDropDown();
        // The popup appears asynchronously, so its visibility is polled.
        QTRY_VERIFY(cb->view()->isVisible());
        QVERIFY(cb->view()->window()->width() >= texto + 2 * barra);
        cb->hidePopup();

        // Measured again on each drop-down.
        cb->addItem(u"UM ITEM AINDA MAIS LONGO QUE O MAIS LONGO DA LISTA"_s);
        cb->OpenDropDown();
        // The longer item added afterwards is measured on the next OpenDropDown.
        QCOMPARE(cb->view()->minimumWidth(),
                 TCanvas(cb).TextWidth(u"UM ITEM AINDA MAIS LONGO QUE O MAIS LONGO DA LISTA"_s) + 2 * barra);
        cb->hidePopup();

        cb->SetListWidthAuto(false);
        // Turning the option off brings the view's minimum width back to the combo's width.
        QCOMPARE(cb->view()->minimumWidth(), cb->width());
    }

    // ---- the combo's size timer ----

    void sizeTimerCutsTypedText()
    {
        auto *cb = Novo<TACombo>();
        cb->SetMaxSize(3);
        // Made editable after MaxSize: the line edit has no limit of its own.
        cb->setEditable(true);
        // setEditText leaves the whole text in place at first; the cut to MaxSize comes later from
        // the timer, so the next check polls.
        cb->setEditText(u"ABCDEFG"_s);
        QCOMPARE(cb->Text(), u"ABCDEFG"_s);
        QTRY_COMPARE(cb->Text(), u"ABC"_s);

        // One-shot: a later long text stays until the user picks an item.
        cb->addItem(u"WXYZ1234"_s);
        // The timer does not start again on a plain text change, so after 50 ms the long text is
        // still whole.
        cb->setEditText(u"LONGO DEMAIS"_s);
        QTest::qWait(50);
        QCOMPARE(cb->Text(), u"LONGO DEMAIS"_s);
        cb->setCurrentIndex(0);
        // Emitting activated by hand starts the cut again: "WXYZ1234" becomes "WXY".
        Q_EMIT cb->activated(0);
        QTRY_COMPARE(cb->Text(), u"WXY"_s);
    }

    void sizeTimerLeavesListsAlone()
    {
        auto *cb = Novo<TACombo>();
        cb->addItems({u"COMANDO LONGO"_s});
        cb->SetItemIndex(0);
        cb->SetMaxSize(3);
        // Waits long enough for a timer to fire; a non-editable combo keeps its item text and its
        // selection.
        QTest::qWait(20);
        QCOMPARE(cb->Text(), u"COMANDO LONGO"_s);
        QCOMPARE(cb->ItemIndex(), 0);
    }

    // ---- colours ----

    void editFocusColours()
    {
        auto *ed = Novo<HookedEdit>();
        auto *outro = Novo<TAEdit>();
        // Focus only changes inside an active window, so the form has to be active first.
        QVERIFY(QTest::qWaitForWindowActive(form));
        ed->SetCorFoco(clRed);
        ed->SetColor(clGreen);
        // Set beforehand to check that gaining focus clears it.
        SetaAcimaPressionada = true;

        ed->setFocus();
        QTRY_VERIFY(ed->hasFocus());
        // While focused, Color reports the focus colour and the palette's Base role shows it.
        QCOMPARE(ed->Color(), clRed);
        QCOMPARE(ed->palette().color(QPalette::Base), plat::ToQColor(clRed));
        QVERIFY(!SetaAcimaPressionada);
        QCOMPARE(ed->entradas, 1);

        // A popup (the context menu) is not leaving the field.
        QFocusEvent popupOut(QEvent::FocusOut, Qt::PopupFocusReason);
        // Focus leaving and coming back for a popup keeps the colour and leaves both counters
        // unchanged.
        QApplication::sendEvent(ed, &popupOut);
        QCOMPARE(ed->Color(), clRed);
        QFocusEvent popupIn(QEvent::FocusIn, Qt::PopupFocusReason);
        QApplication::sendEvent(ed, &popupIn);
        QCOMPARE(ed->entradas, 1);
        QCOMPARE(ed->saidas, 0);

        outro->setFocus();
        QTRY_VERIFY(outro->hasFocus());
        // Leaving for another field restores the field's own colour and counts one exit.
        QCOMPARE(ed->Color(), clGreen);
        QCOMPARE(ed->palette().color(QPalette::Base), plat::ToQColor(clGreen));
        QCOMPARE(ed->saidas, 1);

        // With the global FocoAmarelo on, focus shows yellow instead of the field's CorFoco;
        // leaving still restores green.
        FocoAmarelo = true;
        ed->setFocus();
        QTRY_VERIFY(ed->hasFocus());
        QCOMPARE(ed->Color(), clYellow);
        outro->setFocus();
        QTRY_VERIFY(outro->hasFocus());
        QCOMPARE(ed->Color(), clGreen);
    }

    void editEnabledColours_data()
    {
        QTest::addColumn<TColor>("before");
        QTest::addColumn<TColor>("afterEnable");
        // A field's own colour comes back after being disabled and enabled again.
        QTest::newRow("own colour comes back") << TColor(clGreen) << TColor(clGreen);
        // An own colour of clBtnFace turns into the focus colour on enabling.
        QTest::newRow("button face gives the focus colour") << TColor(clBtnFace) << TColor(clRed);
    }
    void editEnabledColours()
    {
        QFETCH(TColor, before);
        QFETCH(TColor, afterEnable);
        auto *ed = Novo<TAEdit>();
        ed->SetCorFoco(clRed);
        ed->SetColor(before);
        ed->setEnabled(false);
        // While disabled, the field shows clBtnFace in both Color and the palette.
        QCOMPARE(ed->Color(), clBtnFace);
        QCOMPARE(ed->palette().color(QPalette::Base), plat::ToQColor(clBtnFace));
        ed->setEnabled(true);
        QCOMPARE(ed->Color(), afterEnable);
    }

    void somenteLeitura()
    {
        auto *ed = Novo<TAEdit>();
        ed->SetCorFoco(clRed);
        ed->SetColor(clGreen);
        ed->SetSomenteLeitura(true);
        QVERIFY(ed->isReadOnly());
        // Read-only fields drop out of Tab focus, and both Color and CorFoco switch to clBtnFace;
        // clearing the flag restores green and red.
        QVERIFY(!(ed->focusPolicy() & Qt::TabFocus));
        QCOMPARE(ed->Color(), clBtnFace);
        QCOMPARE(ed->CorFoco(), clBtnFace);

        ed->SetSomenteLeitura(false);
        QVERIFY(!ed->isReadOnly());
        QVERIFY(ed->focusPolicy() & Qt::TabFocus);
        QCOMPARE(ed->Color(), clGreen);
        QCOMPARE(ed->CorFoco(), clRed);
    }

    void comboColours()
    {
        auto *cb = Novo<TACombo>();
        auto *outro = Novo<TAEdit>();
        QVERIFY(QTest::qWaitForWindowActive(form));
        cb->SetCorFoco(clYellow);
        cb->SetColor(clGreen);
        cb->setFocus();
        QTRY_VERIFY(cb->hasFocus());
        QCOMPARE(cb->Color(), clYellow);
        // The combo shows its focus colour on the palette's Button role.
        QCOMPARE(cb->palette().color(QPalette::Button), plat::ToQColor(clYellow));
        outro->setFocus();
        QTRY_VERIFY(outro->hasFocus());
        QCOMPARE(cb->Color(), clGreen);

        cb->setEnabled(false);
        QCOMPARE(cb->Color(), clBtnFace);
        // The combo's disabled colour is checked on the Base role, unlike its focus colour.
        QCOMPARE(cb->palette().color(QPalette::Base), plat::ToQColor(clBtnFace));
        cb->setEnabled(true);
        QCOMPARE(cb->Color(), clWindow); // the combo goes back to the window colour
    }

    // ---- key hooks ----

    void keyHooks()
    {
        auto *ed = Novo<HookedEdit>();
        ed->setFocus();
        // Error boxes shown so far; after typing, the count is expected to be the same, so the
        // aborted 'Q' shows no message.
        const int erros = TApplication::ErrorBoxesShown();
        QTest::keyClicks(ed, u"1Q2,3"_s);
        QCOMPARE(ed->Text(), u"12.3"_s);
        QCOMPARE(TApplication::ErrorBoxesShown(), erros);
    }
};

BRUNDAL_TEST_MAIN(TestControls, Widgets)

#include "test_controls.moc"
