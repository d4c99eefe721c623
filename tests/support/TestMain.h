#pragma once
// The main function of a test executable: one suite, under the application object the
// suite needs (Core, Gui or Widgets, the last being the program's own TApplication with
// its desktop services), on a temporary prefix of its own when started by hand.
//
//   BRUNDAL_TEST_MAIN(TestConfig, Core)

#include "TestEnvironment.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#if !defined(_WIN32)
#include <ftw.h>
#include <sys/stat.h>
#endif

namespace testsupport {

using namespace Qt::Literals::StringLiterals;

namespace detail {

inline QByteArray &OwnPrefixPath()
{
    static QByteArray path;
    return path;
}

#if !defined(_WIN32)
// Tests leave folders nobody may enter behind; each is opened up before its contents are
// visited.
inline int OpenUp(const char *path, const struct stat *, int type, struct FTW *)
{
    if (type == FTW_D || type == FTW_DNR)
        ::chmod(path, S_IRWXU);
    return 0;
}
#endif

inline void RemoveOwnPrefix()
{
    const QByteArray &path = OwnPrefixPath();
    if (path.isEmpty())
        return;
#if !defined(_WIN32)
    ::nftw(path.constData(), OpenUp, 16, FTW_PHYS);
#endif
    QDir(QString::fromLocal8Bit(path)).removeRecursively();
}

} // namespace detail

// Run by hand (no KESTROVA_PREFIX), the executable makes its own prefix, as the ctest
// launcher does, and removes it at exit; exit() included, which is how the test library
// ends "-functions" and "-help".
inline void UseOwnPrefixWhenNoneGiven()
{
    if (qEnvironmentVariableIsSet("KESTROVA_PREFIX"))
        return;
    QTemporaryDir dir(QDir::tempPath() + u"/brundal-manual-XXXXXX"_s);
    if (!dir.isValid())
        return;
    dir.setAutoRemove(false);
    detail::OwnPrefixPath() = QFile::encodeName(dir.path());
    qputenv("KESTROVA_PREFIX", detail::OwnPrefixPath());
    qputenv("WINEPREFIX", detail::OwnPrefixPath());
    std::atexit(detail::RemoveOwnPrefix);
}

} // namespace testsupport

#define BRUNDAL_TEST_APP_Core QCoreApplication
#define BRUNDAL_TEST_APP_Gui QGuiApplication
#define BRUNDAL_TEST_APP_Widgets TApplication

// Widgets needs "Application.h", Gui <QGuiApplication> in the suite's source.
#define BRUNDAL_TEST_MAIN(Suite, Kind)                                                                                 \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        testsupport::UseOwnPrefixWhenNoneGiven();                                                                      \
        BRUNDAL_TEST_APP_##Kind app(argc, argv);                                                                       \
        Suite suite;                                                                                                   \
        return testsupport::RunSuite(suite, argc, argv);                                                               \
    }
