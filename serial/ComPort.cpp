/*
 * Every public buffer call of TComPort goes through EnsureOpen, which opens the port with InitPort
 * when AutoOpen is set, and then uses the protected Do hooks; setters store the value and push it
 * with ApplySettings only while the port is open. TApdComPort builds those hooks on
 * plat::SerialDevice: InitPort settles the port number (prompting when it is 0), checks the device
 * path, the access rights and other holders, opens, locks and configures; DonePort drains, unlocks
 * and closes. A failed opening raises and leaves the port closed.
 */
#include "ComPort.h"

#include "DeviceAccess.h"
#include "Paths.h"
#include "SerialDevice.h"
#include "SerialLock.h"
#include "UiServices.h"

#include <QFileInfo>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

const QString kErrBadId = u"ie_BadId - Specified comport doesn't exist"_s;
const QString kErrOpen = u"ie_Open - device already open"_s;

TComPort::~TComPort() = default;

void TComPort::SetComNumber(int value)
{
    // A new number takes effect at the next opening, as a different device.
    fComNumber = value;
}

void TComPort::SetBaud(int value)
{
    fBaud = value;
    // Only an open port is reconfigured; a closed one gets the value when InitPort calls
    // ApplySettings.
    if (Open())
        ApplySettings();
}

void TComPort::SetParity(TParity value)
{
    fParity = value;
    if (Open())
        ApplySettings();
}

void TComPort::SetDataBits(int value)
{
    fDataBits = value;
    if (Open())
        ApplySettings();
}

void TComPort::SetStopBits(int value)
{
    fStopBits = value;
    if (Open())
        ApplySettings();
}

// With AutoOpen off a closed port raises ie_NotOpen; otherwise InitPort's own errors, EAbort on a
// cancelled prompt included, pass to the caller.
void TComPort::EnsureOpen()
{
    if (Open())
        return;
    if (!AutoOpen)
        throw EComPortError(u"ie_NotOpen - port not open"_s);
    InitPort();
}

void TComPort::FlushInBuffer()
{
    EnsureOpen();
    DoFlushIn();
}

void TComPort::FlushOutBuffer()
{
    EnsureOpen();
    DoFlushOut();
}

void TComPort::PutChar(char c)
{
    PutString(QByteArray(1, c));
}

void TComPort::PutString(const QByteArray &bytes)
{
    EnsureOpen();
    DoWrite(bytes);
}

// Goes through InBuffUsed, so it too opens a closed port or raises.
bool TComPort::CharReady()
{
    return InBuffUsed() > 0;
}

std::uint16_t TComPort::InBuffUsed()
{
    EnsureOpen();
    const qint64 n = DoAvailable();
    // Clamped to 16 bits: 70000 waiting bytes report as 65535, not a wrapped 4464.
    return static_cast<std::uint16_t>(std::min<qint64>(n, 0xFFFF));
}

char TComPort::GetChar()
{
    EnsureOpen();
    // Checked first so an empty buffer raises instead of returning the 0 that DoRead gives when
    // nothing comes.
    if (DoAvailable() <= 0)
        throw EComPortError(u"ie_BufferIsEmpty - no character waiting"_s);
    return DoRead();
}

// --- the real port ---

TApdComPort::TApdComPort() = default;

TApdComPort::~TApdComPort()
{
    // Closing here also releases the device lock.
    DonePort();
}

bool TApdComPort::Open() const
{
    return fPort && fPort->IsOpen();
}

void TApdComPort::InitPort()
{
    if (Open())
        return;
    // The hook wins over the dialog; the dialog offers COM1 to COM8 and maps list index i to port
    // i+1 (index 2 gives COM3). A result of 0 or less, or an index outside the list, cancels with
    // EAbort. The number is kept, so later openings do not ask again.
    if (fComNumber == 0 && PromptForPort) {
        int chosen = 0;
        if (OnPromptForPort) {
            chosen = OnPromptForPort();
        } else {
            QStringList ports;
            for (int i = 1; i <= 8; ++i)
                ports << u"COM%1"_s.arg(i);
            const int escolhida = ui::Servicos().PerguntaPorta(ports);
            if (escolhida >= 0 && escolhida < ports.size())
                chosen = escolhida + 1;
        }
        if (chosen <= 0)
            throw EAbort();
        fComNumber = chosen;
    }
    const QString device = plat::SerialDevicePath(u"COM%1"_s.arg(fComNumber));
    const QFileInfo info(device);
    // An empty device path, or one that does not exist, is reported as a port that does not exist.
    if (device.isEmpty() || !info.exists())
        throw EComPortError(kErrBadId);
    // Names the port in messages, with the link-resolved path when there is one.
    const QString porta =
        u"COM%1 (%2)"_s.arg(fComNumber).arg(info.canonicalFilePath().isEmpty() ? device : info.canonicalFilePath());
    // The system would only say "permission denied", which reads like a busy port.
    if (const auto negado = plat::DeviceAccessDenied(device)) {
        // The message names whichever access the check found denied: both, reading only, or
        // writing only.
        const QString qual = negado->read && negado->write ? u"leitura e escrita"_s
                             : negado->read                ? u"leitura"_s
                                                           : u"escrita"_s;
        throw EComPortError(u"Sem permissão de %1 na porta %2.\n%3"_s.arg(qual, porta, plat::DeniedAdvice(*negado)));
    }
    // A program that opened the device first, taking no lock, would read our answers.
    if (const QList<plat::DeviceHolder> outros = plat::NewDeviceHolders(device); !outros.isEmpty()) {
        QStringList nomes;
        for (const plat::DeviceHolder &h : outros)
            nomes << u"%1 (processo %2)"_s.arg(h.program).arg(h.pid);
        // One holder gets the singular message; several are listed, joined by commas, in the
        // plural one.
        throw EComPortError(outros.size() == 1
                                ? u"A porta %1 está aberta no programa %2.\n"
                                  "Feche esse programa e tente de novo."_s.arg(porta, nomes.first())
                                : u"A porta %1 está aberta nos programas %2.\n"
                                  "Feche esses programas e tente de novo."_s.arg(porta, nomes.join(u", "_s)));
    }

    auto port = std::make_unique<plat::SerialDevice>(fInSize);
    // Each outcome other than Opened raises; Opened is recorded with NoteOwnOpening before the
    // lock is taken.
    switch (port->Open(device)) {
    case plat::SerialDevice::OpenResult::Opened:
        plat::NoteOwnOpening(device);
        break;
    case plat::SerialDevice::OpenResult::NotFound:
        throw EComPortError(kErrBadId);
    case plat::SerialDevice::OpenResult::Busy:
        // Held by another program (its exclusive mode), as the system reports a busy port.
        throw EComPortError(kErrOpen);
    case plat::SerialDevice::OpenResult::Failed:
        throw EComPortError(u"ie_OpenCom - %1"_s.arg(port->ErrorText()));
    }
    // Exclusive: a second opener, in this process or another, gets "already open".
    const int lock = plat::LockSerialDevice(port->Handle());
    // Only -2 gives up the opening; any other value is kept in fLockFd for UnlockSerialDevice in
    // DonePort.
    if (lock == -2) {
        port->Close();
        throw EComPortError(kErrOpen);
    }
    // fPort is set before ApplySettings because that and DonePort work through it; a settings
    // failure goes through DonePort, which unlocks and closes, and the error is raised again.
    fPort = std::move(port);
    fLockFd = lock;
    try {
        ApplySettings();
    } catch (...) {
        DonePort();
        throw;
    }
    // Modem lines up; a device without them (a pseudo-terminal) simply has none.
    fPort->SetModemLines(fDTR, fRTS);
}

void TApdComPort::DonePort()
{
    // A second call, from TFechaPortaAoSair or the destructor, finds fPort empty and returns.
    if (!fPort)
        return;
    if (fPort->IsOpen()) {
        // Bytes queued just before closing (the zero command) still go out.
        fPort->Drain(500);
        plat::UnlockSerialDevice(fLockFd);
        fPort->Close();
    }
    fLockFd = -1;
    fPort.reset();
}

void TApdComPort::ApplySettings()
{
    plat::SerialSettings s;
    s.baud = fBaud;
    s.dataBits = fDataBits;
    static constexpr plat::SerialParity parities[] = {plat::SerialParity::None, plat::SerialParity::Odd,
                                                      plat::SerialParity::Even, plat::SerialParity::Mark,
                                                      plat::SerialParity::Space};
    // The table follows TParity's order, pNone to pSpace.
    s.parity = parities[fParity];
    // StopBits1_5 (15) asks for one and a half and 2 for two; any other value, 1 included, gives
    // one.
    s.stopBits = fStopBits == StopBits1_5 ? plat::SerialStopBits::OneAndHalf
                 : fStopBits == 2         ? plat::SerialStopBits::Two
                                          : plat::SerialStopBits::One;
    if (!fPort->Configure(s))
        throw EComPortError(u"ie_BadParams - %1"_s.arg(fPort->ErrorText()));
}

void TApdComPort::DoFlushIn()
{
    fPort->DiscardInput();
}

void TApdComPort::DoFlushOut()
{
    fPort->DiscardOutput();
}

void TApdComPort::DoWrite(const QByteArray &bytes)
{
    if (!fPort->Write(bytes))
        throw EComPortError(u"ie_Write - %1"_s.arg(fPort->ErrorText()));
}

qint64 TApdComPort::DoAvailable()
{
    return fPort->BytesAvailable();
}

char TApdComPort::DoRead()
{
    char c = 0;
    // GetChar's result is not checked; c stays 0 when nothing was read.
    fPort->GetChar(&c);
    return c;
}
