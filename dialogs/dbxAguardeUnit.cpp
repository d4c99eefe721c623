#include "dbxAguardeUnit.h"

#include "Application.h"
#include "CodePage.h"
#include "Colors.h"
#include "DateFormat.h"
#include "DateTime.h"
#include "Desktop.h"
#include "Exceptions.h"
#include "NumberFormat.h"
#include "Paths.h"
#include "System.h"
#include "mMensagem.h"

#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <cstdlib>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kFlagModo = u"C:\\kestrova\\Config\\VORMIAN\\Flags\\AguardeShow.txt"_s;
const QString kFlagTempo = u"C:\\Kestrova\\Config\\ADM\\Flags\\TEMPO.txt"_s;

QPointer<TdbxAguardeForm> gAtual;
TDateTime gAguardeInicio = 0;
int gModo = -1; // -1: not read yet
// Set while the timing report is on screen: the facade closes the wait window before
// showing it, and that nested close must not report again.
bool gRelatando = false;

// The flag file as a native path, or empty when the path has no place here.
QString FlagNativo(const QString &windowsPath)
{
    try {
        return plat::ToNativePath(windowsPath);
    } catch (const Exception &) {
        return QString();
    }
}

bool FlagExiste(const QString &windowsPath)
{
    const QString nativo = FlagNativo(windowsPath);
    return !nativo.isEmpty() && QFile::exists(nativo);
}

QFont FonteDesenho(const QStringList &familias, bool negrito = false)
{
    QFont f;
    f.setFamilies(familias);
    f.setPixelSize(11);
    f.setBold(negrito);
    return f;
}

const QStringList kVerdana = {u"Verdana"_s, u"DejaVu Sans"_s};
const QStringList kSansSerif = {u"MS Sans Serif"_s, u"Microsoft Sans Serif"_s, u"Liberation Sans"_s, u"DejaVu Sans"_s};

void SetCorTexto(QWidget *w, const QColor &cor)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, cor);
    w->setPalette(p);
}

template <class W> W *Cria(QWidget *parent, const char *nome, int x, int y, int largura, int altura)
{
    auto *w = new W(parent);
    w->setObjectName(QString::fromLatin1(nome));
    w->setGeometry(x, y, largura, altura);
    return w;
}

// The band across the top: a horizontal gradient into the window colour, raised, with a
// line along its bottom.
class TFaixaGradiente : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QRect r = rect();
        QLinearGradient g(r.topLeft(), r.topRight());
        g.setColorAt(0, QColor(112, 150, 191));
        g.setColorAt(1, plat::ToQColor(clWindow));
        p.fillRect(r, g);
        p.setPen(palette().color(QPalette::Light));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(palette().color(QPalette::Dark));
        p.drawLine(r.bottomLeft(), r.bottomRight());
    }
};

// The glyph of "Cancelar": a white cross on a red disc, and its greyed twin.
QPixmap GlyphCancelar(bool cinza)
{
    const qreal dpr = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pm(QSize(16, 16) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor disco = cinza ? QColor(160, 160, 160) : QColor(200, 30, 30);
    const QColor borda = cinza ? QColor(128, 128, 128) : QColor(140, 0, 0);
    p.setPen(QPen(borda, 1));
    p.setBrush(disco);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(QPen(cinza ? QColor(235, 235, 235) : Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
    p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
    return pm;
}

QScreen *Tela()
{
    return QGuiApplication::primaryScreen();
}

// Mode 1: the bottom-right corner of the work area, wherever the taskbar sits; otherwise
// the centre of the screen. Both place the whole window, frame included.
void Posiciona(QWidget *w, int modo)
{
    QScreen *tela = Tela();
    if (!tela)
        return;
    QRect r = w->frameGeometry();
    if (modo == 1) {
        const QRect area = tela->availableGeometry();
        r.moveBottomRight(area.bottomRight());
    } else {
        r.moveCenter(tela->geometry().center());
    }
    w->move(r.topLeft());
}

} // namespace

TdbxAguardeForm::TdbxAguardeForm(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(u"dbxAguardeForm"_s);
    setWindowTitle(u"Processando..."_s);
    setFixedSize(493, 139);
    setFont(FonteDesenho(kSansSerif));
    SetSystemMenu(false);

    ToolBar1 = Cria<TFaixaGradiente>(this, "ToolBar1", 0, 0, 493, 52);

    PrincLabel = Cria<QLabel>(this, "PrincLabel", 9, 58, 476, 13);
    PrincLabel->setFont(FonteDesenho(kVerdana, true));
    PrincLabel->setText(u"Consultando a base de dados"_s);
    SetCorTexto(PrincLabel, Qt::black);

    InfoLabel = Cria<QLabel>(this, "InfoLabel", 9, 78, 476, 13);
    InfoLabel->setFont(FonteDesenho(kVerdana));
    InfoLabel->setText(u"Aguarde um momento..."_s);
    SetCorTexto(InfoLabel, Qt::black);

    pgbSituacao = Cria<QProgressBar>(this, "pgbSituacao", 9, 100, 385, 17);
    // A range of 0..0 would animate as busy; the bar only shows once a maximum is given.
    pgbSituacao->setRange(0, 0);
    pgbSituacao->setTextVisible(false);
    pgbSituacao->hide();

    CancelarBtn = Cria<QPushButton>(this, "CancelarBtn", 399, 95, 87, 25);
    CancelarBtn->setText(u"Cancelar"_s);
    QIcon glyph;
    glyph.addPixmap(GlyphCancelar(false), QIcon::Normal);
    glyph.addPixmap(GlyphCancelar(true), QIcon::Disabled);
    CancelarBtn->setIcon(glyph);
    CancelarBtn->setIconSize(QSize(16, 16));
    CancelarBtn->setFocusPolicy(Qt::NoFocus);
    CancelarBtn->setAutoDefault(false);
    CancelarBtn->setEnabled(false);
    connect(CancelarBtn, &QPushButton::clicked, this, Guarded([this] { CancelarBtnClick(); }));

    lblTempo = Cria<QLabel>(this, "lblTempo", 9, 122, 476, 13);
    SetCorTexto(lblTempo, plat::ToQColor(clNavy));
    lblTempo->hide();
    // Callers put their own text here: markup in it is shown, never rendered.
    for (QLabel *l : {PrincLabel, InfoLabel, lblTempo})
        l->setTextFormat(Qt::PlainText);

    // Centred on the screen, as the window is placed when it first shows.
    Posiciona(this, 2);

    FormCreate();
}

TdbxAguardeForm::~TdbxAguardeForm()
{
    FormDestroy();
}

void TdbxAguardeForm::SetSystemMenu(bool Value)
{
    fSystemMenu = Value;
    Qt::WindowFlags f = Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (Value)
        f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    const bool visivel = isVisible();
    setWindowFlags(f);
    // Changing the flags hides a top-level window; keep what the caller had.
    if (visivel)
        show();
}

void TdbxAguardeForm::FormCreate()
{
    FOnCancelClick = nullptr;
    Cancelou = false;
    pgbSituacao->setValue(0);
    ibExecutaProcessMessage = true;
    // Qt paints every window through a back buffer already; nothing to switch on.
}

void TdbxAguardeForm::FormActivate()
{
    if (gAtual == this && ibExecutaProcessMessage)
        RepintaTextos();
}

bool TdbxAguardeForm::FormCloseQuery()
{
    return fSystemMenu;
}

void TdbxAguardeForm::FormClose()
{
    plat::SetTaskbarProgressState(tpsNone);
}

void TdbxAguardeForm::FormDestroy()
{
    if (gAtual == this)
        gAtual = nullptr;
}

void TdbxAguardeForm::CancelarBtnClick()
{
    ++fEmHandler;
    struct Saida {
        int &n;
        ~Saida() { --n; }
    } saida{fEmHandler};
    Cancelou = true;
    InfoLabel->setText(u"CANCELANDO OPERAÇÃO..."_s);
    SetCorTexto(InfoLabel, Qt::red);
    TApplication::ProcessMessages();
    if (FOnCancelClick)
        FOnCancelClick(CancelarBtn);
}

void TdbxAguardeForm::RepintaTextos()
{
    InfoLabel->repaint();
    PrincLabel->repaint();
    CancelarBtn->repaint();
    if (!lblTempo->isHidden())
        lblTempo->repaint();
}

void TdbxAguardeForm::closeEvent(QCloseEvent *Event)
{
    if (!FormCloseQuery()) {
        Event->ignore();
        return;
    }
    Cancelou = true;
    FormClose();
    // Accepted: Qt hides the window; it stays the current one until AguardeHide.
    Event->accept();
}

void TdbxAguardeForm::changeEvent(QEvent *Event)
{
    QWidget::changeEvent(Event);
    if (Event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TdbxAguardeForm::ppCalculaTempo()
{
    // The line's own flag: the counters keep their meaning while the window is hidden.
    if (lblTempo->isHidden())
        return;
    const int posicao = pgbSituacao->value();
    const int maximo = pgbSituacao->maximum();
    const QString contagem = QString::number(posicao) + QLatin1Char('/') + QString::number(maximo);
    lblTempo->setText(contagem);
    try {
        const std::uint32_t decorrido = plat::GetTickCount() - iiContadorTempo;
        const std::int64_t falta = static_cast<std::int64_t>(maximo) - posicao;
        if (decorrido != 0 && std::abs(falta) > std::numeric_limits<std::int64_t>::max() / decorrido)
            return;
        const std::int64_t restante = falta * static_cast<std::int64_t>(decorrido) / (posicao == 0 ? 1 : posicao);
        const auto hhnnss = [](std::int64_t ms) {
            return plat::FormatDateTime(u"hh:nn:ss"_s,
                                        static_cast<double>(ms) / static_cast<double>(plat::MSecsPerDay));
        };
        lblTempo->setText(contagem + u" - Decorrido "_s + hhnnss(decorrido) + u" - Restante "_s + hhnnss(restante));
    } catch (...) {
        // The count alone is still worth showing.
    }
}

TdbxAguardeForm *AguardeAtual()
{
    return gAtual.data();
}

void AguardeModoReiniciar()
{
    gModo = -1;
}

int AguardeModo()
{
    if (gModo != -1)
        return gModo;
    int modo = -1;
    QFile arquivo(FlagNativo(kFlagModo));
    if (!arquivo.fileName().isEmpty() && arquivo.open(QIODevice::ReadOnly)) {
        QByteArray bytes = arquivo.readAll();
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        if (!bytes.isEmpty()) {
            qsizetype fim = 0;
            while (fim < bytes.size() && bytes[fim] != '\r' && bytes[fim] != '\n')
                ++fim;
            modo = plat::StrToIntDef(plat::AnsiToString(bytes.left(fim)), 2);
        }
    }
    if (modo < 0)
        modo = 2;
    gModo = modo;
    return gModo;
}

void AguardeShow(const QString &asMensagem, const QString &asMensagemPrincipal, int aiValorMaxGauge,
                 bool abPermiteFechar, bool abPermiteCancelar, bool abExecutaProcessMessage)
{
    gAguardeInicio = plat::Now();
    if (!gAtual) {
        auto *w = new TdbxAguardeForm(nullptr);
        gAtual = w;
        w->SetSystemMenu(abPermiteFechar || abPermiteCancelar);
        w->Show_Mensagem = asMensagem;
        w->Show_MensagemPrincipal = asMensagemPrincipal;
        w->Show_ValorMaxGauge = aiValorMaxGauge;
        w->pgbSituacao->hide();
        w->pgbSituacao->setValue(0);
        const int modo = AguardeModo();
        if (modo >= 1) {
            // The frame's size is only known once the window exists on screen: place it
            // with the estimate, show it, and place it again with the real frame.
            Posiciona(w, modo);
            w->show();
            Posiciona(w, modo);
        } else {
            w->hide();
        }
    }
    TdbxAguardeForm *w = gAtual;
    w->CancelarBtn->setEnabled(abPermiteCancelar);
    w->SetExecutaProcessMessage(abExecutaProcessMessage);
    if (aiValorMaxGauge >= 1) {
        w->pgbSituacao->setRange(0, aiValorMaxGauge);
        w->pgbSituacao->setValue(0);
        w->pgbSituacao->show();
        w->lblTempo->show();
        w->SetContadorTempo(plat::GetTickCount());
    } else {
        w->lblTempo->hide();
    }
    if (w->isVisible())
        w->repaint();
    if (!asMensagem.isEmpty()) {
        w->InfoLabel->setText(asMensagem);
        SetCorTexto(w->InfoLabel, Qt::black);
    }
    if (!asMensagemPrincipal.isEmpty())
        w->PrincLabel->setText(asMensagemPrincipal);
    plat::SetTaskbarProgressState(tpsIndeterminate);
    if (abExecutaProcessMessage)
        w->RepintaTextos();
}

void AguardeHide()
{
    try {
        if (!gRelatando && FlagExiste(kFlagTempo)) {
            gRelatando = true;
            struct Fim {
                ~Fim() { gRelatando = false; }
            } fim;
            const TDateTime decorrido = plat::Now() - gAguardeInicio;
            TmDlg::Informa(u"Concluído! Tempo (MM:SS): "_s + plat::FormatDateTime(u"NN:SS,ZZZ"_s, decorrido), true);
        }
    } catch (...) {
        // A failed report must not keep the wait window open.
    }
    try {
        plat::SetTaskbarProgressState(tpsNone);
        if (TdbxAguardeForm *w = gAtual) {
            gAtual = nullptr;
            if (w->fEmHandler > 0) {
                // Called from the window's own handler (OnCancelClick): it goes away as
                // soon as that handler returns.
                w->hide();
                w->deleteLater();
            } else {
                delete w;
            }
        }
    } catch (...) {
        // Callers close the wait window on their error paths; it must never raise.
    }
}
