// TKestrovaFTP downloading and uploading 256 MB over loopback against the test FTP server,
// beside the curl command-line tool on the same server and the same files, in the same
// run. Goals: within 1.2 times curl's wall time, and at most 101 progress events per
// transfer. The download is synced before it replaces the local file; curl followed by a
// sync of its output is printed too.

#include "KestrovaFileTransferProtocol.h"
#include "Paths.h"
#include "support/FtpServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

double Segundos(const QElapsedTimer &t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

double Curl(const QStringList &args)
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(u"sh"_s, QStringList{u"-c"_s, u"curl \"$@\""_s, u"sh"_s} + args);
    p.waitForFinished(-1);
    if (p.exitCode() != 0)
        std::printf("curl failed: %s\n", p.readAllStandardError().constData());
    return Segundos(t);
}

double Mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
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
    // curl reads the user from a file, so no password shows in a process list.
    const QString config = dir.filePath(u"curl.cfg"_s);
    {
        QFile f(config);
        f.open(QIODevice::WriteOnly);
        f.write("user = \"loja:" + senha.toUtf8() + "\"\nsilent\nshow-error\n");
    }
    const QString url = u"ftp://127.0.0.1:%1/"_s.arg(servidor.port());

    std::vector<double> nossoBaixa, curlBaixa, curlBaixaSync, nossoEnvia, curlEnvia;
    int eventosBaixa = 0, eventosEnvia = 0;
    for (int rodada = 0; rodada < 5; ++rodada) {
        TKestrovaFTP ftp;
        ftp.SetHost(u"127.0.0.1"_s);
        ftp.SetPort(servidor.port());
        ftp.SetUsername(u"loja"_s);
        ftp.SetPassword(senha);
        int eventos = 0;
        ftp.OnProgresso = [&eventos](TKestrovaFTP *, int) { ++eventos; };
        QElapsedTimer t;
        t.start();
        ftp.Conectar();
        if (!ftp.Download(u"grande.bin"_s, plat::ToWindowsPath(local), true))
            std::printf("download failed: %s\n", qPrintable(ftp.MsgErro()));
        nossoBaixa.push_back(Segundos(t));
        eventosBaixa = std::max(eventosBaixa, eventos);
        eventos = 0;
        t.restart();
        if (!ftp.Upload(plat::ToWindowsPath(local + u"/enviar.bin"_s), u"."_s))
            std::printf("upload failed: %s\n", qPrintable(ftp.MsgErro()));
        ftp.Desconectar();
        nossoEnvia.push_back(Segundos(t));
        eventosEnvia = std::max(eventosEnvia, eventos);

        curlBaixa.push_back(Curl({u"-K"_s, config, u"-o"_s, local + u"/curl.bin"_s, url + u"grande.bin"_s}));
        QElapsedTimer s;
        s.start();
        Curl({u"-K"_s, config, u"-o"_s, local + u"/curl.bin"_s, url + u"grande.bin"_s});
        QProcess::execute(u"sync"_s, {local + u"/curl.bin"_s});
        curlBaixaSync.push_back(Segundos(s));
        curlEnvia.push_back(Curl({u"-K"_s, config, u"-T"_s, local + u"/enviar.bin"_s, url + u"curl-enviado.bin"_s}));
    }
    const bool iguais = QFileInfo(local + u"/grande.bin"_s).size() == (qint64(256) << 20) &&
                        QFileInfo(raiz + u"/.\\enviar.bin"_s).size() == (qint64(256) << 20);
    const double rBaixa = Mediana(nossoBaixa) / Mediana(curlBaixa);
    const double rEnvia = Mediana(nossoEnvia) / Mediana(curlEnvia);
    std::printf("256 MB over loopback, medians of 5\n");
    std::printf("  download: TKestrovaFTP %.2f s (connect, size, synced replace)   curl %.2f s   curl + sync %.2f s"
                "   ratio %.2f (goal 1.2)   progress events %d\n",
                Mediana(nossoBaixa), Mediana(curlBaixa), Mediana(curlBaixaSync), rBaixa, eventosBaixa);
    std::printf("  upload:   TKestrovaFTP %.2f s (delete, store)   curl -T %.2f s   ratio %.2f (goal 1.2)   "
                "progress events %d\n",
                Mediana(nossoEnvia), Mediana(curlEnvia), rEnvia, eventosEnvia);
    std::printf("  sizes as expected: %s\n", iguais ? "yes" : "NO");
    std::printf("  goals: %s\n", iguais && rBaixa <= 1.2 && rEnvia <= 1.2 && eventosBaixa <= 101 && eventosEnvia <= 101
                                     ? "met"
                                     : "NOT met");
    return 0;
}
