#pragma once
// The port scan: each existing COM port with each speed, parity with data bits and weigh
// command, one exchange each (open, send, wait, read, close), until an answer that a
// family recognises or that shows a plausible weight. The ports are tried side by side,
// so the whole scan lasts about as long as one port's; the answer is still the one a scan
// of one port after the other would find. A port is never held between two of its
// exchanges, nor after the scan; a port held by another program is reported and skipped.

#include "ComPort.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace procura {

struct Combinacao {
    int porta = 0;
    int baud = 0;
    int bitsDados = 8;
    TParity paridade = pNone;
    QByteArray comando; // empty: send nothing, listen (a scale that sends on its own)
    // "COM3, 9600, 8N1, comando ENQ"
    QString Descricao() const;
};

struct Opcoes {
    QList<int> portas{1, 2, 3, 4, 5, 6, 7, 8};
    QList<int> velocidades{9600, 4800, 2400, 19200};
    // Data bits with parity: what retail scales speak.
    QList<std::pair<int, TParity>> formatos{{8, pNone}, {7, pEven}};
    QList<QByteArray> comandos{QByteArray(1, 0x05), QByteArray("W"), QByteArray()};
    int esperaMs = 140;
};

// The combinations in the order they are tried, over the ports that exist.
std::vector<Combinacao> Combinacoes(const Opcoes &o);

// Whether an answer ends the scan: a recognised frame, or a run of three or more digits.
bool RespostaPlausivel(const QString &resposta);

struct Resultado {
    std::optional<Combinacao> achada;
    QString resposta;
    QStringList avisos; // busy or vanished ports, in order
    bool cancelada = false;
    int tentadas = 0;
};

class TProcuraBalanca {
public:
    using Fabrica = std::function<std::unique_ptr<TComPort>()>;
    explicit TProcuraBalanca(Fabrica fabrica, Opcoes opcoes = {});

    // Before each exchange: its number (from 1, in the order they start), the total and the
    // combination.
    std::function<void(int, int, const Combinacao &)> AoTentar;
    // A skipped port, as the scan reports it.
    std::function<void(const QString &)> AoAvisar;

    // Runs the scan; the wait processes the window's events, so a Cancela() from a
    // click ends it within one slice of the wait.
    Resultado Executa();
    void Cancela() { fCancelada = true; }

private:
    Fabrica fFabrica;
    Opcoes fOpcoes;
    bool fCancelada = false;
    struct Canal;
    // Opens the port and sends the command; false with *erro set when the port failed.
    bool Inicia(Canal &canal, const Combinacao &c, QString *erro);
    bool Le(Canal &canal, QString *erro);
};

} // namespace procura
