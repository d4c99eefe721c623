#include "ProcuraBalanca.h"

#include "CodePage.h"
#include "Paths.h"
#include "Reconhecimento.h"
#include "mRotinas.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <set>

using namespace Qt::Literals::StringLiterals;

namespace procura {
namespace {

// The wait is cut in slices so that a cancel click is seen quickly.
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

QString TProcuraBalanca::Troca(TComPort &porta, const Combinacao &c, QString *erro)
{
    const TFechaPortaAoSair fecha(porta);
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
        *erro = e.Message();
        return {};
    }
    QString resposta;
    QElapsedTimer relogio;
    relogio.start();
    // The whole wait unless a complete frame is in: silence must be waited out.
    while (!fCancelada && relogio.elapsed() < fOpcoes.esperaMs) {
        mRot::Delay(static_cast<std::uint32_t>(std::min<qint64>(FatiaMs, fOpcoes.esperaMs - relogio.elapsed())));
        try {
            while (porta.CharReady())
                resposta += plat::AnsiToChar(static_cast<unsigned char>(porta.GetChar()));
        } catch (const Exception &e) {
            *erro = e.Message();
            return {};
        }
        if (balanca::Reconhece(resposta).familia)
            break;
    }
    return resposta;
}

Resultado TProcuraBalanca::Executa()
{
    Resultado r;
    fCancelada = false;
    const std::vector<Combinacao> todas = Combinacoes(fOpcoes);
    std::set<int> puladas;
    std::unique_ptr<TComPort> porta = fFabrica();
    porta->PromptForPort = false;
    for (std::size_t i = 0; i < todas.size(); ++i) {
        const Combinacao &c = todas[i];
        if (puladas.count(c.porta))
            continue;
        if (fCancelada)
            break;
        if (AoTentar)
            AoTentar(static_cast<int>(i) + 1, static_cast<int>(todas.size()), c);
        ++r.tentadas;
        QString erro;
        const QString resposta = Troca(*porta, c, &erro);
        if (!erro.isEmpty()) {
            // A setting the device refuses costs nothing; a busy or vanished port
            // would fail the same way for every other setting.
            if (erro.startsWith(u"ie_BadParams"_s))
                continue;
            puladas.insert(c.porta);
            const QString aviso = erro == kErrOpen || erro.contains(u"aberta"_s)
                                      ? u"COM%1 em uso por outro programa: pulada."_s.arg(c.porta)
                                      : u"COM%1 pulada: %2"_s.arg(c.porta).arg(erro);
            r.avisos << aviso;
            if (AoAvisar)
                AoAvisar(aviso);
            continue;
        }
        if (RespostaPlausivel(resposta)) {
            r.achada = c;
            r.resposta = resposta;
            break;
        }
    }
    r.cancelada = fCancelada && !r.achada;
    return r;
}

} // namespace procura
