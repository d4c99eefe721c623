#pragma once
// What the library asks of the person in front of it, behind one interface, so that no
// library below the dialogs opens a window. The dialogs library installs the desktop's
// implementation when the application object starts; until then (a command line, a
// script, a test of a lower library) the plain one writes every message to the standard
// error stream, answers every question with its default and shows no wait window.

#include <QString>
#include <QStringList>
#include <memory>

class QObject;

namespace ui {

// A wait box open while a piece of work runs; it closes when this is destroyed.
class TEspera {
public:
    virtual ~TEspera() = default;
};

class TServicos {
public:
    virtual ~TServicos() = default;

    // An error with a caption and the details behind it (a file name, a command).
    virtual void Erro(const QString &titulo, const QString &texto, const QString &detalhes) = 0;
    // A warning; gravaLog also writes it to the program's log.
    virtual void Alerta(const QString &texto, bool gravaLog) = 0;
    virtual void Informa(const QString &texto, bool gravaLog) = 0;
    // A notice that answers itself after the given seconds.
    virtual void ConfirmaTimer(const QString &texto, int segundos) = 0;
    // The plain message: the program's name as caption, the text and OK.
    virtual void Mensagem(const QString &texto) = 0;
    // A yes/no question; padrao is the answer when nobody can be asked.
    virtual bool Confirma(const QString &texto, bool padrao) = 0;

    // The general wait window, one per process.
    virtual void AguardeMostra(const QString &texto) = 0;
    virtual void AguardeEsconde() = 0;
    // The small box over dono while a query runs; null when there is none to show.
    virtual std::unique_ptr<TEspera> Espera(QObject *dono, const QString &texto) = 0;

    // Which of the ports to use: its position in portas, or -1 when none was chosen.
    virtual int PerguntaPorta(const QStringList &portas) = 0;
    // The wait cursor over the program's windows, counted like a stack.
    virtual void CursorEspera(bool ligado) = 0;
    // The system's message sound.
    virtual void Som() = 0;
};

// The services in force: the installed ones, or the plain ones.
TServicos &Servicos();
// Installs the services for the whole process (null goes back to the plain ones); the
// caller keeps ownership and uninstalls before destroying them.
void InstalaServicos(TServicos *servicos);
// The plain implementation, for a caller that wants to pass its questions on.
TServicos &ServicosSimples();

// The wait cursor for a scope.
class TCursorEspera {
public:
    TCursorEspera() { Servicos().CursorEspera(true); }
    ~TCursorEspera() { Servicos().CursorEspera(false); }
    TCursorEspera(const TCursorEspera &) = delete;
    TCursorEspera &operator=(const TCursorEspera &) = delete;
};

} // namespace ui
