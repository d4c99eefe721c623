/*
 * Runs a fixed-size Qt window that configures a serial scale. It opens a COM port with the chosen
 * settings, sends a weigh or tare command and shows the parsed weight, a raw dump of the answer,
 * or readings repeated on a timer. Each exchange runs through SolicitarLeitura or btZerarClick,
 * which hold a shared copy of the port and set fTrocaEmAndamento for as long as they run; the
 * handlers that start exchanges, and the timer, check that flag so that they do not start one
 * while another is waiting. EstadoConectado, EstadoFechado and the automatic mode move the enabled
 * states of the buttons. Settings go to the window's own file by list index, loaded at creation
 * and saved at close, and can be imported from or exported to the two shared configuration files,
 * each with its own section per model.
 */
#include "MainBrundal.h"

#include "ACombo.h"
#include "AEdit.h"
#include "AnaliseResposta.h"
#include "Application.h"
#include "CodePage.h"
#include "ComandoZerar.h"
#include "Exceptions.h"
#include "LeituraPeso.h"
#include "NumberFormat.h"
#include "Paths.h"
#include "ProcuraForm.h"
#include "mConfigUnit.h"
#include "mLib.h"
#include "mMensagem.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QSpinBox>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {

// Base window title; FormCreate appends the executable's three-level version to it.
const QString kDesignCaption = u"Kestrova Configurador de Balança"_s;
// The two captions btAutomaticoClick swaps between; the button's Tag property, not its text,
// decides which state it is in.
const QString kAutomatico = u"Automático (timer)"_s;
const QString kPararTimer = u"Parar o timer"_s;

// The design's fonts, with look-alikes where they are not installed.
QFont UiFont(int pixelSize, bool bold = false)
{
    // Families are tried in order; a pixel size rather than a point size keeps text in step with
    // the absolute pixel geometry of every control.
    QFont f;
    f.setFamilies({u"Segoe UI"_s, u"Liberation Sans"_s, u"DejaVu Sans"_s});
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// Fixed pitch lines up the raw answer in MemoBruto column by column, so the user can count the
// character positions typed into edInicial and edFinal.
QFont FixedFont(int pixelSize)
{
    QFont f;
    f.setFamilies({u"Courier New"_s, u"Liberation Mono"_s, u"DejaVu Sans Mono"_s});
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setPixelSize(pixelSize);
    return f;
}

// Creates a child of parent, so Qt deletes it with its parent, and places it at absolute
// coordinates; no layout is used anywhere, which matches the fixed window size.
template <class W> W *Make(QWidget *parent, const char *name, int x, int y, int w, int h)
{
    auto *widget = new W(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}

// autoDefault is off so a button does not become the default button just by taking focus.
QPushButton *Button(QWidget *parent, const char *name, const QString &caption, int x, int y, int w, int h)
{
    auto *b = Make<QPushButton>(parent, name, x, y, w, h);
    b->setText(caption);
    b->setAutoDefault(false);
    return b;
}

// The strict conversion of a list's text; its error names the list, so the user knows
// which one to fix ("Velocidade: '' não é um valor inteiro válido").
int InteiroDaLista(const TACombo *lista, const QString &texto)
{
    // Only EConvertError is rewrapped, with the list's label caption put in front of the original
    // message; any other exception passes through unchanged.
    try {
        return plat::StrToInt(texto);
    } catch (const EConvertError &e) {
        throw EConvertError(lista->EditLabel()->Caption() + u": "_s + e.Message());
    }
}

// Every list gets the same 92x23 box, with its caption to the left and 6 pixels apart; x and y
// place the box, not the caption.
TACombo *Combo(QWidget *parent, const char *name, const QString &label, int x, int y)
{
    auto *c = new TACombo(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->EditLabel()->setText(label);
    c->SetLabelPosition(lpLeft);
    c->SetLabelSpacing(6);
    c->SetBounds(x, y, 92, 23);
    return c;
}

// Same as Combo, but with a caller-chosen width.
TAEdit *Edit(QWidget *parent, const char *name, const QString &label, int x, int y, int w)
{
    auto *e = new TAEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->EditLabel()->setText(label);
    e->SetLabelPosition(lpLeft);
    e->SetLabelSpacing(6);
    e->SetBounds(x, y, w, 23);
    return e;
}

// Marks an exchange under way for as long as it runs, errors included.
class TTroca {
public:
    // The flag is held by reference, so this object must not outlive it; copying is deleted so
    // only one destructor clears it.
    explicit TTroca(bool &flag) : fFlag(flag) { fFlag = true; }
    ~TTroca() { fFlag = false; }
    TTroca(const TTroca &) = delete;
    TTroca &operator=(const TTroca &) = delete;

private:
    bool &fFlag;
};

} // namespace

// A missing factory is replaced with one that builds a TApdComPort, so FormCreate and showEvent
// can always call fFactory. CriarControles must run before FormCreate, which fills the lists it
// creates.
TConfiguradorForm::TConfiguradorForm(QWidget *parent, ComPortFactory factory, const QString &arquivoConfig)
    : QWidget(parent), fFactory(std::move(factory)), fArquivoConfig(arquivoConfig)
{
    if (!fFactory)
        fFactory = [] { return std::make_unique<TApdComPort>(); };
    setObjectName(u"ConfiguradorForm"_s);
    // Single border, system menu and minimise box: the size is fixed.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The size is fixed because every control is placed by absolute coordinates.
    setFixedSize(784, 583);
    setFont(UiFont(12));
    setWindowTitle(kDesignCaption);
    CriarControles();
    FormCreate();
}

TConfiguradorForm::~TConfiguradorForm() = default;

// Builds every control by hand, starts all action buttons disabled as if the port were closed, and
// connects each signal to its handler through Guarded.
void TConfiguradorForm::CriarControles()
{
    MemoLog = Make<QPlainTextEdit>(this, "MemoLog", 514, 16, 262, 308);
    MemoLog->setReadOnly(true);
    MemoLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    GroupBox1 = Make<QGroupBox>(this, "GroupBox1", 8, 8, 500, 182);
    GroupBox1->setTitle(u"Conexão"_s);
    cbPort = Combo(GroupBox1, "cbPort", u"Porta"_s, 73, 21);
    cbBaudRate = Combo(GroupBox1, "cbBaudRate", u"Velocidade"_s, 73, 50);
    cbDataBits = Combo(GroupBox1, "cbDataBits", u"Data bits"_s, 73, 79);
    cbParity = Combo(GroupBox1, "cbParity", u"Paridade"_s, 73, 109);
    cbStopBits = Combo(GroupBox1, "cbStopBits", u"Stop bits"_s, 73, 138);
    btCarregarConfig = Button(GroupBox1, "btCarregarConfig", u"Carregar Config..."_s, 341, 20, 144, 25);
    btnConnect = Button(GroupBox1, "btnConnect", u"Abrir COM"_s, 341, 111, 145, 25);
    btFechar = Button(GroupBox1, "btFechar", u"Fechar COM"_s, 341, 142, 145, 25);
    btProcurar = Button(GroupBox1, "btProcurar", u"Procurar Balança..."_s, 341, 51, 145, 25);

    GroupBox2 = Make<QGroupBox>(this, "GroupBox2", 8, 196, 500, 127);
    GroupBox2->setTitle(u"Comandos"_s);
    cbComando = Combo(GroupBox2, "cbComando", u"Comando"_s, 73, 25);
    // The text shown and the stored value are the same; ComandoPeso later turns the selected text
    // into the byte to send.
    for (const QString &c : {u"5"_s, u"4"_s, u"W"_s, u"6"_s})
        cbComando->Add(c, c);
    Label1 = Make<QLabel>(GroupBox2, "Label1", 34, 60, 32, 15);
    Label1->setText(u"Delay"_s);
    edDelay = Make<QSpinBox>(GroupBox2, "edDelay", 73, 56, 92, 24);
    // The value is the wait that SolicitarLeitura passes to mRot::Delay between sending the
    // command and reading the buffer; it is kept between 50 and 1000 in steps of 50, starting at
    // 250.
    edDelay->setRange(50, 1000);
    edDelay->setSingleStep(50);
    edDelay->setValue(250);
    edZerar = Edit(GroupBox2, "edZerar", u"Cmd Zerar"_s, 73, 87, 92);
    // Normal case keeps the tare command exactly as typed; the default "Z" is restored by
    // btZerarClick whenever the box is left empty.
    edZerar->SetCharCase(ecNormal);
    edZerar->SetText(u"Z"_s);
    btEnviar = Button(GroupBox2, "btEnviar", u"Obter Peso"_s, 176, 25, 145, 25);
    btAutomatico = Button(GroupBox2, "btAutomatico", kAutomatico, 176, 56, 145, 25);
    btZerar = Button(GroupBox2, "btZerar", u"Zerar balança"_s, 176, 87, 145, 25);
    btZelp = Button(GroupBox2, "btZelp", u"Help Cmd Zerar"_s, 327, 87, 106, 25);
    lbPesoLido = Make<QLabel>(GroupBox2, "lbPesoLido", 340, 21, 145, 30);
    lbPesoLido->setAlignment(Qt::AlignCenter);
    lbPesoLido->setFont(UiFont(21, true));
    // Placeholder until the first reading replaces it.
    lbPesoLido->setText(u"---,---"_s);

    GroupBox3 = Make<QGroupBox>(this, "GroupBox3", 8, 326, 768, 250);
    GroupBox3->setTitle(u"Modo Configuração"_s);
    btModoDebug = Button(GroupBox3, "btModoDebug", u"Leitura Modo Bruto"_s, 13, 24, 145, 25);
    cbDinamico = Make<QCheckBox>(GroupBox3, "cbDinamico", 176, 28, 481, 17);
    cbDinamico->setText(u"Tamanho dinâmico. O tamanho do texto muda conforme o peso da balança"_s);
    MemoBruto = Make<QPlainTextEdit>(GroupBox3, "MemoBruto", 13, 56, 740, 78);
    MemoBruto->setReadOnly(true);
    MemoBruto->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoBruto->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoBruto->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MemoBruto->setFont(FixedFont(13));
    edInicial = Edit(GroupBox3, "edInicial", u"Posição inicial"_s, 95, 142, 42);
    edFinal = Edit(GroupBox3, "edFinal", u"Posição final"_s, 233, 142, 42);
    for (TAEdit *e : {edInicial, edFinal}) {
        // Positions are digits only, at most two of them.
        e->SetInputType(itNumeros);
        e->SetMaxSize(2);
    }
    cbDuasCasas = Make<QCheckBox>(GroupBox3, "cbDuasCasas", 289, 145, 144, 17);
    cbDuasCasas->setText(u"Duas casas decimais"_s);
    btSeparar = Button(GroupBox3, "btSeparar", u"Separar Texto"_s, 433, 142, 145, 25);
    btConfig = Button(GroupBox3, "btConfig", u"Salvar Config"_s, 608, 142, 145, 25);
    btSugerir = Button(GroupBox3, "btSugerir", u"Sugerir Posições"_s, 433, 173, 145, 25);
    cbHexadecimal = Make<QCheckBox>(GroupBox3, "cbHexadecimal", 608, 177, 150, 17);
    cbHexadecimal->setText(u"Ver em hexadecimal"_s);
    lbFamilia = Make<QLabel>(GroupBox3, "lbFamilia", 13, 204, 740, 38);
    lbFamilia->setWordWrap(true);
    lbFamilia->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Not started here; btAutomaticoClick starts it, and ComPortTimerTimer stops it on every tick
    // and re-arms it afterwards, so ticks cannot pile up while a reading waits.
    ComPortTimer = new QTimer(this);
    ComPortTimer->setObjectName(u"ComPortTimer"_s);
    ComPortTimer->setInterval(600);

    // Nothing that touches the port, or needs a raw reading, can be used until EstadoConectado
    // enables it.
    for (QPushButton *b :
         {btEnviar, btAutomatico, btZerar, btZelp, btModoDebug, btSeparar, btConfig, btFechar, btSugerir})
        b->setEnabled(false);

    connect(btProcurar, &QPushButton::clicked, this, Guarded([this] { btProcurarClick(); }));
    connect(btSugerir, &QPushButton::clicked, this, Guarded([this] { btSugerirClick(); }));
    connect(cbHexadecimal, &QCheckBox::toggled, this, Guarded([this] { cbHexadecimalClick(); }));
    connect(btnConnect, &QPushButton::clicked, this, Guarded([this] { btnConnectClick(); }));
    connect(btFechar, &QPushButton::clicked, this, Guarded([this] { btFecharClick(); }));
    connect(btEnviar, &QPushButton::clicked, this, Guarded([this] { btEnviarClick(); }));
    connect(btAutomatico, &QPushButton::clicked, this, Guarded([this] { btAutomaticoClick(); }));
    connect(btModoDebug, &QPushButton::clicked, this, Guarded([this] { btModoDebugClick(); }));
    // Timer ticks go through the same wrapper as the button clicks.
    connect(ComPortTimer, &QTimer::timeout, this, Guarded([this] { ComPortTimerTimer(); }));
    connect(btSeparar, &QPushButton::clicked, this, Guarded([this] { btSepararClick(); }));
    connect(btZerar, &QPushButton::clicked, this, Guarded([this] { btZerarClick(); }));
    connect(btZelp, &QPushButton::clicked, this, Guarded([this] { btZelpClick(); }));
    connect(btCarregarConfig, &QPushButton::clicked, this, Guarded([this] { btCarregarConfigClick(); }));
    connect(btConfig, &QPushButton::clicked, this, Guarded([this] { btConfigClick(); }));
    // Changes made by the program count too, as they always did.
    connect(edInicial, &QLineEdit::textChanged, this, Guarded([this] { edInicialChange(); }));
    // Both position edits share one handler, since btSeparar depends on the pair.
    connect(edFinal, &QLineEdit::textChanged, this, Guarded([this] { edInicialChange(); }));
    connect(cbDinamico, &QCheckBox::toggled, this, Guarded([this] { cbDinamicoClick(); }));
}

// The lists are filled before CarregarConfigPropria so that the saved indices have items to
// select. The defaults pick "9600" for the baud rate (index 3) and "8" for the data bits (index
// 3).
void TConfiguradorForm::FormCreate()
{
    setWindowTitle(kDesignCaption + u" - "_s + mFile::GetVersaoArquivo3Niveis(plat::ExecutableFilePath()));
    fTextoAcumulado.clear();
    // The serial component is made here rather than in the constructor; showEvent makes a new one
    // after a close.
    fSerialBalanca = fFactory();
    // The memos start empty: the design's placeholder texts, laid out only to be cleared
    // here, are not set at all.

    cbPort->addItems({u"COM1"_s, u"COM2"_s, u"COM3"_s, u"COM4"_s, u"COM5"_s, u"COM6"_s, u"COM7"_s, u"COM8"_s});
    cbPort->SetItemIndex(0);
    cbBaudRate->addItems({u"1200"_s, u"2400"_s, u"4800"_s, u"9600"_s, u"19200"_s, u"38400"_s, u"57600"_s, u"115200"_s});
    cbBaudRate->SetItemIndex(3);
    cbParity->addItems({u"None"_s, u"Odd"_s, u"Even"_s, u"Mark"_s, u"Space"_s});
    cbParity->SetItemIndex(0);
    cbStopBits->addItems({u"1"_s, u"1.5"_s, u"2"_s});
    cbStopBits->SetItemIndex(0);
    cbDataBits->addItems({u"5"_s, u"6"_s, u"7"_s, u"8"_s});
    cbDataBits->SetItemIndex(3);
    // Index 0 is "5", the first command added in CriarControles.
    cbComando->SetItemIndex(0);

    // Beside the program, unless it was installed where the user may not write.
    if (fArquivoConfig.isEmpty())
        fArquivoConfig = plat::ProgramSettingsFolder(u"Brundal"_s) + u"Brundal.vqd"_s;
    // Any error while loading the window's own settings is reported, and the controls keep the
    // defaults set just above.
    try {
        CarregarConfigPropria();
    } catch (...) {
        // A settings file that cannot be read must not keep the window from opening.
        TApplication::HandleCurrentException();
    }
}

void TConfiguradorForm::AddLog(const QString &texto)
{
    // Answers carry control characters; one entry stays one readable line.
    MemoLog->appendPlainText(leitura::TextoLegivel(texto));
}

// Reference form of PortaCompartilhada, for calls that do not wait; it throws the same error once
// FormClose has released the component.
TComPort &TConfiguradorForm::Porta()
{
    return *PortaCompartilhada();
}

// Returns a shared copy, so a caller that waits can keep the component alive even if
// fSerialBalanca is reset meanwhile.
std::shared_ptr<TComPort> TConfiguradorForm::PortaCompartilhada()
{
    if (!fSerialBalanca)
        throw EComPortError(u"A porta serial não está disponível: a janela foi fechada."_s);
    return fSerialBalanca;
}

// Returns true, with a beep and a log line, while an exchange holds the busy flag; callers return
// at once.
bool TConfiguradorForm::RecusaSeOcupado()
{
    if (!fTrocaEmAndamento)
        return false;
    // No box: a modal window here would hold the running exchange until it is closed.
    QApplication::beep();
    AddLog(u"Aguarde: leitura em andamento."_s);
    return true;
}

// Example: "COM3" is reduced to "3" by SomenteNumeros and becomes port number 3. "1.5" stop bits
// is not an integer, so it maps to StopBits1_5, while "1" and "2" go through the strict
// conversion.
void TConfiguradorForm::AplicarConfigPorta()
{
    TComPort &port = Porta();
    // Strict conversions, each applied as soon as it is read, as the component takes them.
    port.SetComNumber(InteiroDaLista(cbPort, mStr::SomenteNumeros(cbPort->Text(), false)));
    port.SetBaud(InteiroDaLista(cbBaudRate, cbBaudRate->Text()));
    const QString stop = cbStopBits->Text();
    port.SetStopBits(stop == QLatin1String("1.5") ? StopBits1_5 : InteiroDaLista(cbStopBits, stop));
    port.SetDataBits(InteiroDaLista(cbDataBits, cbDataBits->Text()));
    const auto parity = leitura::ParidadePorTexto(cbParity->Text());
    // An unknown parity text is given to InformaAbort with cbParity as the control to point at,
    // before the dereference that follows.
    mDlg::InformaAbort(!parity, u"Nenhuma paridade selecionada.\rEscolha a paridade em \"Paridade\"."_s, cbParity);
    port.SetParity(*parity);
}

// InitPort runs only when the port is closed. Both buffers are flushed on every call, so bytes
// left over from an earlier answer are not read as part of this one. The final Open state tells
// the caller whether to go on.
bool TConfiguradorForm::AbrirPorta()
{
    TComPort &port = Porta();
    if (!port.Open())
        port.InitPort();
    port.FlushInBuffer();
    port.FlushOutBuffer();
    return port.Open();
}

// Turns the selected command text into the single byte to send; an unknown text goes to
// InformaAbort, pointing at cbComando.
unsigned char TConfiguradorForm::ComandoPeso()
{
    const auto byte = leitura::ComandoPeso(cbComando->Text());
    mDlg::InformaAbort(!byte, u"Nenhum comando de pesagem selecionado.\rEscolha o comando em \"Comando\"."_s,
                       cbComando);
    return *byte;
}

// The command is resolved before the busy flag is set, so a missing command aborts without marking
// the window busy. fecha is declared after troca, so it is destroyed first: its cleanup runs
// before the busy flag clears, on every exit path including exceptions.
QString TConfiguradorForm::SolicitarLeitura()
{
    // Keeps the component alive even if the window closes during the wait.
    const std::shared_ptr<TComPort> port = PortaCompartilhada();
    const unsigned char byte = ComandoPeso();
    const TTroca troca(fTrocaEmAndamento);
    fLeituraCancelada = false;
    const TFechaPortaAoSair fecha(*port);
    // A port that does not open gives an empty answer, which btEnviarClick treats as nothing read.
    if (!AbrirPorta())
        return {};
    port->PutChar(static_cast<char>(byte));
    QString resposta;
    mRot::Delay(static_cast<std::uint32_t>(edDelay->value()));
    // While waiting, the window may have closed (fFechado) or the port may have been closed
    // (fLeituraCancelada); either way the answer is dropped.
    if (fFechado || fLeituraCancelada)
        return {};
    // Only the bytes already buffered at this moment are read, and each becomes one character
    // through AnsiToChar; later bytes are discarded by the next flush in AbrirPorta.
    if (port->CharReady()) {
        const std::uint16_t n = port->InBuffUsed();
        resposta.reserve(n);
        for (std::uint16_t i = 0; i < n; ++i)
            resposta += plat::AnsiToChar(static_cast<unsigned char>(port->GetChar()));
    }
    return resposta;
}

void TConfiguradorForm::btnConnectClick()
{
    if (RecusaSeOcupado())
        return;
    // Settings are applied before the open; a conversion error stops here, before the port is
    // touched.
    AplicarConfigPorta();
    if (AbrirPorta()) {
        MemoLog->clear();
        AddLog(u"Conectado à porta "_s + cbPort->Text());
        EstadoConectado();
    }
    // Cleared on every connect attempt: a raw request whose answer was empty would otherwise leave
    // the flag set, and the next ordinary reading would be shown in raw mode.
    fLeituraBruta = false;
}

// Not refused while busy: it stops the timer and the automatic flag first so no tick can re-arm,
// then marks any waiting exchange as cancelled.
void TConfiguradorForm::btFecharClick()
{
    ComPortTimer->stop();
    fAutomaticoAtivo = false;
    // An exchange waiting now drops its answer instead of reopening the port for it.
    fLeituraCancelada = fTrocaEmAndamento;
    // DonePort is called only on an open port, and not at all once FormClose has released the
    // component.
    if (fSerialBalanca && fSerialBalanca->Open())
        fSerialBalanca->DonePort();
    EstadoFechado();
    AddLog(u"Porta fechada"_s);
}

void TConfiguradorForm::EstadoConectado()
{
    btnConnect->setEnabled(false);
    btCarregarConfig->setEnabled(false);
    // The scan would find our own open port busy.
    btProcurar->setEnabled(false);
    btFechar->setEnabled(true);
    for (QPushButton *b : {btEnviar, btAutomatico, btZerar, btZelp, btModoDebug, btConfig})
        b->setEnabled(true);
    // btSeparar waits for a raw reading (MostrarModoBruto) or a valid position pair; btSugerir is
    // left as it was.
    btSeparar->setEnabled(false);
}

void TConfiguradorForm::EstadoFechado()
{
    btnConnect->setEnabled(true);
    btProcurar->setEnabled(true);
    btCarregarConfig->setEnabled(true);
    btFechar->setEnabled(false);
    // Unlike EstadoConectado, this also disables btSeparar and btSugerir.
    for (QPushButton *b : {btEnviar, btAutomatico, btZerar, btZelp, btModoDebug, btSeparar, btConfig, btSugerir})
        b->setEnabled(false);
}

// fRecebida keeps the untrimmed answer for MostrarModoBruto. After that the answer goes to exactly
// one of these: the raw view, dynamic parsing, the fixed positions, or digit accumulation. An
// answer that is empty after trimming changes nothing and leaves fLeituraBruta set.
void TConfiguradorForm::btEnviarClick()
{
    if (RecusaSeOcupado())
        return;
    AddLog(u"Solicitado leitura"_s);
    fRecebida = SolicitarLeitura();
    const QString resposta = mStr::Trim(fRecebida);
    if (resposta.isEmpty())
        return;
    if (fLeituraBruta) {
        fLeituraBruta = false;
        MostrarModoBruto(resposta);
        return;
    }
    if (cbDinamico->isChecked()) {
        const QString t = leitura::TextoDinamico(resposta, cbDuasCasas->isChecked());
        // The extracted text is converted and formatted; the log shows both the text and the
        // formatted weight. Accumulated digits are discarded once a complete reading is shown.
        lbPesoLido->setText(leitura::FormataPeso(leitura::ConvertePeso(t)));
        AddLog(t + u" -> "_s + lbPesoLido->text());
        fTextoAcumulado.clear();
    } else if (leitura::PosicoesValidas(edInicial->GetInteger(), edFinal->GetInteger())) {
        LerPesoPosicao(resposta);
    } else if (const auto texto = leitura::ProcessaDigitos(resposta, fTextoAcumulado)) {
        AddLog(*texto);
        lbPesoLido->setText(*texto);
    }
}

// Same cut as btSepararClick, but on the whole answer and without dialogs, for repeated readings.
void TConfiguradorForm::LerPesoPosicao(const QString &resposta)
{
    const int ini = edInicial->GetInteger();
    const int fin = edFinal->GetInteger();
    const Currency v = leitura::SepararPeso(resposta, cbDuasCasas->isChecked(), ini, fin);
    // A negative value means no weight could be separated; nothing is logged or shown.
    if (v.Value < 0)
        return;
    const QString f = leitura::SepararTexto(resposta, ini, fin);
    AddLog(f + u" -> "_s + leitura::FormataPeso(v));
    lbPesoLido->setText(leitura::FormataPeso(v));
    fTextoAcumulado.clear();
}

void TConfiguradorForm::btAutomaticoClick()
{
    // Tag 0 means stopped. Starting disables every manual control, so only the timer reads from
    // the port until it is stopped.
    if (btAutomatico->property("Tag").toInt() == 0) {
        btAutomatico->setText(kPararTimer);
        btAutomatico->setProperty("Tag", 1);
        fAutomaticoAtivo = true;
        ComPortTimer->start();
        for (QWidget *w : std::initializer_list<QWidget *>{btEnviar, btZerar, btZelp, btModoDebug, btSeparar, btConfig,
                                                           edInicial, edFinal, cbDuasCasas, btSugerir})
            w->setEnabled(false);
    } else {
        btAutomatico->setText(kAutomatico);
        btAutomatico->setProperty("Tag", 0);
        fAutomaticoAtivo = false;
        ComPortTimer->stop();
        for (QWidget *w : std::initializer_list<QWidget *>{btEnviar, btZerar, btZelp, btModoDebug, btSeparar, edInicial,
                                                           edFinal, cbDuasCasas})
            w->setEnabled(true);
        // btSugerir comes back only if there is a raw answer to suggest from.
        btSugerir->setEnabled(!fRespostaBruta.isEmpty());
    }
}

// The timer is stopped for the whole reading and re-armed at the end. A close or btFecharClick
// during the reading clears fAutomaticoAtivo or sets fFechado, which ends the loop.
void TConfiguradorForm::ComPortTimerTimer()
{
    ComPortTimer->stop();
    if (fTrocaEmAndamento) {
        // A tick during another exchange waits for the next one.
        if (fAutomaticoAtivo && !fFechado)
            ComPortTimer->start();
        return;
    }
    try {
        btEnviarClick();
    } catch (...) {
        // Shown before re-arming, so a failing port gives one box per tick, not a pile of them.
        TApplication::HandleCurrentException();
    }
    if (fAutomaticoAtivo && !fFechado)
        ComPortTimer->start();
}

// Stops any timer, then asks btEnviarClick to show the next answer in raw mode; btEnviarClick
// clears the flag once it has a non-empty answer.
void TConfiguradorForm::btModoDebugClick()
{
    // Checked before the raw flag is set: the running reading would take it for its own.
    if (RecusaSeOcupado())
        return;
    ComPortTimer->stop();
    fLeituraBruta = true;
    btEnviarClick();
}

void TConfiguradorForm::MostrarModoBruto(const QString &resposta)
{
    // With no lines, the memo and the stored lines are cleared, but the previous raw answers are
    // kept.
    const QStringList linhas = leitura::LinhasModoBruto(resposta);
    MemoBruto->clear();
    fLinhasBrutas = linhas;
    if (linhas.isEmpty())
        return;
    // The frame bytes that the trimmed answer lost tell the family apart.
    const QString recebida = mStr::Trim(fRecebida) == resposta ? fRecebida : resposta;
    // The answer before this one moves to fRespostaAnterior; btSepararClick compares the two to
    // warn when the weight field changes place.
    fRespostaAnterior = std::exchange(fRespostaBruta, recebida);
    lbFamilia->setText(analise::Descreve(balanca::Reconhece(recebida)));
    MostrarTextoBruto();
    // Focus moves to the start position, the next thing the user sets after looking at the raw
    // lines.
    edInicial->setFocus(Qt::OtherFocusReason);
    btSeparar->setEnabled(true);
    btSugerir->setEnabled(true);
}

// The hex view is built from the full stored answer, and the text view from its lines. The cursor
// and the horizontal scroll go back to the start, so column 1, where the positions start counting,
// is visible.
void TConfiguradorForm::MostrarTextoBruto()
{
    const bool hex = cbHexadecimal->isChecked();
    MemoBruto->setVerticalScrollBarPolicy(hex ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    MemoBruto->setPlainText((hex ? analise::Hexadecimal(fRespostaBruta) : fLinhasBrutas).join(QLatin1Char('\n')));
    QTextCursor cursor = MemoBruto->textCursor();
    cursor.movePosition(QTextCursor::Start);
    MemoBruto->setTextCursor(cursor);
    MemoBruto->horizontalScrollBar()->setValue(0);
}

void TConfiguradorForm::cbHexadecimalClick()
{
    // Toggling before any raw reading leaves the empty memo alone.
    if (!fLinhasBrutas.isEmpty())
        MostrarTextoBruto();
}

// Opens a modal scan with the same factory, so it tests the same kind of component. The scan is
// started by a zero-delay single shot, so it begins only once exec's event loop is running and the
// dialog is up.
void TConfiguradorForm::btProcurarClick()
{
    if (RecusaSeOcupado())
        return;
    TProcuraForm procura(this, fFactory);
    QTimer::singleShot(0, &procura, [&procura] { procura.Procura(); });
    procura.exec();
    // A reference into the dialog's result; it is valid because procura stays in scope until the
    // end of the method.
    const auto &achada = procura.Resultado().achada;
    if (!achada)
        return;
    // Changes a list only when the found text is one of its items, so an unusual value leaves the
    // current choice.
    const auto escolhe = [](TACombo *lista, const QString &texto) {
        if (const int i = lista->findText(texto); i >= 0)
            lista->SetItemIndex(i);
    };
    escolhe(cbPort, u"COM%1"_s.arg(achada->porta));
    escolhe(cbBaudRate, QString::number(achada->baud));
    escolhe(cbDataBits, QString::number(achada->bitsDados));
    // Parity is taken as an index straight into the list order of FormCreate.
    cbParity->SetItemIndex(achada->paridade);
    escolhe(cbStopBits, u"1"_s);
    // A one-byte command equal to 0x05 selects the "5" item; any other non-empty command is
    // matched as Latin-1 text, and an empty one leaves cbComando as it is.
    if (achada->comando == QByteArray(1, 0x05))
        escolhe(cbComando, u"5"_s);
    else if (!achada->comando.isEmpty())
        escolhe(cbComando, QString::fromLatin1(achada->comando));
    AddLog(u"Balança encontrada: "_s + achada->Descricao());
}

void TConfiguradorForm::btSugerirClick()
{
    // Works on the full stored raw answer. With no suggestion the positions are left untouched and
    // only the explanation changes.
    const auto sugestao = analise::Sugere(fRespostaBruta);
    const QString familia = analise::Descreve(balanca::Reconhece(fRespostaBruta));
    if (!sugestao) {
        lbFamilia->setText(familia + u"\nA resposta não tem dígitos: não há campo a sugerir."_s);
        return;
    }
    // Unchecking runs cbDinamicoClick, which re-enables the position edits; left checked, they
    // would stay disabled and be cleared when saving.
    if (cbDinamico->isChecked())
        cbDinamico->setChecked(false);
    // Setting the texts fires textChanged, so edInicialChange updates btSeparar.
    edInicial->SetText(QString::number(sugestao->inicial));
    edFinal->SetText(QString::number(sugestao->final));
    cbDuasCasas->setChecked(sugestao->duasCasas);
    lbFamilia->setText(familia + QLatin1Char('\n') + analise::DescreveSugestao(*sugestao) +
                       u" Confirme com \"Separar Texto\"."_s);
    btSeparar->setFocus(Qt::OtherFocusReason);
}

void TConfiguradorForm::edInicialChange()
{
    // btSeparar is usable only for a valid position pair, whether the change came from typing or
    // from code.
    btSeparar->setEnabled(leitura::PosicoesValidas(edInicial->GetInteger(), edFinal->GetInteger()));
}

void TConfiguradorForm::cbDinamicoClick()
{
    // Any toggle counts as a change worth saving, including toggles made by loading or by
    // btSugerirClick.
    btConfig->setEnabled(true);
    AtualizarPosicoes();
}

void TConfiguradorForm::AtualizarPosicoes()
{
    const bool dinamico = cbDinamico->isChecked();
    edInicial->setEnabled(!dinamico);
    edFinal->setEnabled(!dinamico);
    // Dynamic mode takes no fixed positions, so they are blanked rather than kept hidden.
    if (dinamico) {
        edInicial->SetText(QString());
        edFinal->SetText(QString());
    }
}

void TConfiguradorForm::btSepararClick()
{
    // The hex view shows bytes; the positions count on the text lines behind it.
    const QString bruto = cbHexadecimal->isChecked() ? fLinhasBrutas.join(QLatin1Char('\n')) : MemoBruto->toPlainText();
    if (bruto.isEmpty()) {
        mDlg::Erro(u"Você deve fazer a leitura de modo bruto para poder separar o peso"_s, true);
        return;
    }
    // Only the first line is cut, the text before the first newline, or the whole text when there
    // is none.
    const QString linha = bruto.section(QLatin1Char('\n'), 0, 0);
    const int ini = edInicial->GetInteger();
    const int fin = edFinal->GetInteger();
    // Positions are 1-based and inclusive: for example 3 and 8 cut the 6 characters from the third
    // to the eighth.
    if (ini <= 0 || fin <= 0 || fin < ini) {
        mDlg::Erro(u"Você deve definir a posição inicial e final corretamente onde está o peso"_s, true);
        return;
    }
    if (const auto aviso = analise::AvisoCampoMovel(fRespostaAnterior, fRespostaBruta, ini, fin))
        mDlg::Alerta(u"O campo do peso muda de lugar"_s, *aviso, QString());
    // Re-enabled on every separation, so a checkbox disabled by the check below comes back the
    // next time.
    cbDuasCasas->setEnabled(true);
    // The line as shown: the suggestion, the rulers and the warning count on it too.
    const QString campo = leitura::CortaLinha(linha, ini, fin);
    // Two decimals is meant only for fields without a separator; a field that has one turns the
    // option off and locks it for this run.
    if (cbDuasCasas->isChecked() && (campo.contains(QLatin1Char(',')) || campo.contains(QLatin1Char('.')))) {
        mDlg::Alerta(u"Você ativou 2 casas decimais, porém foi encontrado ponto ou vírgula no texto.\r"
                     "Duas casas é usada somente quando não há divisor de decimais\r"
                     "O parâmetro foi desativado"_s,
                     true);
        cbDuasCasas->setChecked(false);
        cbDuasCasas->setEnabled(false);
    }
    const Currency v = leitura::PesoDaLinha(linha, cbDuasCasas->isChecked(), ini, fin);
    const QString f = leitura::CortaLinha(linha, ini, fin);
    // A zero weight is shown along with the cut text, and btConfig keeps its current state.
    if (v.Value == 0) {
        mDlg::Alerta(u"Peso lido zero"_s,
                     u"Coloque um produto na balança ou modifique a posição inicial e final\r"
                     "Texto separado: *"_s +
                         f + u"*"_s,
                     QString());
        return;
    }
    const bool correto = mDlg::Confirma(u"O texto separado: *"_s + f + u"*\rO peso separado no texto é de: "_s +
                                        leitura::FormataPeso(v) + u"\rEstá correto?"_s);
    // Saving becomes possible only after the user confirms the separated weight; a refusal sends
    // focus back to the start position.
    btConfig->setEnabled(correto);
    if (!correto)
        edInicial->setFocus(Qt::OtherFocusReason);
}

// Example: "'Z'" loses its quotes and becomes "Z", a single character. Codes above 255 are refused
// before the port is touched. No answer is read; the port is only opened, written to and released
// at the end of the method.
void TConfiguradorForm::btZerarClick()
{
    if (RecusaSeOcupado())
        return;
    QString t = edZerar->TrimText();
    if (t.isEmpty()) {
        edZerar->SetText(u"Z"_s);
        t = u"Z"_s;
    }
    // Read after any reset to "Z", so the log of a multi-character command shows the text as the
    // user wrote it, not the converted bytes.
    const QString digitado = edZerar->TrimText();
    t = mStr::Replace(t, u"'"_s, QString());
    QList<qint64> acima255;
    t = zerar::TratarCaracteresEspeciais(t, &acima255);
    // A code no byte can carry is refused rather than sent as a byte the user did not write.
    mDlg::InformaAbort(!acima255.isEmpty(),
                       u"O código (%1) do comando de zerar passa de 255 e não pode ser enviado.\r"
                       "Use códigos de 0 a 255 entre parênteses."_s.arg(acima255.value(0)),
                       edZerar);
    const std::shared_ptr<TComPort> port = PortaCompartilhada();
    const TTroca troca(fTrocaEmAndamento);
    const TFechaPortaAoSair fecha(*port);
    if (!AbrirPorta())
        return;
    if (t.size() == 1) {
        // A single character is sent as one byte, its low 8 bits.
        port->PutChar(static_cast<char>(t[0].unicode() & 0xFF));
        AddLog(u"Enviado comando "_s + t);
    } else {
        // Longer commands are converted to ANSI bytes and sent together.
        port->PutString(plat::StringToAnsi(t));
        AddLog(u"Enviado comando "_s + digitado);
    }
}

void TConfiguradorForm::btZelpClick()
{
    mDlg::Informa(zerar::TextoAjuda(), true);
}

namespace {

// Fixed absolute paths of the two shared configuration files: btCarregarConfigClick reads them and
// btConfigClick writes them, each in its own section.
const QString kHardware = u"c:\\Pelmora\\config\\Hardware.vqd"_s;
const QString kSelfCheckout = u"c:\\Pelmora\\config\\SelfCheckout.vqd"_s;

void SelecionaPosicao(TACombo *lista, int posicao)
{
    // A position outside the list leaves it with no selection.
    lista->SetItemIndex(posicao >= 0 && posicao < lista->count() ? posicao : -1);
}

// Selects the item with this text; nothing changes when there is none.
void SelecionaTexto(TACombo *lista, const QString &texto, Qt::CaseSensitivity cs)
{
    for (int i = 0; i < lista->count(); ++i)
        if (lista->itemText(i).compare(texto, cs) == 0) {
            lista->SetItemIndex(i);
            return;
        }
}

// A path that cannot be mapped counts as missing, so loading is skipped instead of failing.
bool Existe(const QString &arquivo)
{
    try {
        return QFileInfo::exists(plat::ToNativePath(arquivo));
    } catch (const EPathMappingError &) {
        return false;
    }
}

} // namespace

// A missing file keeps the defaults from FormCreate. The positions are applied only as a valid
// pair, and btSeparar becomes usable then; without a raw reading, btSepararClick answers with its
// error box.
void TConfiguradorForm::CarregarConfigPropria()
{
    if (!Existe(fArquivoConfig))
        return;
    TmConfig doc(fArquivoConfig, true, true);
    SelecionaPosicao(cbPort, doc.ReadIntegerConfig(u"Porta"_s, 0));
    SelecionaPosicao(cbBaudRate, doc.ReadIntegerConfig(u"Velocidade"_s, 3));
    SelecionaPosicao(cbParity, doc.ReadIntegerConfig(u"Paridade"_s, 0));
    SelecionaPosicao(cbStopBits, doc.ReadIntegerConfig(u"Stopbits"_s, 0));
    SelecionaPosicao(cbDataBits, doc.ReadIntegerConfig(u"Databits"_s, 3));
    SelecionaPosicao(cbComando, doc.ReadIntegerConfig(u"Comando"_s, 0));
    cbDuasCasas->setChecked(doc.ReadBoolConfig(u"DuasCasas"_s, false));
    const int inicial = doc.ReadIntegerConfig(u"Inicial"_s, 0);
    const int final = doc.ReadIntegerConfig(u"Final"_s, 0);
    if (leitura::PosicoesValidas(inicial, final)) {
        edInicial->SetText(QString::number(inicial));
        edFinal->SetText(QString::number(final));
        btSeparar->setEnabled(true);
    }
}

// Indices, not texts, are stored, so the lists filled in FormCreate must keep their order for a
// saved file to load back the same.
void TConfiguradorForm::SalvarConfigPropria()
{
    TmConfig doc(fArquivoConfig, true, true);
    doc.WriteIntegerConfig(u"Porta"_s, cbPort->ItemIndex());
    doc.WriteIntegerConfig(u"Velocidade"_s, cbBaudRate->ItemIndex());
    doc.WriteIntegerConfig(u"Paridade"_s, cbParity->ItemIndex());
    doc.WriteIntegerConfig(u"Stopbits"_s, cbStopBits->ItemIndex());
    doc.WriteIntegerConfig(u"Databits"_s, cbDataBits->ItemIndex());
    doc.WriteIntegerConfig(u"Comando"_s, cbComando->ItemIndex());
    doc.WriteBoolConfig(u"DuasCasas"_s, cbDuasCasas->isChecked());
    doc.WriteIntegerConfig(u"Inicial"_s, edInicial->GetInteger());
    doc.WriteIntegerConfig(u"Final"_s, edFinal->GetInteger());
}

// Choices 1 and 2 are the first two buttons; anything else, Cancelar included, loads nothing. The
// inner block closes the document before the success box is shown.
void TConfiguradorForm::btCarregarConfigClick()
{
    const int escolha =
        mDlg::Show({u"Hardware"_s, u"Selfcheckout"_s, u"Cancelar"_s}, u"Carregar as configurações de qual arquivo?"_s,
                   1, u"Confirmação"_s, mtConfirmation, 0, 0, true);
    if (escolha != 1 && escolha != 2)
        return;
    const QString arquivo = escolha == 1 ? kHardware : kSelfCheckout;
    const QString secao = escolha == 1 ? u"Balanca"_s : u"BalancaConferencia"_s;
    {
        TmConfig doc(arquivo, true, true);
        const int porta = doc.ReadInteger(secao, u"PortaCOM"_s, 1);
        // A port from 1 to 8 maps to index porta - 1; any other value leaves the list as it is.
        if (porta >= 1 && porta <= 8)
            cbPort->SetItemIndex(porta - 1);
        SelecionaTexto(cbBaudRate, doc.ReadString(secao, u"Velocidade"_s, u"9600"_s), Qt::CaseInsensitive);
        const QString paridade = doc.ReadString(secao, u"Paridade"_s, u"N"_s);
        if (!paridade.isEmpty()) {
            // The letters follow the list order of FormCreate: for example "E" gives index 2,
            // "Even". Only the first character counts, and the match is case-sensitive.
            static const QString letras = u"NOEMS"_s;
            const qsizetype i = letras.indexOf(paridade[0]);
            if (i >= 0)
                cbParity->SetItemIndex(static_cast<int>(i));
        }
        const QString stop = doc.ReadString(secao, u"StopBits"_s, u"1"_s);
        // Only "1" and "2" are recognised; any other stored value, "1.5" included, leaves the list
        // as it is.
        if (stop == QLatin1String("1"))
            cbStopBits->SetItemIndex(0);
        else if (stop == QLatin1String("2"))
            cbStopBits->SetItemIndex(2);
        SelecionaTexto(cbDataBits, doc.ReadString(secao, u"DataBits"_s, u"8"_s), Qt::CaseSensitive);
        const QString comando = doc.ReadString(secao, u"ComandoPesar"_s, QString());
        // A command that is not in the list gives -1, which clears the selection.
        cbComando->SetItemIndex(cbComando->Items().indexOf(comando));
        cbDuasCasas->setChecked(doc.ReadBool(secao, u"DuasCasas"_s, false));
        edInicial->SetText(doc.ReadString(secao, u"PosicaoInicial"_s, QString()));
        edFinal->SetText(doc.ReadString(secao, u"PosicaoFinal"_s, QString()));
        edDelay->setValue(doc.ReadInteger(secao, u"Delay"_s, 250));
        cbDinamico->setChecked(doc.ReadBool(secao, u"TamanhoDinamico"_s, false));
        // A stored zero means no position, so it is shown as empty.
        for (TAEdit *e : {edInicial, edFinal})
            if (e->Text() == QLatin1String("0"))
                e->SetText(QString());
        // Called even though setChecked may already have run it: toggled fires only when the state
        // actually changes.
        AtualizarPosicoes();
    }
    mDlg::Informa(u"O arquivo "_s + arquivo + u"\rFoi carregado com sucesso!"_s, true);
}

void TConfiguradorForm::btConfigClick()
{
    const int escolha = mDlg::Show({u"Normal"_s, u"Conferência"_s, u"Cancelar"_s},
                                   u"Salvar configurações em C:\\Pelmora\\Config\\, em qual modelo?"_s, 1,
                                   u"Confirmação"_s, mtConfirmation, 0, 0, true);
    if (escolha != 1 && escolha != 2)
        return;
    // Only the normal model also writes Ativo = 1.
    const bool normal = escolha == 1;
    const QString arquivo = normal ? kHardware : kSelfCheckout;
    const QString secao = normal ? u"Balanca"_s : u"BalancaConferencia"_s;
    // Every value is read before the document is touched: a list that is not a number
    // stops the save with nothing written.
    const int porta = InteiroDaLista(cbPort, mStr::SomenteNumeros(cbPort->Text(), false));
    const int velocidade = InteiroDaLista(cbBaudRate, cbBaudRate->Text());
    const int dataBits = InteiroDaLista(cbDataBits, cbDataBits->Text());
    mDlg::InformaAbort(cbParity->Text().isEmpty(),
                       u"Nenhuma paridade selecionada.\rEscolha a paridade em \"Paridade\"."_s, cbParity);
    // A file without a weigh command leaves the front end unable to weigh.
    ComandoPeso();
    bool salvo = false;
    {
        TmConfig doc(arquivo, true, true);
        if (normal)
            doc.WriteInteger(secao, u"Ativo"_s, 1);
        doc.WriteInteger(secao, u"PortaCOM"_s, porta);
        doc.WriteInteger(secao, u"Velocidade"_s, velocidade);
        doc.WriteInteger(secao, u"DataBits"_s, dataBits);
        // Only the first letter of the parity is stored, the form that btCarregarConfigClick reads
        // back.
        doc.WriteString(secao, u"Paridade"_s, cbParity->Text().left(1));
        doc.WriteString(secao, u"StopBits"_s, cbStopBits->Text());
        doc.WriteString(secao, u"ComandoPesar"_s, cbComando->Text());
        doc.WriteBool(secao, u"DuasCasas"_s, cbDuasCasas->isChecked());
        doc.WriteInteger(secao, u"Delay"_s, edDelay->value());
        doc.WriteBool(secao, u"TamanhoDinamico"_s, cbDinamico->isChecked());
        // Dynamic mode saves the positions as empty strings, and the edits are cleared to match.
        if (cbDinamico->isChecked()) {
            edInicial->SetText(QString());
            edFinal->SetText(QString());
        }
        const int ini = edInicial->GetInteger();
        const int fin = edFinal->GetInteger();
        // An invalid pair is written as empty strings, so no stale pair is left in the file.
        if (leitura::PosicoesValidas(ini, fin)) {
            doc.WriteInteger(secao, u"PosicaoInicial"_s, ini);
            doc.WriteInteger(secao, u"PosicaoFinal"_s, fin);
        } else {
            doc.WriteString(secao, u"PosicaoInicial"_s, QString());
            doc.WriteString(secao, u"PosicaoFinal"_s, QString());
        }
        // Saved here, or the document reports why not; then no success is announced.
        salvo = doc.Libera();
    }
    if (!salvo)
        return;
    mDlg::Informa(u"O arquivo "_s + arquivo + u"\rFoi atualizado com sucesso!"_s, true);
}

// Errors while closing are shown, but the close always goes ahead.
void TConfiguradorForm::closeEvent(QCloseEvent *event)
{
    try {
        FormClose();
    } catch (...) {
        TApplication::HandleCurrentException();
    }
    event->accept();
}

void TConfiguradorForm::showEvent(QShowEvent *event)
{
    // Shown again after a close: a new serial component, and its settings saved again
    // at the next close.
    if (fFechado) {
        fSerialBalanca = fFactory();
        fFechado = false;
    }
    QWidget::showEvent(event);
}

// fFechado makes repeated closes do nothing. btFecharClick stops the timer and cancels any waiting
// exchange; fFechado is then set before the component is released, so a SolicitarLeitura still
// waiting on its own shared copy drops its answer. An error while saving the window's own settings
// reaches closeEvent, which shows it.
void TConfiguradorForm::FormClose()
{
    if (fFechado)
        return;
    btFecharClick();
    fFechado = true;
    fSerialBalanca.reset();
    SalvarConfigPropria();
}
