/*
 * Builds a balloon-tip popup for one control, with an optional icon, a bold title and a plain-text
 * message. Instalar looks for the control's balloon among its direct children and makes one only
 * if none is found, then Define fills it and resizes it. The balloon watches the control's events
 * through an event filter: a ToolTip event places and shows it with Mostra, and leaving, clicking
 * or hiding the control hides it. A click on the balloon itself hides it as well.
 */
#include "BalaoDica.h"

#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// The classic balloon holds a title of 255 UTF-16 units; a longer one is cut there,
// never inside a surrogate pair.
QString CortaTitulo(const QString &titulo)
{
    // For example, a 300-unit title whose unit at index 254 is a high surrogate is cut to 254
    // units, so the low half at index 255 is not left orphaned.
    constexpr qsizetype kMaximo = 255;
    if (titulo.size() <= kMaximo)
        return titulo;
    return titulo.left(titulo.at(kMaximo - 1).isHighSurrogate() ? kMaximo - 1 : kMaximo);
}

} // namespace

// The ToolTip flag makes the frame a popup window while it stays a child of the control, so Do can
// find it and it is deleted with the control.
TBalaoDica::TBalaoDica(QWidget *Controle) : QFrame(Controle, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setObjectName(u"BalaoDica"_s);
    // Showing the balloon must not take focus from the control or its window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    setAutoFillBackground(true);

    IconeBalao = new QLabel(this);
    IconeBalao->setObjectName(u"IconeBalao"_s);
    TituloBalao = new QLabel(this);
    TituloBalao->setObjectName(u"TituloBalao"_s);
    TextoBalao = new QLabel(this);
    TextoBalao->setObjectName(u"TextoBalao"_s);
    // Plain text, so markup in a caller's title or text is shown as typed.
    for (QLabel *l : {TituloBalao, TextoBalao}) {
        l->setTextFormat(Qt::PlainText);
        l->setForegroundRole(QPalette::ToolTipText);
    }
    QFont negrito = TituloBalao->font();
    negrito.setBold(true);
    TituloBalao->setFont(negrito);

    auto *grade = new QGridLayout(this);
    grade->setContentsMargins(8, 6, 10, 8);
    grade->setHorizontalSpacing(6);
    grade->addWidget(IconeBalao, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    grade->addWidget(TituloBalao, 0, 1);
    // The message spans both columns under the icon and title; column 1 takes the spare width.
    grade->addWidget(TextoBalao, 1, 0, 1, 2);
    grade->setColumnStretch(1, 1);
    hide();
    // This filter is how the control's tooltip, leave and click events reach eventFilter; reusing
    // the balloon in Instalar keeps it to one filter per control.
    Controle->installEventFilter(this);
}

TBalaoDica *TBalaoDica::Do(const QWidget *Controle)
{
    // Direct children only, so a balloon belonging to a nested control is not taken for this
    // control's.
    return Controle ? Controle->findChild<TBalaoDica *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

TBalaoDica *TBalaoDica::Instalar(QWidget *Controle, const QString &Texto, const QString &Titulo, TDlgType Tipo)
{
    if (!Controle)
        return nullptr;
    TBalaoDica *b = Do(Controle);
    if (!b)
        b = new TBalaoDica(Controle);
    b->Define(Texto, Titulo, Tipo);
    return b;
}

QString TBalaoDica::Texto() const
{
    return TextoBalao->text();
}

QString TBalaoDica::Titulo() const
{
    return TituloBalao->text();
}

void TBalaoDica::Define(const QString &Texto, const QString &Titulo, TDlgType Tipo)
{
    fTipo = Tipo;
    TituloBalao->setText(CortaTitulo(Titulo));
    TextoBalao->setText(Texto);
    QStyle::StandardPixmap icone = QStyle::SP_MessageBoxInformation;
    switch (Tipo) {
    case dlgError:
        icone = QStyle::SP_MessageBoxCritical;
        break;
    case dlgWarning:
        icone = QStyle::SP_MessageBoxWarning;
        break;
    case dlgInformation:
    case dlgSimple:
        break;
    }
    // dlgSimple shows no icon: the pixmap is cleared and the label hidden.
    IconeBalao->setPixmap(Tipo == dlgSimple ? QPixmap() : style()->standardIcon(icone).pixmap(16, 16));
    IconeBalao->setVisible(Tipo != dlgSimple);
    adjustSize();
}

void TBalaoDica::Mostra(const QPoint &global)
{
    adjustSize();
    // Just below the pointer, kept inside the screen.
    QPoint p = global + QPoint(2, 18);
    if (const QScreen *s = QGuiApplication::screenAt(global)) {
        const QRect area = s->availableGeometry();
        // For example, with a work area from 0 to 1919, a 300-pixel balloon and the pointer at x
        // 1800, p.x 1802 is clamped to 1620; the std::max keeps the upper bound not below the
        // lower one when the balloon is wider than the screen.
        p.setX(std::clamp(p.x(), area.left(), std::max(area.left(), area.right() + 1 - width())));
        // When it would run past the bottom, it flips above the pointer instead.
        if (p.y() + height() > area.bottom() + 1)
            p.setY(global.y() - height() - 4);
        p.setY(std::max(p.y(), area.top()));
    }
    move(p);
    show();
    raise();
}

bool TBalaoDica::eventFilter(QObject *watched, QEvent *event)
{
    // The filter is installed on the control only, so only the parent's events are acted on.
    if (watched == parent()) {
        switch (event->type()) {
        case QEvent::ToolTip:
            Mostra(static_cast<QHelpEvent *>(event)->globalPos());
            return true; // the balloon stands in for the control's own tooltip
        case QEvent::Leave:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Hide:
            hide();
            break;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void TBalaoDica::mousePressEvent(QMouseEvent *event)
{
    hide();
    QFrame::mousePressEvent(event);
}
