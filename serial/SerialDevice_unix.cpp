#include "SerialDevice.h"

#include "SerialSpeed.h"
#include "SystemError.h"

#include <QAbstractEventDispatcher>
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace plat {
namespace {

struct Speed {
    int baud;
    speed_t code;
};

// The rates termios names; any other goes through SetCustomSpeed.
constexpr Speed kSpeeds[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},         {150, B150},
    {200, B200},         {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
#ifdef B57600
    {57600, B57600},     {115200, B115200},   {230400, B230400},
#endif
#ifdef B460800
    {460800, B460800},   {500000, B500000},   {576000, B576000},   {921600, B921600},   {1000000, B1000000},
    {1152000, B1152000}, {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
#endif
};

speed_t StandardSpeed(int baud)
{
    for (const Speed &s : kSpeeds)
        if (s.baud == baud)
            return s.code;
    return B0;
}

// The device went away (an adapter pulled out) or the other side of a pseudo-terminal
// closed.
bool HungUp(int fd)
{
    pollfd p{fd, POLLOUT, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLHUP) != 0;
}

#ifdef CMSPAR
constexpr tcflag_t kParityBits = PARENB | PARODD | CMSPAR;
#else
constexpr tcflag_t kParityBits = PARENB | PARODD;
#endif

// As the window's list shows them.
QString ParityName(SerialParity p)
{
    switch (p) {
    case SerialParity::None:
        break;
    case SerialParity::Odd:
        return u"Odd"_s;
    case SerialParity::Even:
        return u"Even"_s;
    case SerialParity::Mark:
        return u"Mark"_s;
    case SerialParity::Space:
        return u"Space"_s;
    }
    return u"None"_s;
}

QString CauseText(int code)
{
    // A link to a file that is not a terminal: the system's own words would be "wrong
    // ioctl", which says nothing to a technician.
    if (code == ENOTTY)
        return u"o dispositivo não é uma porta serial"_s;
    return SystemErrorText(code);
}

} // namespace

struct SerialDevice::Impl {
    int fd = -1;
    termios original{}; // put back on closing, for the next program on the device
    qint64 bufferSize = 1;
    int baud = 19200;
    QByteArray buffer; // taken in, not yet read from `readPos` on
    qsizetype readPos = 0;
    std::unique_ptr<QSocketNotifier> notifier;
    QString error;

    bool Fail(int code)
    {
        error = CauseText(code);
        return false;
    }

    // Reads until the buffer is full or the system has nothing more: a terminal may hand
    // over its queue in parts. While the event loop runs (the wait of a reading) this
    // keeps the device's queue drained, as the classic component's input buffer does, so
    // a long answer is not cut by the system's smaller queue.
    void TakeIn()
    {
        if (readPos > 0) {
            buffer.remove(0, readPos);
            readPos = 0;
        }
        bool more = true;
        while (buffer.size() < bufferSize) {
            const qsizetype had = buffer.size();
            const qsizetype room = static_cast<qsizetype>(bufferSize) - had;
            buffer.resize(had + room);
            const ssize_t n = ::read(fd, buffer.data() + had, static_cast<size_t>(room));
            buffer.resize(had + std::max<qsizetype>(0, n));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno == EAGAIN)
                break;
            // A hang-up (0) or a failed read: what is here stays readable, and the
            // notifier, which would fire without end, rests.
            if (n <= 0) {
                more = false;
                break;
            }
        }
        if (notifier)
            notifier->setEnabled(more && buffer.size() < bufferSize);
    }
};

SerialDevice::SerialDevice(qint64 readBufferSize) : d(std::make_unique<Impl>())
{
    d->bufferSize = std::max<qint64>(1, readBufferSize);
}

SerialDevice::~SerialDevice()
{
    Close();
}

SerialDevice::OpenResult SerialDevice::Open(const QString &path)
{
    Close();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int code = errno;
        d->Fail(code);
        switch (code) {
        case ENOENT:
        case ENODEV:
            return OpenResult::NotFound;
        case EBUSY: // another holder's exclusive mode
        case EACCES:
            return OpenResult::Busy;
        default:
            return OpenResult::Failed;
        }
    }
    // Raw bytes both ways, modem lines that do not gate reception (CLOCAL). Reads never
    // wait (O_NONBLOCK); with VMIN 1 an empty queue answers EAGAIN, so a read of 0 bytes
    // means a hang-up.
    termios t{};
    if (::tcgetattr(fd, &t) != 0) {
        d->Fail(errno);
        ::close(fd);
        return OpenResult::Failed;
    }
    d->original = t;
    ::cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &t) != 0) {
        d->Fail(errno);
        ::close(fd);
        return OpenResult::Failed;
    }
    d->fd = fd;
    d->buffer.clear();
    d->readPos = 0;
    d->error.clear();
    // Only a thread with an event loop can watch the device (the window's does).
    if (QAbstractEventDispatcher::instance()) {
        d->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(d->notifier.get(), &QSocketNotifier::activated, [impl = d.get()] { impl->TakeIn(); });
    }
    return OpenResult::Opened;
}

bool SerialDevice::IsOpen() const
{
    return d->fd >= 0;
}

std::intptr_t SerialDevice::Handle() const
{
    return d->fd;
}

bool SerialDevice::Configure(const SerialSettings &s)
{
    if (s.baud <= 0) {
        d->error = u"velocidade inválida (%1)"_s.arg(s.baud);
        return false;
    }
    if (s.dataBits < 5 || s.dataBits > 8) {
        d->error = u"bits de dados inválidos (%1): use de 5 a 8"_s.arg(s.dataBits);
        return false;
    }
    termios t{};
    if (::tcgetattr(d->fd, &t) != 0)
        return d->Fail(errno);

    static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    t.c_cflag &= ~CSIZE;
    t.c_cflag |= kSizes[s.dataBits - 5];

    // Bytes with a parity or framing error are dropped rather than passed on marked.
    t.c_iflag &= ~(PARMRK | INPCK);
    t.c_iflag |= IGNPAR;
    t.c_cflag &= ~(PARENB | PARODD);
#ifdef CMSPAR
    t.c_cflag &= ~CMSPAR;
#endif
    switch (s.parity) {
    case SerialParity::None:
        break;
    case SerialParity::Odd:
        t.c_cflag |= PARENB | PARODD;
        break;
    case SerialParity::Even:
        t.c_cflag |= PARENB;
        break;
    case SerialParity::Mark:
    case SerialParity::Space:
#ifdef CMSPAR
        // A parity bit that is always 1 (mark) or always 0 (space).
        t.c_cflag |= PARENB | CMSPAR | (s.parity == SerialParity::Mark ? PARODD : 0);
        break;
#else
        d->error = u"esta plataforma não tem paridade mark ou space"_s;
        return false;
#endif
    }

    // termios has no one and a half stop bits: the two-stop-bit setting is what a UART
    // turns into 1.5 with 5 data bits, and the nearest it has otherwise.
    if (s.stopBits == SerialStopBits::One)
        t.c_cflag &= ~CSTOPB;
    else
        t.c_cflag |= CSTOPB;

    t.c_cflag &= ~CRTSCTS;
    t.c_iflag &= ~(IXON | IXOFF | IXANY);

    const speed_t code = StandardSpeed(s.baud);
    if (code != B0 && (::cfsetispeed(&t, code) != 0 || ::cfsetospeed(&t, code) != 0))
        return d->Fail(errno);
    if (::tcsetattr(d->fd, TCSANOW, &t) != 0)
        return d->Fail(errno);
#ifdef __linux__
    if (code == B0 && !SetCustomSpeed(d->fd, s.baud))
        return d->Fail(errno);
#else
    if (code == B0)
        return d->Fail(EINVAL);
#endif
    d->baud = s.baud;
    // A driver keeps only what its hardware can do and says nothing: a pseudo-terminal
    // keeps 8 data bits without parity, some adapters have no mark or space parity.
    // Bytes framed otherwise than the scale's would read as garbage, so say it now.
    termios kept{};
    if (::tcgetattr(d->fd, &kept) != 0)
        return d->Fail(errno);
    QStringList refused;
    if ((kept.c_cflag & CSIZE) != (t.c_cflag & CSIZE))
        refused << u"%1 bits de dados"_s.arg(s.dataBits);
    if ((kept.c_cflag & kParityBits) != (t.c_cflag & kParityBits))
        refused << u"paridade %1"_s.arg(ParityName(s.parity));
    if ((kept.c_cflag & CSTOPB) != (t.c_cflag & CSTOPB))
        refused << (s.stopBits == SerialStopBits::OneAndHalf
                        ? u"1.5 stop bits"_s
                        : u"%1 stop bits"_s.arg(s.stopBits == SerialStopBits::Two ? 2 : 1));
    if (!refused.isEmpty()) {
        d->error = u"a porta não aceita %1"_s.arg(refused.join(u", "_s));
        return false;
    }
    return true;
}

void SerialDevice::SetModemLines(bool dtr, bool rts)
{
    // A pseudo-terminal answers ENOTTY: it has no lines to raise, which is no fault.
    int line = TIOCM_DTR;
    ::ioctl(d->fd, dtr ? TIOCMBIS : TIOCMBIC, &line);
    line = TIOCM_RTS;
    ::ioctl(d->fd, rts ? TIOCMBIS : TIOCMBIC, &line);
}

void SerialDevice::DiscardInput()
{
    ::tcflush(d->fd, TCIFLUSH);
    d->buffer.clear();
    d->readPos = 0;
    if (d->notifier)
        d->notifier->setEnabled(true);
}

void SerialDevice::DiscardOutput()
{
    ::tcflush(d->fd, TCOFLUSH);
}

qint64 SerialDevice::BytesAvailable()
{
    if (d->fd < 0)
        return 0;
    d->TakeIn();
    return d->buffer.size() - d->readPos;
}

bool SerialDevice::GetChar(char *c)
{
    if (d->readPos >= d->buffer.size())
        return false;
    *c = d->buffer.at(d->readPos++);
    // Room again: the device may be watched again.
    if (d->notifier && !d->notifier->isEnabled())
        d->notifier->setEnabled(true);
    return true;
}

bool SerialDevice::Write(const QByteArray &bytes)
{
    // The system queues far more than a command, so this rarely waits; when the queue is
    // full, it waits as long as the line needs to send the bytes, and a second more.
    const qint64 limitMs = 1000 + static_cast<qint64>(bytes.size()) * 11 * 1000 / std::max(1, d->baud);
    QElapsedTimer clock;
    clock.start();
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(d->fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EIO && HungUp(d->fd))
            return true;
        if (n < 0 && errno != EAGAIN)
            return d->Fail(errno);
        const qint64 left = limitMs - clock.elapsed();
        if (left <= 0) {
            d->error = u"o dispositivo não recebeu os dados a tempo"_s;
            return false;
        }
        pollfd p{d->fd, POLLOUT, 0};
        ::poll(&p, 1, static_cast<int>(left));
    }
    return true;
}

void SerialDevice::Drain(int maxMs)
{
    if (d->fd < 0)
        return;
    QElapsedTimer clock;
    clock.start();
    int queued = 0;
    while (::ioctl(d->fd, TIOCOUTQ, &queued) == 0 && queued > 0) {
        if (clock.elapsed() >= maxMs) {
            ::tcflush(d->fd, TCOFLUSH);
            return;
        }
        ::usleep(1000);
    }
}

void SerialDevice::Close()
{
    if (d->fd < 0)
        return;
    d->notifier.reset();
    ::tcsetattr(d->fd, TCSANOW, &d->original);
    ::close(d->fd);
    d->fd = -1;
    d->buffer.clear();
    d->readPos = 0;
}

QString SerialDevice::ErrorText() const
{
    return d->error;
}

} // namespace plat
