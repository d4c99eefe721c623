#pragma once
// TBalaoDica: the balloon tip of a control. It belongs to the control (a child popup, so
// it goes away with it), shows while the mouse rests over the control and hides when the
// mouse leaves or clicks. A control has at most one: a new text replaces the old one.

#include "mMensagem.h"

#include <QFrame>

class QLabel;

class TBalaoDica : public QFrame {
    Q_OBJECT
public:
    // The control's balloon, made on first use; null for a null control.
    static TBalaoDica *Instalar(QWidget *Controle, const QString &Texto, const QString &Titulo, TDlgType Tipo);
    // The control's balloon, or null.
    static TBalaoDica *Do(const QWidget *Controle);

    QString Texto() const;
    QString Titulo() const;
    TDlgType Tipo() const { return fTipo; }

    QLabel *IconeBalao, *TituloBalao, *TextoBalao;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    explicit TBalaoDica(QWidget *Controle);
    void Define(const QString &Texto, const QString &Titulo, TDlgType Tipo);
    void Mostra(const QPoint &global);

    TDlgType fTipo = dlgSimple;
};
