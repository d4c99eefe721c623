#pragma once
// The port scan's window: the combination being tried with a bar, the ports skipped, a
// cancel that ends the scan at once, and the settings found.

#include "ProcuraBalanca.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

class TProcuraForm : public QDialog {
    Q_OBJECT
public:
    TProcuraForm(QWidget *parent, procura::TProcuraBalanca::Fabrica fabrica, procura::Opcoes opcoes = {});

    QLabel *lbTentando;
    QProgressBar *pbProgresso;
    QPlainTextEdit *MemoAvisos;
    QPushButton *btCancelar;

    // Runs the scan with the window shown; the result stays for Resultado().
    void Procura();
    const procura::Resultado &Resultado() const { return fResultado; }
    bool Procurando() const { return fProcurando; }

protected:
    void reject() override;

private:
    procura::TProcuraBalanca fProcura;
    procura::Resultado fResultado;
    bool fProcurando = false;
};
