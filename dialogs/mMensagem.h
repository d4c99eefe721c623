#pragma once
// TmDlg: the one place through which the system informs, warns, reports errors, asks
// yes/no questions and offers up to six options. Every call is modal and returns when
// the user has answered; every call first closes the wait window.

#include "Desktop.h"
#include "mString.h"

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

using TRotinaCallBack = std::function<void()>;

class TmDlg {
public:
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

    static bool MsgTratada(const QString &asMessage);
    static QString GetMsgTratada(const QString &asMessage);
};

class mDlg : public TmDlg {};

// The taskbar routines of the facade.
bool SetTaskbarProgressState(TTaskbarProgressState State);
bool SetTaskbarProgressValue(std::uint64_t Completed, std::uint64_t Total);
