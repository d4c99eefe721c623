#pragma once
// The simulated scale of a test function: started on a link in the test prefix (for
// example its dosdevices/com1) before the function, stopped and unlinked after it; whether
// a port is free; the window's own settings file, fresh for each function.

#include "ComPort.h"
#include "Exceptions.h"
#include "Paths.h"
#include "ScaleSimulator.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <memory>

namespace testsupport {

// A machine without pseudo-terminals skips the function (fails it under CI).
inline std::unique_ptr<scalesim::ScaleSimulator> IniciaBalanca(const QString &link)
{
    using namespace Qt::Literals::StringLiterals;
    auto sim = std::make_unique<scalesim::ScaleSimulator>();
    QString error;
    if (!sim->Start(link, &error))
        RequireEnvironment(u"no pseudo-terminal for the simulated scale: "_s + error);
    return sim;
}

inline void ParaBalanca(std::unique_ptr<scalesim::ScaleSimulator> &sim, const QString &link)
{
    if (sim)
        sim->Stop();
    sim.reset();
    QFile::remove(link);
}

// True when a port opens here, i.e. nobody holds it.
inline bool PortaLivre(int com)
{
    TApdComPort p;
    p.PromptForPort = false;
    p.SetComNumber(com);
    try {
        p.InitPort();
    } catch (const Exception &) {
        return false;
    }
    return p.Open();
}

// The window's own settings file under the prefix, gone before each test, and no front
// end's files left from the one before; its Windows path.
inline QString ArquivoProprioNovo(const QString &prefixo)
{
    using namespace Qt::Literals::StringLiterals;
    QDir().mkpath(prefixo + u"/own"_s);
    QFile::remove(prefixo + u"/own/Brundal.vqd"_s);
    QDir(prefixo + u"/drive_c"_s).removeRecursively();
    return plat::ToWindowsPath(prefixo + u"/own/Brundal.vqd"_s);
}

} // namespace testsupport
