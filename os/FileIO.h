#pragma once
// Reading a whole file and writing one safely: the one way every part of the system puts
// a file on disk (settings documents, logs, saved message details). Failures raise the
// file errors with the path as the user knows it and the system's cause in Portuguese.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>

namespace plat {

// The whole file. Raises EFOpenError (missing, a folder, no permission) or EInOutError
// (the read failed), naming shownPath.
QByteArray ReadWholeFile(const QString &nativePath, const QString &shownPath);

// Receives the new content piece by piece; raises when the piece cannot be written.
using ByteSink = std::function<void(QByteArrayView)>;

// Writes the bytes that `produce` hands to its sink as the file's new content. A link is
// followed and stays a link. The content goes to a new file beside the old one, is
// checked, synced and renamed over it, so a full disk or a crash leaves the old file or
// the new one whole; the old file's permission bits, owner and group carry over. When the
// folder refuses new files (or the owner cannot be kept) but the file itself may be
// written, it is overwritten in place instead: the part that needs new room is written
// first, so running out of room still leaves the old content, but a crash in the middle
// cannot be undone. `produce` may run twice (once more for the in-place write).
// Raises EFCreateError (read-only file, a folder, the folder missing or refusing) or
// EInOutError (a write, sync or rename failed); the old file is then as it was, unless an
// in-place write failed after its new room was secured (a device error, not a full disk).
// On Linux the new file has no name until it is whole (O_TMPFILE); where the file system
// cannot make one (FUSE, network, removable), it is named ".<file>.<random>.tmp" and
// locked while its save lives. Every save first removes the files of that pattern beside
// its file that no running save holds, so a killed save leaves nothing behind for long.
void WriteFileSafely(const QString &nativePath, const QString &shownPath,
                     const std::function<void(const ByteSink &)> &produce);
void WriteFileSafely(const QString &nativePath, const QString &shownPath, QByteArrayView bytes);

// Hands the file's bytes to `receive` piece by piece, in order, so memory stays small
// however large the file is. Raises as ReadWholeFile.
void ReadFileInPieces(const QString &nativePath, const QString &shownPath, const ByteSink &receive);

// Replaces the content of an existing file by what `produce` hands out and keeps the old
// content under backupNativePath (an older file of that name goes). The new content is
// written beside the file, takes its permission bits (and owner, where allowed) and is
// renamed over it, so the file exists, old or new, whatever fails. Raises EFOpenError (no
// such file), EFCreateError or EInOutError; the file is then as it was.
void ReplaceKeepingBackup(const QString &nativePath, const QString &shownPath, const QString &backupNativePath,
                          const std::function<void(const ByteSink &)> &produce);

// Creates a folder that only this user may enter, with the missing parents. False when
// something of that name already exists (nothing else is touched); raises EFCreateError
// with the system's cause for any other failure.
bool CreatePrivateFolder(const QString &nativePath, const QString &shownPath);

// Creates a new file with these bytes; false when the name exists already (a link
// included, which is never followed). Raises EFCreateError or EInOutError.
bool CreateNewFile(const QString &nativePath, const QString &shownPath, QByteArrayView bytes);
// The same with the content handed out piece by piece; a failure on the way removes the
// new file, so no piece of it is left under the name. Not synced: there is no old
// content to protect.
bool CreateNewFile(const QString &nativePath, const QString &shownPath,
                   const std::function<void(const ByteSink &)> &produce);

// The bytes this user may still write on the file system that holds the path (its
// nearest existing folder when the path does not exist yet); -1 when the system will not
// tell.
qint64 FreeBytes(const QString &nativePath);

// Renames a file without ever replacing another; false with the system's cause in `why`.
bool RenameNoReplace(const QString &fromNativePath, const QString &toNativePath, QString *why = nullptr);

} // namespace plat
