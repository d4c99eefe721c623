#pragma once
// A scale on a pseudo-terminal: the program under test opens the slave side (or a link to
// it, such as P/dosdevices/com1) as its serial port; the simulator records what arrives
// and answers by its rules.

#include "ScaleFrames.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace scalesim {

// Every method may be called from any thread; the pty is served by a worker thread of
// the simulator's own.
class ScaleSimulator {
public:
    enum class Traffic { Received, Answered };
    // Called on the worker thread with each run of bytes read, and each answer (or piece
    // of one) written. Continuous frames are not reported.
    using Listener = std::function<void(Traffic, const QByteArray &)>;

    ScaleSimulator();
    ~ScaleSimulator(); // stops
    ScaleSimulator(const ScaleSimulator &) = delete;
    ScaleSimulator &operator=(const ScaleSimulator &) = delete;

    // Opens a pty and makes linkPath a symlink to its slave (parent folders created, an
    // existing link replaced; anything else there is left alone and Start fails). An
    // empty linkPath makes no link. False with *error set on failure, or when running.
    bool Start(const QString &linkPath, QString *error = nullptr);
    // Ends the thread, removes the link (unless it no longer points at our slave) and
    // closes the pty. Harmless when not running.
    void Stop();
    bool IsRunning() const;
    QString SlavePath() const; // /dev/pts/N; empty when not running
    QString LinkPath() const;

    // The rule whose request is the longest match wins; among equals, the latest added.
    void AddRule(const Rule &r);
    // Replaces the rules with the same request.
    void SetRule(const Rule &r);
    void ClearRules();
    // Installs the family's request rule for this weight and state (net: StxDec only).
    void SetScale(Family f, double kg, ScaleState s = ScaleState::Stable, int delayMs = 0, bool net = false);
    // Sends the frame every periodMs, asked or not, starting now; 0 (or an empty frame) = off.
    void SetContinuous(const QByteArray &frame, int periodMs);

    void SetListener(Listener l);

    // Everything received since Start or ClearReceived.
    QByteArray Received() const;
    void ClearReceived();
    // True once at least `count` bytes arrived. A thread with a Qt event loop keeps
    // processing its events while it waits, so a QSerialPort there gets to write.
    bool WaitForReceived(int count, int timeoutMs) const;
    // Answers written in full (continuous frames not counted). Counted just after the last
    // byte is written, so a client may hold the answer a moment before the count moves.
    int AnswersSent() const;
    // Bytes thrown away because nobody read the port and its queue was full.
    qint64 BytesDropped() const;

private:
    struct Pending;
    void Run();
    void Wake();
    void RemoveLink();
    void CloseAll();

    mutable std::mutex fLife; // Start and Stop
    mutable std::mutex fMutex;
    mutable std::condition_variable fReceivedCv;
    std::thread fThread;
    std::atomic<bool> fStopping{false};
    int fMaster = -1;
    int fSlave = -1; // kept open so the master never sees a hang-up between the client's opens
    int fWakeRead = -1;
    int fWakeWrite = -1;

    // Guarded by fMutex.
    QString fSlavePath;
    QString fLinkPath;
    QList<Rule> fRules;
    QByteArray fContinuousFrame;
    int fContinuousMs = 0;
    quint64 fContinuousGeneration = 0;
    Listener fListener;
    QByteArray fReceived;
    int fAnswersSent = 0;
    qint64 fBytesDropped = 0;
};

} // namespace scalesim
