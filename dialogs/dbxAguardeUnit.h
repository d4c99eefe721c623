#pragma once
// The general wait window. At most one exists per process: AguardeShow opens or updates
// it, AguardeHide closes it. Every message of TmDlg calls AguardeHide first, so a wait
// window never stays in front of a question.

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <utility>

class QLabel;
class QProgressBar;
class QPushButton;

class TdbxAguardeForm : public QWidget {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject *Sender)>;

    explicit TdbxAguardeForm(QWidget *parent = nullptr);
    ~TdbxAguardeForm() override;

    // Refreshes the counters line ("25/100 - Decorrido ... - Restante ...") from the
    // progress bar; only while that line is shown.
    void ppCalculaTempo();

    const TNotifyEvent &OnCancelClick() const { return FOnCancelClick; }
    void SetOnCancelClick(TNotifyEvent Value) { FOnCancelClick = std::move(Value); }

    // Tick count taken when the progress bar was set up; the counters measure from it.
    std::uint32_t ContadorTempo() const { return iiContadorTempo; }
    void SetContadorTempo(std::uint32_t Value) { iiContadorTempo = Value; }

    bool ExecutaProcessMessage() const { return ibExecutaProcessMessage; }
    void SetExecutaProcessMessage(bool Value) { ibExecutaProcessMessage = Value; }

    // Border icons: the system menu with its close box, or none (then the user cannot
    // close the window at all).
    bool SystemMenu() const { return fSystemMenu; }
    void SetSystemMenu(bool Value);

    // Repaints the text lines and "Cancelar" at once, for operations that keep the GUI
    // thread busy.
    void RepintaTextos();

    QWidget *ToolBar1 = nullptr;
    QLabel *PrincLabel = nullptr;
    QLabel *InfoLabel = nullptr;
    QProgressBar *pgbSituacao = nullptr;
    QPushButton *CancelarBtn = nullptr;
    QLabel *lblTempo = nullptr;

    // The user asked to cancel ("Cancelar" or the close box); the operation polls it.
    bool Cancelou = false;
    // What the window was created with; later AguardeShow calls leave these alone.
    QString Show_Mensagem;
    QString Show_MensagemPrincipal;
    int Show_ValorMaxGauge = 0;

protected:
    void closeEvent(QCloseEvent *Event) override;
    void changeEvent(QEvent *Event) override;

private:
    friend void AguardeHide();

    void FormCreate();
    void FormActivate();
    bool FormCloseQuery();
    void FormClose();
    void FormDestroy();
    void CancelarBtnClick();

    std::uint32_t iiContadorTempo = 0;
    TNotifyEvent FOnCancelClick;
    bool ibExecutaProcessMessage = true;
    bool fSystemMenu = false;
    // Depth of our own handlers on the stack: a close requested from inside one of them
    // (OnCancelClick calling AguardeHide) must not delete the window under its own feet.
    int fEmHandler = 0;
};

// Opens the wait window, or updates the open one. A maximum of 1 or more shows the
// progress bar and the counters line; empty texts leave their lines as they are.
void AguardeShow(const QString &asMensagem, const QString &asMensagemPrincipal = QString(), int aiValorMaxGauge = 0,
                 bool abPermiteFechar = false, bool abPermiteCancelar = false, bool abExecutaProcessMessage = true);
// Closes and destroys the wait window if one is open and clears the taskbar state; safe
// at any time and never raises. With the TEMPO flag file present it first reports the
// time since the last AguardeShow.
void AguardeHide();
// How the wait window is shown, read once from the flag file: 0 kept hidden, 1 at the
// bottom-right corner of the work area, 2 or more centred (also when unreadable).
int AguardeModo();

// The open wait window, or nullptr.
TdbxAguardeForm *AguardeAtual();
// Forgets the display mode read so far, so the next AguardeModo reads the flag file
// again. Tests use it; the program reads the mode once per process.
void AguardeModoReiniciar();
