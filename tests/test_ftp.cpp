// TKestrovaFTP against a real FTP server started for the run (tests/support/ftp_server.py):
// validation texts, round trips, a missing remote file, a dropped data connection, a
// refused delete, a server without SIZE, active and passive modes as the server saw them,
// abort from the progress event, and the password kept out of every text.

#include "KestrovaFileTransferProtocol.h"
#include "Paths.h"
#include "SystemErrorCauses.h"
#include "support/Faults.h"
#include "support/FtpServer.h"
#include "support/TestEnvironment.h"
#include "support/TestMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Password of the "loja" account. It contains ":" and "@", the same characters that separate
// fields in the account strings handed to the server. The tests search every message and status
// text for it verbatim.
const QString kSenha = u"s3gr3do:@XYZ"_s;

// The tests pass Windows-form paths such as "C:\baixa" to TKestrovaFTP, then read the results back
// through the host path that plat::ToNativePath maps them to.
QString Nativo(const QString &w)
{
    return plat::ToNativePath(w);
}

// Creates the parent folders, then writes the bytes over any old content. A failed QVERIFY or
// QCOMPARE here only leaves this helper; the calling test goes on and fails at its own next check.
void Grava(const QString &nativo, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(nativo).absolutePath());
    QFile f(nativo);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Whether a reason is one the platform says in Portuguese of a network peer.
bool CausaDeRede(const QString &motivo)
{
    // Walks each TCause from HostNotFound up to, but not including, Other, and accepts the reason
    // if it begins with that cause's text. Which causes count as network ones therefore rests on
    // their order in the enum.
    for (int c = static_cast<int>(plat::TCause::HostNotFound); c < static_cast<int>(plat::TCause::Other); ++c)
        if (motivo.startsWith(plat::CauseText(static_cast<plat::TCause>(c))))
            return true;
    return false;
}

// Returns a marker instead of an empty array when the file cannot be opened. A missing file then
// never compares equal to an expected empty content.
QByteArray Le(const QString &nativo)
{
    QFile f(nativo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(ausente)");
}

} // namespace

// Each test starts its own server over the shared root fRaiz. A null server ends the test at once,
// after RequireEnvironment has been given the reason.
class TestFtp : public QObject {
    Q_OBJECT

private:
    // Host folder that the server serves. initTestCase places pub/nota.txt there, and the upload
    // tests read and clean their targets here directly.
    QString fRaiz;

    // Four accounts: "loja" with kSenha, and three with password "x" whose rights strings leave
    // out different letters. The substituicao rows use them to vary what the server allows. The
    // extra list goes to the server as command-line options such as --no-size or --rate.
    std::unique_ptr<testsupport::FtpServer> Servidor(const QStringList &extra = {})
    {
        auto s = std::make_unique<testsupport::FtpServer>(fRaiz,
                                                          QStringList{u"loja:"_s + kSenha + u":elradfmw"_s,
                                                                      u"semdel:x:elrwf"_s, u"soanexa:x:elra"_s,
                                                                      u"semrenomear:x:elrwd"_s},
                                                          extra);
        if (!s->ok()) {
            testsupport::RequireEnvironment(s->why());
            return nullptr;
        }
        return s;
    }

    // Defaults to the full-rights "loja" account, so calling it with only a port also restores the
    // right password.
    static void Configura(TKestrovaFTP &ftp, int porta, const QString &usuario = u"loja"_s,
                          const QString &senha = kSenha)
    {
        ftp.SetHost(u"127.0.0.1"_s);
        ftp.SetPort(porta);
        ftp.SetUsername(usuario);
        ftp.SetPassword(senha);
    }

private Q_SLOTS:
    // "nota fiscal\n" is 12 bytes. Repeated 30000 times that gives 360,000 bytes, far above the
    // 100000 given to --drop-after and the 64 KiB file limit, and enough for many distinct
    // progress percentages.
    void initTestCase()
    {
        testsupport::VerifyRegisteredRun();
        fRaiz = plat::PrefixFolder() + u"/servidor"_s;
        // The local folders the downloads go to (a missing one is an error of its own).
        for (const char *pasta : {"baixa", "volta", "cls", "local", "modos", "abortado"})
            QVERIFY(QDir().mkpath(Nativo(u"C:\\"_s + QString::fromLatin1(pasta))));
        QVERIFY(QDir().mkpath(fRaiz + u"/pub"_s));
        Grava(fRaiz + u"/pub/nota.txt"_s, QByteArray("nota fiscal\n").repeated(30000));
    }

    // Each setter clears one complaint and uncovers the next. This fixes the order in which
    // Conectar checks its fields: host, user name, password, port zero, then port range.
    void validacao()
    {
        TKestrovaFTP ftp;
        // Yields the exception text, or an empty string if Conectar unexpectedly succeeded, so
        // QCOMPARE shows the difference.
        const auto texto = [&ftp] {
            try {
                ftp.Conectar();
            } catch (const Exception &e) {
                return e.Message();
            }
            return QString();
        };
        QCOMPARE(texto(), u"KestrovaFTP.Host vazio"_s);
        ftp.SetHost(u"127.0.0.1"_s);
        QCOMPARE(texto(), u"KestrovaFTP.UserName vazio"_s);
        ftp.SetUsername(u"loja"_s);
        QCOMPARE(texto(), u"KestrovaFTP.Password vazio"_s);
        ftp.SetPassword(u"x"_s);
        QCOMPARE(texto(), u"KestrovaFTP.Porta zero"_s);
        // 70000 is above the 65535 a TCP port can hold; -21 shows that negatives get the same
        // message, carrying the number as given.
        ftp.SetPort(70000);
        QCOMPARE(texto(), u"KestrovaFTP.Porta inválida: 70000"_s);
        ftp.SetPort(-21);
        QCOMPARE(texto(), u"KestrovaFTP.Porta inválida: -21"_s);
        QVERIFY(!ftp.Conectado());
        ftp.Abortar(); // nothing to abort
        // Without Conectar both transfers throw instead of returning false with MsgErro, unlike
        // the later failures on a live connection.
        for (bool download : {true, false}) {
            try {
                download ? ftp.Download(u"a"_s, u"C:\\b"_s) : ftp.Upload(u"C:\\a"_s, u"b"_s);
                QFAIL("no error without a connection");
            } catch (const Exception &e) {
                QCOMPARE(e.Message(), u"ioFTP não foi inicializado (método KestrovaFTP.Conectar)"_s);
            }
        }
    }

    void conexoesRecusadas()
    {
        auto s = Servidor();
        if (!s)
            return;
        TKestrovaFTP ftp;
        QStringList status;
        ftp.OnStatus = [&status](TKestrovaFTP *, const QString &t) { status << t; };
        // Wrong password: the server's 530 reply must reach the message, while the password itself
        // must appear in neither the message nor any status text.
        Configura(ftp, s->port(), u"loja"_s, u"errada:@1"_s);
        try {
            ftp.Conectar();
            QFAIL("a wrong password connected");
        } catch (const Exception &e) {
            QVERIFY2(e.Message().contains(u"530"_s), qPrintable(e.Message()));
            QVERIFY(!e.Message().contains(u"errada:@1"_s));
        }
        QVERIFY(!ftp.Conectado());
        for (const QString &t : status)
            QVERIFY2(!t.contains(u"errada"_s), qPrintable(t));
        // The server log prefixes each command with its account, or "-" when none is known yet.
        // Either form is accepted, as long as PASS shows only "****".
        QVERIFY(s->Commands().contains(u"loja PASS ****"_s) || s->Commands().contains(u"- PASS ****"_s));

        // Nobody listening, a name that does not exist: the reasons in Portuguese.
        const auto falha = [&ftp]() -> QString {
            try {
                ftp.Conectar();
            } catch (const EFtpError &e) {
                return e.Message();
            }
            return u"conectou"_s;
        };
        // Nothing listens on port 1 of the loopback address, so the connection is refused.
        Configura(ftp, 1);
        QCOMPARE(falha(), u"Não foi possível conectar a 127.0.0.1:1: o servidor recusou a conexão ou não está no ar"_s);
        // The reserved ".invalid" domain never resolves, which gives the host-not-found text.
        ftp.SetHost(u"servidor-que-nao-existe.invalid"_s);
        ftp.SetPort(21);
        QCOMPARE(
            falha(),
            u"Não foi possível conectar a servidor-que-nao-existe.invalid:21: o nome do servidor não foi encontrado"_s);
        QVERIFY(!ftp.Conectado());
    }

    void idaEVolta()
    {
        auto s = Servidor();
        if (!s)
            return;
        TKestrovaFTP ftp;
        Configura(ftp, s->port());
        QStringList status;
        QList<int> percentuais;
        int inicios = 0, terminos = 0;
        QString durante;
        ftp.OnStatus = [&status](TKestrovaFTP *, const QString &t) { status << t; };
        ftp.OnProgresso = [&](TKestrovaFTP *f, int p) {
            percentuais << p;
            durante = f->ArquivoOrigem();
        };
        ftp.OnInicio = [&inicios](TKestrovaFTP *) { ++inicios; };
        ftp.OnTermino = [&terminos](TKestrovaFTP *) { ++terminos; };
        ftp.Conectar();
        QVERIFY(ftp.Conectado());

        // The target is a folder; the file keeps its remote name there.
        QVERIFY2(ftp.Download(u"pub/nota.txt"_s, u"C:\\baixa"_s), qPrintable(ftp.MsgErro()));
        QCOMPARE(Le(Nativo(u"C:\\baixa\\nota.txt"_s)), Le(fRaiz + u"/pub/nota.txt"_s));
        QCOMPARE(ftp.ArquivoOrigem(), QString());
        QCOMPARE(durante, u"pub/nota.txt"_s);
        QCOMPARE(inicios, 1);
        QCOMPARE(terminos, 1);
        // Each whole percentage once, rising, ending at 100.
        QVERIFY(!percentuais.isEmpty() && percentuais.size() <= 101);
        QCOMPARE(percentuais.last(), 100);
        for (int i = 1; i < percentuais.size(); ++i)
            QVERIFY(percentuais[i] > percentuais[i - 1]);

        // A second transfer reports its first percentage again.
        percentuais.clear();
        // A trailing backslash on the local folder is accepted as well.
        QVERIFY(ftp.Download(u"pub/nota.txt"_s, u"C:\\baixa\\"_s));
        QVERIFY(!percentuais.isEmpty());

        // Upload into "pub" targets "pub\name", as written; names with blanks, "#" and accents.
        const QString local = u"C:\\envio\\nota fiscal #1 ação.txt"_s;
        Grava(Nativo(local), "primeira versão, mais longa");
        QVERIFY2(ftp.Upload(local, u"pub"_s), qPrintable(ftp.MsgErro()));
        // The server's file system takes the backslash as part of the name. The upload lands in
        // the root as one file called "pub\nota fiscal…", not inside pub.
        const QString remoto = fRaiz + u"/pub\\nota fiscal #1 ação.txt"_s;
        QCOMPARE(Le(remoto), QByteArray("primeira versão, mais longa"));
        // Stored beside the target under a name of its own, then renamed over it.
        const QStringList comandos = s->Commands();
        // Exactly one STOR went to the target's name followed by a dot and a suffix ending in
        // ".tmp". The single RNTO then puts it in place, and since no DELE was sent, the rename
        // alone replaced the target.
        const QStringList guardados = comandos.filter(u"loja STOR pub\\nota fiscal #1 ação.txt."_s);
        QCOMPARE(guardados.size(), 1);
        QVERIFY(guardados.first().endsWith(u".tmp"_s));
        QCOMPARE(comandos.filter(u"loja RNTO pub\\nota fiscal #1 ação.txt"_s).size(), 1);
        QVERIFY(!comandos.join(u'\n').contains(u"DELE pub\\nota fiscal #1 ação.txt"_s));
        QVERIFY(status.contains(u"Upload:"_s + local));
        // A shorter second version: the remote file holds exactly it.
        Grava(Nativo(local), "segunda");
        QVERIFY(ftp.Upload(local, u"pub"_s));
        QCOMPARE(Le(remoto), QByteArray("segunda"));
        // Into a folder the server goes into: the renames run there too.
        QVERIFY2(ftp.Upload(local, u"pub/"_s), qPrintable(ftp.MsgErro()));
        QVERIFY2(ftp.Upload(local, u"pub/"_s), qPrintable(ftp.MsgErro()));
        QCOMPARE(Le(fRaiz + u"/pub/\\nota fiscal #1 ação.txt"_s), QByteArray("segunda"));
        QCOMPARE(QDir(fRaiz + u"/pub"_s).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{u"\\nota fiscal #1 ação.txt"_s, u"nota.txt"_s}));
        // And back.
        QVERIFY(ftp.Download(u"pub\\nota fiscal #1 ação.txt"_s, u"C:\\volta"_s));
        QCOMPARE(Le(Nativo(u"C:\\volta\\nota fiscal #1 ação.txt"_s)), QByteArray("segunda"));

        // The password is in no status text.
        for (const QString &t : status)
            QVERIFY2(!t.contains(kSenha), qPrintable(t));
        ftp.Desconectar();
        QVERIFY(!ftp.Conectado());

        // The one-call forms.
        QVERIFY(TKestrovaFTP::Download(u"127.0.0.1"_s, u"loja"_s, kSenha, s->port(), u"pub/nota.txt"_s, u"C:\\cls"_s));
        QVERIFY(QFileInfo::exists(Nativo(u"C:\\cls\\nota.txt"_s)));
        QVERIFY(TKestrovaFTP::Upload(u"127.0.0.1"_s, u"loja"_s, kSenha, s->port(), local, u"pub"_s));
        QVERIFY_THROWS_EXCEPTION(Exception,
                                 TKestrovaFTP::Upload(u"127.0.0.1"_s, u""_s, kSenha, s->port(), local, u"pub"_s));
    }

    void falhasNaoApagamOArquivoLocal()
    {
        // nota.txt's 360,000 bytes exceed the 100000 passed with --drop-after, which cuts the
        // second download short.
        auto s = Servidor({u"--drop-after"_s, u"100000"_s});
        if (!s)
            return;
        TKestrovaFTP ftp;
        Configura(ftp, s->port());
        ftp.Conectar();
        // A missing remote file: False with the server's reply, the local copy kept.
        Grava(Nativo(u"C:\\local\\falta.txt"_s), "antigo");
        QVERIFY(!ftp.Download(u"pub/falta.txt"_s, u"C:\\local"_s));
        QVERIFY2(ftp.MsgErro().contains(u"550"_s), qPrintable(ftp.MsgErro()));
        QCOMPARE(ftp.ArquivoOrigem(), QString());
        QCOMPARE(Le(Nativo(u"C:\\local\\falta.txt"_s)), QByteArray("antigo"));
        // The data connection dropped midway: the same.
        Grava(Nativo(u"C:\\local\\nota.txt"_s), "antigo");
        // The failed transfer may or may not have closed the control connection; reconnecting
        // keeps the next check about the dropped data connection alone.
        if (!ftp.Conectado())
            ftp.Conectar();
        QVERIFY(!ftp.Download(u"pub/nota.txt"_s, u"C:\\local"_s));
        static const QRegularExpression cortado(u"^Não foi possível baixar pub/nota.txt: a conexão foi encerrada "
                                                u"antes do fim da transferência \\(faltaram \\d+ bytes\\)$"_s);
        QVERIFY2(cortado.match(ftp.MsgErro()).hasMatch(), qPrintable(ftp.MsgErro()));
        QCOMPARE(Le(Nativo(u"C:\\local\\nota.txt"_s)), QByteArray("antigo"));
        // No partial or temporary file is left beside the kept copies.
        QCOMPARE(QDir(Nativo(u"C:\\local"_s)).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{u"falta.txt"_s, u"nota.txt"_s}));
        // A missing local file fails before anything remote happens.
        const int antes = s->Commands().size();
        if (!ftp.Conectado())
            ftp.Conectar();
        const int depoisDeConectar = s->Commands().size();
        QVERIFY(!ftp.Upload(u"C:\\local\\nao-existe.txt"_s, u"pub"_s));
        QVERIFY(ftp.MsgErro().contains(u"nao-existe.txt"_s));
        QCOMPARE(s->Commands().size(), depoisDeConectar);
        Q_UNUSED(antes);
    }

    void discoCheio()
    {
        // The local disk fills during the download: the disk's error, the old file kept.
        auto s = Servidor();
        if (!s)
            return;
        TKestrovaFTP ftp;
        Configura(ftp, s->port());
        ftp.Conectar();
        Grava(Nativo(u"C:\\local\\nota.txt"_s), "antigo");
        bool ok = true;
        {
            // 64 KiB is well under the 360,000 bytes being downloaded, so the local write fails.
            // The block scope ends the limit before the file is read back.
            const testsupport::FileSizeLimit cheio(64 * 1024);
            QVERIFY(cheio.ok());
            ok = ftp.Download(u"pub/nota.txt"_s, u"C:\\local"_s);
        }
        QVERIFY(!ok);
        QVERIFY2(ftp.MsgErro().startsWith(u"Erro ao gravar o arquivo C:\\local\\nota.txt"_s),
                 qPrintable(ftp.MsgErro()));
        QCOMPARE(Le(Nativo(u"C:\\local\\nota.txt"_s)), QByteArray("antigo"));
        // Also checks that the failed download left no ".tmp" file behind.
        QCOMPARE(QDir(Nativo(u"C:\\local"_s)).entryList(QDir::Files | QDir::Hidden).filter(u".tmp"_s), QStringList());
    }

    // What each server and each set of rights does to a replaced remote file: it ends with
    // exactly the new bytes, or stays as it was; the temporary name goes with the upload.
    void substituicao_data()
    {
        QTest::addColumn<QStringList>("opcoes");
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<bool>("envia");
        // Each row names the account, the server options, whether Upload should return true, and
        // the wildcard patterns of files left in the root.
        QTest::addColumn<QStringList>("restam"); // names that start with the target's
        const QString alvo = u"pub\\a.txt"_s;
        QTest::newRow("renamed over the old file") << QStringList{} << u"loja"_s << true << QStringList{alvo};
        QTest::newRow("may rename, may not delete") << QStringList{} << u"semdel"_s << true << QStringList{alvo};
        QTest::newRow("server will not rename over a file: the old one moves aside and goes")
            << QStringList{u"--no-rename-over"_s} << u"loja"_s << true << QStringList{alvo};
        QTest::newRow("may only append: refused before anything is stored")
            << QStringList{} << u"soanexa"_s << false << QStringList{alvo};
        QTest::newRow("may not rename: refused, the stored copy removed")
            << QStringList{} << u"semrenomear"_s << false << QStringList{alvo};
        // Nobody may remove the old copy: it stays beside the new file.
        QTest::newRow("no rename over, no delete")
            << QStringList{u"--no-rename-over"_s} << u"semdel"_s << true << QStringList{alvo, alvo + u".*.anterior"_s};
    }
    void substituicao()
    {
        QFETCH(QStringList, opcoes);
        QFETCH(QString, usuario);
        QFETCH(bool, envia);
        QFETCH(QStringList, restam);
        auto s = Servidor(opcoes);
        if (!s)
            return;
        const QString alvo = fRaiz + u"/pub\\a.txt"_s;
        // fRaiz outlives each data row, so leftovers from an earlier row, including moved-aside
        // copies, are removed first.
        for (const QString &velho : QDir(fRaiz).entryList({u"pub\\a.txt*"_s}, QDir::Files | QDir::Hidden))
            QFile::remove(fRaiz + u'/' + velho);
        // The old content is longer than "novo", so any partial overwrite or missing truncation
        // would show in the read-back.
        Grava(alvo, "conteúdo antigo e longo");
        Grava(Nativo(u"C:\\dados\\a.txt"_s), "novo");
        TKestrovaFTP ftp;
        // Only "loja" uses kSenha; the other three accounts were created with "x".
        Configura(ftp, s->port(), usuario, usuario == u"loja"_s ? kSenha : u"x"_s);
        ftp.Conectar();
        // A transfer inside a folder first: the upload's commands must not run there.
        QVERIFY2(ftp.Download(u"pub/nota.txt"_s, u"C:\\baixa"_s), qPrintable(ftp.MsgErro()));
        QCOMPARE(ftp.Upload(u"C:\\dados\\a.txt"_s, u"pub"_s), envia);
        QCOMPARE(Le(alvo), envia ? QByteArray("novo") : QByteArray("conteúdo antigo e longo"));
        if (!envia)
            QVERIFY2(ftp.MsgErro().contains(u"550"_s), qPrintable(ftp.MsgErro()));
        const QStringList achados = QDir(fRaiz).entryList({u"pub\\a.txt*"_s}, QDir::Files | QDir::Hidden);
        // The equal count rules out extra files, and each pattern must match at least one of them.
        QCOMPARE(achados.size(), restam.size());
        for (const QString &padrao : restam)
            QVERIFY2(
                !achados.filter(QRegularExpression(QRegularExpression::wildcardToRegularExpression(padrao))).isEmpty(),
                qPrintable(achados.join(u", "_s)));
        const QString log = s->Commands().join(u'\n');
        QVERIFY(!log.contains(u"APPE"_s));
        // The old file is never deleted while it is the only copy.
        QVERIFY2(!log.contains(u"DELE pub\\a.txt\n"_s) && !log.endsWith(u"DELE pub\\a.txt"_s), qPrintable(log));
    }

    // The server dies in the middle of an upload: the remote file keeps its content, and the
    // reason is in Portuguese.
    void servidorMorreNoMeioDoEnvio()
    {
        // A 16 MiB upload sent through a server started with --rate. The first progress report of
        // 20% or more kills the server process, and matou keeps that to a single kill.
        auto s = Servidor({u"--rate"_s, u"2000000"_s});
        if (!s)
            return;
        const QString alvo = fRaiz + u"/pub\\grande.bin"_s;
        Grava(alvo, "versão boa");
        Grava(Nativo(u"C:\\dados\\grande.bin"_s), QByteArray(16 * 1024 * 1024, 'x'));
        TKestrovaFTP ftp;
        Configura(ftp, s->port());
        bool matou = false;
        ftp.OnProgresso = [&](TKestrovaFTP *, int p) {
            if (p >= 20 && !matou) {
                matou = true;
                s->Kill();
            }
        };
        ftp.Conectar();
        QVERIFY(!ftp.Upload(u"C:\\dados\\grande.bin"_s, u"pub"_s));
        QVERIFY(matou);
        QCOMPARE(Le(alvo), QByteArray("versão boa"));
        const QString inicio = u"Não foi possível enviar C:\\dados\\grande.bin: "_s;
        QVERIFY2(ftp.MsgErro().startsWith(inicio), qPrintable(ftp.MsgErro()));
        // After the fixed Portuguese prefix, the reason must be one of the platform's network
        // cause texts.
        QVERIFY2(CausaDeRede(ftp.MsgErro().mid(inicio.size())), qPrintable(ftp.MsgErro()));
    }

    void semSizeEModos()
    {
        auto s = Servidor({u"--no-size"_s});
        if (!s)
            return;
        TKestrovaFTP ftp;
        Configura(ftp, s->port());
        QList<int> percentuais;
        ftp.OnProgresso = [&percentuais](TKestrovaFTP *, int p) { percentuais << p; };
        ftp.Conectar();
        // Active first (the component's start), then passive from there on.
        QVERIFY2(ftp.Download(u"pub/nota.txt"_s, u"C:\\modos"_s, false), qPrintable(ftp.MsgErro()));
        QCOMPARE(percentuais, QList<int>{0}); // no size: 0 once
        const QString ativo = s->Commands().join(u'\n');
        QVERIFY2(ativo.contains(u" EPRT "_s) || ativo.contains(u" PORT "_s), qPrintable(ativo));
        QVERIFY(!ativo.contains(u"PASV"_s));
        QVERIFY(ftp.Download(u"pub/nota.txt"_s, u"C:\\modos"_s, true));
        const QString passivo = s->Commands().join(u'\n');
        QVERIFY2(passivo.contains(u"EPSV"_s) || passivo.contains(u"PASV"_s), qPrintable(passivo));
        QCOMPARE(Le(Nativo(u"C:\\modos\\nota.txt"_s)), Le(fRaiz + u"/pub/nota.txt"_s));
    }

    void abortarNoProgresso()
    {
        auto s = Servidor({u"--rate"_s, u"100000"_s});
        if (!s)
            return;
        TKestrovaFTP ftp;
        Configura(ftp, s->port());
        bool pediu = false;
        // The first progress report at 5% or more calls Abortar from inside the event; pediu keeps
        // that to one call.
        ftp.OnProgresso = [&pediu](TKestrovaFTP *f, int p) {
            if (p >= 5 && !pediu) {
                pediu = true;
                f->Abortar();
            }
        };
        ftp.Conectar();
        QElapsedTimer t;
        t.start();
        QVERIFY(!ftp.Download(u"pub/nota.txt"_s, u"C:\\abortado"_s));
        QVERIFY(pediu);
        QCOMPARE(ftp.MsgErro(), u"Transferência cancelada"_s);
        QVERIFY(!ftp.Conectado());
        QVERIFY(!QFileInfo::exists(Nativo(u"C:\\abortado\\nota.txt"_s)));
        // Nothing is left in the folder, neither the file nor a temporary one.
        QCOMPARE(QDir(Nativo(u"C:\\abortado"_s)).entryList(QDir::Files | QDir::Hidden), QStringList());
        // An upload cancelled midway: the remote file as it was, no temporary file left.
        const QString alvo = fRaiz + u"/pub\\cancelado.bin"_s;
        Grava(alvo, "versão boa");
        Grava(Nativo(u"C:\\abortado\\cancelado.bin"_s), QByteArray(4 * 1024 * 1024, 'x'));
        pediu = false;
        ftp.Conectar();
        QVERIFY(!ftp.Upload(u"C:\\abortado\\cancelado.bin"_s, u"pub"_s));
        QVERIFY(pediu);
        QCOMPARE(ftp.MsgErro(), u"Transferência cancelada"_s);
        QCOMPARE(Le(alvo), QByteArray("versão boa"));
        QCOMPARE(QDir(fRaiz).entryList({u"pub\\cancelado.bin*"_s}, QDir::Files | QDir::Hidden),
                 QStringList{u"pub\\cancelado.bin"_s});
        // A download into a folder that is not there says so.
        ftp.OnProgresso = nullptr;
        ftp.Conectar();
        QVERIFY(!ftp.Download(u"pub/nota.txt"_s, u"C:\\nao-ha"_s));
        QVERIFY2(ftp.MsgErro().contains(u"não existe"_s), qPrintable(ftp.MsgErro()));
        QVERIFY2(t.elapsed() < 3000, qPrintable(QString::number(t.elapsed())));
        // A missing local folder fails the transfer but keeps the connection, unlike the cancel.
        QVERIFY(ftp.Conectado());
    }
};

BRUNDAL_TEST_MAIN(TestFtp, Core)

#include "test_ftp.moc"
