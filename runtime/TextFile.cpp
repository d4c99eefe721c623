/*
 * Maps the byte-order marks to TEncoding and back, turns bytes into text and text into bytes with
 * Qt's converters (or the code-page routines for Ansi), splits text into lines and tests whether a
 * file denies writing. DecodeText expects the mark already removed, and DetectEncoding reports its
 * length for that; EncodeText writes no mark, so EncodingMark's bytes go before its output.
 */
#include "TextFile.h"

#include "CodePage.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cstring>

namespace plat {
namespace {
constexpr QByteArrayView kUtf8Mark("\xEF\xBB\xBF");
constexpr QByteArrayView kUtf16LEMark("\xFF\xFE");
constexpr QByteArrayView kUtf16BEMark("\xFE\xFF");

// Ansi falls to the default too, but DecodeText and EncodeText handle Ansi before calling this, so
// only the three marked encodings reach it.
QStringConverter::Encoding Converter(TEncoding e)
{
    switch (e) {
    case TEncoding::Utf16LE:
        return QStringConverter::Utf16LE;
    case TEncoding::Utf16BE:
        return QStringConverter::Utf16BE;
    default:
        return QStringConverter::Utf8;
    }
}
} // namespace

QByteArrayView EncodingMark(TEncoding encoding)
{
    switch (encoding) {
    case TEncoding::Utf8:
        return kUtf8Mark;
    case TEncoding::Utf16LE:
        return kUtf16LEMark;
    case TEncoding::Utf16BE:
        return kUtf16BEMark;
    case TEncoding::Ansi:
        break;
    }
    return {};
}

bool StartsWithMark(QByteArrayView bytes, TEncoding encoding)
{
    const QByteArrayView mark = EncodingMark(encoding);
    return !mark.isEmpty() && bytes.startsWith(mark);
}

TEncoding DetectEncoding(QByteArrayView bytes, qsizetype *markLength)
{
    TEncoding found = TEncoding::Ansi;
    // The UTF-8 mark starts with EF and the UTF-16 marks with FF or FE, so at most one can match;
    // with none, found stays Ansi and markLength gets 0 from its empty mark.
    for (TEncoding e : {TEncoding::Utf8, TEncoding::Utf16LE, TEncoding::Utf16BE})
        if (StartsWithMark(bytes, e)) {
            found = e;
            break;
        }
    if (markLength)
        *markLength = EncodingMark(found).size();
    return found;
}

bool IsAscii(QByteArrayView bytes)
{
    // Eight bytes at a time: every line of a large settings file may pass here.
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t n = static_cast<std::size_t>(bytes.size());
    quint64 acumulado = 0;
    std::size_t i = 0;
    // ORs whole 8-byte words together; any byte with its top bit set leaves a 0x80 bit in the
    // total. The last n mod 8 bytes go into a zeroed word, so its unused bytes add nothing: 11
    // bytes give one word plus 3 tail bytes.
    for (; i + 8 <= n; i += 8) {
        quint64 palavra;
        std::memcpy(&palavra, p + i, 8);
        acumulado |= palavra;
    }
    quint64 resto = 0;
    if (i < n) // an empty view may have no data pointer at all
        std::memcpy(&resto, p + i, n - i);
    return ((acumulado | resto) & 0x8080808080808080ull) == 0;
}

QString DecodeText(QByteArrayView bytes, TEncoding encoding)
{
    if (encoding == TEncoding::Ansi)
        return AnsiToString(bytes);
    // The mark was taken off already: one more at the start is text and stays.
    QStringDecoder decoder(Converter(encoding), QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

QByteArray EncodeText(QStringView text, TEncoding encoding)
{
    if (encoding == TEncoding::Ansi)
        return StringToAnsi(text.toString());
    // Passing only Stateless leaves out WriteBom, so no mark is written, and each call encodes on
    // its own.
    QStringEncoder encoder(Converter(encoding), QStringConverter::Flag::Stateless);
    return encoder.encode(text);
}

QStringList SplitLines(QStringView text)
{
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    while (start < n) {
        qsizetype i = start;
        while (i < n && text[i] != u'\r' && text[i] != u'\n')
            ++i;
        lines.append(text.sliced(start, i - start).toString());
        // CR LF is skipped as one end, a lone CR or LF as one character. "a\r\nb\n" gives "a" and
        // "b" and then stops at the end, "\n\n" gives two empty lines, and empty text gives an
        // empty list.
        start = i + 1 < n && text[i] == u'\r' && text[i + 1] == u'\n' ? i + 2 : i + 1;
    }
    return lines;
}

bool IsReadOnlyFile(const QString &nativePath)
{
    const QFileInfo info(nativePath);
    // A missing file or a directory is never read-only here; a cleared owner-write bit counts even
    // when isWritable says yes, as it does for root.
    return info.exists() && !info.isDir() && (!info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner));
}

} // namespace plat
