/*
 * Implements a line edit that follows the system's input rules. These cover character case, a
 * focus colour, mandatory-field checks, moving between fields with Enter and the arrow keys,
 * money-field conveniences, a lookup on '+', cleaned paste and drop, and number getters that read
 * masked text. Every key goes through ProcessaTecla, and committed input-method text goes through
 * ProcessaTexto. Both take the Hooks callbacks: KeyDown works on virtual-key codes, KeyPress on
 * characters, TeclaDoControle hands the rest to QLineEdit, and Lanca inserts what was accepted.
 * The globals FocoAmarelo, SetaAcimaPressionada, TeclaSeparadorDecimal and TeclaDuploZero are
 * shared by every edit. TAEdit adds a caption label and paste preparation based on the field's
 * size.
 */
#include "AEdit.h"

#include "Colagem.h"
#include "FiltrosEntrada.h"
#include "KeyHooks.h"

#include "Application.h"
#include "Canvas.h"
#include "Desktop.h"
#include "Exceptions.h"
#include "Keys.h"
#include "NumberFormat.h"
#include "RegionalSettings.h"
#include "mConvert.h"
#include "mMensagem.h"
#include "mString.h"

#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QValidator>

using namespace Qt::Literals::StringLiterals;

TInternalLabel::TInternalLabel(QWidget *Edit) : TCaptionLabel(Edit, u"InternalLabel"_s) {}

// When set, every edit paints yellow on entering instead of its own CorFoco.
bool FocoAmarelo = false;
// Set by the Up key and cleared each time an edit is entered. While it is set, VerificaObrigatorio
// shows no message, so going back past an empty mandatory field is allowed.
bool SetaAcimaPressionada = false;
// Virtual-key codes for a key that types the decimal separator and a key that types "00" in money
// fields. 0 turns each one off.
std::uint16_t TeclaSeparadorDecimal = 0;
std::uint16_t TeclaDuploZero = 0;

namespace {

// Applies the edit's character case to every text that lands in it: typed, pasted or set.
class TCharCaseValidator : public QValidator {
public:
    // The validator is a child of the edit and reads its CharCase at each check, so a change of
    // CharCase takes effect on the next text.
    explicit TCharCaseValidator(TCustomAEdit *Edit) : QValidator(Edit), fEdit(Edit) {}

    State validate(QString &Input, int &) const override
    {
        // Never refuses anything; it only rewrites the case in place.
        Input = AplicaCharCase(Input, fEdit->CharCase());
        return Acceptable;
    }

private:
    TCustomAEdit *fEdit;
};

bool SaidaDeVerdade(Qt::FocusReason Reason)
{
    return Reason != Qt::PopupFocusReason && Reason != Qt::ActiveWindowFocusReason;
}

// Plus signs alone, or a capital X after them, read as 0: the integer conversion would
// take that X for a hexadecimal prefix.
bool LeComoZero(const QString &Texto)
{
    // Worked cases: "++" and "" give true, "+X1" gives true, and "+5" gives false.
    qsizetype i = 0;
    while (i < Texto.size() && Texto.at(i) == u'+')
        ++i;
    return i == Texto.size() || Texto.at(i) == u'X';
}

bool Controle(QChar c)
{
    // C0 control characters and DEL, such as Backspace, so they pass the CharValido rule.
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

// The point-of-sale front end installed beside this program: a minus sign refused there
// is said aloud.
bool NaInstalacaoDoPdv()
{
    // The directory is listed and both names are compared ignoring case each time a minus is
    // refused; both files must be present.
    bool exe = false;
    bool md5 = false;
    for (const QString &nome : QDir(QCoreApplication::applicationDirPath()).entryList(QDir::Files)) {
        exe = exe || nome.compare(u"PELMORA.EXE"_s, Qt::CaseInsensitive) == 0;
        md5 = md5 || nome.compare(u"CODIGOMD5.TXT"_s, Qt::CaseInsensitive) == 0;
    }
    return exe && md5;
}

} // namespace

TCustomAEdit::TCustomAEdit(QWidget *parent) : QLineEdit(parent)
{
    // The edit owns the validator through its parent.
    setValidator(new TCharCaseValidator(this));
    resize(121, 22);
}

TCustomAEdit::~TCustomAEdit() = default;

QString TCustomAEdit::Text() const
{
    const QString mascara = inputMask();
    // Password echo modes would return the echo characters from displayText, so those get text()
    // as it is.
    if (mascara.isEmpty() || echoMode() != QLineEdit::Normal)
        return text();
    // text() drops the unfilled positions of a mask; the system's texts keep them as blanks
    // ("  /  /    "). The mask names its blank character after a final ';' unless it is a space.
    QString texto = displayText();
    if (mascara.size() >= 2 && mascara.at(mascara.size() - 2) == u';' && mascara.back() != u' ')
        texto.replace(mascara.back(), u' ');
    return texto;
}

void TCustomAEdit::SetColor(TColor Value)
{
    fColor = Value;
    QPalette paleta = palette();
    // Only Base is set: a line edit has no button face.
    paleta.setColor(QPalette::Base, plat::ToQColor(Value));
    setPalette(paleta);
}

int TCustomAEdit::GetInteger() const
{
    const QString texto = Text();
    if (LeComoZero(texto))
        return 0;
    // Blank space is trimmed first; text that will not convert gives the default 0.
    return mConv::ToInt(mStr::Trim(texto), 0);
}

std::int64_t TCustomAEdit::GetInt64() const
{
    const QString texto = Text();
    if (LeComoZero(texto))
        return 0;
    // Text that is out of range or will not parse gives 0.
    return plat::TryStrToInt64(mStr::Trim(texto)).value_or(0);
}

QString TCustomAEdit::GetAnsi() const
{
    // Goes through GetInteger, so text that will not convert comes out as "0".
    return QString::number(GetInteger());
}

double TCustomAEdit::GetValor() const
{
    // The raw text, masked blanks included, goes to Str2Float.
    return mConv::Str2Float(Text());
}

double TCustomAEdit::GetFloat() const
{
    return GetValor();
}

Currency TCustomAEdit::GetCurrency() const
{
    // On the text's digits: through a double the tie 0,00015 would come out as 0,0001.
    return mConv::Str2Curr(Text());
}

QString TCustomAEdit::TrimText() const
{
    return mStr::Trim(Text());
}

int TCustomAEdit::Len() const
{
    return static_cast<int>(Text().size());
}

int TCustomAEdit::LenTrim() const
{
    return static_cast<int>(TrimText().size());
}

QString TCustomAEdit::QuotedText() const
{
    QString texto = Text();
    // Quotes are doubled inside, so it's becomes 'it''s'.
    texto.replace(u'\'', u"''"_s);
    return u'\'' + texto + u'\'';
}

QString TCustomAEdit::Replace(const QString &asEste, const QString &asPorEste) const
{
    return mStr::Replace(Text(), asEste, asPorEste);
}

QString TCustomAEdit::StrZero(int Tamanho, const QString &RetornoSeZero) const
{
    const int valor = GetInteger();
    // RetornoSeZero replaces a zero only when it is not empty; otherwise zero is padded like any
    // other value.
    if (!RetornoSeZero.isEmpty() && valor == 0)
        return RetornoSeZero;
    return mStr::StrZero(valor, Tamanho);
}

bool TCustomAEdit::Vazio() const
{
    const QString texto = Text();
    const QString aparado = mStr::Trim(texto);
    if (fTipoClasse == tcData || (fTipoClasse == tcdbxEditPlus && inputMask().contains(u'/'))) {
        // The blank date mask, or the blank date-and-time mask.
        if (!texto.contains(u':'))
            return aparado == u"/  /"_s;
        return aparado == u"/  /       :"_s;
    }
    // A value field holding only zero, such as "0,00", counts as empty.
    if (fTipoClasse == tcValor)
        return mConv::Str2Float(aparado) == 0;
    return aparado.isEmpty();
}

void TCustomAEdit::Zera()
{
    // Only these classes are cleared; the others keep their text, though AutoSelect still selects
    // it.
    switch (fTipoClasse) {
    case tcEdit:
    case tcData:
    case tcEditPlus:
        clear();
        break;
    case tcValor:
        // A value field is reset to a formatted zero instead of blank.
        setText(plat::FormatFloat(u"#,##0.00"_s, 0));
        break;
    default:
        break;
    }
    if (fAutoSelect)
        selectAll();
}

void TCustomAEdit::SetMaxSize(int Value)
{
    // Setting the same size again neither resets the limit nor resizes.
    if (Value == fMaxSize)
        return;
    fMaxSize = Value;
    // Zero or a negative value gives back QLineEdit's default limit of 32767.
    setMaxLength(Value > 0 ? Value : 32767);
    AjustaLargura();
}

void TCustomAEdit::SetWidthAuto(bool Value)
{
    if (Value == fWidthAuto)
        return;
    fWidthAuto = Value;
    AjustaLargura();
}

void TCustomAEdit::SetCharValido(const QString &Value)
{
    if (Value == fCharValido)
        return;
    // Any change, including back to an empty list, sets the limit to one character.
    fCharValido = Value;
    // A field of single-character answers; its width stays as it is.
    fMaxSize = 1;
    setMaxLength(1);
}

void TCustomAEdit::SetObrigatorio(bool Value)
{
    fObrigatorio = Value;
}

void TCustomAEdit::SetAlignment(TAlignment Value)
{
    if (Value == fAlignment)
        return;
    fAlignment = Value;
    Qt::Alignment horizontal = Qt::AlignLeft;
    // Left justification and any other value align left. The vertical centring is always kept.
    if (Value == taRightJustify)
        horizontal = Qt::AlignRight;
    else if (Value == taCenter)
        horizontal = Qt::AlignHCenter;
    setAlignment(horizontal | Qt::AlignVCenter);
}

void TCustomAEdit::SetSomenteLeitura(bool Value)
{
    if (Value == fSomenteLeitura)
        return;
    fSomenteLeitura = Value;
    // Entering read-only saves the colour and focus colour and paints both as button face. Leaving
    // restores them and always sets StrongFocus, whatever policy the edit had before.
    if (Value) {
        setReadOnly(true);
        setFocusPolicy(Qt::ClickFocus); // out of the tab order
        OldSLColor = fColor;
        OldSLColorFoco = fCorFoco;
        fCorFoco = clBtnFace;
        SetColor(clBtnFace);
    } else {
        setReadOnly(false);
        setFocusPolicy(Qt::StrongFocus);
        fCorFoco = OldSLColorFoco;
        SetColor(OldSLColor);
    }
}

void TCustomAEdit::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    setGeometry(ALeft, ATop, AWidth, AHeight);
}

void TCustomAEdit::AjustaLargura()
{
    if (fMaxSize <= 0 || !fWidthAuto)
        return;
    const int x = TCanvas(this).TextWidth(u"X"_s);
    // One spare character and two pixels.
    SetBounds(Left(), Top(), x * fMaxSize + x + 2, Height());
    update();
}

void TCustomAEdit::focusInEvent(QFocusEvent *Event)
{
    QLineEdit::focusInEvent(Event);
    // True only on the first focus-in since the last real exit; popup returns come back with
    // fFocusPainted still set.
    const bool entrando = !fFocusPainted;
    if (entrando) {
        fFocusPainted = true;
        SetaAcimaPressionada = false;
        OldColor = fColor;
        SetColor(FocoAmarelo ? clYellow : fCorFoco);
    }
    // A context menu leaves the edit where it was.
    if (Event->reason() != Qt::PopupFocusReason) {
        HintPanelShow();
        // Without AutoSelect, plain and plus edits put the caret at the start or at the end
        // according to FocaInicio.
        if (!fAutoSelect && (fTipoClasse == tcEdit || fTipoClasse == tcEditPlus)) {
            deselect();
            setCursorPosition(fFocaInicio ? 0 : static_cast<int>(text().size()));
        } else if (fAutoSelect && entrando && Event->reason() != Qt::MouseFocusReason && inputMask().isEmpty()) {
            // Entered from the keyboard or by the program: typing replaces the whole value.
            selectAll();
        }
        // fOldText is the value on entering. focusOutEvent marks the edit modified only when the
        // text differs from it.
        ExitEditOk = true;
        fOldText = Text();
    }
    if (!entrando)
        return;
    // A failure in AoEntrar is reported through the application, not thrown out of the event
    // handler.
    try {
        AoEntrar(Event->reason());
    } catch (...) {
        TApplication::HandleCurrentException();
    }
}

void TCustomAEdit::focusOutEvent(QFocusEvent *Event)
{
    QLineEdit::focusOutEvent(Event);
    if (Event->reason() != Qt::PopupFocusReason) {
        HintPanelHide();
        // A negative value in a number field that refuses negatives becomes "0" on leaving, even
        // when leaving for another window.
        if (entrada::CampoNumerico(fInputType) && !fAceitaNegativo && GetFloat() < 0)
            setText(u"0"_s);
    }
    // Colour, modified flag and AoSair wait for a real exit.
    if (!fFocusPainted || !SaidaDeVerdade(Event->reason()))
        return;
    fFocusPainted = false;
    SetColor(OldColor);
    if (Text() != fOldText)
        setModified(true);
    try {
        AoSair(Event->reason());
    } catch (...) {
        TApplication::HandleCurrentException();
    }
}

void TCustomAEdit::changeEvent(QEvent *Event)
{
    QLineEdit::changeEvent(Event);
    if (Event->type() != QEvent::EnabledChange)
        return;
    // Disabling remembers the current colour. On re-enabling, a remembered button-face colour is
    // replaced by the focus colour.
    if (!isEnabled()) {
        fCorNormal = fColor;
        SetColor(clBtnFace);
    } else {
        SetColor(fCorNormal == clBtnFace ? fCorFoco : fCorNormal);
    }
}

TKeyHooks TCustomAEdit::Hooks()
{
    return {[this](std::uint16_t &Key, Qt::KeyboardModifiers Shift) { KeyDown(Key, Shift); },
            [this](QChar &Key) { KeyPress(Key); }, [this](QKeyEvent *E) { TeclaDoControle(E); },
            [this](const QString &Texto) { Lanca(Texto); }};
}

void TCustomAEdit::keyPressEvent(QKeyEvent *Event)
{
    ProcessaTecla(Event, Hooks());
}

void TCustomAEdit::TeclaDoControle(QKeyEvent *Event)
{
    // Every paste key goes through Colar, which does nothing for a read-only edit.
    if (Event->matches(QKeySequence::Paste)) {
        Event->accept();
        Colar(QClipboard::Clipboard);
        return;
    }
    QLineEdit::keyPressEvent(Event);
}

void TCustomAEdit::inputMethodEvent(QInputMethodEvent *Event)
{
    if (Event->commitString().isEmpty()) {
        QLineEdit::inputMethodEvent(Event);
        return;
    }
    // The composition goes away first; then each committed character meets the rules as a
    // typed one would, and what the method still composes comes back last.
    QInputMethodEvent limpa;
    limpa.setCommitString(QString(), Event->replacementStart(), Event->replacementLength());
    QLineEdit::inputMethodEvent(&limpa);
    ProcessaTexto(Event->commitString(), Hooks());
    if (!Event->preeditString().isEmpty()) {
        QInputMethodEvent composicao(Event->preeditString(), Event->attributes());
        QLineEdit::inputMethodEvent(&composicao);
    }
    Event->accept();
}

bool TCustomAEdit::TudoSelecionado() const
{
    // An empty text counts as wholly selected.
    return text().isEmpty() || (hasSelectedText() && selectedText().size() == text().size());
}

bool TCustomAEdit::TemSeparador() const
{
    return text().contains(plat::DecimalSeparator());
}

void TCustomAEdit::InsereNoCursor(const QString &Texto)
{
    // With everything selected, the text replaces it all.
    if (TudoSelecionado()) {
        selectAll();
        insert(Texto);
        return;
    }
    // A partial selection stays: the text goes in where the selection starts.
    const int pos = hasSelectedText() ? selectionStart() : cursorPosition();
    deselect();
    setCursorPosition(pos);
    insert(Texto);
}

void TCustomAEdit::Lanca(const QString &Texto)
{
    if (isReadOnly())
        return;
    // The automatic comma of a money field: the digit that would fill the integer part puts
    // the separator in first, so the digit lands after it. Counted on the text as it will
    // be once the digit replaces the selection.
    if (fInputType == itDinheiro && fMaxSize > 0 && Texto.size() == 1 && Texto.front() >= u'0' &&
        Texto.front() <= u'9' && !TemSeparador()) {
        QString resta = text();
        if (hasSelectedText())
            resta.remove(selectionStart(), selectedText().size());
        // With MaxSize 7, at most 4 integer digits fit beside the separator and 2 decimals. Typing
        // a 5th digit after "1234" makes 5 == 7-2, so the edit becomes "1234,5".
        if (mStr::SomenteNumeros(resta + Texto, false).size() == fMaxSize - 2) {
            if (hasSelectedText())
                del();
            end(false);
            insert(QString(plat::DecimalSeparator()));
        }
    }
    insert(AplicaCharCase(Texto, fCharCase));
}

void TCustomAEdit::KeyDown(std::uint16_t &Key, Qt::KeyboardModifiers Shift)
{
    if (isReadOnly()) {
        // The caret and the clipboard keys still work; only the rules stay out.
        if (fReadOnly_Key_Execute && fOnKeyboard) {
            QChar nenhum;
            fOnKeyboard(this, false, nenhum, Key, Shift);
        }
        return;
    }
    if (fInputType == itDinheiro) {
        // The configured key inserts a separator at the caret unless one already stands outside a
        // full selection. The key is not zeroed, so it still reaches the later steps.
        if (TeclaSeparadorDecimal != 0 && Key == TeclaSeparadorDecimal) {
            if (TemSeparador() && !TudoSelecionado())
                return;
            InsereNoCursor(QString(plat::DecimalSeparator()));
        }
        if (TeclaDuploZero != 0 && Key == TeclaDuploZero)
            InsereNoCursor(u"00"_s);
    }
    // The callback may change or zero Key before the navigation below sees it.
    if (fOnKeyboard) {
        QChar nenhum;
        fOnKeyboard(this, false, nenhum, Key, Shift);
    }
    // Set before the navigation below so VerificaObrigatorio already sees that Up was pressed.
    if (Key == VK_UP)
        SetaAcimaPressionada = true;
    if (Key == 'Y' && Shift.testFlag(Qt::ControlModifier) && !text().isEmpty()) {
        Key = 0;
        clear();
    }
    // Down and Up always leave the field, whatever the modifiers. The mandatory check runs both
    // ways, but Up's message is silenced by SetaAcimaPressionada.
    if (Key == VK_DOWN) {
        Key = 0;
        VerificaObrigatorio();
        PostaTab(this, true);
    }
    if (Key == VK_UP) {
        Key = 0;
        VerificaObrigatorio();
        PostaTab(this, false);
    }
}

void TCustomAEdit::KeyPress(QChar &Key)
{
    // A SomenteLeitura edit drops every character except Enter, so Enter still moves on.
    if (fSomenteLeitura && Key != u'\r') {
        Key = QChar();
        return;
    }
    const bool numerico = entrada::CampoNumerico(fInputType);
    // No rule of a number field takes a character beyond ASCII.
    if (numerico && Key.unicode() >= 128) {
        Key = QChar();
        return;
    }
    // A space in a digits-only field with everything selected empties it.
    if (fInputType == itNumeros && Key == u' ' && TudoSelecionado()) {
        clear();
        Key = QChar();
        return;
    }
    if (numerico && !fAceitaNegativo && Key == u'-') {
        if (NaInstalacaoDoPdv())
            TApplication::ShowMessage(u"Operação inválida"_s);
        Key = QChar();
        return;
    }
    // Enter moves to the next field only while the window is shown.
    if (Key == u'\r') {
        ExitEditOk = true;
        Key = QChar();
        VerificaObrigatorio();
        if (fEnterProximoCampo && window()->isVisible())
            PostaTab(this, true);
        return;
    }
    // The character step has no key code to give the callback.
    std::uint16_t nenhuma = 0;
    if (isReadOnly()) {
        if (fReadOnly_Key_Execute && fOnKeyboard)
            fOnKeyboard(this, true, Key, nenhuma, Qt::NoModifier);
        return;
    }
    if (fOnKeyboard) {
        fOnKeyboard(this, true, Key, nenhuma, Qt::NoModifier);
        // A callback that nulls the character stops every rule below.
        if (Key.isNull())
            return;
    }
    // The lookup runs with the edit read-only. If it throws, the edit is made writable again
    // before the exception goes on.
    if (Key == u'+' && fOnConsulta) {
        setReadOnly(true);
        Key = QChar();
        try {
            fOnConsulta(this);
        } catch (...) {
            setReadOnly(false);
            throw;
        }
        setReadOnly(false);
        // A value brought by the lookup is not the user's change.
        if (Text() != fOldText)
            fOldText = Text();
        AfterConsulta();
        return;
    }
    // The '*' lookup is for date fields only. It does not touch fOldText, so a changed value still
    // counts as the user's change.
    if (Key == u'*' && fOnConsulta && fTipoClasse == tcData) {
        Key = QChar();
        fOnConsulta(this);
        AfterConsulta();
        return;
    }
    // A money separator typed while one already stands outside a full selection is dropped.
    if (fInputType == itDinheiro && (Key == u',' || Key == u'.')) {
        Key = plat::DecimalSeparator();
        if (TemSeparador() && !TudoSelecionado()) {
            Key = QChar();
            return;
        }
    }
    if (entrada::RecusaNoEdit(fInputType, Key))
        Abort();
    // Letters are compared in upper case. An accepted character replaces the whole text and moves
    // to the next field; a refused one shows the alert and aborts.
    if (!fCharValido.isEmpty() && !Controle(Key) && !isReadOnly()) {
        if (!fCharValido.contains(Key.toUpper())) {
            mDlg::Alerta(fCharValidoMsg.isEmpty() ? u"Valor inválido!"_s : fCharValidoMsg, true);
            Abort();
        }
        setText(QString(Key));
        PostaTab(this, true);
        Key = QChar();
    }
}

void TCustomAEdit::VerificaObrigatorio()
{
    if (!fObrigatorio)
        return;
    // A custom check replaces the built-in one, ExitEditOk included.
    if (FOnVerificaObrigatorio) {
        FOnVerificaObrigatorio(this);
        return;
    }
    const QString aparado = mStr::Trim(Text());
    bool vazio = false;
    switch (fTipoClasse) {
    case tcValor:
    case tcdbxEditPlus:
    case tcdbxEditLook:
        // With ZeroValido only blank text is empty; otherwise a zero value is empty too.
        vazio = fZeroValido ? aparado.isEmpty() : GetValor() == 0;
        break;
    case tcData:
        // Only the first ten characters, the date part of a date-and-time mask, are tested.
        vazio = mStr::Trim(Text().left(10)) == u"/  /"_s;
        break;
    case tcLDBEdit:
    case tcLEdit:
        vazio = aparado.isEmpty() || aparado == u"/  /"_s;
        break;
    case tcSpin:
        vazio = false;
        break;
    default:
        vazio = aparado.isEmpty();
        break;
    }
    ExitEditOk = !vazio;
    // A zero that was typed is a value; an empty field is not.
    if (fZeroValido && GetValor() == 0 && !aparado.isEmpty())
        return;
    // A field that is still empty stops here through InformaAbort, unless the user is going back
    // with Up.
    mDlg::InformaAbort(vazio && !SetaAcimaPressionada, u"Este campo precisa estar preenchido!"_s, this, true);
}

void TCustomAEdit::ChamaConsulta()
{
    // AfterConsulta runs even when there is no lookup handler.
    if (fOnConsulta)
        fOnConsulta(this);
    AfterConsulta();
}

void TCustomAEdit::AfterConsulta() {}

void TCustomAEdit::HintPanelShow()
{
    QWidget *painel = fHintPanel.data();
    if (!painel)
        return;
    if (fHintPanelRePos) {
        // The panel goes 4 pixels to the right of the edit. Inside a group box, the box's offset
        // is added to reach the coordinates one level up.
        int esquerda = x() + width() + 4;
        int topo = y();
        if (const auto *grupo = qobject_cast<const QGroupBox *>(parentWidget())) {
            esquerda += grupo->x();
            topo += grupo->y();
        }
        painel->move(esquerda, topo);
    }
    painel->setVisible(true);
    painel->raise();
}

void TCustomAEdit::HintPanelHide()
{
    if (QWidget *painel = fHintPanel.data())
        painel->hide();
}

std::optional<QString> TCustomAEdit::PreparaColagem(const QString &Texto)
{
    // Takes the text unchanged; returning no value refuses the paste.
    return Texto;
}

std::optional<QString> TCustomAEdit::LimpaColagem(const QString &Texto)
{
    // Size preparation comes first and may refuse; number cleaning applies only to what it lets
    // through.
    std::optional<QString> limpo = PreparaColagem(Texto);
    // A money field gets only what its keys would let through, whatever its size: without
    // one nothing before cleaned "R$ 12,50".
    if (limpo && (fInputType == itNumeros || fInputType == itDinheiro))
        limpo = entrada::SomenteNumerosComSeparador(*limpo);
    return limpo;
}

bool TCustomAEdit::CabeInteiro(const QString &Texto) const
{
    // An amount is never cut by the edit's maximum length: it fits whole or not at all.
    if (fInputType != itDinheiro)
        return true;
    const qsizetype fica = text().size() - (hasSelectedText() ? selectedText().size() : 0);
    // With maxLength 10 and "123,45" already there, nothing selected, 4 characters fit, so "12,50"
    // is refused whole.
    return Texto.size() <= maxLength() - fica;
}

void TCustomAEdit::Colar(QClipboard::Mode Modo)
{
    if (isReadOnly())
        return;
    QClipboard *area = QGuiApplication::clipboard();
    const QMimeData *dados = area->mimeData(Modo);
    // Nothing to paste, or a picture: the clipboard stays as it is.
    if (!dados || !dados->hasText())
        return;
    try {
        const QString original = area->text(Modo);
        const std::optional<QString> limpo = LimpaColagem(original);
        if (!limpo || !CabeInteiro(*limpo)) {
            plat::MessageBeep(TBeep::Default);
            return;
        }
        // The cleaned text is written back to the clipboard, so a later paste elsewhere gets the
        // cleaned text too.
        if (*limpo != original)
            area->setText(*limpo, Modo);
        insert(AplicaCharCase(*limpo, fCharCase));
    } catch (const EAbort &) {
        throw;
    } catch (const Exception &e) {
        mDlg::Erro(u"Opção de colar não disponível no momento.\rMsg.Original: "_s + e.Message(), true);
    } catch (const std::exception &e) {
        mDlg::Erro(u"Opção de colar não disponível no momento.\rMsg.Original: "_s + QString::fromLocal8Bit(e.what()),
                   true);
    }
}

void TCustomAEdit::contextMenuEvent(QContextMenuEvent *Event)
{
    AbreMenuDeContexto(this, Event->globalPos(), [this] { Colar(QClipboard::Clipboard); });
    Event->accept();
}

void TCustomAEdit::mouseReleaseEvent(QMouseEvent *Event)
{
    // Releases that ColaSelecao does not claim keep QLineEdit's normal handling.
    if (!ColaSelecao(Event)) {
        QLineEdit::mouseReleaseEvent(Event);
        return;
    }
    Event->accept();
    if (isReadOnly())
        return;
    // Deselecting first lets the selection paste land at the caret instead of replacing the
    // selection.
    deselect();
    try {
        Colar(QClipboard::Selection);
    } catch (...) {
        TApplication::HandleCurrentException();
    }
}

void TCustomAEdit::dropEvent(QDropEvent *Event)
{
    const QMimeData *dados = Event->mimeData();
    if (isReadOnly() || !dados || !dados->hasText()) {
        QLineEdit::dropEvent(Event);
        return;
    }
    std::optional<QString> limpo;
    try {
        limpo = LimpaColagem(dados->text());
    } catch (...) {
        TApplication::HandleCurrentException();
    }
    // A drop lands beside the text, replacing nothing.
    if (!limpo || (fInputType == itDinheiro && limpo->size() > maxLength() - text().size())) {
        Event->ignore();
        return;
    }
    QMimeData limpos;
    limpos.setText(AplicaCharCase(*limpo, fCharCase));
    // QLineEdit gets a copy with the cleaned, case-applied text. Its outcome is copied back to the
    // original drop.
    QDropEvent solto(Event->position(), Event->possibleActions(), &limpos, Event->buttons(), Event->modifiers(),
                     Event->type());
    solto.setDropAction(Event->dropAction());
    QLineEdit::dropEvent(&solto);
    Event->setDropAction(solto.dropAction());
    Event->setAccepted(solto.isAccepted());
}

// Empty hooks for subclasses; both run only on a real entry and a real exit.
void TCustomAEdit::AoEntrar(Qt::FocusReason) {}

void TCustomAEdit::AoSair(Qt::FocusReason) {}

TAEdit::TAEdit(QWidget *parent) : TCustomAEdit(parent), fAnchor(this)
{
    SetupInternalLabel();
}

TAEdit::~TAEdit() = default;

void TAEdit::SetupInternalLabel()
{
    if (!fAnchor.Label())
        fAnchor.Attach(new TInternalLabel(this));
}

void TAEdit::SetLabelSize(int Value)
{
    fLabelSize = Value;
    // The label is placed again at once so it follows the new size.
    fAnchor.Place();
}

void TAEdit::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    TCustomAEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
    // Move events wait while the control is hidden; the label must not.
    fAnchor.Place();
}

std::optional<QString> TAEdit::PreparaColagem(const QString &Texto)
{
    // TAEdit prepares a paste from the input type and MaxSize before the number cleaning.
    return entrada::ColagemPorTamanho(Texto, InputType(), MaxSize());
}

bool TAEdit::event(QEvent *Event)
{
    // The anchor sees each event after the edit has handled it. The edit's result is returned
    // unchanged.
    const bool handled = TCustomAEdit::event(Event);
    fAnchor.ControlEvent(Event);
    return handled;
}
