/*
 * Wraps one libzip archive handle, kept in Dados, behind Open, AddFile, Count, Header, ReadEntry
 * and Close, and turns each library failure into an EZipError naming the shown path. Open decides
 * the mode and holds the handle until Close writes it out or the destructor discards it. Header
 * turns the raw stat data into a TZipEntryHeader. ReadEntry trusts that header's declared size to
 * bound and check the bytes it streams. Progress goes to the same event for both uses: the whole
 * archive being written, or one entry being read.
 */
#include "ZipArchive.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cstdint>

#include <zip.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Code page 850, bytes 128 to 255.
constexpr char16_t kCp850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C,
    0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, 0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6,
    0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0};

// Decodes the name statelessly as UTF-8. A single invalid sequence sends the whole name to the
// per-byte table instead. Bytes below 128 stay as they are, and byte 200 reads kCp850[72].
QString NomeDaEntrada(const char *bruto)
{
    const QByteArray bytes(bruto);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString texto = utf8.decode(bytes);
    if (!utf8.hasError())
        return texto;
    QString r;
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        r += u < 128 ? QChar(char16_t(u)) : QChar(kCp850[u - 128]);
    }
    return r;
}

QString Motivo(zip_error_t *erro)
{
    return QString::fromLocal8Bit(zip_error_strerror(erro));
}

} // namespace

// za is null whenever no archive is open; gravando is true for Escrita and Acrescimo.
struct TZipArchive::Dados {
    zip_t *za = nullptr;
    bool gravando = false;
};

TZipArchive::TZipArchive() : d(std::make_unique<Dados>()) {}

TZipArchive::~TZipArchive()
{
    if (d->za)
        zip_discard(d->za);
}

// Any archive still open is discarded without being saved. Reading also asks libzip to check
// consistency, and Escrita truncates whatever file already has that name.
void TZipArchive::Open(const QString &nativePath, const QString &shownPath, Modo modo)
{
    if (d->za) {
        zip_discard(d->za);
        d->za = nullptr;
    }
    fShown = shownPath;
    int flags = ZIP_RDONLY | ZIP_CHECKCONS;
    if (modo == Modo::Escrita)
        flags = ZIP_CREATE | ZIP_TRUNCATE;
    else if (modo == Modo::Acrescimo)
        flags = ZIP_CREATE | ZIP_CHECKCONS;
    if (modo != Modo::Leitura && QFileInfo(nativePath).isDir())
        throw EZipError(u"Não foi possível abrir o arquivo compactado %1: é uma pasta"_s.arg(shownPath));
    int codigo = 0;
    // zip_open only fills in an error code, so the code is wrapped in a zip_error_t to get its
    // text, which is released before raising.
    d->za = zip_open(QFile::encodeName(nativePath).constData(), flags, &codigo);
    if (!d->za) {
        zip_error_t erro;
        zip_error_init_with_code(&erro, codigo);
        const QString motivo = Motivo(&erro);
        zip_error_fini(&erro);
        throw EZipError(u"Não foi possível abrir o arquivo compactado %1: %2"_s.arg(shownPath, motivo));
    }
    d->gravando = modo != Modo::Leitura;
    // Registered only when writing, with this as the callback state, so the object must not move
    // while the archive is open. Progress is rounded: a fraction of 0.456 becomes 46.
    if (d->gravando)
        zip_register_progress_callback_with_state(
            d->za, 0.01,
            [](zip_t *, double fracao, void *ud) {
                auto *self = static_cast<TZipArchive *>(ud);
                if (self->fProgresso)
                    self->fProgresso(self, QString(), TZipEntryHeader{}, static_cast<int>(fracao * 100 + 0.5));
            },
            nullptr, this);
}

void TZipArchive::AddFile(const QString &nativeFile, const QString &archiveName)
{
    const QString nome = archiveName.isEmpty() ? QFileInfo(nativeFile).fileName() : archiveName;
    const QFileInfo info(nativeFile);
    if (!info.isFile())
        throw EZipError(u"O arquivo %1 não existe"_s.arg(nativeFile));
    // Offsets 0 and -1 take the whole file. libzip reads it when the archive is closed, not here.
    zip_source_t *fonte = zip_source_file(d->za, QFile::encodeName(nativeFile).constData(), 0, -1);
    if (!fonte)
        throw EZipError(u"Não foi possível ler o arquivo %1: %2"_s.arg(nativeFile, Motivo(zip_get_error(d->za))));
    const zip_int64_t indice =
        zip_file_add(d->za, nome.toUtf8().constData(), fonte, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    // libzip only owns a source once zip_file_add has succeeded, so on failure it is freed here.
    if (indice < 0) {
        zip_source_free(fonte);
        throw EZipError(u"Não foi possível incluir %1: %2"_s.arg(nome, Motivo(zip_get_error(d->za))));
    }
    zip_set_file_compression(d->za, static_cast<zip_uint64_t>(indice), ZIP_CM_DEFLATE, 6);
}

int TZipArchive::Count() const
{
    // Gives 0 when nothing is open or when libzip reports an error.
    const zip_int64_t n = d->za ? zip_get_num_entries(d->za, 0) : 0;
    return n < 0 ? 0 : static_cast<int>(n);
}

TZipEntryHeader TZipArchive::Header(int index) const
{
    zip_stat_t st;
    zip_stat_init(&st);
    // ZIP_FL_ENC_RAW returns the name's stored bytes, so NomeDaEntrada makes the encoding choice
    // itself.
    if (zip_stat_index(d->za, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_RAW, &st) != 0 ||
        !(st.valid & ZIP_STAT_NAME))
        throw EZipError(u"Entrada %1 ilegível em %2: %3"_s.arg(index).arg(fShown, Motivo(zip_get_error(d->za))));
    TZipEntryHeader h;
    h.Name = NomeDaEntrada(st.name);
    h.SizeKnown = (st.valid & ZIP_STAT_SIZE) && st.size <= static_cast<zip_uint64_t>(INT64_MAX);
    h.Size = h.SizeKnown ? static_cast<qint64>(st.size) : 0;
    h.CompressedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? static_cast<qint64>(st.comp_size) : 0;
    h.IsFolder = h.Name.endsWith(u'/') || h.Name.endsWith(u'\\');
    zip_uint8_t sistema = 0;
    zip_uint32_t atributos = 0;
    // For Unix-made entries the high 16 bits hold the file mode. Attributes 0xA1FF0000 give
    // 0120777, which is a link.
    if (zip_file_get_external_attributes(d->za, static_cast<zip_uint64_t>(index), 0, &sistema, &atributos) == 0 &&
        sistema == ZIP_OPSYS_UNIX)
        h.IsLink = ((atributos >> 16) & 0170000) == 0120000;
    return h;
}

void TZipArchive::ReadEntry(int index, const plat::ByteSink &receive)
{
    // The header is read first so that its name and declared size feed the messages and the bound
    // below.
    const TZipEntryHeader h = Header(index);
    zip_file_t *f = zip_fopen_index(d->za, static_cast<zip_uint64_t>(index), 0);
    if (!f)
        throw EZipError(u"Não foi possível ler %1 em %2: %3"_s.arg(h.Name, fShown, Motivo(zip_get_error(d->za))));
    // Fecha closes the entry on every exit, including the throws inside the loop.
    struct Fecha {
        zip_file_t *f;
        ~Fecha() { zip_fclose(f); }
    } fecha{f};
    QByteArray bloco(1 << 20, Qt::Uninitialized);
    qint64 lidos = 0;
    int ultimo = -1;
    for (;;) {
        const zip_int64_t n = zip_fread(f, bloco.data(), static_cast<zip_uint64_t>(bloco.size()));
        if (n < 0)
            throw EZipError(u"Não foi possível ler %1 em %2: %3"_s.arg(h.Name, fShown, Motivo(zip_file_get_error(f))));
        if (n == 0)
            break;
        // An entry that inflates past what it declares (a bomb, or damage the checksum did
        // not catch) stops there: the declared sizes are what the caller planned room for.
        if (h.SizeKnown && n > h.Size - lidos)
            throw EZipError(u"A entrada %1 em %2 tem mais dados do que os %3 bytes que declara"_s.arg(
                h.Name, fShown, QString::number(h.Size)));
        receive(QByteArrayView(bloco.constData(), static_cast<qsizetype>(n)));
        lidos += n;
        // An entry of 0 bytes shows 100. For 3 MiB, the first 1 MiB block gives 33, and the event
        // fires only when the number changes.
        const int posicao = h.Size > 0 ? static_cast<int>(lidos * 100 / h.Size) : 100;
        if (fProgresso && posicao != ultimo) {
            ultimo = posicao;
            fProgresso(this, h.Name, h, posicao);
        }
    }
    // This catches data that stops short of its declared size.
    if (h.SizeKnown && lidos != h.Size)
        throw EZipError(u"A entrada %1 em %2 tem %3 bytes, não os %4 que declara"_s.arg(
            h.Name, fShown, QString::number(lidos), QString::number(h.Size)));
}

void TZipArchive::Close()
{
    if (!d->za)
        return;
    // On failure the handle is discarded and cleared, so the destructor does not touch it again.
    // On success zip_close has already freed it.
    if (zip_close(d->za) != 0) {
        const QString motivo = Motivo(zip_get_error(d->za));
        zip_discard(d->za);
        d->za = nullptr;
        throw EZipError(u"Não foi possível gravar o arquivo compactado %1: %2"_s.arg(fShown, motivo));
    }
    d->za = nullptr;
}
