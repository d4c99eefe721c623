#pragma once
// The simulated scale of a test function: started on a link in the test prefix (for
// example its dosdevices/com1) before the function, stopped and unlinked after it.

#include "ScaleSimulator.h"
#include "TestEnvironment.h"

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

} // namespace testsupport
