#pragma once
// Who else holds a device open, and whether this user may use it at all: asked before
// a serial port opens, so the user hears the real reason instead of "already open".

#include <QList>
#include <QString>
#include <optional>

namespace plat {

struct DeviceHolder {
    qint64 pid = 0;
    QString program;
};

// Other processes that hold the device open now. Not counted: this process, and a
// process holding the other end of a pseudo-terminal (the device itself, as a scale
// simulator is). Only processes whose descriptors this user may read can be seen.
QList<DeviceHolder> DeviceHolders(const QString &device);

// The same answer as DeviceHolders, without its walk over every process when nothing
// can have changed: after a walk that found nobody the system is asked to tell of every
// opening of the device, and the next look walks again only when more openings came than
// this process reported with NoteOwnOpening. Where the system cannot watch the device,
// every look walks.
QList<DeviceHolder> NewDeviceHolders(const QString &device);
// Called after this process opened the device, so that opening is not taken for another
// program's.
void NoteOwnOpening(const QString &device);

struct DeviceDenied {
    bool read = false;  // reading is refused
    bool write = false; // writing is refused
    QString group;      // the device's group
    // Whether the group's permission bits give what is refused: joining the group helps.
    // When not, only the owner may use the device until an administrator gives it to a
    // group (on Debian the serial ports' group is `serialGroup`).
    bool groupMayUse = true;
    QString owner;
    QString serialGroup; // "dialout" where the system has it; empty otherwise
};

// Set when this user may not read or write the device.
std::optional<DeviceDenied> DeviceAccessDenied(const QString &device);

// What the user's administrator can do about it, in the user's words.
QString DeniedAdvice(const DeviceDenied &denied);

// Opens the device for reading and writing, unshared, and closes it again: a port test.
// Empty when that worked, else the reason in the user's words, naming the port
// `portName` ("LPT1").
QString TryDevice(const QString &device, const QString &portName);

} // namespace plat
