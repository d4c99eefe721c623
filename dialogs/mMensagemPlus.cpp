/*
 * TmDialogForm is a modal message window built wholly in code. It has a white upper panel with an
 * icon, a coloured title line and a wrapped body, a grey bar holding OK, Cancelar and Detalhes,
 * and a hidden lower panel with a read-only details memo and a Salvar button. Executar and
 * ExecutarOpcao build one on the stack, fill it, exec it and return Ok, which only OkBtnClick
 * sets. On first show, FormShow measures the body, sizes and centres the window, and may start a
 * one-second OK countdown or open the details. Arranja re-places every child from ibExpanded,
 * fMainHeight, fOkRight and fOkWidth after each size change. Every child's key presses pass
 * through FormKeyDown.
 */
#include "mMensagemPlus.h"

#include "Application.h"
#include "Canvas.h"
#include "CodePage.h"
#include "Exceptions.h"
#include "FileIO.h"
#include "Fontes.h"
#include "Glyphs.h"
#include "System.h"
#include "mString.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {

// Left edge of the title and body text.
constexpr int kBodyLeft = 59;
// Top of the body text.
constexpr int kBodyTop = 60;
// Height of the button bar.
constexpr int kBarHeight = 41;
// Reference width for right-anchored offsets: kDesignWidth−284 = 80, so at width 370 Cancelar's
// left edge is at 290.
constexpr int kDesignWidth = 364;

// Takes a pixel size, not a point size, so the text matches the fixed pixel geometry used below;
// the families are tried in order.
QFont Fonte(const QStringList &families, int pixelSize)
{
    QFont f;
    f.setFamilies(families);
    f.setPixelSize(pixelSize);
    return f;
}

QFont Tahoma()
{
    return Fonte({u"Tahoma"_s, u"DejaVu Sans"_s}, 11);
}

// Every CR LF, then every LF, then every CR becomes the marker; every marker then
// becomes CR LF (so a marker already in the text is a line break too).
QString QuebrasParaCrLf(const QString &texto)
{
    // CR LF is replaced first so it counts as one break: "a\r\nb" gets one marker, not two.
    const QString marca(QChar(0x00BF));
    QString t = TmStr::Replace(texto, u"\r\n"_s, marca);
    t = TmStr::Replace(t, u"\n"_s, marca);
    t = TmStr::Replace(t, u"\r"_s, marca);
    return TmStr::Replace(t, marca, u"\r\n"_s);
}

// The menu-button height of the window's screen (SM_CYMENUSIZE, 19 at 96 dpi).
int MenuButtonHeight(const QWidget *w)
{
    const QScreen *s = w->screen();
    // Without a screen, 96 dpi is assumed. At 144 dpi the height is qRound(28.5) = 29.
    const qreal dpi = s ? s->logicalDotsPerInchY() : 96.0;
    return qRound(19 * dpi / 96.0);
}

void Centraliza(QWidget *w, const QRect &area)
{
    // Puts the widget's centre on the area's centre: a 370×212 window in a 1920×1040 area lands at
    // (775, 414).
    w->move(area.center() - QPoint(w->width() / 2, w->height() / 2));
}

} // namespace

TmDialogForm::TmDialogForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"mDialogForm"_s);
    setWindowTitle(u"Título"_s);
    // A title bar with a close box and system menu, but no minimise or maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFont(Tahoma());
    setSizeGripEnabled(false);

    MainPanel = new QFrame(this);
    MainPanel->setObjectName(u"MainPanel"_s);
    MainPanel->setAutoFillBackground(true);
    QPalette branco = MainPanel->palette();
    branco.setColor(QPalette::Window, Qt::white);
    MainPanel->setPalette(branco);

    IconeImg = new QLabel(MainPanel);
    IconeImg->setObjectName(u"IconeImg"_s);
    IconeImg->setGeometry(16, 16, 32, 32);

    MensLabel = new QLabel(MainPanel);
    MensLabel->setObjectName(u"MensLabel"_s);
    MensLabel->setTextFormat(Qt::PlainText);
    MensLabel->setFont(Fonte({u"Arial"_s, u"Liberation Sans"_s, u"DejaVu Sans"_s}, 15));
    MensLabel->setText(u"Mensagem principal"_s);
    MensLabel->setGeometry(kBodyLeft, 25, 289, 17);

    BodyLabel = new QLabel(MainPanel);
    BodyLabel->setObjectName(u"BodyLabel"_s);
    BodyLabel->setTextFormat(Qt::PlainText);
    BodyLabel->setWordWrap(true);
    BodyLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    BodyLabel->setFont(Tahoma());
    BodyLabel->setText(u"Corpo da mensagem"_s);
    BodyLabel->setGeometry(kBodyLeft, kBodyTop, 98, 13);

    Shape2 = new QFrame(MainPanel);
    Shape2->setObjectName(u"Shape2"_s);
    Shape2->setAutoFillBackground(true);
    QPalette prata = Shape2->palette();
    prata.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    Shape2->setPalette(prata);

    btPause = new QToolButton(MainPanel);
    btPause->setObjectName(u"btPause"_s);
    btPause->setAutoRaise(true);
    btPause->setIcon(QIcon(glyphs::Pushpin(16)));
    btPause->setToolTip(u"Parar o contador para fechar a tela"_s);
    btPause->setFocusPolicy(Qt::NoFocus);
    // Shown only while an OK countdown runs.
    btPause->hide();

    Panel1 = new QFrame(MainPanel);
    Panel1->setObjectName(u"Panel1"_s);
    Panel1->setAutoFillBackground(true);
    QPalette face = Panel1->palette();
    face.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    Panel1->setPalette(face);

    // DetalhesImg and RecolherImg are never shown. They hold the down and up chevrons that
    // DetalhesBtnClick copies onto DetalhesBtn.
    DetalhesImg = new QLabel(Panel1);
    DetalhesImg->setObjectName(u"DetalhesImg"_s);
    DetalhesImg->setGeometry(202, 25, 17, 16);
    DetalhesImg->setPixmap(glyphs::ChevronDown());
    DetalhesImg->hide();
    RecolherImg = new QLabel(Panel1);
    RecolherImg->setObjectName(u"RecolherImg"_s);
    RecolherImg->setGeometry(222, 25, 17, 16);
    RecolherImg->setPixmap(glyphs::ChevronUp());
    RecolherImg->hide();

    OkBtn = new QPushButton(u"&OK"_s, Panel1);
    OkBtn->setObjectName(u"OkBtn"_s);
    CancelarBtn = new QPushButton(u"Cancela&r"_s, Panel1);
    CancelarBtn->setObjectName(u"CancelarBtn"_s);
    DetalhesBtn = new QPushButton(u"&Detalhes"_s, Panel1);
    DetalhesBtn->setObjectName(u"DetalhesBtn"_s);
    DetalhesBtn->setIcon(QIcon(glyphs::ChevronDown()));
    DetalhesBtn->setLayoutDirection(Qt::RightToLeft); // the glyph to the right of the caption
    // Enter must not open the details; it goes to the default push button instead.
    DetalhesBtn->setAutoDefault(false);
    DetalhesBtn->setGeometry(12, 8, 81, 25);
    // Tab goes OK, Cancelar, Detalhes; Executar may put Cancelar first.
    setTabOrder(OkBtn, CancelarBtn);
    setTabOrder(CancelarBtn, DetalhesBtn);

    DetalhesPanel = new QFrame(this);
    DetalhesPanel->setObjectName(u"DetalhesPanel"_s);
    DetalhesPanel->hide();
    DetalhesMemo = new QPlainTextEdit(DetalhesPanel);
    DetalhesMemo->setObjectName(u"DetalhesMemo"_s);
    DetalhesMemo->setReadOnly(true);
    DetalhesMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DetalhesMemo->setFont(Fonte({u"Courier New"_s, u"Liberation Mono"_s, u"DejaVu Sans Mono"_s}, 11));
    Panel3 = new QFrame(DetalhesPanel);
    Panel3->setObjectName(u"Panel3"_s);
    SalvarBtn = new QPushButton(u"S&alvar..."_s, Panel3);
    SalvarBtn->setObjectName(u"SalvarBtn"_s);
    SalvarBtn->setAutoDefault(false);

    // tmrOK ticks once a second for the countdown. AbrirDetalhesTimer waits 100 ms so the details
    // open after the window is on screen.
    tmrOK = new QTimer(this);
    tmrOK->setObjectName(u"tmrOK"_s);
    tmrOK->setInterval(1000);
    AbrirDetalhesTimer = new QTimer(this);
    AbrirDetalhesTimer->setObjectName(u"AbrirDetalhesTimer"_s);
    AbrirDetalhesTimer->setInterval(100);

    connect(OkBtn, &QPushButton::clicked, this, Guarded([this] { OkBtnClick(); }));
    connect(CancelarBtn, &QPushButton::clicked, this, Guarded([this] { CancelarBtnClick(); }));
    connect(DetalhesBtn, &QPushButton::clicked, this, Guarded([this] { DetalhesBtnClick(); }));
    connect(SalvarBtn, &QPushButton::clicked, this, Guarded([this] { SalvarBtnClick(); }));
    connect(btPause, &QToolButton::clicked, this, Guarded([this] { btPauseClick(); }));
    connect(tmrOK, &QTimer::timeout, this, Guarded([this] { tmrOKTimer(); }));
    connect(AbrirDetalhesTimer, &QTimer::timeout, this, Guarded([this] { AbrirDetalhesTimerTimer(); }));

    // Key preview: the window sees every key before the focused control.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);

    // 370 wide and fMinHeight (212) high is the smallest the window may ever be.
    setMinimumSize(370, fMinHeight);
    // Not expanded, so this fixes the size: 364 is raised to 370, giving a fixed 370×329 until the
    // first show measures the text.
    SetTamanho(kDesignWidth, 329);
    FormCreate();
}

void TmDialogForm::FormCreate()
{
    // Collapsed and unanswered on creation; Ok becomes true only through OkBtnClick.
    ibExpanded = false;
    Ok = false;
    Arranja();
}

QString TmDialogForm::NormalizaDetalhes(const QString &Detalhes)
{
    // "a  b\nc" becomes "a b\r\nc": spaces are collapsed first, then breaks are made uniform.
    return QuebrasParaCrLf(TmStr::RemoveEspacosDuplos(Detalhes));
}

// Sets the window title, the 32×32 icon, the title line's colour and a system sound from the type.
// The sound plays now, while the form is still being set up.
void TmDialogForm::AplicaTipo(TMsgDlgType Tipo)
{
    QStyle::StandardPixmap icone;
    QColor cor;
    TBeep beep;
    switch (Tipo) {
    case mtWarning:
        setWindowTitle(u"Atenção"_s);
        icone = QStyle::SP_MessageBoxWarning;
        cor = QColor(240, 78, 0);
        beep = TBeep::Exclamation;
        break;
    case mtError:
        setWindowTitle(u"Erro"_s);
        icone = QStyle::SP_MessageBoxCritical;
        cor = QColor(255, 0, 0);
        beep = TBeep::Hand;
        break;
    case mtInformation:
        setWindowTitle(u"Informação"_s);
        icone = QStyle::SP_MessageBoxInformation;
        cor = QColor(0, 0, 255);
        beep = TBeep::Asterisk;
        break;
    case mtConfirmation:
        setWindowTitle(u"Confirmação"_s);
        icone = QStyle::SP_MessageBoxQuestion;
        cor = QColor(128, 0, 128);
        beep = TBeep::Question;
        break;
    // The title, icon and sound are left as they are; only the title line turns blue.
    case mtCustom:
    default:
        // Caption, icon and colour as designed; no sound.
        QPalette p = MensLabel->palette();
        p.setColor(QPalette::WindowText, QColor(0, 0, 255));
        MensLabel->setPalette(p);
        return;
    }
    IconeImg->setPixmap(style()->standardIcon(icone).pixmap(32, 32));
    QPalette p = MensLabel->palette();
    p.setColor(QPalette::WindowText, cor);
    MensLabel->setPalette(p);
    plat::MessageBeep(beep);
}

void TmDialogForm::SetBody(const QString &Mensagem)
{
    // A lone LF is a line break on screen, so it is one for the measuring too: the body
    // is never drawn with more lines than it was sized for.
    fBody = TmStr::Replace(TmStr::Replace(Mensagem, u"\r\n"_s, u"\r"_s), u"\n"_s, u"\r"_s);
    // fBody keeps CR breaks for measuring and for Ctrl+C, while the label gets LF. "a\r\nb\nc" is
    // stored as "a\rb\rc" and shown as "a\nb\nc".
    BodyLabel->setText(TmStr::Replace(fBody, u"\r"_s, u"\n"_s));
}

bool TmDialogForm::Executar(const QString &Titulo, const QString &Mensagem, const QString &Detalhes, TMsgDlgType Tipo,
                            bool FocoNao, int aiTempoOK, bool abMonoEspacada, bool CentralizarNoOwner,
                            bool AbrirDetalhes)
{
    // A parentless form on the stack, destroyed when the call returns.
    TmDialogForm f;
    // Read back in FormShow, which runs only once the window shows.
    f.setProperty("CentralizarNoOwner", CentralizarNoOwner);
    if (abMonoEspacada)
        f.BodyLabel->setFont(fontes::LucidaConsole(f.BodyLabel->font()));
    f.AplicaTipo(Tipo);
    if (Tipo == mtConfirmation) {
        // The Sim/Não captions apply only without a countdown, because FormShow starts counting
        // only while OK still reads "&OK".
        if (aiTempoOK == 0) {
            f.OkBtn->setText(u"&Sim"_s);
            f.CancelarBtn->setText(u"&Não"_s);
        }
        if (FocoNao) {
            // FormShow reads this property to give Cancelar the first focus, and the reversed tab
            // order matches.
            setTabOrder(f.CancelarBtn, f.OkBtn);
            f.setProperty("FocoInicial", u"CancelarBtn"_s);
        }
    } else {
        // OK takes Cancelar's place, 80 pixels from the right edge, and Cancelar is hidden, so
        // there is a single OK button.
        f.fOkRight = kDesignWidth - 284;
        f.CancelarBtn->hide();
    }
    f.MensLabel->setText(Titulo);
    f.SetBody(Mensagem);
    const QString detalhes = NormalizaDetalhes(Detalhes);
    // The memo gets LF breaks; SalvarBtnClick turns them back into CR LF.
    f.DetalhesMemo->setPlainText(TmStr::Replace(detalhes, u"\r\n"_s, u"\n"_s));
    // Details made only of blanks hide the Detalhes button.
    f.DetalhesBtn->setVisible(!TmStr::Trim(detalhes).isEmpty());
    f.iiMaxTempo = aiTempoOK;
    f.IsAbrirDetalhes = AbrirDetalhes;
    // Places OK again now that fOkRight may have changed.
    f.Arranja();
    f.exec();
    // True only after OK was clicked or the countdown ended; Escape, Cancelar and the close box
    // leave it false.
    return f.Ok;
}

bool TmDialogForm::ExecutarOpcao(const QString &asTitulo, const QString &asMensagem, const QString &asDetalhes,
                                 const QString &asCapOk, const QString &asCapCancelar)
{
    // Parented to the main form, but it is still centred on its screen, since CentralizarNoOwner
    // is not set.
    TmDialogForm f(TApplication::MainForm());
    f.AplicaTipo(mtInformation);
    f.setWindowTitle(asTitulo);
    f.OkBtn->setText(asCapOk);
    // A wider OK at 185 from the right spans w−185 to w−90, leaving room for Cancelar at w−80.
    f.fOkWidth = 95;
    f.fOkRight = kDesignWidth - 185;
    f.CancelarBtn->setText(asCapCancelar);
    f.MensLabel->setText(asTitulo);
    f.SetBody(asMensagem);
    const QString detalhes = NormalizaDetalhes(asDetalhes);
    f.DetalhesMemo->setPlainText(TmStr::Replace(detalhes, u"\r\n"_s, u"\n"_s));
    f.DetalhesBtn->setVisible(!TmStr::Trim(detalhes).isEmpty());
    f.Arranja();
    f.exec();
    return f.Ok;
}

void TmDialogForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show measures, centres and starts timers; later shows skip all of it.
    if (!fMostrado) {
        fMostrado = true;
        FormShow();
    }
}

void TmDialogForm::FormShow()
{
    CalcularTamanhos();
    QWidget *owner = property("CentralizarNoOwner").toBool() ? TApplication::MainForm() : nullptr;
    // The form centres on the main form only when asked and when that window exists and is not
    // this one. Otherwise it centres on its own screen's available area, or stays put without a
    // screen.
    if (owner && owner != this)
        Centraliza(this, owner->frameGeometry());
    else if (const QScreen *s = screen())
        Centraliza(this, s->availableGeometry());

    tmrOK->stop();
    // A countdown of 3 shows "&OK[3]". The caption test keeps renamed buttons (Sim, custom
    // captions) from counting.
    if (iiMaxTempo > 0 && OkBtn->text() == QLatin1String("&OK")) {
        btPause->show();
        OkBtn->setText(u"&OK[%1]"_s.arg(iiMaxTempo));
        // Lets PararContagem tell whether the caption was changed by the count.
        fContagemIniciada = true;
        tmrOK->start();
    }
    if (property("FocoInicial").toString() == QLatin1String("CancelarBtn"))
        CancelarBtn->setFocus(Qt::TabFocusReason);
    else
        OkBtn->setFocus(Qt::TabFocusReason);
    // Foreground: a refusal by the window system is of no consequence.
    raise();
    activateWindow();
    if (IsAbrirDetalhes)
        AbrirDetalhesTimer->start();
}

void TmDialogForm::CalcularTamanhos()
{
    // Body lines wrap at half the screen width less margins: on a 1920-wide screen, (1920−59−40)/2
    // = 910.
    const int maxw = (plat::ScreenWidth() - kBodyLeft - 40) / 2;
    const TStringInfo info = TmStr::GetStringInfo(fBody, TCanvas(BodyLabel->font()), maxw);
    const int hw = TCanvas(MensLabel->font()).TextWidth(MensLabel->text());
    // With a 200-wide title, a 250-wide longest line and a 39-high body at 96 dpi, nx = 329 and ny
    // = 19+60+39+41+20 = 179. SetTamanho raises these to 370×212.
    const int nx = std::max(hw, info.MaxLineWidth) + kBodyLeft + 20;
    const int ny = MenuButtonHeight(this) + kBodyTop + info.TextHeight + kBarHeight + 20;
    irNormalSize = QPoint(nx, ny);
    // The expanded size adds 165 pixels for the details panel and 8 in width.
    irExpandedSize = QPoint(nx + 8, ny + 165);
    SetTamanho(nx, ny);
    // A pixel of slack: the label's own wrapping must not break a line that was measured to fit.
    BodyLabel->resize(info.MaxLineWidth + 2, info.TextHeight);
    // The title label only ever grows, to at least the measured title plus 2.
    MensLabel->resize(std::max(MensLabel->width(), hw + 2), MensLabel->height());
}

void TmDialogForm::SetTamanho(int w, int h)
{
    // The window's size constraints: never narrower than 370 nor lower than the minimum height.
    w = std::max(w, 370);
    h = std::max(h, fMinHeight);
    // Expanded, the window is resizable above the minimum; collapsed, it is fixed at exactly this
    // size.
    if (ibExpanded) {
        setMinimumSize(370, fMinHeight);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(w, h);
    } else {
        setFixedSize(w, h); // single border: the user cannot resize
    }
    // Resizing to the current size sends no resize event, so Arranja is called here as well.
    Arranja();
}

void TmDialogForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    Arranja();
}

void TmDialogForm::Arranja()
{
    const int w = width();
    const int h = height();
    // When expanded, the upper part keeps the height it had before expanding, and the details take
    // the rest.
    const int mainH = ibExpanded ? fMainHeight : h;
    MainPanel->setGeometry(0, 0, w, mainH);
    Panel1->setGeometry(0, mainH - kBarHeight, w, kBarHeight);
    Shape2->setGeometry(0, mainH - kBarHeight - 1, w, 1);
    // The pause pin sits 27 pixels above the bar's top edge.
    btPause->setGeometry(5, mainH - 68, 23, 22);
    MensLabel->resize(std::max(MensLabel->width(), w - kBodyLeft - 16), MensLabel->height());
    // With the default fOkRight of 162, OK spans w−162 to w−87 and Cancelar w−80 to w−5.
    OkBtn->setGeometry(w - fOkRight, 8, fOkWidth, 25);
    CancelarBtn->setGeometry(w - (kDesignWidth - 284), 8, 75, 25);
    if (ibExpanded) {
        DetalhesPanel->setGeometry(0, mainH, w, h - mainH);
        const int dh = h - mainH;
        Panel3->setGeometry(0, dh - 33, w, 33);
        SalvarBtn->setGeometry(w - (kDesignWidth - 284), 5, 75, 25);
        // The memo fills the details panel above the 33-high Salvar strip.
        DetalhesMemo->setGeometry(0, 0, w, dh - 33);
    }
}

bool TmDialogForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (FormKeyDown(k->key(), k->modifiers()))
            return true;
    }
    // Only a key FormKeyDown reports as handled (Escape) is consumed; every other key still
    // reaches its control.
    return QDialog::eventFilter(watched, event);
}

void TmDialogForm::keyPressEvent(QKeyEvent *event)
{
    // Keys that reach the window itself (no focused control) get the same preview.
    if (FormKeyDown(event->key(), event->modifiers()))
        return;
    QDialog::keyPressEvent(event);
}

bool TmDialogForm::FormKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    if (Key == Qt::Key_Escape) {
        // reject leaves Ok false, the same as Cancelar.
        reject();
        return true;
    }
    // Copies only with Control alone (the keypad flag is ignored) and only while collapsed, so in
    // the details memo Ctrl+C copies the selection. The key is not consumed. The copied text is
    // the title, a blank line, then the body with CR LF breaks; any "¿" in the body also becomes a
    // break.
    if (Key == Qt::Key_C && (Shift & ~Qt::KeypadModifier) == Qt::ControlModifier && !ibExpanded)
        QGuiApplication::clipboard()->setText(MensLabel->text() + u"\r\n\r\n"_s + QuebrasParaCrLf(fBody));
    return false;
}

void TmDialogForm::OkBtnClick()
{
    // Stopped before accept so no tick can click again while the window closes.
    tmrOK->stop();
    Ok = true;
    accept();
}

void TmDialogForm::CancelarBtnClick()
{
    reject();
}

void TmDialogForm::tmrOKTimer()
{
    // From 3 the ticks show 2 and 1, and the third tick reaches 0 and clicks OK, which sets Ok.
    --iiMaxTempo;
    if (iiMaxTempo > 0) {
        OkBtn->setText(u"&OK[%1]"_s.arg(iiMaxTempo));
        return;
    }
    tmrOK->stop();
    OkBtn->click();
}

void TmDialogForm::btPauseClick()
{
    PararContagem();
}

void TmDialogForm::PararContagem()
{
    tmrOK->stop();
    btPause->hide();
    // The caption is reset only if the count changed it, so "&Sim" or a custom caption is left
    // alone.
    if (fContagemIniciada)
        OkBtn->setText(u"OK"_s);
}

void TmDialogForm::AbrirDetalhesTimerTimer()
{
    // Stopped at once so the details open only one time.
    AbrirDetalhesTimer->stop();
    DetalhesBtn->click();
}

void TmDialogForm::SetSizeable(bool sizeable)
{
    if (sizeable) {
        setMinimumSize(370, fMinHeight);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        // Freezes the window at its current size.
        setFixedSize(size());
    }
}

void TmDialogForm::DetalhesBtnClick()
{
    // Any countdown stops as soon as the user looks at the details.
    PararContagem();
    ibExpanded = !ibExpanded;
    if (ibExpanded) {
        // Records the upper part's height before growing; Arranja keeps it while expanded.
        fMainHeight = MainPanel->height();
        DetalhesPanel->show();
        SetSizeable(true);
        // ibExpanded is already true, so SetTamanho resizes instead of fixing the size.
        SetTamanho(irExpandedSize.x(), irExpandedSize.y());
        // Raised only after growing, so the size change passes the constraint.
        fMinHeight = irExpandedSize.y();
        setMinimumSize(370, fMinHeight);
        DetalhesBtn->setIcon(QIcon(RecolherImg->pixmap()));
    } else {
        DetalhesPanel->hide();
        // Lowered before shrinking, for the same reason.
        fMinHeight = irNormalSize.y();
        setMinimumSize(370, fMinHeight);
        // ibExpanded is false by now, so the window becomes fixed again at the normal size.
        SetTamanho(irNormalSize.x(), irNormalSize.y());
        DetalhesBtn->setIcon(QIcon(DetalhesImg->pixmap()));
    }
    Arranja();
}

void TmDialogForm::SalvarBtnClick()
{
    QFileDialog SD(this);
    SD.setObjectName(u"SD"_s);
    SD.setAcceptMode(QFileDialog::AcceptSave);
    SD.setOption(QFileDialog::DontUseNativeDialog); // the same dialog on every desktop, and testable
    SD.setDefaultSuffix(u"txt"_s);
    SD.setNameFilters({u"Arquivos texto (*.txt)"_s, u"Todos os arquivos (*.*)"_s});
    SD.selectFile(u"mensagem_vormian.txt"_s);
    // A cancelled dialog, or one with no file selected, writes nothing.
    if (SD.exec() != QDialog::Accepted || SD.selectedFiles().isEmpty())
        return;
    const QString arquivo = SD.selectedFiles().constFirst();
    QString texto;
    // Every line ends in CR LF, the last one included, so the file always ends with a line break.
    for (const QString &linha : DetalhesMemo->toPlainText().split(QLatin1Char('\n')))
        texto += linha + u"\r\n"_s;
    // The chosen file is replaced only once the new text is safely on disk.
    plat::WriteFileSafely(arquivo, QDir::toNativeSeparators(arquivo), plat::StringToAnsi(texto));
}
