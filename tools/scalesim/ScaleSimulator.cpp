#include "ScaleSimulator.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace scalesim {
namespace {

// The slave's input queue. Past it a write would wait for a reader that may never come
// (the client closes the port between exchanges), so the bytes are dropped instead, a
// whole frame at a time so that a reader never meets a torn one.
constexpr int kQueueLimit = 4095;

// The longest the worker sleeps without looking at its stop flag, should a wake-up be lost.
constexpr int kIdlePollMs = 20;

QString SystemError(const QString &what)
{
    return u"%1: %2"_s.arg(what, QString::fromLocal8Bit(std::strerror(errno)));
}

void CloseFd(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

bool SetFlags(int fd, bool nonBlocking)
{
    if (::fcntl(fd, F_SETFD, FD_CLOEXEC) < 0)
        return false;
    if (!nonBlocking)
        return true;
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) >= 0;
}

QString PtsName(int master)
{
#ifdef __linux__
    char name[128];
    if (::ptsname_r(master, name, sizeof name) != 0)
        return {};
    return QFile::decodeName(name);
#else
    const char *name = ::ptsname(master);
    return name ? QFile::decodeName(name) : QString();
#endif
}

// Link beside the target name first, then rename over it, so a client never finds the
// path missing while a previous simulator's link is replaced.
bool MakeLink(const QString &linkPath, const QString &target, QString *error)
{
    const QFileInfo fi(linkPath);
    if (fi.exists() && !fi.isSymLink()) {
        *error = u"%1 exists and is not a link; left alone"_s.arg(linkPath);
        return false;
    }
    if (!QDir().mkpath(fi.absolutePath())) {
        *error = u"cannot create the folder %1"_s.arg(fi.absolutePath());
        return false;
    }
    static std::atomic<int> counter{0};
    const QByteArray temp =
        QFile::encodeName(u"%1/.scalesim-%2-%3"_s.arg(fi.absolutePath()).arg(::getpid()).arg(counter.fetch_add(1)));
    ::unlink(temp.constData());
    if (::symlink(QFile::encodeName(target).constData(), temp.constData()) != 0) {
        *error = SystemError(u"cannot create a link in %1"_s.arg(fi.absolutePath()));
        return false;
    }
    if (::rename(temp.constData(), QFile::encodeName(fi.absoluteFilePath()).constData()) != 0) {
        *error = SystemError(u"cannot create the link %1"_s.arg(linkPath));
        ::unlink(temp.constData());
        return false;
    }
    return true;
}

} // namespace

struct ScaleSimulator::Pending {
    QByteArray data;
    qsizetype offset = 0;
    int chunkSize = 0;
    int gapMs = 0;
    Clock::time_point due;
    bool whole = true; // every byte so far accepted by the pty
};

ScaleSimulator::ScaleSimulator() = default;

ScaleSimulator::~ScaleSimulator()
{
    Stop();
}

bool ScaleSimulator::Start(const QString &linkPath, QString *error)
{
    std::lock_guard life(fLife);
    if (fThread.joinable()) {
        if (error)
            *error = u"the simulator is already running on %1"_s.arg(SlavePath());
        return false;
    }
    QString why;
    auto fail = [&](const QString &message) {
        CloseAll();
        if (error)
            *error = message;
        return false;
    };

    fMaster = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (fMaster < 0)
        return fail(SystemError(u"posix_openpt"_s));
    if (!SetFlags(fMaster, true) || ::grantpt(fMaster) != 0 || ::unlockpt(fMaster) != 0)
        return fail(SystemError(u"pseudo-terminal set-up"_s));
    const QString slavePath = PtsName(fMaster);
    if (slavePath.isEmpty())
        return fail(SystemError(u"ptsname"_s));
    fSlave = ::open(QFile::encodeName(slavePath).constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fSlave < 0)
        return fail(SystemError(u"cannot open %1"_s.arg(slavePath)));
    // Raw: no echo back into the simulator, no CR/LF translation of the frames.
    termios tio{};
    if (::tcgetattr(fSlave, &tio) != 0)
        return fail(SystemError(u"tcgetattr %1"_s.arg(slavePath)));
    ::cfmakeraw(&tio);
    if (::tcsetattr(fSlave, TCSANOW, &tio) != 0)
        return fail(SystemError(u"tcsetattr %1"_s.arg(slavePath)));

    int wake[2];
    if (::pipe(wake) != 0)
        return fail(SystemError(u"pipe"_s));
    fWakeRead = wake[0];
    fWakeWrite = wake[1];
    if (!SetFlags(fWakeRead, true) || !SetFlags(fWakeWrite, true))
        return fail(SystemError(u"pipe"_s));

    if (!linkPath.isEmpty() && !MakeLink(linkPath, slavePath, &why))
        return fail(why);

    {
        std::lock_guard lock(fMutex);
        fSlavePath = slavePath;
        fLinkPath = linkPath;
        fReceived.clear();
        fAnswersSent = 0;
        fBytesDropped = 0;
        ++fContinuousGeneration;
    }
    fStopping = false;
    fThread = std::thread(&ScaleSimulator::Run, this);
    return true;
}

void ScaleSimulator::Stop()
{
    std::lock_guard life(fLife);
    if (!fThread.joinable())
        return;
    fStopping = true;
    Wake();
    fThread.join();
    RemoveLink();
    CloseAll();
    std::lock_guard lock(fMutex);
    fSlavePath.clear();
    fLinkPath.clear();
}

void ScaleSimulator::RemoveLink()
{
    QString link, slave;
    {
        std::lock_guard lock(fMutex);
        link = fLinkPath;
        slave = fSlavePath;
    }
    if (link.isEmpty())
        return;
    // Another simulator may have taken the path over since; its link stays.
    const QByteArray path = QFile::encodeName(link);
    char target[4096];
    const ssize_t n = ::readlink(path.constData(), target, sizeof target - 1);
    if (n > 0 && QByteArray(target, n) == QFile::encodeName(slave))
        ::unlink(path.constData());
}

void ScaleSimulator::CloseAll()
{
    CloseFd(fMaster);
    CloseFd(fSlave);
    CloseFd(fWakeRead);
    CloseFd(fWakeWrite);
}

void ScaleSimulator::Wake()
{
    if (fWakeWrite >= 0) {
        const char c = 'w';
        [[maybe_unused]] const ssize_t n = ::write(fWakeWrite, &c, 1); // a full pipe is awake already
    }
}

bool ScaleSimulator::IsRunning() const
{
    std::lock_guard lock(fMutex);
    return !fSlavePath.isEmpty();
}

QString ScaleSimulator::SlavePath() const
{
    std::lock_guard lock(fMutex);
    return fSlavePath;
}

QString ScaleSimulator::LinkPath() const
{
    std::lock_guard lock(fMutex);
    return fLinkPath;
}

void ScaleSimulator::AddRule(const Rule &r)
{
    std::lock_guard lock(fMutex);
    fRules.append(r);
}

void ScaleSimulator::SetRule(const Rule &r)
{
    std::lock_guard lock(fMutex);
    fRules.removeIf([&](const Rule &old) { return old.request == r.request; });
    fRules.append(r);
}

void ScaleSimulator::ClearRules()
{
    std::lock_guard lock(fMutex);
    fRules.clear();
}

void ScaleSimulator::SetScale(Family f, double kg, ScaleState s, int delayMs, bool net)
{
    Rule r = FamilyRule(f, kg, s, net);
    r.delayMs = delayMs;
    SetRule(r);
    if (f == Family::Continuous)
        SetContinuous(ContinuousFrame(kg, s, net), ContinuousPeriodMs);
}

void ScaleSimulator::SetContinuous(const QByteArray &frame, int periodMs)
{
    {
        std::lock_guard lock(fMutex);
        fContinuousFrame = frame;
        fContinuousMs = std::max(0, periodMs);
        ++fContinuousGeneration;
    }
    std::lock_guard life(fLife); // the pipe is not closed under us
    Wake();
}

void ScaleSimulator::SetListener(Listener l)
{
    std::lock_guard lock(fMutex);
    fListener = std::move(l);
}

QByteArray ScaleSimulator::Received() const
{
    std::lock_guard lock(fMutex);
    return fReceived;
}

void ScaleSimulator::ClearReceived()
{
    std::lock_guard lock(fMutex);
    fReceived.clear();
}

bool ScaleSimulator::WaitForReceived(int count, int timeoutMs) const
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
    const bool pump = QCoreApplication::instance() && QAbstractEventDispatcher::instance();
    std::unique_lock lock(fMutex);
    while (fReceived.size() < count) {
        const auto now = Clock::now();
        if (now >= deadline)
            return false;
        if (!pump) {
            fReceivedCv.wait_until(lock, deadline);
            continue;
        }
        lock.unlock();
        QCoreApplication::processEvents();
        lock.lock();
        if (fReceived.size() < count)
            fReceivedCv.wait_for(lock, std::min<Clock::duration>(deadline - now, 5ms));
    }
    return true;
}

int ScaleSimulator::AnswersSent() const
{
    std::lock_guard lock(fMutex);
    return fAnswersSent;
}

qint64 ScaleSimulator::BytesDropped() const
{
    std::lock_guard lock(fMutex);
    return fBytesDropped;
}

namespace {
// The speed the program set on the line, as a number; 0 when it is none of the usual ones.
int LineBaud(int fd)
{
    termios t{};
    if (::tcgetattr(fd, &t) != 0)
        return 0;
    static const std::pair<speed_t, int> speeds[] = {{B1200, 1200},   {B2400, 2400},    {B4800, 4800},
                                                     {B9600, 9600},   {B19200, 19200},  {B38400, 38400},
                                                     {B57600, 57600}, {B115200, 115200}};
    const speed_t s = ::cfgetospeed(&t);
    for (const auto &[code, baud] : speeds)
        if (code == s)
            return baud;
    return 0;
}
} // namespace

void ScaleSimulator::Run()
{
    std::deque<Pending> pending;
    QByteArray tail; // the last received bytes, as long as the longest request
    quint64 continuousGeneration = 0;
    Clock::time_point continuousDue;
    char buffer[4096];

    // Writes without ever waiting; what the queue cannot take is counted and dropped.
    auto put = [&](const QByteArray &bytes) {
        int queued = 0;
        if (::ioctl(fSlave, FIONREAD, &queued) != 0)
            queued = 0;
        qsizetype done = 0;
        if (queued + bytes.size() <= kQueueLimit) {
            while (done < bytes.size()) {
                const ssize_t n = ::write(fMaster, bytes.constData() + done, bytes.size() - done);
                if (n > 0)
                    done += n;
                else if (n < 0 && errno == EINTR)
                    continue;
                else
                    break;
            }
        }
        // The kernel hands written bytes to the queue a moment later; until they show,
        // the next count would be too low and let a frame past the limit.
        // An empty queue after a moment means a reader took them at once (the serial
        // component reads as bytes arrive): nothing can overflow then, and waiting on would
        // only burn the processor.
        if (done > 0) {
            const auto start = Clock::now();
            for (;;) {
                int now = 0;
                const auto waited = Clock::now() - start;
                if (::ioctl(fSlave, FIONREAD, &now) != 0 || now >= queued + done || now < queued ||
                    (now == 0 && waited >= 2ms) || waited >= 20ms)
                    break;
                std::this_thread::sleep_for(100us);
            }
        }
        if (done < bytes.size()) {
            std::lock_guard lock(fMutex);
            fBytesDropped += bytes.size() - done;
        }
        return done == bytes.size();
    };

    auto receive = [&](const QByteArray &bytes) {
        const auto arrived = Clock::now();
        QList<Rule> rules;
        Listener listener;
        {
            std::lock_guard lock(fMutex);
            fReceived += bytes;
            rules = fRules;
            listener = fListener;
        }
        fReceivedCv.notify_all();
        if (listener)
            listener(Traffic::Received, bytes);

        qsizetype longest = 0;
        for (const Rule &r : rules)
            longest = std::max(longest, r.request.size());
        for (const char b : bytes) {
            tail += b;
            if (tail.size() > longest)
                tail.remove(0, tail.size() - longest);
            const Rule *match = nullptr;
            const Rule *everyByte = nullptr;
            for (const Rule &r : rules) {
                if (r.request.isEmpty())
                    everyByte = &r;
                else if (tail.endsWith(r.request) && (!match || r.request.size() >= match->request.size()))
                    match = &r;
            }
            // A matched request is used up, so "ENQ ENQ" is two requests, not overlapping ones.
            if (match)
                tail.clear();
            const Rule *rule = match ? match : everyByte;
            if (rule && rule->onlyBaud > 0 && LineBaud(fSlave) != rule->onlyBaud)
                rule = nullptr;
            if (rule && !rule->answer.isEmpty()) {
                Pending p;
                p.data = rule->answer;
                p.chunkSize = rule->chunkSize;
                p.gapMs = rule->chunkGapMs;
                p.due = arrived + std::chrono::milliseconds(std::max(0, rule->delayMs));
                pending.push_back(p);
            }
        }
    };

    // Answers go out in the order they were asked for; a piece at a time when chunked.
    auto sendDue = [&](Clock::time_point now) {
        while (!pending.empty() && pending.front().due <= now) {
            Pending &p = pending.front();
            const qsizetype n =
                p.chunkSize > 0 ? std::min<qsizetype>(p.chunkSize, p.data.size() - p.offset) : p.data.size() - p.offset;
            const QByteArray piece = p.data.mid(p.offset, n);
            const bool written = put(piece);
            p.whole = p.whole && written;
            p.offset += n;
            Listener listener;
            {
                std::lock_guard lock(fMutex);
                listener = fListener;
                if (p.offset >= p.data.size() && p.whole)
                    ++fAnswersSent;
            }
            if (listener && written)
                listener(Traffic::Answered, piece);
            if (p.offset >= p.data.size())
                pending.pop_front();
            else
                p.due = now + std::chrono::milliseconds(std::max(0, p.gapMs));
        }
    };

    while (!fStopping) {
        QByteArray continuousFrame;
        int continuousMs = 0;
        {
            std::lock_guard lock(fMutex);
            continuousFrame = fContinuousFrame;
            continuousMs = fContinuousMs;
            if (continuousGeneration != fContinuousGeneration) {
                continuousGeneration = fContinuousGeneration;
                continuousDue = Clock::now();
            }
        }
        const bool continuous = continuousMs > 0 && !continuousFrame.isEmpty();

        auto now = Clock::now();
        sendDue(now);
        if (continuous && now >= continuousDue) {
            put(continuousFrame);
            continuousDue += std::chrono::milliseconds(continuousMs);
            if (continuousDue <= now) // fell behind (a stalled machine): no burst to catch up
                continuousDue = now + std::chrono::milliseconds(continuousMs);
        }

        auto next = now + std::chrono::milliseconds(kIdlePollMs);
        if (!pending.empty())
            next = std::min(next, pending.front().due);
        if (continuous)
            next = std::min(next, continuousDue);
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count();
        pollfd fds[2] = {{fMaster, POLLIN, 0}, {fWakeRead, POLLIN, 0}};
        const int ready = ::poll(fds, 2, static_cast<int>(std::clamp<decltype(wait)>(wait, 0, kIdlePollMs)));
        if (ready <= 0)
            continue;
        if (fds[1].revents & POLLIN) {
            while (::read(fWakeRead, buffer, sizeof buffer) > 0) {
            }
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            for (;;) {
                const ssize_t n = ::read(fMaster, buffer, sizeof buffer);
                if (n > 0) {
                    receive(QByteArray(buffer, n));
                    continue;
                }
                if (n < 0 && errno == EINTR)
                    continue;
                // EIO would mean no slave is open; ours always is, but never spin on it.
                if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
                    std::this_thread::sleep_for(5ms);
                break;
            }
        }
    }
}

} // namespace scalesim
