/*
 * Implements ui::TServicos for the desktop by handing each request to the TmDlg message facade,
 * the application's message box, the wait windows, an input dialog, the override cursor or the
 * beep. ServicosDesktop returns one function-local static instance, made on its first call and
 * kept for the rest of the process.
 */
#include "ServicosDesktop.h"

#include "Application.h"
#include "UiServices.h"
#include "dbxAguardeUnit.h"
#include "dbxDatasetAguardeUnit.h"
#include "mMensagem.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace {

// A wait box that shows for as long as the returned object lives.
class TEsperaConsulta final : public ui::TEspera {
public:
    TEsperaConsulta(QObject *dono, const QString &texto)
        : fCaixa(new TdbxDatasetAguardeForm(qobject_cast<QWidget *>(dono)))
    {
        fCaixa->InfoLabel->setText(texto);
        fCaixa->show();
        // Lets the box paint before the caller starts its long work.
        TApplication::ProcessMessages();
    }
    // If the owner already deleted the box, the QPointer is null and delete does nothing.
    ~TEsperaConsulta() override { delete fCaixa.data(); }
    TEsperaConsulta(const TEsperaConsulta &) = delete;
    TEsperaConsulta &operator=(const TEsperaConsulta &) = delete;

private:
    // The owner may take the box with it first.
    QPointer<TdbxDatasetAguardeForm> fCaixa;
};

class TServicosDesktop final : public ui::TServicos {
public:
    void Erro(const QString &titulo, const QString &texto, const QString &detalhes) override
    {
        TmDlg::Erro(titulo, texto, detalhes, 0, QString(), false);
    }
    void Alerta(const QString &texto, bool gravaLog) override { TmDlg::Alerta(texto, gravaLog); }
    void Informa(const QString &texto, bool gravaLog) override { TmDlg::Informa(texto, gravaLog); }
    void ConfirmaTimer(const QString &texto, int segundos) override { TmDlg::ConfirmaTimer(texto, segundos); }
    void Mensagem(const QString &texto) override { TApplication::ShowMessage(texto); }
    bool Confirma(const QString &texto, bool padrao) override { return TmDlg::Confirma(texto, !padrao); }
    void AguardeMostra(const QString &texto) override { AguardeShow(texto); }
    void AguardeEsconde() override { AguardeHide(); }
    std::unique_ptr<ui::TEspera> Espera(QObject *dono, const QString &texto) override
    {
        return std::make_unique<TEsperaConsulta>(dono, texto);
    }
    int PerguntaPorta(const QStringList &portas) override
    {
        bool ok = false;
        const QString item =
            QInputDialog::getItem(nullptr, u"Porta serial"_s, u"Escolha a porta:"_s, portas, 0, false, &ok);
        // The chosen port's index, or -1 when the list is cancelled.
        return ok ? static_cast<int>(portas.indexOf(item)) : -1;
    }
    void CursorEspera(bool ligado) override
    {
        // With no GUI application object, the cursor request is ignored.
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            return;
        // Override cursors stack, so each request to turn it on needs a matching request to turn
        // it off.
        if (ligado)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    }
    void Som() override
    {
        // The beep needs the widgets application object; otherwise nothing sounds.
        if (qobject_cast<QApplication *>(QCoreApplication::instance()))
            QApplication::beep();
    }
};

} // namespace

ui::TServicos &ServicosDesktop()
{
    // A function-local static, so it is built once on first use, and that start-up is thread-safe.
    static TServicosDesktop servicos;
    return servicos;
}
