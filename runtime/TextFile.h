#pragma once
// What every text file of the system shares: the encoding a byte-order mark names, the
// mark itself, decoding and encoding, the line ends, and the read-only test.

#include <QByteArrayView>
#include <QString>
#include <QStringList>

// Text encodings of settings and log files; Ansi is Windows-1252, never with a mark.
enum class TEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

namespace plat {

// The encoding a leading mark names (EF BB BF, FF FE, FE FF), Ansi without one; the
// mark's length goes to markLength.
TEncoding DetectEncoding(QByteArrayView bytes, qsizetype *markLength = nullptr);
// Whether the bytes start with this encoding's own mark (never for Ansi).
bool StartsWithMark(QByteArrayView bytes, TEncoding encoding);
// The mark written before the text (empty for Ansi).
QByteArrayView EncodingMark(TEncoding encoding);

// Whether every byte is below 0x80: then the text reads the same in every encoding here
// but UTF-16.
bool IsAscii(QByteArrayView bytes);

// Bytes without their mark to text; a second mark is text and stays.
QString DecodeText(QByteArrayView bytes, TEncoding encoding);
// Text to bytes, without the mark.
QByteArray EncodeText(QStringView text, TEncoding encoding);

// CR LF, a lone LF and a lone CR each end a line; a final line end opens no other.
QStringList SplitLines(QStringView text);

// Permission bits that deny writing make a file read-only for the program, even for
// root, as the read-only attribute does on Windows.
bool IsReadOnlyFile(const QString &nativePath);

} // namespace plat
