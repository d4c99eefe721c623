// TKestrovaFTP downloading and uploading 256 MB over loopback against the test FTP server,
// beside the curl command-line tool on the same server and the same files, in the same
// run. Both sides are whole processes that log in afresh for each transfer (this program
// runs itself again with --baixar or --enviar for ours), and rounds alternate which side
// goes first. Ours syncs the downloaded file and its folder, so curl's download is
// followed by a sync of its file and folder, timed with it; ours stores an upload under a
// name of its own and renames it, curl stores it under its name. Before every timed run
// the last run's files go and the disk is synced, untimed.
// Goals: within 1.2 times curl's wall time, and at most 101 progress events per transfer.
//   bench_ftp [rounds]

#include "BenchReport.h"
#include "KestrovaFileTransferProtocol.h"
#include "Paths.h"
#include "ProcessoMedido.h"
#include "support/FtpServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The password reaches our side through the environment, as curl's through its file: never
// on a command line that a process list shows.
constexpr const char *kSenhaEnv = "BENCH_FTP_SENHA";
const qint64 kTamanho = qint64(256) << 20;

// Our side as its own process: one login, one transfer, the progress events counted on
// standard output.
int Filho(const char *acao, int porta, const char *arquivo, const char *pasta)
{
    TKestrovaFTP ftp;
    ftp.SetHost(u"127.0.0.1"_s);
    ftp.SetPort(porta);
    ftp.SetUsername(u"loja"_s);
    ftp.SetPassword(QString::fromLocal8Bit(qgetenv(kSenhaEnv)));
    int eventos = 0;
    ftp.OnProgresso = [&eventos](TKestrovaFTP *, int) { ++eventos; };
    ftp.Conectar();
    const bool ok =
        std::strcmp(acao, "--baixar") == 0
            ? ftp.Download(QString::fromLocal8Bit(arquivo), plat::ToWindowsPath(QString::fromLocal8Bit(pasta)), true)
            : ftp.Upload(plat::ToWindowsPath(QString::fromLocal8Bit(arquivo)), QString::fromLocal8Bit(pasta));
    ftp.Desconectar();
    if (!ok)
        std::fprintf(stderr, "%s\n", qPrintable(ftp.MsgErro()));
    std::printf("%d\n", eventos);
    return ok ? 0 : 1;
}

// The last run's files go and everything written so far reaches the disk, untimed.
void Limpa(const QStringList &arquivos)
{
    for (const QString &a : arquivos)
        QFile::remove(a);
    ::sync();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 5 && (std::strcmp(argv[1], "--baixar") == 0 || std::strcmp(argv[1], "--enviar") == 0))
        return Filho(argv[1], std::atoi(argv[2]), argv[3], argv[4]);
    QCoreApplication app(argc, argv);
    const int rodadas = argc > 1 ? std::max(5, std::atoi(argv[1])) : 5;
    QTemporaryDir dir(QDir::currentPath() + u"/bench-ftp-XXXXXX"_s);
    const QString raiz = dir.filePath(u"servidor"_s);
    const QString local = dir.filePath(u"local"_s);
    QDir().mkpath(raiz);
    QDir().mkpath(local);
    {
        QFile f(raiz + u"/grande.bin"_s);
        f.open(QIODevice::WriteOnly);
        QByteArray bloco(1 << 20, Qt::Uninitialized);
        QRandomGenerator rng(13);
        for (int i = 0; i < 256; ++i) {
            rng.fillRange(reinterpret_cast<quint32 *>(bloco.data()), bloco.size() / 4);
            f.write(bloco);
        }
    }
    QFile::copy(raiz + u"/grande.bin"_s, local + u"/enviar.bin"_s);
    const QString senha = u"bench-senha"_s;
    testsupport::FtpServer servidor(raiz, {u"loja:"_s + senha + u":elradfmw"_s});
    if (!servidor.ok()) {
        std::printf("no FTP server: %s\n", qPrintable(servidor.why()));
        return 1;
    }
    qputenv(kSenhaEnv, senha.toUtf8());
    // curl reads the user from a file, so no password shows in a process list.
    const QString config = dir.filePath(u"curl.cfg"_s);
    {
        QFile f(config);
        f.open(QIODevice::WriteOnly);
        f.write("user = \"loja:" + senha.toUtf8() + "\"\nsilent\nshow-error\n");
    }
    const QString url = u"ftp://127.0.0.1:%1/"_s.arg(servidor.port());
    const QString porta = QString::number(servidor.port());
    const QString eu = QCoreApplication::applicationFilePath();
    const QString nossoBaixado = local + u"/grande.bin"_s;
    const QString curlBaixado = local + u"/curl.bin"_s;
    // The upload into "." lands as ".\enviar.bin": the remote name takes the folder as written.
    const QString nossoEnviado = raiz + u"/.\\enviar.bin"_s;
    const QString curlEnviado = raiz + u"/curl-enviado.bin"_s;

    bool ok = true;
    int eventosBaixa = 0, eventosEnvia = 0;
    const auto nosso = [&](const char *acao, const QString &arquivo, const QString &pasta, int &eventos) {
        // The server's log lines are read now and then, so its pipe never fills.
        servidor.Commands();
        QByteArray out;
        const double t = bench::Processo(eu, {QString::fromLatin1(acao), porta, arquivo, pasta}, ok, &out);
        eventos = std::max(eventos, out.trimmed().toInt());
        return t;
    };

    std::printf("256 MB over loopback, %d rounds, alternated, whole processes, a login per transfer\n", rodadas);
    const bench::Par baixa = bench::Alternado(
        rodadas,
        [&] {
            Limpa({nossoBaixado});
            return nosso("--baixar", u"grande.bin"_s, local, eventosBaixa);
        },
        [&] {
            Limpa({curlBaixado});
            const double t0 = bench::Agora();
            bench::Processo(u"curl"_s, {u"-K"_s, config, u"-o"_s, curlBaixado, url + u"grande.bin"_s}, ok);
            bench::Processo(u"sync"_s, {curlBaixado, local}, ok);
            return bench::Agora() - t0;
        });
    bench::Resultado("ftp: download synced, TKestrovaFTP vs curl -o + sync", baixa, 1.2);
    const bench::Par envia = bench::Alternado(
        rodadas,
        [&] {
            Limpa({nossoEnviado});
            return nosso("--enviar", local + u"/enviar.bin"_s, u"."_s, eventosEnvia);
        },
        [&] {
            Limpa({curlEnviado});
            return bench::Processo(
                u"curl"_s, {u"-K"_s, config, u"-T"_s, local + u"/enviar.bin"_s, url + u"curl-enviado.bin"_s}, ok);
        });
    bench::Resultado("ftp: upload (store, rename), TKestrovaFTP vs curl -T", envia, 1.2);
    bench::Resultado("ftp: most progress events in one transfer",
                     QString::number(std::max(eventosBaixa, eventosEnvia)).toStdString(), "-", -1, "<= 101",
                     std::max(eventosBaixa, eventosEnvia) <= 101);

    const bool iguais = QFileInfo(nossoBaixado).size() == kTamanho && QFileInfo(curlBaixado).size() == kTamanho &&
                        QFileInfo(nossoEnviado).size() == kTamanho && QFileInfo(curlEnviado).size() == kTamanho;
    std::printf("sizes as expected: %s; every run succeeded: %s\n", iguais ? "yes" : "NO", ok ? "yes" : "NO");
    return ok && iguais ? 0 : 1;
}
