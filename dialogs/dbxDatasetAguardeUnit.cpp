/*
 * Builds the fixed 286x48 borderless box shown while a query runs: a raised frame filling the
 * window, a painted database icon, a fixed heading, and an InfoLabel that callers fill. The
 * constructor does all the work. The anonymous helpers supply the font and draw the icon at the
 * screen's pixel ratio. The box is centred on the primary screen once, when it is constructed.
 */
#include "dbxDatasetAguardeUnit.h"

#include "Colors.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

using namespace Qt::Literals::StringLiterals;

namespace {

// Several families are listed so that Qt falls back along them; setPixelSize fixes the text height
// in device-independent pixels rather than points.
QFont FonteDesenho()
{
    QFont f;
    f.setFamilies({u"MS Sans Serif"_s, u"Microsoft Sans Serif"_s, u"Liberation Sans"_s, u"DejaVu Sans"_s});
    f.setPixelSize(11);
    return f;
}

// A database: a yellow cylinder with a small magnifier sign at its lower right.
QPixmap IconeBaseDados()
{
    // The icon is drawn at the device pixel ratio so that the 32x32 logical icon stays sharp. With
    // dpr 2 the backing pixmap is 64x64. Without an application object the ratio is taken as 1.0.
    const qreal dpr = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pm(QSize(32, 32) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);

    const QRectF corpo(4, 5, 20, 22);
    const qreal elipse = 6;
    QPainterPath cilindro;
    // The outline goes down the left side, along the lower half-ellipse, up the right side and
    // back over the top arc. With corpo spanning 4..24 by 5..27 and elipse 6, the sides run from y
    // 8 to y 24.
    cilindro.moveTo(corpo.left(), corpo.top() + elipse / 2);
    cilindro.lineTo(corpo.left(), corpo.bottom() - elipse / 2);
    cilindro.arcTo(QRectF(corpo.left(), corpo.bottom() - elipse, corpo.width(), elipse), 180, 180);
    cilindro.lineTo(corpo.right(), corpo.top() + elipse / 2);
    cilindro.arcTo(QRectF(corpo.left(), corpo.top(), corpo.width(), elipse), 0, 180);
    cilindro.closeSubpath();
    QLinearGradient lado(corpo.topLeft(), corpo.topRight());
    lado.setColorAt(0, QColor(214, 168, 0));
    lado.setColorAt(0.45, QColor(255, 228, 80));
    lado.setColorAt(1, QColor(196, 150, 0));
    const QColor contorno(120, 90, 0);
    p.setPen(QPen(contorno, 1));
    p.setBrush(lado);
    p.drawPath(cilindro);
    // The bands between stacked disks, and the lighter top.
    p.setBrush(Qt::NoBrush);
    // The bands sit at y 12.5 and 19.5. drawArc counts in sixteenths of a degree, so 180*16 from
    // 180*16 draws only the lower half of each ellipse.
    for (qreal y : {corpo.top() + 7.5, corpo.top() + 14.5})
        p.drawArc(QRectF(corpo.left(), y - elipse / 2, corpo.width(), elipse), 180 * 16, 180 * 16);
    // The top ellipse is filled last so that its lighter colour covers the path's upper arc.
    p.setBrush(QColor(255, 240, 150));
    p.drawEllipse(QRectF(corpo.left(), corpo.top(), corpo.width(), elipse));

    // The sign: a magnifier over the lower right corner.
    p.setPen(QPen(QColor(40, 40, 40), 2.5, Qt::SolidLine, Qt::RoundCap));
    // The handle is drawn before the lens, so the lens circle (centre 22,22, radius 5) hides its
    // inner end.
    p.drawLine(QPointF(25, 25), QPointF(30, 30));
    p.setPen(QPen(QColor(40, 40, 40), 1.5));
    p.setBrush(QColor(200, 225, 255));
    p.drawEllipse(QPointF(22, 22), 5, 5);
    return pm;
}

} // namespace

TdbxDatasetAguardeForm::TdbxDatasetAguardeForm(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::Tool)
{
    setObjectName(u"dbxDatasetAguardeForm"_s);
    // The size must be set first, because Panel1 copies rect() once and is never resized.
    setFixedSize(286, 48);
    setFont(FonteDesenho());

    Panel1 = new QFrame(this);
    Panel1->setObjectName(u"Panel1"_s);
    Panel1->setGeometry(rect());
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(1);

    Image1 = new QLabel(Panel1);
    Image1->setObjectName(u"Image1"_s);
    Image1->setGeometry(9, 8, 32, 32);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(IconeBaseDados());

    Label1 = new QLabel(u"Processando pesquisa no servidor..."_s, Panel1);
    Label1->setObjectName(u"Label1"_s);
    Label1->move(52, 9);
    // adjustSize gives Label1 its text height, which InfoLabel reuses as its own height below.
    Label1->adjustSize();

    InfoLabel = new QLabel(u"Aguarde um momento..."_s, Panel1);
    InfoLabel->setObjectName(u"InfoLabel"_s);
    // Callers put their own text here: markup in it is shown, never rendered.
    Label1->setTextFormat(Qt::PlainText);
    InfoLabel->setTextFormat(Qt::PlainText);
    // InfoLabel runs from x 52 to 4 px short of the right edge: 286 - 52 - 4 = 230 px wide.
    InfoLabel->setGeometry(52, 26, width() - 52 - 4, Label1->height());
    QPalette p = InfoLabel->palette();
    p.setColor(QPalette::WindowText, plat::ToQColor(clNavy));
    InfoLabel->setPalette(p);

    // primaryScreen can be null. In that case the box keeps the position Qt gives it.
    if (QScreen *tela = QGuiApplication::primaryScreen()) {
        QRect r(QPoint(0, 0), size());
        r.moveCenter(tela->geometry().center());
        move(r.topLeft());
    }
}
