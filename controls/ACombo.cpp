/*
 * Implements a combo box that follows the system's input rules: a focus colour, a length limit
 * with width sizing, field-to-field movement from the keyboard, and cleaned pastes and drops for
 * number fields. Every key goes through ProcessaTecla, and committed input-method text goes
 * through ProcessaTexto. Both take the four Hooks callbacks: KeyDown and KeyPress apply the rules,
 * TeclaDoControle hands what is left to QComboBox, and Lanca inserts accepted text. Event filters
 * on the line edit and on the list view are installed lazily, the first time each one exists.
 * TACombo adds a caption label through TCaptionAnchor and a value list matched to the items by
 * position.
 */
#include "ACombo.h"

#include "Colagem.h"
#include "FiltrosEntrada.h"
#include "KeyHooks.h"

#include "Application.h"
#include "Canvas.h"
#include "Exceptions.h"
#include "Keys.h"
#include "RegionalSettings.h"
#include "mMensagem.h"
#include "mString.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

TComboInternalLabel::TComboInternalLabel(QWidget *Combo) : TCaptionLabel(Combo, u"ComboInternalLabel"_s) {}

namespace {

// Leaving for a popup (the list, a context menu) or for another window is not leaving
// the field: the focus colour stays.
bool SaidaDeVerdade(Qt::FocusReason Reason)
{
    return Reason != Qt::PopupFocusReason && Reason != Qt::ActiveWindowFocusReason;
}

} // namespace

// fSizeTimer is a child of the combo, so it is destroyed with it.
TCustomACombo::TCustomACombo(QWidget *parent) : QComboBox(parent), fSizeTimer(new QTimer(this))
{
    setEditable(false);
    // Qt selects the first item that arrives in an empty list unless a placeholder is set;
    // these lists start, and stay, with no selection until someone picks one.
    setPlaceholderText(u" "_s);
    setMaxVisibleItems(20);
    resize(145, 22);

    fSizeTimer->setSingleShot(true);
    fSizeTimer->setInterval(1);
    connect(fSizeTimer, &QTimer::timeout, this, &TCustomACombo::CortaTexto);
    // Started here, the single-shot timer runs CortaTexto once the event loop turns, after the
    // code that built the combo has had a chance to set MaxSize and editability.
    fSizeTimer->start();
    // A picked item may be longer than MaxSize: cut it on the next tick.
    connect(this, &QComboBox::activated, fSizeTimer, qOverload<>(&QTimer::start));
}

TCustomACombo::~TCustomACombo() = default;

void TCustomACombo::SetColor(TColor Value)
{
    // fColor keeps the TColor so focus handling can save it in OldColor and restore it later.
    fColor = Value;
    const QColor cor = plat::ToQColor(Value);
    QPalette paleta = palette();
    paleta.setColor(QPalette::Base, cor);
    paleta.setColor(QPalette::Button, cor);
    setPalette(paleta);
}

void TCustomACombo::SetObrigatorio(bool Value)
{
    fObrigatorio = Value;
}

void TCustomACombo::SetMaxSize(int Value)
{
    fMaxSize = Value;
    // The limit reaches the line edit only if the combo is editable now; focusInEvent applies it
    // again for a line edit created later.
    AplicaMaxSize();
    AjustaLargura();
}

void TCustomACombo::SetWidthAuto(bool Value)
{
    fWidthAuto = Value;
    AjustaLargura();
}

void TCustomACombo::SetListWidthAuto(bool Value)
{
    fListWidthAuto = Value;
    // showPopup calls this again before each opening, so the width follows items added after this
    // setter ran.
    AplicaLarguraLista();
}

QStringList TCustomACombo::Items() const
{
    QStringList itens;
    itens.reserve(count());
    for (int i = 0; i < count(); ++i)
        itens.append(itemText(i));
    return itens;
}

bool TCustomACombo::Vazio() const
{
    // Text made only of blanks counts as empty, as does a non-editable list with nothing selected.
    return mStr::Trim(Text()).isEmpty();
}

void TCustomACombo::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    setGeometry(ALeft, ATop, AWidth, AHeight);
}

void TCustomACombo::AjustaLargura()
{
    if (fMaxSize <= 0 || !fWidthAuto)
        return;
    // Each allowed character takes the width of one capital X. With X 7 pixels wide and MaxSize
    // 10, the width is 7*10 + 7 + 2 = 79.
    const int x = TCanvas(this).TextWidth(u"X"_s);
    // One spare character and two pixels.
    SetBounds(Left(), Top(), x * fMaxSize + x + 2, Height());
    update();
}

void TCustomACombo::CortaTexto()
{
    // A list that cannot be typed in only shows its items' texts, which stay as they are.
    if (fMaxSize <= 0 || !isEditable())
        return;
    const QString texto = currentText();
    // For example, with MaxSize 5, "ABCDEFG" becomes "ABCDE".
    if (texto.size() > fMaxSize)
        setEditText(texto.left(fMaxSize));
    update();
}

void TCustomACombo::AplicaMaxSize()
{
    // The line edit exists only while the combo can be typed in.
    if (QLineEdit *edit = lineEdit())
        edit->setMaxLength(fMaxSize > 0 ? fMaxSize : 32767);
}

void TCustomACombo::AplicaLarguraLista()
{
    // Without ListWidthAuto, the list is at least as wide as the combo.
    int largura = width();
    if (fListWidthAuto) {
        // Only the family, the size and a bold-or-normal weight are copied from the combo's font.
        // Items are measured in that font.
        QFont fonte;
        fonte.setFamilies(font().families());
        if (font().pixelSize() > 0)
            fonte.setPixelSize(font().pixelSize());
        else
            fonte.setPointSizeF(font().pointSizeF());
        fonte.setWeight(font().bold() ? QFont::Bold : QFont::Normal);
        const TCanvas canvas(fonte);
        int maior = 0;
        for (int i = 0; i < count(); ++i)
            maior = std::max(maior, canvas.TextWidth(itemText(i)));
        // Room for the thumb and the bar of a vertical scroll bar.
        const int barra = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        // The scroll-bar extent is counted twice. With a widest item of 120 pixels and an extent
        // of 16, the minimum width is 152.
        largura = maior + barra + barra;
    }
    // A minimum only: the popup may still come out wider than this.
    view()->setMinimumWidth(largura);
}

void TCustomACombo::showPopup()
{
    // The keypad plus closes an open list as it opened it. Watched from the first opening:
    // asking for the view makes Qt build the whole popup, which a window's start-up with
    // several lists should not pay for.
    QAbstractItemView *lista = view();
    // The QPointer goes null if the view is destroyed, so a view set later still gets the filter
    // at its first opening.
    if (lista != fListaVigiada) {
        lista->installEventFilter(this);
        fListaVigiada = lista;
    }
    // Qt sizes the popup from the view's minimum width, so it has to be set first.
    AplicaLarguraLista();
    QComboBox::showPopup();
}

void TCustomACombo::focusInEvent(QFocusEvent *Event)
{
    QComboBox::focusInEvent(Event);
    // The line edit may have been created after SetMaxSize ran, so the limit is applied again on
    // every focus-in.
    AplicaMaxSize();
    // A focus-in after a popup closes finds fFocusPainted still set, because focusOutEvent did not
    // restore. The flag keeps OldColor from being overwritten with the focus colour.
    if (!fFocusPainted) {
        OldColor = fColor;
        SetColor(fCorFoco);
        fFocusPainted = true;
    }
}

void TCustomACombo::focusOutEvent(QFocusEvent *Event)
{
    QComboBox::focusOutEvent(Event);
    // Leaving for a popup or another window keeps both the focus colour and the flag, so the next
    // real exit still restores OldColor.
    if (fFocusPainted && SaidaDeVerdade(Event->reason())) {
        fFocusPainted = false;
        SetColor(OldColor);
    }
}

void TCustomACombo::changeEvent(QEvent *Event)
{
    QComboBox::changeEvent(Event);
    // Re-enabling always paints clWindow, whatever Color held before the combo was disabled.
    if (Event->type() == QEvent::EnabledChange)
        SetColor(isEnabled() ? clWindow : clBtnFace);
}

bool TCustomACombo::ListaAberta() const
{
    return view() && view()->isVisible();
}

TKeyHooks TCustomACombo::Hooks()
{
    // The callbacks ProcessaTecla and ProcessaTexto drive: key-down rules, character rules, the
    // control's own key handling, and the insertion of accepted text.
    return {[this](std::uint16_t &Key, Qt::KeyboardModifiers Shift) { KeyDown(Key, Shift); },
            [this](QChar &Key) { KeyPress(Key); }, [this](QKeyEvent *E) { TeclaDoControle(E); },
            [this](const QString &Texto) { Lanca(Texto); }};
}

void TCustomACombo::keyPressEvent(QKeyEvent *Event)
{
    ProcessaTecla(Event, Hooks());
}

void TCustomACombo::TeclaDoControle(QKeyEvent *Event)
{
    // Paste is taken over only when the combo can be typed in, so the text goes through Colar's
    // cleaning and character case.
    if (isEditable() && Event->matches(QKeySequence::Paste)) {
        Event->accept();
        Colar(QClipboard::Clipboard);
        return;
    }
    // Every other key that passed the rules gets QComboBox's own handling.
    QComboBox::keyPressEvent(Event);
}

void TCustomACombo::Lanca(const QString &Texto)
{
    if (QLineEdit *edit = lineEdit()) {
        // A read-only line edit takes nothing, and the key does not reach QComboBox either.
        if (!edit->isReadOnly())
            edit->insert(AplicaCharCase(Texto, fCharCase));
        return;
    }
    // Without a line edit, the text goes back to QComboBox as a key press that carries it, so
    // QComboBox handles it as typed text.
    QKeyEvent tecla(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, Texto);
    QComboBox::keyPressEvent(&tecla);
}

void TCustomACombo::inputMethodEvent(QInputMethodEvent *Event)
{
    QLineEdit *edit = lineEdit();
    // A composition with nothing committed goes only to a line edit; a plain list has nowhere to
    // show it.
    if (Event->commitString().isEmpty()) {
        if (edit)
            QComboBox::inputMethodEvent(Event);
        else
            Event->ignore();
        return;
    }
    if (edit) {
        // An empty commit over the same range removes the composition first. Then each committed
        // character meets KeyDown and KeyPress like a typed one, and the still-open composition is
        // shown again.
        QInputMethodEvent limpa;
        limpa.setCommitString(QString(), Event->replacementStart(), Event->replacementLength());
        QComboBox::inputMethodEvent(&limpa);
    }
    ProcessaTexto(Event->commitString(), Hooks());
    if (edit && !Event->preeditString().isEmpty()) {
        QInputMethodEvent composicao(Event->preeditString(), Event->attributes());
        QComboBox::inputMethodEvent(&composicao);
    }
    Event->accept();
}

void TCustomACombo::wheelEvent(QWheelEvent *Event)
{
    // A closed list keeps its choice: the wheel scrolls what holds the combo instead.
    Event->ignore();
}

void TCustomACombo::Colar(QClipboard::Mode Modo)
{
    QLineEdit *edit = lineEdit();
    if (!edit || edit->isReadOnly())
        return;
    const QString texto = QGuiApplication::clipboard()->text(Modo);
    // Number fields get the same cleaning as drops. Then the character case is applied.
    edit->insert(AplicaCharCase(entrada::CampoNumerico(fInputType) ? entrada::LimpaParaCombo(texto, fInputType) : texto,
                                fCharCase));
}

bool TCustomACombo::event(QEvent *Event)
{
    // The line edit exists only while the combo can be typed in; its mouse and menu paths
    // to the text are watched from here.
    if (Event->type() == QEvent::ChildAdded || Event->type() == QEvent::ChildPolished) {
        QLineEdit *edit = lineEdit();
        if (edit && edit != fEditVigiado) {
            edit->installEventFilter(this);
            fEditVigiado = edit;
        }
    }
    return QComboBox::event(Event);
}

bool TCustomACombo::eventFilter(QObject *Watched, QEvent *Event)
{
    // While the list is open, its view receives the keys, so only this filter sees keypad plus
    // there.
    if (Watched == fListaVigiada && Event->type() == QEvent::KeyPress) {
        const auto *tecla = static_cast<QKeyEvent *>(Event);
        if (plat::TeclaVirtual(*tecla) == VK_ADD) {
            hidePopup();
            return true;
        }
    }
    QLineEdit *edit = lineEdit();
    // The cleaned drop resent below reaches this filter again. fRepassando lets it through instead
    // of cleaning and resending it without end.
    if (!edit || Watched != edit || fRepassando || !entrada::CampoNumerico(fInputType))
        return QComboBox::eventFilter(Watched, Event);
    switch (Event->type()) {
    case QEvent::ContextMenu:
        // The shared context menu replaces the line edit's own, so its paste goes through Colar.
        AbreMenuDeContexto(edit, static_cast<QContextMenuEvent *>(Event)->globalPos(),
                           [this] { Colar(QClipboard::Clipboard); });
        return true;
    case QEvent::MouseButtonRelease:
        // ColaSelecao decides whether this release is a selection paste. Deselecting first keeps
        // the pasted text from replacing what was selected.
        if (!ColaSelecao(static_cast<QMouseEvent *>(Event)))
            break;
        edit->deselect();
        Colar(QClipboard::Selection);
        return true;
    case QEvent::Drop: {
        auto *solto = static_cast<QDropEvent *>(Event);
        if (!solto->mimeData() || !solto->mimeData()->hasText())
            break;
        const QString limpo = entrada::LimpaParaCombo(solto->mimeData()->text(), fInputType);
        // A drop with nothing left after cleaning is refused, and the line edit never sees it.
        if (limpo.isEmpty()) {
            solto->ignore();
            return true;
        }
        QMimeData limpos;
        limpos.setText(limpo);
        // The line edit gets a copy carrying the cleaned text. Its action and acceptance are
        // copied back so the drag source learns the real outcome.
        QDropEvent outro(solto->position(), solto->possibleActions(), &limpos, solto->buttons(), solto->modifiers(),
                         solto->type());
        outro.setDropAction(solto->dropAction());
        fRepassando = true;
        QCoreApplication::sendEvent(edit, &outro);
        fRepassando = false;
        solto->setDropAction(outro.dropAction());
        solto->setAccepted(outro.isAccepted());
        return true;
    }
    default:
        break;
    }
    return QComboBox::eventFilter(Watched, Event);
}

void TCustomACombo::KeyDown(std::uint16_t &Key, Qt::KeyboardModifiers Shift)
{
    const bool lista = !isEditable();
    const bool fechada = !ListaAberta();
    // The keypad flag is dropped so keypad arrows count as plain arrows in the Alt comparisons
    // below.
    const Qt::KeyboardModifiers estado = Shift & ~Qt::KeypadModifier;
    // Ctrl+Y empties the typed text of an editable combo.
    if (Key == 'Y' && estado.testFlag(Qt::ControlModifier) && !lista && !currentText().isEmpty()) {
        Key = 0;
        if (QLineEdit *edit = lineEdit())
            edit->clear();
        return;
    }
    if (lista) {
        // In a list that cannot be typed in, left and right step through the items like up and
        // down, and page, home and end keys are swallowed.
        if (Key == VK_LEFT)
            Key = VK_UP;
        else if (Key == VK_RIGHT)
            Key = VK_DOWN;
        else if (Key == VK_PRIOR || Key == VK_NEXT || Key == VK_END || Key == VK_HOME)
            Key = 0;
    }
    // Down on a closed list without Alt moves to the next field instead of changing the item.
    // InformaAbort is given the mandatory test on the trimmed text before PostaTab.
    if (Key == VK_DOWN && fechada && estado != Qt::AltModifier) {
        Key = 0;
        mDlg::InformaAbort(fObrigatorio && mStr::Trim(currentText()).isEmpty(),
                           u"Este campo precisa estar preenchido!"_s, nullptr, true);
        PostaTab(this, true);
        return;
    }
    // Up on a closed list goes to the previous field with no mandatory check.
    if (Key == VK_UP && fechada && estado != Qt::AltModifier) {
        Key = 0;
        PostaTab(this, false);
        return;
    }
    // Keypad plus toggles the list in whichever state it is.
    if (Key == VK_ADD) {
        Key = 0;
        if (fechada)
            showPopup();
        else
            hidePopup();
    }
}

void TCustomACombo::KeyPress(QChar &Key)
{
    // In a money field, a comma or a point becomes the regional decimal separator. A second
    // separator is dropped.
    if (fInputType == itDinheiro && (Key == u',' || Key == u'.')) {
        if (currentText().contains(plat::DecimalSeparator())) {
            Key = QChar();
            return;
        }
        Key = plat::DecimalSeparator();
    }
    // Abort raises EAbort, which drops the character silently.
    if (entrada::RecusaNoCombo(fInputType, Key))
        Abort();
    const bool fechada = !ListaAberta();
    // Here the mandatory test is on the untrimmed text, so a field holding only blanks passes;
    // KeyDown trims.
    if (Key == u'\r' && fechada && FEnterProximoCampo) {
        Key = QChar();
        if (fObrigatorio)
            mDlg::InformaAbort(currentText().isEmpty(), u"Este campo precisa estar preenchido!"_s, nullptr, true);
        PostaTab(this, true);
        return;
    }
    // A closed list does not jump to the item a typed character starts.
    if (!isEditable() && fechada && Key.unicode() >= 0x20 && Key.unicode() != 0x7F)
        Key = QChar();
}

// The anchor is built with the combo, and the label is attached in the body, so every TACombo
// starts with its caption label.
TACombo::TACombo(QWidget *parent) : TCustomACombo(parent), fAnchor(this)
{
    SetupInternalLabel();
}

TACombo::~TACombo() = default;

void TACombo::SetupInternalLabel()
{
    // An anchor that already holds a label keeps it, so a second call adds none.
    if (!fAnchor.Label())
        fAnchor.Attach(new TComboInternalLabel(this));
}

void TACombo::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    TCustomACombo::SetBounds(ALeft, ATop, AWidth, AHeight);
    // Move events wait while the control is hidden; the label must not.
    fAnchor.Place();
}

bool TACombo::event(QEvent *Event)
{
    // The anchor sees each event after the combo has handled it. The combo's result is returned
    // unchanged.
    const bool handled = TCustomACombo::event(Event);
    fAnchor.ControlEvent(Event);
    return handled;
}

int TACombo::Add(const QString &asText, const QString &asValue)
{
    addItem(asText);
    const int item = count() - 1;
    tsValues.append(asValue);
    const int valor = static_cast<int>(tsValues.size()) - 1;
    // Both lists grow by one, but -1 comes back if they were already out of step. With 3 items and
    // 2 values, the item gets index 3 and the value index 2, so -1 is returned.
    return item == valor ? item : -1;
}

int TACombo::Add(const QString &asText, int aiValue)
{
    return Add(asText, QString::number(aiValue));
}

void TACombo::ClearLists()
{
    // The two lists are cleared together to keep positions matched.
    clear();
    tsValues.clear();
}

QString TACombo::Value() const
{
    const int indice = currentIndex();
    // No selection (-1), or an item with no value at its position, gives an empty string.
    if (indice < 0 || indice >= tsValues.size())
        return {};
    return tsValues.at(indice);
}

void TACombo::SetValue(const QString &Value)
{
    // An empty value list leaves the selection as it is.
    if (tsValues.isEmpty())
        return;
    int indice = -1;
    for (int i = 0; i < tsValues.size(); ++i) {
        // The comparison ignores case, and the first match wins. No match sets -1, which clears
        // the selection and shows the placeholder.
        if (tsValues.at(i).compare(Value, Qt::CaseInsensitive) == 0) {
            indice = i;
            break;
        }
    }
    setCurrentIndex(indice);
}
