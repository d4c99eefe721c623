// The one-call facades over settings files: TConfigStatic and TmINI.

#include "DateTime.h"
#include "Exceptions.h"
#include "Paths.h"
#include "mConfigUnit.h"
#include "mIniReg.h"
#include "support/ServicosGravados.h"
#include "support/TestEnvironment.h"
#include "support/TestMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace testsupport;

namespace {
// A narrow literal as the default must not compile, or it would pick the Boolean
// overload and the caller would get a bool back.
template <class Padrao>
concept LerAceita = requires(Padrao p)
{
    // The requires-expression is only checked for whether it compiles, so the concepts below ask
    // the compiler which default types the two readers accept; nothing is called at run time.
    TConfigStatic::Ler(QString(), QString(), p);
};
template <class Padrao>
concept LerConfigAceita = requires(Padrao p)
{
    TConfigStatic::LerConfig(QString(), p);
};
static_assert(!LerAceita<const char *> && !LerConfigAceita<const char *>);
// The usual default types still resolve to an overload of both readers, so only the narrow pointer
// is shut out by the check above.
static_assert(LerAceita<QString> && LerAceita<bool> && LerAceita<int>);
static_assert(LerConfigAceita<QString> && LerConfigAceita<bool> && LerConfigAceita<int>);

// Reads the whole file as raw bytes so tests can compare exact line ends; a file that cannot be
// opened gives an empty array, the same as an empty file.
QByteArray Bytes(const QString &native)
{
    QFile f(native);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Overwrites the file from scratch; if it cannot be opened nothing is written and nothing is
// reported.
void Put(const QString &native, const QByteArray &bytes)
{
    QFile f(native);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

// The modification time is how the tests tell whether a call rewrote the file or left it alone.
QDateTime Stamp(const QString &native)
{
    return QFileInfo(native).lastModified();
}

// Moves the modification time a day back, so a rewrite moments later shows up as a different stamp
// and not as the same second.
void Age(const QString &native)
{
    QFile f(native);
    if (f.open(QIODevice::ReadWrite))
        f.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime);
}
} // namespace

class TestIniReg : public QObject {
    Q_OBJECT

private:
    // Holds the folder the Windows-style names are mapped under; init empties and rebuilds it
    // before every test.
    QTemporaryDir prefix;
    QString native; // <prefix>/drive_c/app/conf.ini
    // The name every call receives; under the prefix it maps to native, which is what the byte
    // checks read directly.
    const QString arquivo = u"C:\\app\\conf.ini"_s;

private Q_SLOTS:
    void init()
    {
        // The prefix variable must be set before any mapping, so that C:\app\conf.ini resolves
        // inside the temporary folder.
        qputenv("KESTROVA_PREFIX", prefix.path().toUtf8());
        // Clearing first means no test sees a conf.ini or a default settings file left by the one
        // before.
        QDir(prefix.path()).removeRecursively();
        QDir().mkpath(prefix.path() + u"/drive_c/app"_s);
        native = prefix.path() + u"/drive_c/app/conf.ini"_s;
    }

    void roundTrips()
    {
        // Each value type is written once, then read back below through a differently cased
        // section and key, which shows lookups ignore case.
        mINI::Gravar(u"Balanca"_s, u"Porta"_s, 3, arquivo);
        mINI::Gravar(u"Balanca"_s, u"Nome"_s, u"Balcão 2"_s, arquivo);
        mINI::Gravar(u"Balanca"_s, u"Ativo"_s, true, arquivo);
        mINI::GravarFloat(u"Balanca"_s, u"Tara"_s, 0.125, arquivo);
        mINI::GravarCurr(u"Balanca"_s, u"Preco"_s, Currency::FromRaw(123450), arquivo);
        mINI::GravarDate(u"Balanca"_s, u"Desde"_s, plat::EncodeDate(2024, 3, 15), arquivo);
        mINI::GravarConfig(u"Versao"_s, 7, arquivo);
        mINI::GravarDateConfig(u"Data"_s, plat::EncodeDate(2025, 1, 2), arquivo);
        QCOMPARE(mINI::Ler(u"balanca"_s, u"porta"_s, 0, arquivo), 3);
        QCOMPARE(mINI::LerInt(u"balanca"_s, u"porta"_s, 0, arquivo), 3);
        QCOMPARE(mINI::Ler(u"Balanca"_s, u"Nome"_s, u""_s, arquivo), u"Balcão 2"_s);
        QCOMPARE(mINI::Ler(u"Balanca"_s, u"Ativo"_s, false, arquivo), true);
        QCOMPARE(mINI::LerFloat(u"Balanca"_s, u"Tara"_s, 0.0, arquivo), 0.125);
        QCOMPARE(mINI::LerCurr(u"Balanca"_s, u"Preco"_s, Currency{}, arquivo).Value, 123450);
        QCOMPARE(mINI::LerDate(u"Balanca"_s, u"Desde"_s, 0.0, arquivo), plat::EncodeDate(2024, 3, 15));
        QCOMPARE(mINI::LerConfig(u"Versao"_s, 0, arquivo), 7);
        QCOMPARE(mINI::LerDateConfig(u"Data"_s, 0.0, arquivo), plat::EncodeDate(2025, 1, 2));
        // The file keeps the written spelling and order, with CR LF line ends.
        QCOMPARE(Bytes(native).left(24), QByteArray("[Balanca]\r\nPorta=3\r\nNome"));
        QStringList out;
        mINI::LerSecoes(out, arquivo);
        // The Config-level writes land in a section named Config, listed after Balanca because it
        // was created second.
        QCOMPARE(out, (QStringList{u"Balanca"_s, u"Config"_s}));
        mINI::LerSecao(out, u"Config"_s, arquivo);
        QCOMPARE(out, (QStringList{u"Versao"_s, u"Data"_s}));
        mINI::LerSecaoValues(out, u"Config"_s, arquivo);
        // Dates are stored as day/month/year text, so 2 January 2025 is written as 02/01/2025.
        QCOMPARE(out, (QStringList{u"Versao=7"_s, u"Data=02/01/2025"_s}));
    }

    void missingFileReadsDefaultsAndCreatesNothing()
    {
        QCOMPARE(mINI::Ler(u"A"_s, u"b"_s, u"padrão"_s, arquivo), u"padrão"_s);
        QCOMPARE(mINI::LerInt(u"A"_s, u"b"_s, 42, arquivo), 42);
        QVERIFY(!QFileInfo::exists(native));
        // A name of blanks is used as given, never replaced by the default file.
        QCOMPARE(TConfigStatic::Ler(u"A"_s, u"b"_s, 5, u"   "_s), 5);
        // Neither the blank name nor the missing file makes a read create the default file.
        QVERIFY(!QFileInfo::exists(plat::ToNativePath(TmConfig::GetFileNameDefault())));
    }

    void emptyNameMeansTheProgramsIni()
    {
        // def is the program's default settings file in native form; it is removed before and
        // after so the test leaves nothing behind.
        const QString def = plat::ToNativePath(TmConfig::GetFileNameDefault());
        QVERIFY(def.endsWith(u".ini"_s));
        QFile::remove(def);
        // An empty name selects the default file instead of being refused.
        mINI::Gravar(u"Chave"_s, u"Item"_s, u"Valor"_s, u""_s);
        QCOMPARE(Bytes(def), QByteArray("[Chave]\r\nItem=Valor\r\n"));
        QCOMPARE(mINI::Ler(u"Chave"_s, u"Item"_s, u""_s), u"Valor"_s);
        QFile::remove(def);
    }

    void limpaAndExcluir()
    {
        Put(native, "[A]\r\na=1\r\n\r\n[B]\r\nb=2\r\n");
        Age(native);
        const QDateTime before = Stamp(native);
        // The stamp checks show that deleting an absent key and clearing an absent section both
        // skip the write.
        mINI::Excluir(u"A"_s, u"nada"_s, arquivo); // absent key: file untouched
        QCOMPARE(Stamp(native), before);
        mINI::Limpa(u"Z"_s, arquivo); // absent section: untouched
        QCOMPARE(Stamp(native), before);
        // Writing a value equal to the stored one still rewrites the file, so a changed stamp does
        // not prove a changed value.
        mINI::Gravar(u"A"_s, u"a"_s, 1, arquivo); // the same value still rewrites
        QVERIFY(Stamp(native) != before);
        mINI::Limpa(u"A"_s, arquivo);
        // Clearing A also removes the blank line that followed it, so the file starts straight at
        // [B].
        QCOMPARE(Bytes(native), QByteArray("[B]\r\nb=2\r\n"));
        Put(native, "[A]\r\na=1\r\n\r\n[B]\r\nb=2\r\n");
        TConfigStatic::LimparSecao(u"A"_s, arquivo);
        QCOMPARE(Bytes(native), QByteArray("[B]\r\nb=2\r\n"));
        mINI::Excluir(u"B"_s, u"b"_s, arquivo);
        // Deleting the last key keeps the section header.
        QCOMPARE(Bytes(native), QByteArray("[B]\r\n"));
    }

    void oversizedFileIsRefusedEvenForReads()
    {
        QFile big(native);
        QVERIFY(big.open(QIODevice::WriteOnly));
        // 20000001 bytes is one byte over 20,000,000; resize extends the file without writing its
        // contents.
        QVERIFY(big.resize(20000001));
        big.close();
        try {
            // The size limit applies to reads as well, and it throws instead of returning the
            // default.
            mINI::Ler(u"A"_s, u"b"_s, u""_s, arquivo);
            QFAIL("an oversized file was read");
        } catch (const Exception &e) {
            // The message names the file by the Windows-style name it was given, not by its native
            // path.
            QCOMPARE(e.Message(), u"O arquivo "_s + arquivo +
                                      u" tem mais do que 20 mb e não pode ser aberto como arquivo de configuração"_s);
        }
    }

    void readOnlyFileReadsButRefusesWrites()
    {
        Put(native, "[A]\r\na=1\r\n");
        QFile::setPermissions(native, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        QCOMPARE(mINI::LerInt(u"A"_s, u"a"_s, 0, arquivo), 1);
        // seen collects reports made while it exists: the refused write must produce exactly one,
        // named Erro, whose texts mention TmConfig.Destroy, while Gravar itself returns.
        testsupport::ServicosGravados seen;
        mINI::Gravar(u"A"_s, u"a"_s, 2, arquivo); // returns normally
        QCOMPARE(seen.Nomes(), QStringList{u"Erro"_s});
        QVERIFY2(seen.Textos().contains(u"TmConfig.Destroy"_s), qPrintable(seen.Textos().join(u'|')));
        // The refused write leaves the original bytes untouched.
        QCOMPARE(Bytes(native), QByteArray("[A]\r\na=1\r\n"));
        QFile::setPermissions(native, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
};

BRUNDAL_TEST_MAIN(TestIniReg, Core)

#include "test_inireg.moc"
