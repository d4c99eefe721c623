// Reading and safely writing whole files under real faults: a file-size limit, a full
// tmpfs, a folder without write permission, another owner; the causes in Portuguese.

#include "Exceptions.h"
#include "FileIO.h"
#include "SystemError.h"
#include "support/Faults.h"
#include "support/TestEnvironment.h"
#include "support/TestMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;
using namespace testsupport;

namespace {

QByteArray Le(const QString &nativo)
{
    QFile f(nativo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

bool Grava(const QString &nativo, const QByteArray &dados)
{
    QFile f(nativo);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(dados) == dados.size() && f.flush();
}

struct stat Stat(const QString &nativo)
{
    struct stat st {};
    ::lstat(QFile::encodeName(nativo).constData(), &st);
    return st;
}

// The content of a settings file of about n bytes.
QByteArray Conteudo(qsizetype n, char letra)
{
    QByteArray out = "[Balanca]\r\n";
    while (out.size() < n)
        out += "Chave" + QByteArray::number(out.size()) + '=' + QByteArray(40, letra) + "\r\n";
    return out;
}

// A save of `mib` MiB of `letra` in a process of its own (tests/save_probe.cpp), caught in
// the middle: running once it says so, killed with SIGKILL when `matar`.
bool SalvaEmOutroProcesso(QProcess &p, const QString &arquivo, int mib, char letra, bool matar)
{
    p.start(QString::fromUtf8(SAVE_PROBE), {arquivo, QString::number(mib), QString(QLatin1Char(letra))});
    if (!p.waitForStarted(10000))
        return false;
    while (p.state() == QProcess::Running && !p.canReadLine())
        p.waitForReadyRead(100);
    if (p.readLine() != "gravando\n")
        return false;
    if (matar) {
        ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
        p.waitForFinished(10000);
    }
    return true;
}

// The message of the error the write raised, with its kind; empty when none.
template <typename Acao> QString ErroDe(Acao acao, const char **tipo = nullptr)
{
    try {
        acao();
    } catch (const EFCreateError &e) {
        if (tipo)
            *tipo = "EFCreateError";
        return e.Message();
    } catch (const EFileError &e) {
        if (tipo)
            *tipo = "EFileError";
        return e.Message();
    }
    return {};
}

} // namespace

class TestFileIO : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> tmp;
    QString pasta;

    QString em(const QString &nome) const { return pasta + u'/' + nome; }
    QStringList restos() const { return QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name); }

private Q_SLOTS:
    void init()
    {
        tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(tmp->isValid());
        // Reachable by the ordinary user some tests become.
        QVERIFY(QFile::setPermissions(tmp->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                       QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                       QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                                       QFileDevice::ExeGroup));
        pasta = tmp->path() + u"/config"_s;
        QVERIFY(QDir().mkpath(pasta));
    }
    void cleanup()
    {
        QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        tmp.reset();
    }

    void replacesAndKeepsTheMode()
    {
        const QString f = em(u"Hardware.vqd"_s);
        QVERIFY(Grava(f, "antigo"));
        QVERIFY(::chmod(QFile::encodeName(f).constData(), 0640) == 0);
        const ino_t antes = Stat(f).st_ino;
        plat::WriteFileSafely(f, u"C:\\config\\Hardware.vqd"_s, QByteArrayView("novo conteúdo"));
        QCOMPARE(Le(f), QByteArray("novo conteúdo"));
        QCOMPARE(Stat(f).st_mode & 07777, 0640u);
        QVERIFY2(Stat(f).st_ino != antes, "written beside and renamed over");
        QCOMPARE(restos(), QStringList{u"Hardware.vqd"_s});

        // A producer hands the content over in pieces.
        plat::WriteFileSafely(f, u"C:\\config\\Hardware.vqd"_s, [](const plat::ByteSink &grava) {
            grava("[A]\r\n");
            grava("");
            grava("a=1\r\n");
        });
        QCOMPARE(Le(f), QByteArray("[A]\r\na=1\r\n"));
    }

    void linkStaysALink()
    {
        const QString alvo = em(u"real.vqd"_s);
        QVERIFY(Grava(alvo, "velho"));
        QVERIFY(QFile::link(alvo, em(u"atalho.vqd"_s)));
        plat::WriteFileSafely(em(u"atalho.vqd"_s), u"C:\\config\\atalho.vqd"_s, QByteArrayView("novo"));
        QVERIFY(S_ISLNK(Stat(em(u"atalho.vqd"_s)).st_mode));
        QCOMPARE(Le(alvo), QByteArray("novo"));
    }

    // A full disk, small and large: the write fails, the old file stays whole and nothing
    // is left beside it. Small contents were the ones a buffered write lost silently.
    void fullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<qsizetype>("tamanho");
        QTest::addColumn<qsizetype>("limite");
        QTest::newRow("small") << qsizetype(2000) << qsizetype(1024);
        QTest::newRow("just over the limit") << qsizetype(4097) << qsizetype(4096);
        QTest::newRow("large") << qsizetype(3'000'000) << qsizetype(64 * 1024);
    }
    void fullDiskKeepsTheOldFile()
    {
        QFETCH(qsizetype, tamanho);
        QFETCH(qsizetype, limite);
        const QString f = em(u"Hardware.vqd"_s);
        const QByteArray antigo = Conteudo(600, 'a');
        QVERIFY(Grava(f, antigo));
        QString erro;
        {
            const FileSizeLimit cheio(static_cast<rlim_t>(limite));
            QVERIFY(cheio.ok());
            erro = ErroDe([&] { plat::WriteFileSafely(f, u"C:\\config\\Hardware.vqd"_s, Conteudo(tamanho, 'b')); });
        }
        QCOMPARE(erro, u"Erro ao gravar o arquivo C:\\config\\Hardware.vqd: "_s + plat::SystemErrorText(EFBIG));
        QCOMPARE(Le(f), antigo);
        QCOMPARE(restos(), QStringList{u"Hardware.vqd"_s});
    }

    // A real full disk: a small tmpfs filled up. Needs root to mount.
    void fullTmpfsKeepsTheOldFile_data()
    {
        QTest::addColumn<qsizetype>("tamanho");
        QTest::newRow("small") << qsizetype(3000);
        QTest::newRow("large") << qsizetype(200'000);
    }
    void fullTmpfsKeepsTheOldFile()
    {
        QFETCH(qsizetype, tamanho);
        if (!RunningAsRoot())
            QSKIP("mounting a small tmpfs needs root; the file-size limit test covers a full disk");
        const SmallTmpfs disco(pasta, 64);
        if (!disco.ok())
            QSKIP(qPrintable(u"this system refused to mount a tmpfs: "_s + disco.why()));
        const QString f = em(u"Hardware.vqd"_s);
        const QByteArray antigo = Conteudo(600, 'a');
        QVERIFY(Grava(f, antigo));
        QVERIFY(disco.Fill());
        const QString erro =
            ErroDe([&] { plat::WriteFileSafely(f, u"C:\\config\\Hardware.vqd"_s, Conteudo(tamanho, 'b')); });
        QCOMPARE(erro, u"Erro ao gravar o arquivo C:\\config\\Hardware.vqd: sem espaço no disco"_s);
        QCOMPARE(Le(f), antigo);
        QCOMPARE(restos(), (QStringList{u"Hardware.vqd"_s, u"enchimento"_s}));
    }

    // kill -9 in the middle of a save: the old file whole, and nothing beside it.
    void killedSaveLeavesNothing()
    {
        const QString f = em(u"Hardware.vqd"_s);
        QVERIFY(Grava(f, "antigo"));
        QProcess salva;
        QVERIFY(SalvaEmOutroProcesso(salva, f, 64, 'b', true));
        QCOMPARE(salva.exitStatus(), QProcess::CrashExit);
        QCOMPARE(Le(f), QByteArray("antigo"));
        QCOMPARE(restos(), QStringList{u"Hardware.vqd"_s});
        // A new file too: no name until it is whole.
        const QString novo = em(u"SelfCheckout.vqd"_s);
        QVERIFY(SalvaEmOutroProcesso(salva, novo, 64, 'c', true));
        QCOMPARE(restos(), QStringList{u"Hardware.vqd"_s});
        // What an earlier version's killed save left goes with the next save of the file;
        // names that are not ours stay.
        QVERIFY(Grava(em(u".Hardware.vqd.1x2y3z.tmp"_s), QByteArray(100000, 'v')));
        QVERIFY(Grava(em(u".Hardware.vqd.bak"_s), "de outro programa"));
        QVERIFY(Grava(em(u".SelfCheckout.vqd.9a.tmp"_s), "de outro arquivo"));
        plat::WriteFileSafely(f, f, "novo");
        QCOMPARE(Le(f), QByteArray("novo"));
        QCOMPARE(restos(), (QStringList{u".Hardware.vqd.bak"_s, u".SelfCheckout.vqd.9a.tmp"_s, u"Hardware.vqd"_s}));
    }

    // Where files cannot be nameless (FUSE, as network and removable file systems), a killed
    // save leaves its temporary file; the next save of the same file removes it, but never
    // the one a living save is still writing.
    void killedSaveWithoutNamelessFiles()
    {
        const QString fonte = tmp->path() + u"/fonte"_s;
        QVERIFY(QDir().mkpath(fonte));
        const FusePassthrough fs(fonte, pasta);
        if (!fs.ok()) {
            if (!RunningAsRoot() || !QFile::exists(u"/dev/fuse"_s))
                QSKIP(qPrintable(fs.why()));
            RequireEnvironment(fs.why());
            return;
        }
        const QString f = em(u"Hardware.vqd"_s);
        QVERIFY(Grava(f, "antigo"));
        QProcess morta;
        QVERIFY(SalvaEmOutroProcesso(morta, f, 64, 'b', true));
        QCOMPARE(Le(f), QByteArray("antigo"));
        const QStringList deixados = restos();
        QCOMPARE(deixados.size(), 2);
        QVERIFY2(deixados.first().startsWith(u".Hardware.vqd."_s) && deixados.first().endsWith(u".tmp"_s),
                 qPrintable(deixados.join(u", "_s)));

        // The next save of the file, in another process, takes the dead one's away.
        QProcess viva;
        const auto mata = qScopeGuard([&viva] { viva.kill(); });
        QVERIFY(SalvaEmOutroProcesso(viva, f, 4000, 'c', false));
        const QStringList comViva = restos();
        QCOMPARE(comViva.size(), 2);
        QVERIFY(!comViva.contains(deixados.first()));
        // A save while that one is still writing leaves its file alone.
        plat::WriteFileSafely(f, f, "novo");
        QCOMPARE(Le(f), QByteArray("novo"));
        QCOMPARE(restos(), comViva);

        ::kill(static_cast<pid_t>(viva.processId()), SIGKILL);
        QVERIFY(viva.waitForFinished(10000));
        plat::WriteFileSafely(f, f, "terceira");
        QCOMPARE(Le(f), QByteArray("terceira"));
        QCOMPARE(restos(), QStringList{u"Hardware.vqd"_s});
    }

    // A folder that refuses new files, with a file the user may write: written in place,
    // growing and shrinking, and on a full disk the old content stays.
    void lockedFolderWritesInPlace()
    {
        const QString f = em(u"Hardware.vqd"_s);
        const QByteArray antigo = Conteudo(600, 'a');
        QVERIFY(Grava(f, antigo));
        QVERIFY(::chmod(QFile::encodeName(f).constData(), 0666) == 0);
        QVERIFY(::chmod(QFile::encodeName(pasta).constData(), 0555) == 0);
        const ino_t inode = Stat(f).st_ino;
        const AsOrdinaryUser usuario;

        for (const QByteArray &novo : {Conteudo(5000, 'b'), Conteudo(100, 'c'), QByteArray()}) {
            plat::WriteFileSafely(f, u"C:\\config\\Hardware.vqd"_s, novo);
            QCOMPARE(Le(f), novo);
        }
        QCOMPARE(Stat(f).st_ino, inode);

        QVERIFY(Grava(f, antigo));
        QString erro;
        {
            const FileSizeLimit cheio(1024);
            erro = ErroDe([&] { plat::WriteFileSafely(f, u"C:\\config\\Hardware.vqd"_s, Conteudo(4000, 'd')); });
        }
        QCOMPARE(erro, u"Erro ao gravar o arquivo C:\\config\\Hardware.vqd: "_s + plat::SystemErrorText(EFBIG));
        QCOMPARE(Le(f), antigo);
        QCOMPARE(restos(), QStringList{u"Hardware.vqd"_s});
    }

    // Neither the folder nor the file may be written: refused, the file as it was. As root
    // the file is root's and the user is another; otherwise its permission bits forbid it.
    void lockedFolderAndFileRefuse()
    {
        const QString f = em(u"Hardware.vqd"_s);
        QVERIFY(Grava(f, "velho"));
        QVERIFY(::chmod(QFile::encodeName(f).constData(), RunningAsRoot() ? 0644 : 0444) == 0);
        QVERIFY(::chmod(QFile::encodeName(pasta).constData(), 0555) == 0);
        const AsOrdinaryUser usuario;
        const char *tipo = nullptr;
        const QString erro =
            ErroDe([&] { plat::WriteFileSafely(f, u"C:\\config\\Hardware.vqd"_s, QByteArrayView("novo")); }, &tipo);
        QCOMPARE(erro, RunningAsRoot()
                           ? u"Não foi possível criar o arquivo C:\\config\\Hardware.vqd: permissão negada"_s
                           : u"Não foi possível gravar o arquivo C:\\config\\Hardware.vqd: somente leitura"_s);
        QCOMPARE(QByteArray(tipo), QByteArray("EFCreateError"));
        QCOMPARE(Le(f), QByteArray("velho"));
    }

    void ownerAndGroupCarryOver()
    {
        if (!RunningAsRoot())
            QSKIP("only root can give a file to another owner");
        const QString f = em(u"Hardware.vqd"_s);
        QVERIFY(Grava(f, "velho"));
        const QByteArray nome = QFile::encodeName(f);
        QVERIFY(::chown(nome.constData(), 4321, 4322) == 0);
        QVERIFY(::chmod(nome.constData(), 0664) == 0);
        plat::WriteFileSafely(f, u"C:\\config\\Hardware.vqd"_s, QByteArrayView("novo"));
        const struct stat st = Stat(f);
        QCOMPARE(st.st_uid, uid_t(4321));
        QCOMPARE(st.st_gid, gid_t(4322));
        QCOMPARE(st.st_mode & 07777, 0664u);
        QCOMPARE(Le(f), QByteArray("novo"));
    }

    // What the user reads when a file cannot be opened, read or created.
    void causesInPortuguese()
    {
        QVERIFY(QDir().mkpath(em(u"pasta.vqd"_s)));
        QCOMPARE(ErroDe([&] { plat::ReadWholeFile(em(u"nada.vqd"_s), u"C:\\config\\nada.vqd"_s); }),
                 u"Não foi possível abrir o arquivo C:\\config\\nada.vqd: arquivo ou pasta inexistente"_s);
        QCOMPARE(ErroDe([&] { plat::ReadWholeFile(em(u"pasta.vqd"_s), u"C:\\config\\pasta.vqd"_s); }),
                 u"Não foi possível abrir o arquivo C:\\config\\pasta.vqd: o nome é de uma pasta, não de um arquivo"_s);
        QCOMPARE(
            ErroDe([&] { plat::WriteFileSafely(em(u"pasta.vqd"_s), u"C:\\config\\pasta.vqd"_s, QByteArrayView("x")); }),
            u"Não foi possível criar o arquivo C:\\config\\pasta.vqd: o nome é de uma pasta, não de um arquivo"_s);
        QCOMPARE(ErroDe([&] {
                     plat::WriteFileSafely(em(u"falta/x.vqd"_s), u"C:\\config\\falta\\x.vqd"_s, QByteArrayView("x"));
                 }),
                 u"Não foi possível criar o arquivo C:\\config\\falta\\x.vqd: a pasta C:\\config\\falta não existe"_s);
        QCOMPARE(plat::SystemErrorText(ENOSPC), u"sem espaço no disco"_s);
        QCOMPARE(plat::SystemErrorText(EACCES), u"permissão negada"_s);
        QCOMPARE(plat::SystemErrorText(987654), u"erro do sistema número 987654"_s);

        QVERIFY(Grava(em(u"ok.vqd"_s), QByteArray(100000, 'z')));
        QCOMPARE(plat::ReadWholeFile(em(u"ok.vqd"_s), u"C:\\config\\ok.vqd"_s), QByteArray(100000, 'z'));
    }
};

BRUNDAL_TEST_MAIN(TestFileIO, Core)

#include "test_fileio.moc"
