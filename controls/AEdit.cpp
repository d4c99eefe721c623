#include "AEdit.h"

#include "KeyHooks.h"

#include "Application.h"
#include "Canvas.h"
#include "Exceptions.h"
#include "NumberFormat.h"
#include "mConvert.h"
#include "mString.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QValidator>

using namespace Qt::Literals::StringLiterals;

bool FocoAmarelo = false;
bool SetaAcimaPressionada = false;

namespace {

// Applies the edit's character case to every text that lands in it: typed, pasted or set.
class TCharCaseValidator : public QValidator {
public:
    explicit TCharCaseValidator(TCustomAEdit *Edit) : QValidator(Edit), fEdit(Edit) {}

    State validate(QString &Input, int &) const override
    {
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
    qsizetype i = 0;
    while (i < Texto.size() && Texto.at(i) == u'+')
        ++i;
    return i == Texto.size() || Texto.at(i) == u'X';
}

} // namespace

TCustomAEdit::TCustomAEdit(QWidget *parent) : QLineEdit(parent)
{
    setValidator(new TCharCaseValidator(this));
    resize(121, 22);
}

TCustomAEdit::~TCustomAEdit() = default;

QString TCustomAEdit::Text() const
{
    const QString mascara = inputMask();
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
    paleta.setColor(QPalette::Base, plat::ToQColor(Value));
    setPalette(paleta);
}

int TCustomAEdit::GetInteger() const
{
    const QString texto = Text();
    if (LeComoZero(texto))
        return 0;
    return mConv::ToInt(mStr::Trim(texto), 0);
}

std::int64_t TCustomAEdit::GetInt64() const
{
    const QString texto = Text();
    if (LeComoZero(texto))
        return 0;
    return plat::TryStrToInt64(mStr::Trim(texto)).value_or(0);
}

QString TCustomAEdit::GetAnsi() const
{
    return QString::number(GetInteger());
}

double TCustomAEdit::GetValor() const
{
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
    if (fTipoClasse == tcValor)
        return mConv::Str2Float(aparado) == 0;
    return aparado.isEmpty();
}

void TCustomAEdit::Zera()
{
    switch (fTipoClasse) {
    case tcEdit:
    case tcData:
    case tcEditPlus:
        clear();
        break;
    case tcValor:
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
    if (Value == fMaxSize)
        return;
    fMaxSize = Value;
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
    if (fFocusPainted)
        return;
    fFocusPainted = true;
    SetaAcimaPressionada = false;
    OldColor = fColor;
    SetColor(FocoAmarelo ? clYellow : fCorFoco);
    try {
        AoEntrar(Event->reason());
    } catch (...) {
        TApplication::HandleCurrentException();
    }
}

void TCustomAEdit::focusOutEvent(QFocusEvent *Event)
{
    QLineEdit::focusOutEvent(Event);
    if (!fFocusPainted || !SaidaDeVerdade(Event->reason()))
        return;
    fFocusPainted = false;
    SetColor(OldColor);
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
    if (!isEnabled()) {
        fCorNormal = fColor;
        SetColor(clBtnFace);
    } else {
        SetColor(fCorNormal == clBtnFace ? fCorFoco : fCorNormal);
    }
}

void TCustomAEdit::keyPressEvent(QKeyEvent *Event)
{
    // The case is applied here too, so that typing keeps the undo history the validator would reset.
    ProcessaTecla(Event, {[this](int &Key, Qt::KeyboardModifiers Shift) { return FiltraKeyDown(Key, Shift); },
                          [this](QChar &Key) { return FiltraKeyPress(Key); }, true, fCharCase,
                          [this](QKeyEvent *E) { QLineEdit::keyPressEvent(E); }});
}

bool TCustomAEdit::FiltraKeyDown(int &, Qt::KeyboardModifiers)
{
    return true;
}

bool TCustomAEdit::FiltraKeyPress(QChar &)
{
    return true;
}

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
    fAnchor.Place();
}

void TAEdit::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    TCustomAEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
    // Move events wait while the control is hidden; the label must not.
    fAnchor.Place();
}

bool TAEdit::event(QEvent *Event)
{
    const bool handled = TCustomAEdit::event(Event);
    fAnchor.ControlEvent(Event);
    return handled;
}
