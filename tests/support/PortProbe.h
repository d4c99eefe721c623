#pragma once
// The port probe (tests/port_probe.cpp): the serial component in a process of its own,
// run as an ordinary user. Run as root, the child becomes nobody, who meets the
// terminal's exclusive mode as the program's users do (root passes it); it runs a copy
// of the probe from the prefix, since the build folder may be closed to other users (a
// clone in a private temporary folder), and is given the way to the device and the
// device itself for the scope.

#include "Faults.h"

#include <QFile>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <grp.h>
#include <unistd.h>

namespace testsupport {

using namespace Qt::Literals::StringLiterals;

class PortProbe {
public:
    // `probe`: the built probe; `folders`: the folders on the way to the device's link,
    // the prefix first; `device`: the device itself.
    PortProbe(const QString &probe, const QStringList &folders, const QString &device) : fProgram(probe)
    {
        if (!RunningAsRoot())
            return;
        for (const QString &folder : folders)
            Grant(folder, QFileDevice::ExeOther | QFileDevice::ReadOther);
        Grant(device, QFileDevice::ReadOther | QFileDevice::WriteOther);
        fCopy = folders.value(0) + u"/port_probe"_s;
        QFile::remove(fCopy);
        fOk = fOk && QFile::copy(probe, fCopy) &&
              QFile::setPermissions(fCopy, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                               QFileDevice::ReadOther | QFileDevice::ExeOther);
        fProgram = fCopy;
    }
    ~PortProbe()
    {
        for (auto it = fGranted.crbegin(); it != fGranted.crend(); ++it)
            QFile::setPermissions(it->first, it->second);
        if (!fCopy.isEmpty())
            QFile::remove(fCopy);
    }
    PortProbe(const PortProbe &) = delete;
    PortProbe &operator=(const PortProbe &) = delete;

    bool ok() const { return fOk; }

    // Starts the probe with `args` ("12" tries COM12; "12 segura" holds it until its input
    // ends or it is killed).
    void Start(QProcess &p, const QStringList &args) const
    {
        if (RunningAsRoot())
            p.setChildProcessModifier([] {
                if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                    ::_exit(3);
            });
        p.start(fProgram, args);
    }

    // Runs it to the end: its exit code and what it printed.
    QPair<int, QString> Run(const QStringList &args) const
    {
        QProcess p;
        Start(p, args);
        if (!p.waitForFinished(10000)) {
            p.kill();
            p.waitForFinished();
            return {-1, u"(the probe did not finish)"_s};
        }
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput())};
    }

private:
    void Grant(const QString &path, QFileDevice::Permissions extra)
    {
        const QFileDevice::Permissions before = QFile::permissions(path);
        fGranted.append({path, before});
        fOk = QFile::setPermissions(path, before | extra) && fOk;
    }

    QString fProgram;
    QString fCopy;
    QList<QPair<QString, QFileDevice::Permissions>> fGranted;
    bool fOk = true;
};

} // namespace testsupport
