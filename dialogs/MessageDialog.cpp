/*
 * Builds the message dialog by hand with fixed geometry. The constructor places the icon, measures
 * the wrapped message with MedeMensagem, sizes each button and centres the row below the taller of
 * icon and text. Each button keeps its result in a dynamic property; a click first runs any event
 * registered with SetClickEvent, then closes with that result unless it is mrNone. AlargaBotao and
 * AjustaMensagem move parts after creation, and BotoesNumerados and PosicaoDoResultado translate
 * between caption positions and results.
 */
#include "MessageDialog.h"

#include "Application.h"
#include "CodePage.h"
#include "System.h"
#include "mString.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kMargem = 12;
constexpr int kEspaco = 12;
constexpr int kAbaixoDoTexto = 16;
constexpr int kEntreBotoes = 7;
constexpr int kLarguraBotao = 75;
constexpr int kIcone = 32;

// The results the numbered buttons answer with, by position; never mrCancel, which is
// what Esc and the close box give.
constexpr int kResultadoDaPosicao[] = {mrYes, mrNo, mrOk, mrAbort, mrRetry, mrIgnore};

// The dynamic property that holds a button's result; SetModalResult writes it and ModalResultOf
// reads it.
const char *const kModalResult = "ModalResult";

QString Titulo(TMsgDlgType tipo)
{
    switch (tipo) {
    case mtWarning:
        return u"Atenção"_s;
    case mtError:
        return u"Erro"_s;
    case mtInformation:
        return u"Informação"_s;
    case mtConfirmation:
        return u"Confirmação"_s;
    case mtCustom:
        break;
    }
    // mtCustom takes the application's display name as the caption.
    return QGuiApplication::applicationDisplayName();
}

} // namespace

TMessageDialog::TMessageDialog(const QString &Texto, TMsgDlgType Tipo, const QList<TBotaoMensagem> &Botoes,
                               QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"MessageDialog"_s);
    setWindowTitle(Titulo(Tipo));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    QStyle::StandardPixmap icone = QStyle::SP_MessageBoxInformation;
    switch (Tipo) {
    case mtWarning:
        icone = QStyle::SP_MessageBoxWarning;
        break;
    case mtError:
        icone = QStyle::SP_MessageBoxCritical;
        break;
    case mtConfirmation:
        icone = QStyle::SP_MessageBoxQuestion;
        break;
    case mtInformation:
    case mtCustom:
        break;
    }
    // mtCustom has no icon: Image stays null and the message starts at the left margin.
    if (Tipo != mtCustom) {
        Image = new QLabel(this);
        Image->setObjectName(u"Image"_s);
        Image->setPixmap(style()->standardIcon(icone).pixmap(kIcone, kIcone));
        Image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        Image->setGeometry(kMargem, kMargem, kIcone, kIcone);
    }
    Message = new QLabel(this);
    Message->setObjectName(u"Message"_s);
    Message->setTextFormat(Qt::PlainText);
    Message->setWordWrap(true);
    Message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // CR LF is replaced before a lone CR; the other order would turn each CR LF into two line
    // breaks.
    Message->setText(TmStr::Replace(TmStr::Replace(Texto, u"\r\n"_s, u"\n"_s), u"\r"_s, u"\n"_s));
    const int esquerda = Image ? kMargem + kIcone + kEspaco : kMargem;
    const QSize texto = MedeMensagem();
    Message->setGeometry(esquerda, kMargem, texto.width(), texto.height());

    int larguraGrupo = 0;
    for (const TBotaoMensagem &def : Botoes) {
        auto *b = new QPushButton(def.Caption, this);
        b->setObjectName(def.Nome);
        SetModalResult(b, def.ModalResult);
        b->installEventFilter(this);
        // The button is captured so that one handler knows which button was clicked.
        connect(b, &QPushButton::clicked, this, [this, b] { BotaoClicado(b); });
        // The standard width, widened where a caption would be cut: a clipped caption is unreadable.
        const QSize hint = b->sizeHint();
        // The height given here is a placeholder; each button later gets the tallest hint,
        // fAlturaBotao.
        b->resize(std::max(kLarguraBotao, hint.width() + 8), 0);
        fAlturaBotao = std::max(fAlturaBotao, hint.height());
        // The gap is counted only between buttons, not before the first.
        larguraGrupo += b->width() + (Buttons.isEmpty() ? 0 : kEntreBotoes);
        Buttons << b;
    }
    // For example, icon plus 200-pixel text gives 56 - 12 + 200 = 244; two 75-pixel buttons make
    // 157; width is 244 + 24 = 268 and the row starts at (268 - 157) / 2 = 55.
    const int largura = std::max(esquerda - kMargem + texto.width(), larguraGrupo) + 2 * kMargem;
    const int topo = TopoDosBotoes();
    int x = (largura - larguraGrupo) / 2;
    for (QPushButton *b : std::as_const(Buttons)) {
        b->setGeometry(x, topo, b->width(), fAlturaBotao);
        x += b->width() + kEntreBotoes;
    }
    setFixedSize(largura, topo + fAlturaBotao + kMargem);
    // With no buttons this is null and showEvent moves no focus.
    fFoco = Buttons.value(0);
}

QList<TBotaoMensagem> TMessageDialog::BotoesNumerados(const QStringList &Captions)
{
    QList<TBotaoMensagem> r;
    // Captions past the sixth have no result to answer with and are dropped.
    for (qsizetype i = 0; i < Captions.size() && i < qsizetype(std::size(kResultadoDaPosicao)); ++i) {
        if (Captions[i].isEmpty())
            continue; // its position number is simply left out
        // Each caption is cut to 255 characters, then passed through the ANSI code page and back.
        r.append({plat::AnsiToString(plat::StringToAnsi(Captions[i].left(255))), kResultadoDaPosicao[i],
                  u"Botao%1"_s.arg(i + 1)});
    }
    return r;
}

int TMessageDialog::PosicaoDoResultado(int ModalResult)
{
    const auto *fim = std::end(kResultadoDaPosicao);
    const auto *p = std::find(std::begin(kResultadoDaPosicao), fim, ModalResult);
    // For example, mrOk sits at index 2 and gives 3; a result not in the table, such as mrCancel,
    // gives 0.
    return p == fim ? 0 : int(p - std::begin(kResultadoDaPosicao)) + 1;
}

int TMessageDialog::ModalResultOf(const QAbstractButton *Botao)
{
    // A null button, or one without the property, reads as 0, which is mrNone.
    return Botao ? Botao->property(kModalResult).toInt() : mrNone;
}

void TMessageDialog::SetModalResult(QAbstractButton *Botao, int ModalResult)
{
    Botao->setProperty(kModalResult, ModalResult);
}

QPushButton *TMessageDialog::FindButton(int ModalResult) const
{
    for (QPushButton *b : Buttons)
        if (ModalResultOf(b) == ModalResult)
            return b;
    return nullptr;
}

void TMessageDialog::SetClickEvent(QPushButton *Botao, TmDlg::TBotaoEvent Evento)
{
    // A second event for the same button replaces the first.
    fEventos.insert(Botao, std::move(Evento));
}

void TMessageDialog::SetInitialFocus(QWidget *Controle)
{
    fFoco = Controle;
    // As the default button, Enter presses it.
    if (auto *b = qobject_cast<QPushButton *>(Controle))
        b->setDefault(true);
}

void TMessageDialog::AlargaBotao(QPushButton *Botao, int Largura)
{
    // Only this dialog's buttons, and only to grow.
    if (!Buttons.contains(Botao) || Largura <= Botao->width())
        return;
    Botao->resize(Largura, Botao->height());
    // The buttons to its right move along only as far as they would be covered.
    int direita = Botao->geometry().right();
    for (qsizetype i = Buttons.indexOf(Botao) + 1; i < Buttons.size(); ++i) {
        QPushButton *b = Buttons[i];
        if (b->x() <= direita + kEntreBotoes)
            b->move(direita + 1 + kEntreBotoes, b->y());
        direita = b->geometry().right();
    }
    const int inicio = Buttons.constFirst()->x();
    const int fim = Buttons.constLast()->geometry().right() + 1;
    if (inicio < kMargem || fim > width() - kMargem) {
        // The row no longer fits: the dialog grows and the row is centred again.
        const int largura = std::max(width(), fim - inicio + 2 * kMargem);
        // For example, a row from 10 to 300 in a 300-pixel dialog: width becomes max(300, 290 +
        // 24) = 314 and every button moves by (314 - 290) / 2 - 10 = 2.
        const int desloca = (largura - (fim - inicio)) / 2 - inicio;
        for (QPushButton *b : std::as_const(Buttons))
            b->move(b->x() + desloca, b->y());
        setFixedWidth(largura);
    }
}

void TMessageDialog::AjustaMensagem()
{
    Message->resize(MedeMensagem());
    // TopoDosBotoes reads the label's height, so the label is resized first.
    const int topo = TopoDosBotoes();
    for (QPushButton *b : std::as_const(Buttons))
        b->move(b->x(), topo);
    setFixedHeight(topo + fAlturaBotao + kMargem);
}

QSize TMessageDialog::MedeMensagem() const
{
    if (Message->text().isEmpty())
        return {0, 0};
    // Lines wrap at half the screen's width; a word longer than that stays whole.
    const int maximo = std::max(1, plat::ScreenWidth() / 2);
    // The height of 2^20 pixels leaves the wrap width as the only limit.
    const QRect r = QFontMetrics(Message->font())
                        .boundingRect(QRect(0, 0, maximo, 1 << 20), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                                      Message->text());
    // A pixel of slack: the label's own wrapping must not break a line that was measured to fit.
    return {r.width() + 2, r.height()};
}

int TMessageDialog::TopoDosBotoes() const
{
    // Uses the label's current height, so callers must size Message before asking.
    const int conteudo = std::max(Image ? kIcone : 0, Message->height());
    return kMargem + conteudo + kAbaixoDoTexto;
}

void TMessageDialog::reject()
{
    // Without this, QDialog would finish with its Rejected code, 0, which is mrNone.
    done(mrCancel);
}

void TMessageDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus is set after the base class has shown the dialog.
    if (fFoco)
        fFoco->setFocus(Qt::TabFocusReason);
}

bool TMessageDialog::eventFilter(QObject *watched, QEvent *event)
{
    // As in the classic dialogs, a button's accelerator letter answers without Alt while
    // the focus is on a button.
    if (event->type() == QEvent::KeyPress && qobject_cast<QPushButton *>(watched)) {
        const auto *k = static_cast<QKeyEvent *>(event);
        // Only Shift and keypad keys may be held; with Ctrl or Alt the key goes on to normal
        // handling.
        if ((k->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier)
            for (QPushButton *b : std::as_const(Buttons)) {
                const QKeySequence letra = QKeySequence::mnemonic(b->text());
                // The caption's mnemonic is the letter after its ampersand; only its key is
                // compared, without the Alt it carries.
                if (b->isVisible() && b->isEnabled() && !letra.isEmpty() && letra[0].key() == k->key()) {
                    b->click();
                    // The key is consumed so the focused button does not see it as well.
                    return true;
                }
            }
    }
    return QDialog::eventFilter(watched, event);
}

void TMessageDialog::BotaoClicado(QPushButton *Botao)
{
    // A button without an event gets an empty one from the hash and goes straight to its result.
    if (const TmDlg::TBotaoEvent evento = fEventos.value(Botao)) {
        try {
            evento(Botao);
        } catch (...) {
            // Reported like any event's error; the dialog stays for the user to choose again.
            TApplication::HandleCurrentException();
            return;
        }
    }
    // A button with mrNone keeps the dialog open.
    if (const int resultado = ModalResultOf(Botao); resultado != mrNone)
        done(resultado);
}
