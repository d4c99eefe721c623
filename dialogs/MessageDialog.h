#pragma once
// TMessageDialog: the plain message dialog with one result per button (an optional
// icon, a word-wrapped message and a row of push buttons). Its geometry is worked out
// once when it is created; callers may then move, widen or hide its controls freely,
// since no layout puts them back.

#include "mMensagem.h"

#include <QDialog>
#include <QHash>
#include <QList>

class QAbstractButton;
class QLabel;
class QPushButton;

// The results a button may carry. A button with mrNone does not close the dialog.
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 12,
    mrNoToAll = 13,
    mrYesToAll = 14
};

struct TBotaoMensagem {
    QString Caption;
    int ModalResult = mrNone;
    QString Nome; // the button's object name
};

class TMessageDialog : public QDialog {
    Q_OBJECT
public:
    // The window caption starts as the kind's name; callers usually replace it.
    TMessageDialog(const QString &Texto, TMsgDlgType Tipo, const QList<TBotaoMensagem> &Botoes,
                   QWidget *parent = nullptr);

    // The question with caller-named buttons: one button per non-empty caption, left to
    // right, each cut to 255 characters through the ANSI code page and answering with
    // the position of its caption (PosicaoDoResultado).
    static QList<TBotaoMensagem> BotoesNumerados(const QStringList &Captions);
    static int PosicaoDoResultado(int ModalResult);

    static int ModalResultOf(const QAbstractButton *Botao);
    static void SetModalResult(QAbstractButton *Botao, int ModalResult);

    // The first push button whose result is ModalResult, or null.
    QPushButton *FindButton(int ModalResult) const;
    // Runs Evento with the button as sender before the button's result applies. An error
    // in it is reported like any event's, and the dialog then stays open.
    void SetClickEvent(QPushButton *Botao, TmDlg::TBotaoEvent Evento);
    // The control that holds the focus when the dialog shows (by default the first button).
    void SetInitialFocus(QWidget *Controle);
    // Widens a button to Largura; the buttons to its right move along and the dialog
    // grows when they would no longer fit.
    void AlargaBotao(QPushButton *Botao, int Largura);
    // After a change of the message's font: the message is measured again and the
    // buttons and the dialog's height follow it. The width is left to the caller.
    void AjustaMensagem();

    QLabel *Image = nullptr; // null for mtCustom
    QLabel *Message = nullptr;
    QList<QPushButton *> Buttons;

    // Closes with the button's result; Esc and the close box give mrCancel.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BotaoClicado(QPushButton *Botao);
    QSize MedeMensagem() const;
    int TopoDosBotoes() const;

    QWidget *fFoco = nullptr;
    QHash<QPushButton *, TmDlg::TBotaoEvent> fEventos;
    int fAlturaBotao = 25;
};
