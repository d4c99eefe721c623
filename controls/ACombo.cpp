#include "ACombo.h"

#include "KeyHooks.h"

#include "Canvas.h"
#include "mString.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QTimer>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// Leaving for a popup (the list, a context menu) or for another window is not leaving
// the field: the focus colour stays.
bool SaidaDeVerdade(Qt::FocusReason Reason)
{
    return Reason != Qt::PopupFocusReason && Reason != Qt::ActiveWindowFocusReason;
}

} // namespace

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
    fSizeTimer->start();
    // A picked item may be longer than MaxSize: cut it on the next tick.
    connect(this, &QComboBox::activated, fSizeTimer, qOverload<>(&QTimer::start));
}

TCustomACombo::~TCustomACombo() = default;

void TCustomACombo::SetColor(TColor Value)
{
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
    int largura = width();
    if (fListWidthAuto) {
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
        largura = maior + barra + barra;
    }
    view()->setMinimumWidth(largura);
}

void TCustomACombo::showPopup()
{
    // Qt sizes the popup from the view's minimum width, so it has to be set first.
    AplicaLarguraLista();
    QComboBox::showPopup();
}

void TCustomACombo::focusInEvent(QFocusEvent *Event)
{
    QComboBox::focusInEvent(Event);
    AplicaMaxSize();
    if (!fFocusPainted) {
        OldColor = fColor;
        SetColor(fCorFoco);
        fFocusPainted = true;
    }
}

void TCustomACombo::focusOutEvent(QFocusEvent *Event)
{
    QComboBox::focusOutEvent(Event);
    if (fFocusPainted && SaidaDeVerdade(Event->reason())) {
        fFocusPainted = false;
        SetColor(OldColor);
    }
}

void TCustomACombo::changeEvent(QEvent *Event)
{
    QComboBox::changeEvent(Event);
    if (Event->type() == QEvent::EnabledChange)
        SetColor(isEnabled() ? clWindow : clBtnFace);
}

void TCustomACombo::keyPressEvent(QKeyEvent *Event)
{
    ProcessaTecla(Event, {[this](int &Key, Qt::KeyboardModifiers Shift) { return FiltraKeyDown(Key, Shift); },
                          [this](QChar &Key) { return FiltraKeyPress(Key); }, isEditable(), fCharCase,
                          [this](QKeyEvent *E) { QComboBox::keyPressEvent(E); }});
}

bool TCustomACombo::FiltraKeyDown(int &, Qt::KeyboardModifiers)
{
    return true;
}

bool TCustomACombo::FiltraKeyPress(QChar &)
{
    return true;
}

TACombo::TACombo(QWidget *parent) : TCustomACombo(parent), fAnchor(this)
{
    SetupInternalLabel();
}

TACombo::~TACombo() = default;

void TACombo::SetupInternalLabel()
{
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
    return item == valor ? item : -1;
}

int TACombo::Add(const QString &asText, int aiValue)
{
    return Add(asText, QString::number(aiValue));
}

void TACombo::ClearLists()
{
    clear();
    tsValues.clear();
}

QString TACombo::Value() const
{
    const int indice = currentIndex();
    if (indice < 0 || indice >= tsValues.size())
        return {};
    return tsValues.at(indice);
}

void TACombo::SetValue(const QString &Value)
{
    if (tsValues.isEmpty())
        return;
    int indice = -1;
    for (int i = 0; i < tsValues.size(); ++i) {
        if (tsValues.at(i).compare(Value, Qt::CaseInsensitive) == 0) {
            indice = i;
            break;
        }
    }
    setCurrentIndex(indice);
}
