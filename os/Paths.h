#pragma once
// The file-system boundary. The library speaks Windows paths ("C:\dados\x.ini"); here
// they become native ones. On Windows nothing changes. Elsewhere the Wine convention
// applies: a prefix folder P ($KESTROVA_PREFIX, else $WINEPREFIX, else ~/.wine), C: is
// P/drive_c, another letter x: is P/dosdevices/x: when present, Z: is "/" unless
// P/dosdevices/z: says otherwise, and a path with no drive ("\tmp\x" or "/tmp/x") is on
// Z:. A component that does not exist with the exact spelling resolves without regard
// to letter case, as Windows does.

#include <QString>

namespace plat {

// The prefix folder (native), as the environment names it now.
QString PrefixFolder();

// A Windows path as a native path. Raises EPathMappingError, naming the path, when the
// drive has no mapping (or for a network path): never a silent write elsewhere.
QString ToNativePath(const QString &windowsPath);

// A native path as the program reports it ("C:\..." inside P/drive_c, "Z:\..." else).
QString ToWindowsPath(const QString &nativePath);

// The device of a port name "COMn": P/dosdevices/comn when present, else /dev/ttyS<n-1>
// (on Windows "\\.\COMn"). Empty when the name is not COM followed by a number >= 1.
QString SerialDevicePath(const QString &portName);

// The device of a port name "LPTn": P/dosdevices/lptn when present, else /dev/lp<n-1>
// (on Windows "\\.\LPTn"). Empty when the name is not LPT followed by a number >= 1.
QString ParallelDevicePath(const QString &portName);

// The system's temporary folder ($TMPDIR, else /tmp; on Windows the user's), in Windows
// form and ending with a backslash.
QString TempFolder();

// The running executable's full path, in Windows form.
QString ExecutableFilePath();

// Where a program keeps its own settings file, in Windows form and ending with a
// backslash: the executable's folder when the user may write there (a copy run from where
// it was built or unpacked, or root), else the user's own settings folder for the program,
// created when missing ($XDG_CONFIG_HOME/<programa>, else ~/.config/<programa>; on
// Windows under the local application data). An installed program thus never fails
// to keep its choices because /usr/bin is the system's.
QString ProgramSettingsFolder(const QString &programa);

} // namespace plat
