/*
 * Builds a line edit's standard context menu with its paste action rerouted to the control's own
 * paste, and tells whether a mouse release should paste the desktop's selection.
 */
#include "Colagem.h"

#include "Application.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

using namespace Qt::Literals::StringLiterals;

namespace {

bool EhColar(const QAction *Acao)
{
    // Newer Qt names the action; older ones only caption it (translated like ours).
    return Acao->objectName() == QLatin1String("edit-paste") || Acao->text().startsWith(QLineEdit::tr("&Paste"));
}

} // namespace

void AbreMenuDeContexto(QLineEdit *Edit, const QPoint &Global, const std::function<void()> &Colar)
{
    QMenu *menu = Edit->createStandardContextMenu();
    menu->setObjectName(u"MenuContexto"_s);
    for (QAction *acao : menu->actions()) {
        if (!EhColar(acao))
            continue;
        // The paste action is cut from the edit's own handler first, so the text does not land
        // twice, once raw and once cleaned.
        QObject::disconnect(acao, &QAction::triggered, Edit, nullptr);
        QObject::connect(acao, &QAction::triggered, Edit, Guarded([Colar] { Colar(); }));
    }
    // The menu deletes itself when closed; popup returns at once, so the menu outlives this call.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(Global);
}

bool ColaSelecao(const QMouseEvent *Event)
{
    return Event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection();
}
