/*
 * Reads an executable's version record from an ELF file and answers queries on it. ReadSection
 * checks the ELF identification and reads where the section header table is. It then loads the
 * section-name string table and scans the headers for ".kversion", returning that section's bytes
 * cut at the first NUL. Any failure gives nullopt, which the size function turns into 0. The size
 * and record functions each read the file again. Queries scan the record's "path=value" lines, and
 * the Translation query parses the value as eight hex digits.
 */
#include "VersionInfo.h"

#include <QFile>

using namespace Qt::Literals::StringLiterals;

// The build puts the record in the ELF section ".kversion" (cmake/version_record.cpp.in)
// as text lines "<query path>=<value>". Reading it means finding that section by name.

namespace plat {
namespace {

// An upper bound on the ".kversion" section: a larger section fails the whole read rather than
// being cut short.
constexpr qint64 kMaxRecord = 64 * 1024;

// Reads bounds-checked bytes and unsigned integers at absolute file offsets; little selects the
// byte order used by Unsigned.
struct Reader {
    QFile &file;
    bool little = true;

    bool Bytes(qint64 offset, qint64 size, QByteArray &out)
    {
        // Written as size > file.size() - offset so that offset + size can never overflow. Any
        // part of a read past the end of the file fails it.
        if (offset < 0 || size < 0 || offset > file.size() || size > file.size() - offset)
            return false;
        if (!file.seek(offset))
            return false;
        out = file.read(size);
        return out.size() == size;
    }
    bool Unsigned(qint64 offset, int width, std::uint64_t &value)
    {
        QByteArray b;
        if (!Bytes(offset, width, b))
            return false;
        value = 0;
        for (int i = 0; i < width; ++i) {
            // The value is built most-significant byte first. For little-endian data that means
            // starting from the last byte; for example, bytes 34 12 give 0x1234.
            const int idx = little ? width - 1 - i : i;
            value = (value << 8) | static_cast<unsigned char>(b[idx]);
        }
        return true;
    }
};

std::optional<QByteArray> ReadSection(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    Reader r{file};
    QByteArray ident;
    if (!r.Bytes(0, 16, ident) || !ident.startsWith("\x7f"
                                                    "ELF"))
        return std::nullopt;
    // Byte 4 of the ELF identification is the class: 1 for 32-bit and 2 for 64-bit. Any other
    // value is refused.
    const bool is64 = ident[4] == 2;
    if (!is64 && ident[4] != 1)
        return std::nullopt;
    // Byte 5 is the data encoding: 2 means big-endian, and every other value is read as
    // little-endian.
    r.little = ident[5] != 2;
    const int w = is64 ? 8 : 4;
    std::uint64_t shoff = 0, shentsize = 0, shnum = 0, shstrndx = 0;
    // These are the ELF header offsets of the section header table's file offset, entry size,
    // entry count and name-table index, for each class.
    if (!r.Unsigned(is64 ? 0x28 : 0x20, w, shoff) || !r.Unsigned(is64 ? 0x3A : 0x2E, 2, shentsize) ||
        !r.Unsigned(is64 ? 0x3C : 0x30, 2, shnum) || !r.Unsigned(is64 ? 0x3E : 0x32, 2, shstrndx))
        return std::nullopt;
    // The entry size must cover at least a whole standard section header (64 or 40 bytes), so the
    // field reads below stay inside an entry.
    if (shoff == 0 || shnum == 0 || shstrndx >= shnum || shentsize < static_cast<std::uint64_t>(is64 ? 64 : 40))
        return std::nullopt;
    auto header = [&](std::uint64_t index, std::uint64_t &name, std::uint64_t &type, std::uint64_t &offset,
                      std::uint64_t &size) {
        // Entry index starts at shoff + index * shentsize. The name and type sit at 0 and 4, and
        // the offset and size sit at class-specific offsets.
        const qint64 base = static_cast<qint64>(shoff + index * shentsize);
        return r.Unsigned(base, 4, name) && r.Unsigned(base + 4, 4, type) &&
               r.Unsigned(base + (is64 ? 0x18 : 0x10), w, offset) && r.Unsigned(base + (is64 ? 0x20 : 0x14), w, size);
    };
    std::uint64_t n0, t0, strOff, strSize;
    // A section-name table over 16 MiB is refused before any of it is read.
    if (!header(shstrndx, n0, t0, strOff, strSize) || strSize > 16 * 1024 * 1024)
        return std::nullopt;
    QByteArray names;
    if (!r.Bytes(static_cast<qint64>(strOff), static_cast<qint64>(strSize), names))
        return std::nullopt;
    for (std::uint64_t i = 0; i < shnum; ++i) {
        std::uint64_t name, type, offset, size;
        if (!header(i, name, type, offset, size))
            return std::nullopt;
        // Names outside the table are skipped, and so are SHT_NOBITS sections, which take no bytes
        // in the file.
        if (name >= static_cast<std::uint64_t>(names.size()) || type == 8 /* SHT_NOBITS */)
            continue;
        const char *s = names.constData() + name;
        // A QByteArray always ends in a NUL, so the name cannot run past the table.
        if (qstrcmp(s, ".kversion") != 0)
            continue;
        // The first section with this name decides the result: an empty or oversized one fails
        // without looking further.
        if (size == 0 || size > static_cast<std::uint64_t>(kMaxRecord))
            return std::nullopt;
        QByteArray record;
        if (!r.Bytes(static_cast<qint64>(offset), static_cast<qint64>(size), record))
            return std::nullopt;
        // Everything from the first NUL on is dropped, so padding never shows up as record text.
        const qsizetype nul = record.indexOf('\0');
        if (nul >= 0)
            record.truncate(nul);
        return record;
    }
    return std::nullopt;
}

} // namespace

std::uint32_t GetFileVersionInfoSize(const QString &nativePath)
{
    const auto record = ReadSection(nativePath);
    // A file with no readable record reports 0 instead of an error.
    return record ? static_cast<std::uint32_t>(record->size()) : 0;
}

std::optional<QByteArray> GetFileVersionInfo(const QString &nativePath)
{
    return ReadSection(nativePath);
}

std::optional<QString> VerQueryString(const QByteArray &block, const QString &subBlock)
{
    const QString wanted = subBlock;
    // The key is everything before the first '=', so a value may itself contain '='. Lines without
    // '=' are ignored, and the first matching line wins.
    for (const QByteArray &line : block.split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            continue;
        if (QString::fromUtf8(line.left(eq)).compare(wanted, Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(line.mid(eq + 1));
    }
    return std::nullopt;
}

std::optional<std::uint32_t> VerQueryTranslation(const QByteArray &block)
{
    const auto text = VerQueryString(block, u"\\VarFileInfo\\Translation"_s);
    // Exactly eight characters: four hex digits of language, then four of code page.
    if (!text || text->size() != 8)
        return std::nullopt;
    bool ok1 = false, ok2 = false;
    const std::uint32_t language = text->left(4).toUInt(&ok1, 16);
    const std::uint32_t codePage = text->mid(4).toUInt(&ok2, 16);
    if (!ok1 || !ok2)
        return std::nullopt;
    // For example, "041604e4" gives language 0x0416 and code page 0x04E4, combined as 0x04E40416.
    return language | (codePage << 16);
}

} // namespace plat
