/*
 * Runs a serial device on Windows through one QSerialPort held in Impl, with the last failure text
 * kept beside it for ErrorText. Open releases any earlier port, then opens read-write and sorts
 * failures into OpenResult values. Configure sets the line format, and the read path polls the
 * device in BytesAvailable before GetChar takes bytes one at a time. Write hands bytes to the port
 * and flushes them, and Drain waits for them to leave.
 */
#include "SerialDevice.h"

#include <QByteArray>
#include <QSerialPort>
#include <algorithm>
#include <type_traits>

using namespace Qt::Literals::StringLiterals;

// Windows keeps no lock files: it opens a communication device for one handle at a time,
// so QSerialPort serves as it is.

namespace plat {
namespace {

// A HANDLE on Windows; QSerialPort has a plain descriptor elsewhere.
template <class H> std::intptr_t AsIntPtr(H h)
{
    // Chosen at compile time: a pointer handle is reinterpreted, an integer descriptor only
    // widened.
    if constexpr (std::is_pointer_v<H>)
        return reinterpret_cast<std::intptr_t>(h);
    else
        return static_cast<std::intptr_t>(h);
}

} // namespace

struct SerialDevice::Impl {
    QSerialPort port;
    QString error;
};

SerialDevice::SerialDevice(qint64 readBufferSize) : d(std::make_unique<Impl>())
{
    // A size of 0 or less becomes 1, so the buffer is never left unbounded.
    d->port.setReadBufferSize(std::max<qint64>(1, readBufferSize));
}

SerialDevice::~SerialDevice()
{
    Close();
}

SerialDevice::OpenResult SerialDevice::Open(const QString &path)
{
    // Closing first lets a second Open on another path release the previous handle.
    Close();
    d->port.setPortName(path);
    if (d->port.open(QIODevice::ReadWrite))
        return OpenResult::Opened;
    d->error = d->port.errorString();
    switch (d->port.error()) {
    case QSerialPort::DeviceNotFoundError:
        return OpenResult::NotFound;
    case QSerialPort::PermissionError: // held by another program
        return OpenResult::Busy;
    default:
        return OpenResult::Failed;
    }
}

bool SerialDevice::IsOpen() const
{
    return d->port.isOpen();
}

std::intptr_t SerialDevice::Handle() const
{
    return AsIntPtr(d->port.handle());
}

bool SerialDevice::Configure(const SerialSettings &s)
{
    QSerialPort &p = d->port;
    // Checked before any setter, so a bad value leaves the port unchanged and the cast below
    // always names a real DataBits value.
    if (s.dataBits < 5 || s.dataBits > 8) {
        d->error = u"bits de dados inválidos (%1): use de 5 a 8"_s.arg(s.dataBits);
        return false;
    }
    // The && chain stops at the first refused setting, so the errorString taken at the end
    // describes that one.
    bool ok = p.setBaudRate(s.baud);
    ok = ok && p.setDataBits(static_cast<QSerialPort::DataBits>(s.dataBits));
    static const QSerialPort::Parity parities[] = {QSerialPort::NoParity, QSerialPort::OddParity,
                                                   QSerialPort::EvenParity, QSerialPort::MarkParity,
                                                   QSerialPort::SpaceParity};
    // Indexed by the enum's integer value: 2, for instance, picks EvenParity.
    ok = ok && p.setParity(parities[static_cast<int>(s.parity)]);
    if (s.stopBits == SerialStopBits::OneAndHalf) {
        // A driver without 1.5 gets two, which a UART turns into 1.5 with 5 data bits.
        if (!p.setStopBits(QSerialPort::OneAndHalfStop))
            ok = ok && p.setStopBits(QSerialPort::TwoStop);
    } else {
        ok = ok && p.setStopBits(s.stopBits == SerialStopBits::Two ? QSerialPort::TwoStop : QSerialPort::OneStop);
    }
    ok = ok && p.setFlowControl(QSerialPort::NoFlowControl);
    if (!ok)
        d->error = p.errorString();
    return ok;
}

void SerialDevice::SetModemLines(bool dtr, bool rts)
{
    d->port.setDataTerminalReady(dtr);
    d->port.setRequestToSend(rts);
    // Drops any error the two setters left, so it does not show up in later reports.
    d->port.clearError();
}

void SerialDevice::DiscardInput()
{
    d->port.clear(QSerialPort::Input);
}

void SerialDevice::DiscardOutput()
{
    d->port.clear(QSerialPort::Output);
}

qint64 SerialDevice::BytesAvailable()
{
    // Take in what the device holds now, without waiting for the event loop.
    if (d->port.bytesAvailable() < d->port.readBufferSize())
        d->port.waitForReadyRead(0);
    d->port.clearError();
    return d->port.bytesAvailable();
}

bool SerialDevice::GetChar(char *c)
{
    return d->port.getChar(c);
}

bool SerialDevice::Write(const QByteArray &bytes)
{
    // A short write counts as a failure, as does a refused one.
    if (d->port.write(bytes) != bytes.size()) {
        d->error = d->port.errorString();
        return false;
    }
    // Hands the bytes to the driver now instead of waiting for the event loop.
    d->port.flush();
    return true;
}

void SerialDevice::Drain(int maxMs)
{
    // Waits only when the port is open with bytes pending, for at most maxMs.
    if (d->port.isOpen() && d->port.bytesToWrite() > 0)
        d->port.waitForBytesWritten(maxMs);
}

void SerialDevice::Close()
{
    if (d->port.isOpen())
        d->port.close();
}

QString SerialDevice::ErrorText() const
{
    return d->error;
}

} // namespace plat
