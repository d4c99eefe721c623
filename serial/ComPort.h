#pragma once
// The serial port component: what the configurator needs of a COM port, with the
// defaults and error texts of the classic component the window was written against.
// TComPort is the interface; TApdComPort the real port (SerialDevice.h); tests
// may script their own implementation.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "Exceptions.h"

enum TParity { pNone, pOdd, pEven, pMark, pSpace };

// Stop bits are 1 or 2; this value asks for one and a half.
constexpr int StopBits1_5 = 15;

// A failure of the serial component; the message is the component's text.
class EComPortError : public Exception {
public:
    using Exception::Exception;
};

extern const QString kErrBadId; // "ie_BadId - Specified comport doesn't exist"
extern const QString kErrOpen;  // "ie_Open - device already open"

class TComPort {
public:
    virtual ~TComPort();

    // Settings: stored for the next opening, applied at once when the port is open.
    int ComNumber() const { return fComNumber; }
    void SetComNumber(int value);
    int Baud() const { return fBaud; }
    void SetBaud(int value);
    TParity Parity() const { return fParity; }
    void SetParity(TParity value);
    int DataBits() const { return fDataBits; }
    void SetDataBits(int value);
    int StopBits() const { return fStopBits; }
    void SetStopBits(int value);
    int InSize() const { return fInSize; }
    int OutSize() const { return fOutSize; }
    bool DTR() const { return fDTR; }
    bool RTS() const { return fRTS; }
    bool AutoOpen = true;      // a buffer operation on a closed port opens it
    bool PromptForPort = true; // opening with port number 0 asks for a port first

    virtual bool Open() const = 0;
    // Opens the device with the stored settings; raises EComPortError and stays closed on failure.
    virtual void InitPort() = 0;
    virtual void DonePort() = 0;

    void FlushInBuffer();
    void FlushOutBuffer();
    void PutChar(char c);
    void PutString(const QByteArray &bytes);
    bool CharReady();
    std::uint16_t InBuffUsed();
    char GetChar(); // raises EComPortError when nothing is waiting

protected:
    virtual void ApplySettings() = 0;
    virtual void DoFlushIn() = 0;
    virtual void DoFlushOut() = 0;
    virtual void DoWrite(const QByteArray &bytes) = 0;
    virtual qint64 DoAvailable() = 0;
    virtual char DoRead() = 0;
    void EnsureOpen();

    int fComNumber = 0;
    int fBaud = 19200;
    TParity fParity = pNone;
    int fDataBits = 8;
    int fStopBits = 1;
    int fInSize = 4096;
    int fOutSize = 4096;
    bool fDTR = true;
    bool fRTS = true;
};

// Closes the port when the exchange ends, errors included.
class TFechaPortaAoSair {
public:
    explicit TFechaPortaAoSair(TComPort &port) : fPort(port) {}
    ~TFechaPortaAoSair() { fPort.DonePort(); }
    TFechaPortaAoSair(const TFechaPortaAoSair &) = delete;
    TFechaPortaAoSair &operator=(const TFechaPortaAoSair &) = delete;

private:
    TComPort &fPort;
};

namespace plat {
class SerialDevice;
}

class TApdComPort : public TComPort {
public:
    TApdComPort();
    ~TApdComPort() override;

    bool Open() const override;
    void InitPort() override;
    void DonePort() override;

    // Asked when opening with port number 0 and PromptForPort on; returns the number, 0 to cancel.
    std::function<int()> OnPromptForPort;

protected:
    void ApplySettings() override;
    void DoFlushIn() override;
    void DoFlushOut() override;
    void DoWrite(const QByteArray &bytes) override;
    qint64 DoAvailable() override;
    char DoRead() override;

private:
    std::unique_ptr<plat::SerialDevice> fPort;
    int fLockFd = -1;
};
