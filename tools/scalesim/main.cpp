// brundal_scalesim: a weighing scale on a pseudo-terminal, for trying the program by hand.

#include "Paths.h"
#include "ScaleSimulator.h"
#include "SimOptions.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <pthread.h>
#include <string>
#include <thread>

using namespace Qt::Literals::StringLiterals;
using scalesim::ScaleSimulator;

namespace {

void Say(FILE *f, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), f);
    std::fputc('\n', f);
    std::fflush(f);
}

QString Hex(const QByteArray &bytes)
{
    return bytes.isEmpty() ? u"(nothing)"_s : QString::fromLatin1(bytes.toHex(' '));
}

} // namespace

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    scalesim::Options o;
    QString error;
    if (!scalesim::ParseArguments(args, &o, &error)) {
        Say(stderr, u"brundal_scalesim: %1\nTry brundal_scalesim --help."_s.arg(error));
        return 2;
    }
    if (o.help) {
        std::fputs(scalesim::UsageText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    const QString link = o.comPort > 0 ? u"%1/dosdevices/com%2"_s.arg(plat::PrefixFolder()).arg(o.comPort) : o.link;

    // The stop signals are taken by sigwait below; blocked before the worker thread
    // exists, so that it inherits the mask and none lands there. A closed pipe on stdout
    // must not kill the process before it removes its link.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    QFile record;
    if (!o.recordFile.isEmpty()) {
        record.setFileName(o.recordFile);
        QDir().mkpath(QFileInfo(o.recordFile).absolutePath());
        if (!record.open(QIODevice::WriteOnly | QIODevice::Append)) {
            Say(stderr, u"brundal_scalesim: cannot open %1: %2"_s.arg(o.recordFile, record.errorString()));
            return 1;
        }
    }

    ScaleSimulator sim;
    QElapsedTimer clock;
    clock.start();
    // Called on the simulator's thread only, so the record file needs no lock.
    sim.SetListener([&](ScaleSimulator::Traffic t, const QByteArray &bytes) {
        const bool in = t == ScaleSimulator::Traffic::Received;
        Say(stdout, u"%1 %2 %3"_s.arg(clock.elapsed() / 1000.0, 9, 'f', 3).arg(in ? u"<-"_s : u"->"_s, Hex(bytes)));
        if (in && record.isOpen()) {
            record.write(bytes);
            record.flush();
        }
    });
    for (const scalesim::Rule &r : o.rules)
        sim.AddRule(r);
    sim.SetContinuous(o.continuousFrame, o.continuousMs);
    if (!sim.Start(link, &error)) {
        Say(stderr, u"brundal_scalesim: %1"_s.arg(error));
        return 1;
    }

    Say(stdout, u"slave %1"_s.arg(sim.SlavePath()));
    if (!link.isEmpty())
        Say(stdout, u"link  %1"_s.arg(link));
    for (const scalesim::Rule &r : o.rules) {
        Say(stdout, u"rule  %1 -> %2 (delay %3 ms, chunk %4 every %5 ms)"_s
                        .arg(r.request.isEmpty() ? u"(any byte)"_s : Hex(r.request), Hex(r.answer))
                        .arg(r.delayMs)
                        .arg(r.chunkSize)
                        .arg(r.chunkGapMs));
    }
    if (o.continuousMs > 0)
        Say(stdout, u"continuous %1 every %2 ms"_s.arg(Hex(o.continuousFrame)).arg(o.continuousMs));

    // New weights typed while running; the thread ends with the process.
    if (o.family) {
        std::thread([&sim, o] {
            std::string line;
            while (std::getline(std::cin, line)) {
                double kg = 0;
                scalesim::ScaleState state = scalesim::ScaleState::Stable;
                if (!scalesim::ParseWeightLine(QString::fromLocal8Bit(line), &kg, &state)) {
                    Say(stderr, u"brundal_scalesim: type a weight in kg and a state, e.g. \"12.345\" or "
                                u"\"0.5 unstable\""_s);
                    continue;
                }
                if (*o.family == scalesim::Family::Continuous) {
                    sim.SetContinuous(scalesim::ContinuousFrame(kg, state, o.net), o.continuousMs);
                } else {
                    scalesim::Rule r = scalesim::FamilyRule(*o.family, kg, state, o.net);
                    r.delayMs = o.rules.first().delayMs;
                    r.chunkSize = o.rules.first().chunkSize;
                    r.chunkGapMs = o.rules.first().chunkGapMs;
                    sim.ClearRules();
                    sim.AddRule(r);
                    for (qsizetype i = 1; i < o.rules.size(); ++i)
                        sim.AddRule(o.rules[i]);
                }
                Say(stdout, u"weight %1 kg (%2)"_s.arg(kg).arg(QString::fromStdString(line).trimmed()));
            }
        }).detach();
    }

    int signal = 0;
    sigwait(&stopSignals, &signal);
    sim.Stop();
    Say(stdout, u"stopped (%1)"_s.arg(QString::fromLocal8Bit(strsignal(signal))));
    // The reader of typed weights may still be inside the simulator: ending here, without
    // destroying it under that thread, is the safe way out (the link is gone already).
    std::_Exit(0);
}
