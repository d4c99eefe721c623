#pragma once
// A serial device as the serial component uses it: raw bytes, no flow control, reads that
// take only what is there and writes that hand every byte to the system or fail.
// Unix: the terminal itself through termios. Nothing is written to disk to open it (no
// lock file): the exclusive hold is the kernel's (SerialLock.h), and it goes with the
// process. Windows: QSerialPort, since the system itself opens a port for one handle.

#include <QString>
#include <cstdint>
#include <memory>

class QByteArray;

namespace plat {

enum class SerialParity { None, Odd, Even, Mark, Space };
enum class SerialStopBits { One, OneAndHalf, Two };

struct SerialSettings {
    int baud = 19200; // any rate the driver takes, not only the classic table
    int dataBits = 8; // 5 to 8
    SerialParity parity = SerialParity::None;
    SerialStopBits stopBits = SerialStopBits::One;
};

class SerialDevice {
public:
    enum class OpenResult { Opened, NotFound, Busy, Failed };

    // readBufferSize: how many bytes are taken in from the system before they are read.
    explicit SerialDevice(qint64 readBufferSize);
    ~SerialDevice(); // closes without waiting for queued output
    SerialDevice(const SerialDevice &) = delete;
    SerialDevice &operator=(const SerialDevice &) = delete;

    // Busy: another program holds the device exclusively. Failed: ErrorText() says why.
    OpenResult Open(const QString &path);
    bool IsOpen() const;
    std::intptr_t Handle() const; // the descriptor on Unix, the HANDLE on Windows

    // False, with ErrorText(), when the device refuses a setting or keeps another in its
    // place (a pseudo-terminal keeps 8 data bits without parity, whatever it is asked).
    // termios has no one and a half stop bits: OneAndHalf uses the two-stop-bit setting,
    // which a UART turns into 1.5 with 5 data bits.
    bool Configure(const SerialSettings &settings);
    // A device without modem lines (a pseudo-terminal) simply keeps none.
    void SetModemLines(bool dtr, bool rts);
    void DiscardInput();
    void DiscardOutput();
    // Takes in what the device holds now, up to the buffer's size, without waiting, and
    // says how many bytes are waiting to be read. While the thread's event loop runs,
    // arriving bytes are taken in as well, as the classic component's buffer fills.
    qint64 BytesAvailable();
    bool GetChar(char *c); // false when nothing is waiting
    // True once every byte is with the system, or when the line has hung up (the device
    // went away: no answer will come, and the next opening says why); false, with
    // ErrorText(), when the system refuses the bytes.
    bool Write(const QByteArray &bytes);
    // Gives queued output up to maxMs to leave, then drops what is left, so a close never
    // hangs on a line that does not drain.
    void Drain(int maxMs);
    void Close();

    QString ErrorText() const; // the last failure's cause

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace plat
