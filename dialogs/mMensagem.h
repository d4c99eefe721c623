#pragma once
// TmDlg: the one place through which the system informs, warns, reports errors, asks
// yes/no questions and offers up to six options. Every call but setBalloon is modal and
// returns when the user has answered (or the countdown has run out); each of those first
// closes the wait window.

#include "Colors.h"
#include "Desktop.h"
#include "mString.h"

#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <functional>

class QObject;
class QWidget;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// The kinds of balloon tip: the icon it shows (none for dlgSimple).
enum TDlgType { dlgInformation, dlgError, dlgWarning, dlgSimple };

class TmDlg {
public:
    using TRotinaCallBack = std::function<void()>;
    // A button's click event; the sender is the clicked button.
    using TBotaoEvent = std::function<void(QObject *Sender)>;

    TmDlg() = delete;

    static void Informa(const QString &Texto, bool GravaLog = false);
    static void Informa(const QString &Titulo, const QString &Texto, const QString &Detalhes);
    static void Informa(const TvqdArrayString &aaTexto, bool abGravaLog = false);
    static void Alerta(const QString &Texto, bool GravaLog = false);
    static void Alerta(const QString &Titulo, const QString &Texto, const QString &Detalhes);
    static void Erro(const QString &Texto, bool GravaLog = false);
    static void Erro(const QString &Titulo, const QString &Texto, const QString &Detalhes, int SegundosFechar = 0,
                     const QString &ExceptionMessage = QString(), bool AbrirDetalhes = false);
    static bool Confirma(const QString &Texto, bool FocoNao = false, bool abAguardeHide = true,
                         bool CentralizarNoOwner = false);
    static bool Confirma(const QString &Titulo, const QString &Texto, const QString &Detalhes, bool FocoNao = false,
                         bool CentralizarNoOwner = false);
    // Up to six caller-named buttons; the 1-based position of the chosen one, or 0.
    static int Show(const QStringList &Botoes, const QString &Texto, int BtnPadrao, const QString &Titulo,
                    TMsgDlgType TipoDlg, int X = 0, int Y = 0, bool abAguardeHide = true);
    // When Condicao holds: warn, run Rotina, focus Foco and raise EAbort.
    static void InformaAbort(bool Condicao, const QString &Texto, QWidget *Foco, bool GravaLog = false,
                             const TRotinaCallBack &Rotina = {});
    static void InformaAbort(bool Condicao, const QString &Titulo, const QString &Texto, const QString &Detalhes,
                             QWidget *Foco);

    // Answer themselves when the countdown runs out. This one counts down on the plain
    // message dialog ("&Ok [n]"); the others on the dialog window ("&OK[n]", with the pin).
    static void ConfirmaTimer(const QString &Texto, int iSegundos);
    static void ConfirmaTimer(const QString &asTitulo, const QString &asTexto, int aiSegundos);
    static void InformaTimer(const QString &asTexto, int aiSegundos);
    // True when closed through OK, by the user or by the end of the countdown.
    static bool ConfirmaOkTimer(const QString &asTitulo, const QString &asTexto, int aiSegundos);
    static bool ErroTimer(const QString &asTitulo, const QString &asTexto, const QString &asDetalhes, int aiSegundos);
    // A question that Enter or Space cannot answer: only "&Sim" or "&Não" (True for "&Sim").
    static bool ConfirmaUsuarioDesatento(const QString &Texto);
    // A notice in a monospaced font whose columns line up; Bitmap (when not null) in place
    // of the kind's icon, Cor as the background.
    static void ShowMono(const QString &Texto, const QString &Titulo, TMsgDlgType TipoDlg,
                         const QPixmap &Bitmap = QPixmap(), TColor Cor = clBtnFace);
    // Up to six caller-named buttons, each with an optional event; a button whose event is
    // set and whose FechaClique is false runs it and keeps the dialog open. A missing
    // entry of Events or FechaClique means no event and a button that closes. The result
    // is the chosen button's position, or 0.
    static int MensagemEventos(const QStringList &Botoes, const QList<TBotaoEvent> &Events,
                               const QList<bool> &FechaClique, const QString &Titulo, const QString &Texto,
                               bool abAguardeHide = true);
    // Return when the user confirms; otherwise focus Foco and raise EAbort.
    static void ConfirmaExit(const QString &Texto, bool FocoBotaoNao = false, QWidget *Foco = nullptr);
    static void ConfirmaExit(const QString &Titulo, const QString &Texto, const QString &Detalhes,
                             bool FocoBotaoNao = false, QWidget *Foco = nullptr);
    static void ConfirmaExitMono(const QString &Titulo, const QString &Texto, const QString &Detalhes,
                                 bool FocoBotaoNao = false, QWidget *Foco = nullptr);
    // A balloon tip over the control while the mouse rests on it; one per control, a new
    // call replaces the earlier one. Not modal.
    static void setBalloon(QWidget *chwnd, const QString &cText, const QString &cTitle, TDlgType cDlgType);

    static bool MsgTratada(const QString &asMessage);
    static QString GetMsgTratada(const QString &asMessage);
};

class mDlg : public TmDlg {};

// The taskbar routines of the facade.
bool SetTaskbarProgressState(TTaskbarProgressState State);
bool SetTaskbarProgressValue(std::uint64_t Completed, std::uint64_t Total);
