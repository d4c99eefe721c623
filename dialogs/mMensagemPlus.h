#pragma once
// TmDialogForm: the system's own modal message window. Built, shown modally and
// destroyed inside one call of Executar or ExecutarOpcao; callers never keep one.

#include "mMensagem.h"

#include <QDialog>
#include <QPoint>

class QFileDialog;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QToolButton;

class TmDialogForm : public QDialog {
    Q_OBJECT
public:
    static bool Executar(const QString &Titulo, const QString &Mensagem, const QString &Detalhes, TMsgDlgType Tipo,
                         bool FocoNao = false, int aiTempoOK = 0, bool abMonoEspacada = false,
                         bool CentralizarNoOwner = false, bool AbrirDetalhes = false);
    static bool ExecutarOpcao(const QString &asTitulo, const QString &asMensagem, const QString &asDetalhes,
                              const QString &asCapOk, const QString &asCapCancelar);

    // Every kind of line break becomes CR LF (a "¿" too); runs of spaces become one.
    static QString NormalizaDetalhes(const QString &Detalhes);

    // Controls, by their design names.
    QFrame *MainPanel, *Panel1, *Shape2, *DetalhesPanel, *Panel3;
    QLabel *IconeImg, *MensLabel, *BodyLabel, *DetalhesImg, *RecolherImg;
    QToolButton *btPause;
    QPushButton *OkBtn, *CancelarBtn, *DetalhesBtn, *SalvarBtn;
    QPlainTextEdit *DetalhesMemo;
    QTimer *tmrOK, *AbrirDetalhesTimer;

    bool Ok = false;

    bool Expandido() const { return ibExpanded; }
    QPoint NormalSize() const { return irNormalSize; }
    QPoint ExpandedSize() const { return irExpandedSize; }
    int MinHeight() const { return fMinHeight; }

protected:
    explicit TmDialogForm(QWidget *parent = nullptr);

    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    // Returns true when the key closes the window (it is then consumed).
    bool FormKeyDown(int Key, Qt::KeyboardModifiers Shift);
    void OkBtnClick();
    void CancelarBtnClick();
    void DetalhesBtnClick();
    void SalvarBtnClick();
    void tmrOKTimer();
    void btPauseClick();
    void AbrirDetalhesTimerTimer();
    void PararContagem();
    void CalcularTamanhos();

    void AplicaTipo(TMsgDlgType Tipo);
    void SetBody(const QString &Mensagem);
    void SetTamanho(int w, int h);
    void SetSizeable(bool sizeable);
    void Arranja();

    bool ibExpanded = false;
    QPoint irNormalSize;
    QPoint irExpandedSize;
    bool IsAbrirDetalhes = false;
    int iiMaxTempo = 0;
    bool fContagemIniciada = false;
    bool fMostrado = false;
    int fMinHeight = 212;
    int fMainHeight = 180;
    QString fBody;
    // Distance of each bar button's left edge from the window's right edge.
    int fOkRight = 162, fOkWidth = 75;
};
