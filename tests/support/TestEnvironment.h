#pragma once
// What every test executable checks of the run it was started in, and a guard that puts
// an environment variable back as it was.

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <clocale>
#include <cstdio>

namespace testsupport {

using namespace Qt::Literals::StringLiterals;

// Sets or clears a variable for a scope and restores the value it had before: a suite
// that only unset it would leave the next suite of the executable on the real prefix.
class EnvGuard {
public:
    explicit EnvGuard(const char *name) : fName(name), fWasSet(qEnvironmentVariableIsSet(name)), fOld(qgetenv(name)) {}
    EnvGuard(const char *name, const QByteArray &value) : EnvGuard(name) { qputenv(fName, value); }
    ~EnvGuard()
    {
        if (fWasSet)
            qputenv(fName, fOld);
        else
            qunsetenv(fName);
    }
    EnvGuard(const EnvGuard &) = delete;
    EnvGuard &operator=(const EnvGuard &) = delete;

private:
    const char *fName;
    bool fWasSet;
    QByteArray fOld;
};

// The run has the temporary prefix and the process locale that the test registration
// promised. Call from initTestCase (after the application object set the locale up).
inline void VerifyRegisteredRun()
{
    const QString prefix = qEnvironmentVariable("KESTROVA_PREFIX");
    QVERIFY2(!prefix.isEmpty(), "no KESTROVA_PREFIX: run the tests through ctest, which gives each run its own");
    QVERIFY2(QFileInfo(prefix).isDir(), qPrintable(prefix));
    QVERIFY2(QDir(prefix).canonicalPath() != QDir(QDir::homePath() + u"/.wine"_s).canonicalPath(),
             "the prefix is the real one");

    // A Brazilian run that silently fell back to "C" would prove nothing.
    const QByteArray wanted = qgetenv("LC_ALL");
    if (wanted.startsWith("pt_BR")) {
        const char *numeric = std::setlocale(LC_NUMERIC, nullptr);
        QVERIFY2(numeric && QByteArray(numeric) == wanted, numeric ? numeric : "(none)");
        char text[16];
        std::snprintf(text, sizeof text, "%.1f", 0.5);
        QCOMPARE(QByteArray(text), QByteArray("0,5"));
    }
}

// A part the test needs (a pseudo-terminal, a server) is missing: the test skips with the
// reason on a developer's machine and fails under CI=true. Always false, for "return".
inline bool RequireEnvironment(const QString &why)
{
    if (qEnvironmentVariable("CI") == QLatin1String("true"))
        QTest::qFail(qPrintable(why), __FILE__, __LINE__);
    else
        QTest::qSkip(qPrintable(why), __FILE__, __LINE__);
    return false;
}

// Runs one suite. An exception that escapes a test function fails that function, and the
// test library then throws it on: caught here, it counts as one more failure and the
// other suites still run, where it would otherwise end the process in the library's
// signal handler, which can spin instead of exiting.
inline int RunSuite(QObject &suite, int argc, char **argv)
{
    try {
        return QTest::qExec(&suite, argc, argv);
    } catch (...) {
        std::fprintf(stderr, "FAIL!  : %s: an exception escaped a test function\n", suite.metaObject()->className());
        return 1;
    }
}

} // namespace testsupport
