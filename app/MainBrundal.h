#pragma once
// The configurator's main window: port settings, the weigh request, the answer and
// where the weight stands in it.

#include "ComPort.h"

#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTimer;
class TACombo;
class TAEdit;

class TConfiguradorForm : public QWidget {
    Q_OBJECT
public:
    using ComPortFactory = std::function<std::unique_ptr<TComPort>()>;

    // The factory makes the serial component; tests may hand in a scripted one. The own
    // settings file is "Brundal.vqd" in the executable's folder unless another is given.
    explicit TConfiguradorForm(QWidget *parent = nullptr, ComPortFactory factory = {},
                               const QString &arquivoConfig = QString());
    ~TConfiguradorForm() override;

    // Controls, by their design names.
    QGroupBox *GroupBox1, *GroupBox2, *GroupBox3;
    QPlainTextEdit *MemoLog, *MemoBruto;
    TACombo *cbPort, *cbBaudRate, *cbDataBits, *cbParity, *cbStopBits, *cbComando;
    QPushButton *btCarregarConfig, *btnConnect, *btFechar;
    QSpinBox *edDelay;
    QLabel *Label1, *lbPesoLido;
    TAEdit *edZerar, *edInicial, *edFinal;
    QPushButton *btEnviar, *btAutomatico, *btZerar, *btZelp, *btModoDebug, *btSeparar, *btConfig;
    QCheckBox *cbDinamico, *cbDuasCasas;
    QTimer *ComPortTimer;
    // Beside the design: the recognised family, the suggested field and the hex view.
    QPushButton *btSugerir, *btProcurar;
    QCheckBox *cbHexadecimal;
    QLabel *lbFamilia;

    TComPort *SerialBalanca() const { return fSerialBalanca.get(); }
    const QString &TextoAcumulado() const { return fTextoAcumulado; }
    bool LeituraBruta() const { return fLeituraBruta; }

    // Handlers, public so that the program and the tests perform the same clicks.
    void btnConnectClick();
    void btFecharClick();
    void btEnviarClick();
    void btAutomaticoClick();
    void ComPortTimerTimer();
    void btModoDebugClick();
    void edInicialChange();
    void cbDinamicoClick();
    void AtualizarPosicoes();
    void btSepararClick();
    void btZerarClick();
    void btZelpClick();
    void btCarregarConfigClick();
    void btConfigClick();
    void btSugerirClick();
    // The port scan; the settings it finds go into the lists.
    void btProcurarClick();
    void cbHexadecimalClick();

    const QString &ArquivoConfig() const { return fArquivoConfig; }

    void AddLog(const QString &texto);
    void AplicarConfigPorta();
    bool AbrirPorta();
    unsigned char ComandoPeso();
    QString SolicitarLeitura();
    void LerPesoPosicao(const QString &resposta);
    void MostrarModoBruto(const QString &resposta);

    // A weigh or zero exchange is under way (its wait keeps the window responsive).
    bool TrocaEmAndamento() const { return fTrocaEmAndamento; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

    // The tool's own settings file: loaded at creation, saved at close.
    void CarregarConfigPropria();
    void SalvarConfigPropria();

private:
    void CriarControles();
    void FormCreate();
    void FormClose();
    void EstadoFechado();
    void EstadoConectado();
    // The serial component; raises when the window has been closed and not shown again.
    TComPort &Porta();
    std::shared_ptr<TComPort> PortaCompartilhada();
    // True, with a visible refusal, when an exchange is already under way.
    bool RecusaSeOcupado();

    ComPortFactory fFactory;
    std::shared_ptr<TComPort> fSerialBalanca;
    QString fTextoAcumulado;
    bool fLeituraBruta = false;
    // The automatic reading is wanted: set by the toggle, cleared by stopping it, by
    // "Fechar COM" and by closing, so a reading that ends never re-arms a stopped timer.
    bool fAutomaticoAtivo = false;
    bool fFechado = false;
    bool fTrocaEmAndamento = false;
    // "Fechar COM" during an exchange's wait: the answer that may still come is dropped.
    bool fLeituraCancelada = false;
    QString fArquivoConfig;
    // The answer as received by the reading under way, its frame bytes included.
    QString fRecebida;
    // The last two raw answers on display, as received, and the display's text lines.
    QString fRespostaBruta, fRespostaAnterior;
    QStringList fLinhasBrutas;
    void MostrarTextoBruto();
};
