/*
 * Builds the scan dialog, points the scanner's progress and warning callbacks at the label, the
 * bar and the notes box, runs the scan from Procura() while the dialog is up, and shows the
 * outcome in the label. While the scan runs, the one button, Escape and the close box ask the
 * scanner to cancel instead of closing the dialog.
 */
#include "ProcuraForm.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

TProcuraForm::TProcuraForm(QWidget *parent, procura::TProcuraBalanca::Fabrica fabrica, procura::Opcoes opcoes)
    : QDialog(parent), fProcura(std::move(fabrica), std::move(opcoes))
{
    setObjectName(u"ProcuraForm"_s);
    setWindowTitle(u"Procurar balança"_s);
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    lbTentando = new QLabel(u"Preparando a procura..."_s, this);
    lbTentando->setObjectName(u"lbTentando"_s);
    lbTentando->setMinimumWidth(460);
    lbTentando->setWordWrap(true);
    pbProgresso = new QProgressBar(this);
    pbProgresso->setObjectName(u"pbProgresso"_s);
    MemoAvisos = new QPlainTextEdit(this);
    MemoAvisos->setObjectName(u"MemoAvisos"_s);
    MemoAvisos->setReadOnly(true);
    MemoAvisos->setFixedHeight(72);
    btCancelar = new QPushButton(u"Cancelar"_s, this);
    btCancelar->setObjectName(u"btCancelar"_s);
    btCancelar->setAutoDefault(false);
    layout->addWidget(lbTentando);
    layout->addWidget(pbProgresso);
    layout->addWidget(MemoAvisos);
    layout->addWidget(btCancelar, 0, Qt::AlignRight);
    // One button for both jobs: it cancels during the scan and closes the dialog afterwards, when
    // Procura() has renamed it "Fechar".
    connect(btCancelar, &QPushButton::clicked, this, [this] {
        if (fProcurando)
            fProcura.Cancela();
        else
            accept();
    });

    fProcura.AoTentar = [this](int n, int total, const procura::Combinacao &c) {
        pbProgresso->setRange(0, total);
        // n counts from 1, so the bar shows the combinations already finished: trying 3 of 12
        // shows 2 of 12. It only reaches full at the scan's end.
        pbProgresso->setValue(n - 1);
        lbTentando->setText(u"Tentando %1 (%2 de %3)"_s.arg(c.Descricao()).arg(n).arg(total));
    };
    fProcura.AoAvisar = [this](const QString &aviso) { MemoAvisos->appendPlainText(aviso); };
}

void TProcuraForm::Procura()
{
    // This flag is what turns the button and reject() into a cancel, so it is set only around
    // Executa().
    fProcurando = true;
    fResultado = fProcura.Executa();
    fProcurando = false;
    pbProgresso->setValue(pbProgresso->maximum());
    btCancelar->setText(u"Fechar"_s);
    if (fResultado.achada)
        lbTentando->setText(u"Balança encontrada: %1."_s.arg(fResultado.achada->Descricao()));
    else if (fResultado.cancelada)
        lbTentando->setText(u"Procura cancelada: nenhuma porta ficou aberta."_s);
    else if (fResultado.tentadas == 0 && fResultado.avisos.isEmpty())
        lbTentando->setText(u"Nenhuma porta COM existe neste computador."_s);
    else
        lbTentando->setText(u"Nenhuma balança respondeu em %1 tentativas."_s.arg(fResultado.tentadas));
}

void TProcuraForm::reject()
{
    // Escape or the close box during the scan cancels it; the scan's end closes nothing.
    if (fProcurando) {
        fProcura.Cancela();
        return;
    }
    QDialog::reject();
}
