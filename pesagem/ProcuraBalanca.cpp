#include "ProcuraBalanca.h"

#include "CodePage.h"
#include "Paths.h"
#include "Reconhecimento.h"
#include "mRotinas.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <deque>

using namespace Qt::Literals::StringLiterals;

namespace procura {
namespace {

constexpr int FatiaMs = 10;

QString NomeComando(const QByteArray &c)
{
    if (c.isEmpty())
        return u"sem comando (envio contínuo)"_s;
    if (c.size() == 1 && static_cast<unsigned char>(c[0]) < 32)
        return c[0] == 0x05 ? u"comando ENQ"_s : u"comando %1"_s.arg(static_cast<int>(c[0]));
    return u"comando \"%1\""_s.arg(QString::fromLatin1(c));
}

QChar LetraParidade(TParity p)
{
    static const char letras[] = {'N', 'O', 'E', 'M', 'S'};
    return QLatin1Char(letras[p]);
}

} // namespace

QString Combinacao::Descricao() const
{
    return u"COM%1, %2, %3%4%5, %6"_s.arg(porta)
        .arg(baud)
        .arg(bitsDados)
        .arg(LetraParidade(paridade))
        .arg(1)
        .arg(NomeComando(comando));
}

std::vector<Combinacao> Combinacoes(const Opcoes &o)
{
    std::vector<Combinacao> v;
    for (int porta : o.portas) {
        const QString dispositivo = plat::SerialDevicePath(u"COM%1"_s.arg(porta));
        if (dispositivo.isEmpty() || !QFileInfo::exists(dispositivo))
            continue;
        for (int baud : o.velocidades)
            for (const auto &[bits, paridade] : o.formatos)
                for (const QByteArray &comando : o.comandos)
                    v.push_back({porta, baud, bits, paridade, comando});
    }
    return v;
}

bool RespostaPlausivel(const QString &resposta)
{
    if (balanca::Reconhece(resposta).familia)
        return true;
    static const QRegularExpression digitos(u"\\d{3,}"_s);
    return digitos.match(resposta).hasMatch();
}

TProcuraBalanca::TProcuraBalanca(Fabrica fabrica, Opcoes opcoes)
    : fFabrica(std::move(fabrica)), fOpcoes(std::move(opcoes))
{
}

// One port's turn: its combinations one after the other, while the other ports take
// theirs at the same time. Ports that lead to the same device share a turn.
struct TProcuraBalanca::Canal {
    QString dispositivo;
    std::deque<std::size_t> fila; // indexes into the combinations, in the order of the scan
    std::unique_ptr<TComPort> porta;
    std::optional<std::size_t> atual; // the exchange under way
    QString resposta;
    QElapsedTimer relogio;
};

bool TProcuraBalanca::Inicia(Canal &canal, const Combinacao &c, QString *erro)
{
    TComPort &porta = *canal.porta;
    try {
        porta.SetComNumber(c.porta);
        porta.SetBaud(c.baud);
        porta.SetDataBits(c.bitsDados);
        porta.SetParity(c.paridade);
        porta.SetStopBits(1);
        porta.InitPort();
        porta.FlushInBuffer();
        porta.FlushOutBuffer();
        if (!c.comando.isEmpty())
            porta.PutString(c.comando);
    } catch (const Exception &e) {
        porta.DonePort();
        *erro = e.Message();
        return false;
    }
    canal.resposta.clear();
    canal.relogio.start();
    return true;
}

// Whatever came in; true when the exchange is over (a whole frame, or the wait is out).
bool TProcuraBalanca::Le(Canal &canal, QString *erro)
{
    TComPort &porta = *canal.porta;
    try {
        while (porta.CharReady())
            canal.resposta += plat::AnsiToChar(static_cast<unsigned char>(porta.GetChar()));
    } catch (const Exception &e) {
        *erro = e.Message();
        return true;
    }
    // The whole wait unless a complete frame is in: silence must be waited out.
    return canal.relogio.elapsed() >= fOpcoes.esperaMs || balanca::Reconhece(canal.resposta).familia;
}

Resultado TProcuraBalanca::Executa()
{
    Resultado r;
    fCancelada = false;
    const std::vector<Combinacao> todas = Combinacoes(fOpcoes);
    std::vector<Canal> canais;
    for (std::size_t i = 0; i < todas.size(); ++i) {
        const QString caminho = plat::SerialDevicePath(u"COM%1"_s.arg(todas[i].porta));
        const QString real = QFileInfo(caminho).canonicalFilePath();
        const QString dispositivo = real.isEmpty() ? caminho : real;
        auto canal =
            std::find_if(canais.begin(), canais.end(), [&](const Canal &c) { return c.dispositivo == dispositivo; });
        if (canal == canais.end()) {
            canais.push_back({dispositivo, {}, fFabrica(), std::nullopt, {}, {}});
            canais.back().porta->PromptForPort = false;
            canal = canais.end() - 1;
        }
        canal->fila.push_back(i);
    }

    // The answer the one-port-after-the-other scan would give: the first plausible
    // combination of the lowest port. A port that found, and every port above it, stop.
    std::optional<std::size_t> achada;
    const auto pula = [&](int porta) {
        for (Canal &c : canais)
            std::erase_if(c.fila, [&](std::size_t i) { return todas[i].porta == porta; });
    };
    const auto desiste = [&](Canal &c) {
        c.porta->DonePort();
        c.atual.reset();
    };
    const auto avisa = [&](int porta, const QString &erro) {
        pula(porta);
        const QString aviso = erro == kErrOpen || erro.contains(u"aberta"_s)
                                  ? u"COM%1 em uso por outro programa: pulada."_s.arg(porta)
                                  : u"COM%1 pulada: %2"_s.arg(porta).arg(erro);
        r.avisos << aviso;
        if (AoAvisar)
            AoAvisar(aviso);
    };
    const auto acha = [&](std::size_t i, const QString &resposta) {
        if (achada && todas[*achada].porta <= todas[i].porta)
            return;
        achada = i;
        r.resposta = resposta;
        for (Canal &c : canais) {
            std::erase_if(c.fila, [&](std::size_t j) { return todas[j].porta >= todas[i].porta; });
            if (c.atual && todas[*c.atual].porta > todas[i].porta)
                desiste(c);
        }
    };

    for (;;) {
        // Each idle port starts its next exchange.
        for (Canal &c : canais) {
            while (!fCancelada && !c.atual && !c.fila.empty()) {
                const std::size_t i = c.fila.front();
                c.fila.pop_front();
                if (AoTentar)
                    AoTentar(++r.tentadas, static_cast<int>(todas.size()), todas[i]);
                else
                    ++r.tentadas;
                QString erro;
                if (Inicia(c, todas[i], &erro)) {
                    c.atual = i;
                } else if (!erro.startsWith(u"ie_BadParams"_s)) {
                    // A busy or vanished port would fail the same way for every other
                    // setting; a setting the device refuses costs nothing.
                    avisa(todas[i].porta, erro);
                }
            }
        }
        qint64 falta = -1; // until the first wait under way is out
        for (const Canal &c : canais)
            if (c.atual) {
                const qint64 resta = std::max<qint64>(0, fOpcoes.esperaMs - c.relogio.elapsed());
                falta = falta < 0 ? resta : std::min(falta, resta);
            }
        if (falta < 0 || fCancelada)
            break;
        // Cut in slices, so that a cancel click and a whole frame are seen quickly.
        if (falta > 0)
            mRot::Delay(static_cast<std::uint32_t>(std::min<qint64>(falta, FatiaMs)));
        for (Canal &c : canais) {
            if (!c.atual)
                continue;
            QString erro;
            if (!fCancelada && !Le(c, &erro))
                continue;
            const std::size_t i = *c.atual;
            desiste(c);
            if (!erro.isEmpty())
                avisa(todas[i].porta, erro);
            else if (!fCancelada && RespostaPlausivel(c.resposta))
                acha(i, c.resposta);
        }
    }
    for (Canal &c : canais)
        desiste(c);
    if (achada)
        r.achada = todas[*achada];
    r.cancelada = fCancelada && !r.achada;
    return r;
}

} // namespace procura
