#include "mConfigUnit.h"

#include "CodePage.h"
#include "DateFormat.h"
#include "Exceptions.h"
#include "FileIO.h"
#include "NumberFormat.h"
#include "Paths.h"
#include "UiServices.h"
#include "mString.h"

#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 TamanhoMaximo = 20'000'000;
const QString SecaoConfig = u"Config"_s;
const QString PadraoData = u"DD/MM/YYYY"_s;
const QString PadraoDataHora = u"DD/MM/YYYY HH:NN:SS"_s;
const QString PadraoHora = u"HH:NN:SS"_s;

// Empty, or only characters of code 32 or less.
bool EmBranco(QStringView linha)
{
    for (QChar c : linha)
        if (c.unicode() > 32)
            return false;
    return true;
}

// The extension as the classic path routines see it: from the last "." after the last
// "\" or ":".
qsizetype PosicaoExtensao(const QString &arquivo)
{
    for (qsizetype i = arquivo.size() - 1; i >= 0; --i) {
        const QChar c = arquivo[i];
        if (c == u'.')
            return i;
        if (c == u'\\' || c == u':')
            break;
    }
    return -1;
}

// Narrows the line into out and tells whether it was all ASCII, the same bytes in the
// code page; otherwise out holds scrap to be overwritten. One pass, sixteen characters at
// a time where the processor allows: on a large document this loop is most of a save.
bool CopiaAscii(QStringView linha, char *out)
{
    const char16_t *src = linha.utf16();
    const qsizetype n = linha.size();
    qsizetype i = 0;
    char16_t acumulado = 0;
#if defined(__SSE2__)
    __m128i bits = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i + 8));
        bits = _mm_or_si128(bits, _mm_or_si128(a, b));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_packus_epi16(a, b));
    }
    const __m128i altos = _mm_and_si128(bits, _mm_set1_epi16(static_cast<short>(0xFF80)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(altos, _mm_setzero_si128())) != 0xFFFF)
        return false;
#endif
    for (; i < n; ++i) {
        acumulado |= src[i];
        out[i] = static_cast<char>(src[i]);
    }
    return acumulado < 0x80;
}

// Where a file's bytes go as they are read. Inicio sees the first bytes before any goes
// anywhere: enough to tell any encoding mark, or the whole file when it is shorter; it
// starts over whatever an earlier reading left.
class TDestino {
public:
    virtual void Inicio(QByteArrayView primeiros) = 0;
    // The room kept aside and still free; room for n more bytes; how many of them came.
    virtual qsizetype Livre() const = 0;
    virtual char *Espaco(qsizetype n) = 0;
    virtual void Recebidos(qsizetype lidos) = 0;

    void Copia(QByteArrayView bytes)
    {
        if (bytes.isEmpty())
            return;
        std::memcpy(Espaco(bytes.size()), bytes.data(), static_cast<std::size_t>(bytes.size()));
        Recebidos(bytes.size());
    }

protected:
    ~TDestino() = default;
};

constexpr qsizetype MaiorMarca = 3;

// Hands bytes over to a destination, holding them back until Inicio can be told.
class TEntrega {
public:
    explicit TEntrega(TDestino &destino) : fDestino(destino) {}
    bool Comecou() const { return fComecou; }
    void Entrega(QByteArrayView pedaco)
    {
        if (!fComecou) {
            if (fPrimeiros.isEmpty() && pedaco.size() >= MaiorMarca) {
                Comeca(pedaco);
                fDestino.Copia(pedaco);
                return;
            }
            fPrimeiros.append(pedaco);
            if (fPrimeiros.size() >= MaiorMarca)
                Termina();
            return;
        }
        fDestino.Copia(pedaco);
    }
    void Termina()
    {
        if (fComecou)
            return;
        Comeca(fPrimeiros);
        fDestino.Copia(fPrimeiros);
    }

private:
    TDestino &fDestino;
    QByteArray fPrimeiros;
    bool fComecou = false;

    void Comeca(QByteArrayView primeiros)
    {
        fComecou = true;
        fDestino.Inicio(primeiros);
    }
};

// Reads the file straight into the destination a megabyte at a time, so each piece is at
// hand while the disk brings the next and no copy stands between the two. False when
// QFile cannot open or read it.
bool LeDireto(const QString &nativo, TDestino &destino)
{
    constexpr qsizetype Pedaco = 1 << 20;
    QFile f(nativo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    TEntrega entrega(destino);
    char pouco[4096]; // before the room is known, and past it
    for (;;) {
        if (const qsizetype livre = entrega.Comecou() ? destino.Livre() : 0; livre > 0) {
            const qsizetype n = std::min(livre, Pedaco);
            const qint64 lidos = f.read(destino.Espaco(n), n);
            destino.Recebidos(std::max<qint64>(lidos, 0));
            if (lidos <= 0)
                return lidos == 0;
            continue;
        }
        const qint64 lidos = f.read(pouco, sizeof pouco);
        if (lidos <= 0) {
            entrega.Termina();
            return lidos == 0;
        }
        entrega.Entrega(QByteArrayView(pouco, lidos));
    }
}

void LeArquivo(const QString &nativo, const QString &arquivo, TDestino &destino)
{
    if (LeDireto(nativo, destino))
        return;
    // The platform's reader reads it again and raises what the caller must see.
    TEntrega entrega(destino);
    plat::ReadFileInPieces(nativo, arquivo, [&](QByteArrayView pedaco) { entrega.Entrega(pedaco); });
    entrega.Termina();
}

// A settings document's bytes: cut into lines as they come, or, in UTF-16, kept whole to
// be decoded at the end.
class TBytesDoDocumento final : public TDestino {
public:
    TBytesDoDocumento(TLinhasTexto &linhas, TEncoding &encoding, std::optional<TEncoding> fixo, qint64 tamanho,
                      TLinhasTexto::FimDeLinha fins)
        : fLinhas(linhas), fEncoding(encoding), fFixo(fixo), fTamanho(tamanho), fFins(fins)
    {
    }

    bool Utf16() const { return fEncoding == TEncoding::Utf16LE || fEncoding == TEncoding::Utf16BE; }
    qsizetype Marca() const { return fMarca; }
    const QByteArray &BytesUtf16() const { return fUtf16; }

    void Inicio(QByteArrayView primeiros) override
    {
        fMarca = 0;
        fUtf16.clear();
        if (!fFixo)
            fEncoding = plat::DetectEncoding(primeiros, &fMarca);
        else if (fEncoding = *fFixo; plat::StartsWithMark(primeiros, fEncoding))
            fMarca = plat::EncodingMark(fEncoding).size();
        if (Utf16())
            fUtf16.reserve(fTamanho);
        else
            fLinhas.ComecaCarga(fTamanho, fMarca, fEncoding, fFins);
    }
    qsizetype Livre() const override { return Utf16() ? fUtf16.capacity() - fUtf16.size() : fLinhas.Livre(); }
    char *Espaco(qsizetype n) override
    {
        if (!Utf16())
            return fLinhas.Espaco(n);
        fRecebendo = fUtf16.size();
        fUtf16.resize(fRecebendo + n);
        return fUtf16.data() + fRecebendo;
    }
    void Recebidos(qsizetype lidos) override
    {
        if (Utf16())
            fUtf16.resize(fRecebendo + lidos);
        else
            fLinhas.Recebidos(lidos);
    }

private:
    TLinhasTexto &fLinhas;
    TEncoding &fEncoding;
    std::optional<TEncoding> fFixo;
    qint64 fTamanho;
    TLinhasTexto::FimDeLinha fFins;
    qsizetype fMarca = 0;
    QByteArray fUtf16;
    qsizetype fRecebendo = 0;
};

} // namespace

TmConfig::TmConfig(const QString &Arquivo, bool CarregarArquivoExistenteParaUpdate, bool ValidarTamanhoArquivo)
{
    const QString nativo = plat::ToNativePath(Arquivo);
    const QFileInfo info(nativo);
    const bool existe = info.exists() && !info.isDir();

    if (ValidarTamanhoArquivo && existe) {
        const qsizetype ponto = PosicaoExtensao(Arquivo);
        const bool isento = ponto >= 0 && Arquivo.mid(ponto).toLower() == u".tot"_s;
        if (!isento && info.size() > TamanhoMaximo)
            throw Exception(u"O arquivo "_s + Arquivo +
                            u" tem mais do que 20 mb e não pode ser aberto como arquivo de configuração"_s);
    }

    fArquivo = Arquivo;
    if (CarregarArquivoExistenteParaUpdate && existe) {
        if (ValidarTamanhoArquivo)
            CarregaInteiro(nativo, Arquivo, false, info.size());
        else
            CarregaPorLinha(nativo, Arquivo, info.size());
        TotalLinhas = static_cast<int>(fLinhas.size());
        RetiraMarca();
    }
}

TmConfig::TmConfig(const QString &Arquivo, TEncoding Encoding) : fArquivo(Arquivo)
{
    const QString nativo = plat::ToNativePath(Arquivo);
    const QFileInfo info(nativo);
    if (info.exists() && !info.isDir()) {
        fEncoding = Encoding;
        CarregaInteiro(nativo, Arquivo, true, info.size());
        TotalLinhas = static_cast<int>(fLinhas.size());
        RetiraMarca();
    }
}

TmConfig::TmConfig(const QStringList &aLista)
{
    QString texto;
    for (const QString &linha : aLista)
        texto += linha + u"\r\n"_s;
    for (const QString &linha : plat::SplitLines(texto))
        fLinhas.Acrescenta(linha);
    TotalLinhas = static_cast<int>(aLista.size());
    RetiraMarca();
}

TmConfig::~TmConfig()
{
    try {
        Libera();
    } catch (...) {
        // Nothing may leave a destructor; the report itself could not be shown.
    }
}

bool TmConfig::Libera()
{
    if (!fModificado)
        return true;
    // Saved or not, the changes are settled: a second report would say the same.
    fModificado = false;
    return SalvaRelatando(u"TmConfig.Destroy"_s, fArquivo);
}

// --- loading ---

void TmConfig::CarregaInteiro(const QString &nativo, const QString &arquivo, bool encodingFixo, qint64 tamanho)
{
    // CR and LF are single bytes in the code page and in UTF-8 and never inside a
    // character, so the bytes are split as they are, as they are read, and each line is
    // decoded when it is read.
    TBytesDoDocumento bytes(fLinhas, fEncoding, encodingFixo ? std::optional(fEncoding) : std::nullopt, tamanho,
                            TLinhasTexto::FimDeLinha::Todos);
    LeArquivo(nativo, arquivo, bytes);
    if (bytes.Utf16()) {
        const QByteArrayView texto = QByteArrayView(bytes.BytesUtf16()).sliced(bytes.Marca());
        for (const QString &linha : plat::SplitLines(plat::DecodeText(texto, fEncoding)))
            fLinhas.Acrescenta(linha);
    } else {
        fLinhas.TerminaCarga();
    }
}

void TmConfig::CarregaPorLinha(const QString &nativo, const QString &arquivo, qint64 tamanho)
{
    // Text-file reading is always in the ANSI code page.
    TBytesDoDocumento bytes(fLinhas, fEncoding, TEncoding::Ansi, tamanho, TLinhasTexto::FimDeLinha::ApenasLf);
    LeArquivo(nativo, arquivo, bytes);
    fLinhas.TerminaCarga();
}

void TmConfig::RetiraMarca()
{
    // A UTF-8 mark read through the ANSI code page; a first line of only the mark stays.
    if (fLinhas.isEmpty())
        return;
    const QString primeira = fLinhas.Texto(0);
    if (primeira.size() > 3 && primeira[0] == QChar(0xEF) && primeira[1] == QChar(0xBB) && primeira[2] == QChar(0xBF))
        TrocaLinha(0, primeira.mid(3));
}

// --- line bookkeeping ---

void TmConfig::InsereLinha(qsizetype indice, const QString &linha)
{
    fLinhas.Insere(indice, linha);
    fIndice.Inserida(indice);
}

void TmConfig::TrocaLinha(qsizetype indice, const QString &linha)
{
    fIndice.Trocando(indice, linha);
    fLinhas.Troca(indice, linha);
}

void TmConfig::RemoveLinhas(qsizetype inicio, qsizetype quantidade)
{
    fIndice.Removendo(inicio, quantidade);
    fLinhas.Remove(inicio, quantidade);
}

// --- lookups ---

qsizetype TmConfig::FindInsertPosition(qsizetype cabecalho)
{
    const qsizetype fim = FimDaSecao(cabecalho);
    if (const qsizetype branca = fIndice.PrimeiraEmBranco(cabecalho); branca < fim)
        return branca;
    if (fim < fLinhas.size()) {
        // Keeps a blank line between the grown section and the next one.
        InsereLinha(fim, QString());
    }
    return fim;
}

qsizetype TmConfig::FimDaSecao(qsizetype cabecalho) const
{
    return fIndice.FimDaSecao(cabecalho);
}

// --- strings ---

QString TmConfig::ReadString(const QString &Secao, const QString &Item, const QString &Padrao)
{
    const qsizetype i = FindKeyLine(Secao, Item);
    if (i < 0)
        return Padrao;
    // Decoded once; dropping the name moves where the text starts, not the text.
    QString linha = fLinhas.Texto(i);
    linha.remove(0, linha.indexOf(u'=') + 1);
    return linha;
}

void TmConfig::WriteString(const QString &Secao, const QString &Item, const QString &Valor)
{
    QString linha(Item.size() + 1 + Valor.size(), Qt::Uninitialized);
    QChar *d = std::copy(Item.cbegin(), Item.cend(), linha.data());
    *d++ = u'=';
    std::copy(Valor.cbegin(), Valor.cend(), d);
    qsizetype secao = -1;
    const qsizetype chave = fLinhas.isEmpty() ? -1 : FindKeyLine(Secao, Item, &secao);
    if (chave >= 0) {
        TrocaLinha(chave, linha);
    } else if (secao >= 0) {
        InsereLinha(FindInsertPosition(secao), linha);
    } else {
        QString rascunho;
        if (!fLinhas.isEmpty() && !EmBranco(fLinhas.Vista(fLinhas.size() - 1, rascunho)))
            InsereLinha(fLinhas.size(), QString());
        InsereLinha(fLinhas.size(), u'[' + Secao + u']');
        InsereLinha(fLinhas.size(), linha);
    }
    fModificado = true;
}

void TmConfig::WriteLinha(const QString &Valor)
{
    InsereLinha(fLinhas.size(), Valor);
}

void TmConfig::DeleteKey(const QString &Secao, const QString &Item)
{
    if (fLinhas.isEmpty())
        return;
    const qsizetype chave = FindKeyLine(Secao, Item);
    if (chave < 0)
        return;
    RemoveLinhas(chave, 1);
    fModificado = true;
}

// --- typed values: the default goes through its own text form ---

int TmConfig::ReadInteger(const QString &Secao, const QString &Item, int Padrao)
{
    return plat::StrToIntDef(ReadString(Secao, Item, QString::number(Padrao)), Padrao);
}

bool TmConfig::ReadBool(const QString &Secao, const QString &Item, bool Padrao)
{
    return ReadString(Secao, Item, Padrao ? u"1"_s : u"0"_s) == u"1"_s;
}

double TmConfig::ReadFloat(const QString &Secao, const QString &Item, double Padrao)
{
    return plat::TryStrToFloat(ReadString(Secao, Item, plat::FloatToStr(Padrao))).value_or(Padrao);
}

Currency TmConfig::ReadCurr(const QString &Secao, const QString &Item, Currency Padrao)
{
    return plat::TryStrToCurr(ReadString(Secao, Item, plat::CurrToStr(Padrao))).value_or(Padrao);
}

TDateTime TmConfig::ReadDate(const QString &Secao, const QString &Item, TDateTime Padrao)
{
    return plat::TryStrToDate(ReadString(Secao, Item, plat::FormatDateTime(PadraoData, Padrao))).value_or(Padrao);
}

TDateTime TmConfig::ReadDateTime(const QString &Secao, const QString &Item, TDateTime Padrao)
{
    return plat::TryStrToDateTime(ReadString(Secao, Item, plat::FormatDateTime(PadraoDataHora, Padrao)))
        .value_or(Padrao);
}

TDateTime TmConfig::ReadTime(const QString &Secao, const QString &Item, TDateTime Padrao)
{
    return plat::TryStrToTime(ReadString(Secao, Item, plat::FormatDateTime(PadraoHora, Padrao))).value_or(Padrao);
}

TColor TmConfig::ReadColor(const QString &Secao, const QString &Item, TColor Padrao)
{
    const QString texto = ReadString(Secao, Item, QString());
    if (texto.size() != 7 || texto[0] != u'#')
        return Padrao;
    int partes[3] = {0, 0, 0};
    for (int i = 0; i < 6; ++i) {
        const int digito = plat::HexDigitValue(texto[1 + i]);
        if (digito < 0)
            return Padrao;
        partes[i / 2] = partes[i / 2] * 16 + digito;
    }
    return plat::RGBColor(partes[0], partes[1], partes[2]);
}

void TmConfig::WriteInteger(const QString &Secao, const QString &Item, int Valor)
{
    WriteString(Secao, Item, QString::number(Valor));
}

void TmConfig::WriteBool(const QString &Secao, const QString &Item, bool Valor)
{
    WriteString(Secao, Item, Valor ? u"1"_s : u"0"_s);
}

void TmConfig::WriteFloat(const QString &Secao, const QString &Item, double Valor)
{
    WriteString(Secao, Item, plat::FloatToStr(Valor));
}

void TmConfig::WriteCurr(const QString &Secao, const QString &Item, Currency Valor)
{
    WriteString(Secao, Item, plat::CurrToStr(Valor));
}

void TmConfig::WriteDate(const QString &Secao, const QString &Item, TDateTime Valor)
{
    WriteString(Secao, Item, plat::FormatDateTime(PadraoData, Valor));
}

void TmConfig::WriteDateTime(const QString &Secao, const QString &Item, TDateTime Valor)
{
    WriteString(Secao, Item, plat::FormatDateTime(PadraoDataHora, Valor));
}

void TmConfig::WriteTime(const QString &Secao, const QString &Item, TDateTime Valor)
{
    WriteString(Secao, Item, plat::FormatDateTime(PadraoHora, Valor));
}

void TmConfig::WriteColor(const QString &Secao, const QString &Item, TColor Valor)
{
    const TColor rgb = plat::ColorToRGB(Valor);
    WriteString(Secao, Item,
                u"#%1%2%3"_s.arg(rgb & 0xFF, 2, 16, QLatin1Char('0'))
                    .arg((rgb >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
                    .arg((rgb >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
                    .toUpper());
}

// --- section "Config" ---

QString TmConfig::ReadStringConfig(const QString &Item, const QString &Padrao)
{
    return ReadString(SecaoConfig, Item, Padrao);
}
int TmConfig::ReadIntegerConfig(const QString &Item, int Padrao)
{
    return ReadInteger(SecaoConfig, Item, Padrao);
}
bool TmConfig::ReadBoolConfig(const QString &Item, bool Padrao)
{
    return ReadBool(SecaoConfig, Item, Padrao);
}
double TmConfig::ReadFloatConfig(const QString &Item, double Padrao)
{
    return ReadFloat(SecaoConfig, Item, Padrao);
}
Currency TmConfig::ReadCurrConfig(const QString &Item, Currency Padrao)
{
    return ReadCurr(SecaoConfig, Item, Padrao);
}
TDateTime TmConfig::ReadDateConfig(const QString &Item, TDateTime Padrao)
{
    return ReadDate(SecaoConfig, Item, Padrao);
}
TDateTime TmConfig::ReadDateTimeConfig(const QString &Item, TDateTime Padrao)
{
    return ReadDateTime(SecaoConfig, Item, Padrao);
}
void TmConfig::WriteStringConfig(const QString &Item, const QString &Valor)
{
    WriteString(SecaoConfig, Item, Valor);
}
void TmConfig::WriteIntegerConfig(const QString &Item, int Valor)
{
    WriteInteger(SecaoConfig, Item, Valor);
}
void TmConfig::WriteBoolConfig(const QString &Item, bool Valor)
{
    WriteBool(SecaoConfig, Item, Valor);
}
void TmConfig::WriteFloatConfig(const QString &Item, double Valor)
{
    WriteFloat(SecaoConfig, Item, Valor);
}
void TmConfig::WriteCurrConfig(const QString &Item, Currency Valor)
{
    WriteCurr(SecaoConfig, Item, Valor);
}
void TmConfig::WriteDateConfig(const QString &Item, TDateTime Valor)
{
    WriteDate(SecaoConfig, Item, Valor);
}
void TmConfig::WriteDateTimeConfig(const QString &Item, TDateTime Valor)
{
    WriteDateTime(SecaoConfig, Item, Valor);
}

// --- sections ---

void TmConfig::ReadSections(QStringList &Saida)
{
    // Looser than the lookups on purpose: indented and malformed headers are listed too.
    Saida.clear();
    QString rascunho;
    for (qsizetype k = 0; k < fLinhas.size(); ++k) {
        const QStringView linha = fLinhas.Vista(k, rascunho);
        qsizetype i = 0;
        while (i < linha.size() && linha[i].unicode() <= 32)
            ++i;
        if (i < linha.size() && linha[i] == u'[') {
            QString nome = linha.toString();
            nome.remove(u'[').remove(u']');
            Saida.append(TmStr::Trim(nome));
        }
    }
}

void TmConfig::ReadSection(const QString &Secao, QStringList &Saida)
{
    Saida.clear();
    const qsizetype cabecalho = FindSectionLine(Secao);
    if (cabecalho < 0)
        return;
    const qsizetype fim = FimDaSecao(cabecalho);
    QString rascunho;
    for (qsizetype i = cabecalho + 1; i < fim; ++i) {
        const QStringView linha = fLinhas.Vista(i, rascunho);
        if (const qsizetype igual = linha.indexOf(u'='); igual > 0)
            Saida.append(linha.first(igual).toString());
    }
}

void TmConfig::ReadSectionValues(const QString &Secao, QStringList &Saida)
{
    Saida.clear();
    const qsizetype cabecalho = FindSectionLine(Secao);
    if (cabecalho < 0)
        return;
    const qsizetype fim = FimDaSecao(cabecalho);
    for (qsizetype i = cabecalho + 1; i < fim; ++i)
        if (QString linha = fLinhas.Texto(i); !linha.isEmpty())
            Saida.append(std::move(linha));
}

int TmConfig::GetSectionItemCount(const QString &Secao)
{
    const qsizetype cabecalho = FindSectionLine(Secao);
    if (cabecalho < 0)
        return 0;
    const qsizetype fim = FimDaSecao(cabecalho);
    int total = 0;
    QString rascunho;
    for (qsizetype i = cabecalho + 1; i < fim; ++i)
        if (fLinhas.Vista(i, rascunho).indexOf(u'=') > 0)
            ++total;
    return total;
}

bool TmConfig::SectionExists(const QString &Secao)
{
    return FindSectionLine(Secao) >= 0;
}

void TmConfig::EraseSection(const QString &Secao)
{
    const qsizetype cabecalho = FindSectionLine(Secao);
    if (cabecalho < 0)
        return;
    RemoveLinhas(cabecalho, FimDaSecao(cabecalho) - cabecalho);
    fModificado = true;
}

// --- saving ---

void TmConfig::Codifica(const std::function<void(QByteArrayView)> &grava) const
{
    if (fEncoding == TEncoding::Utf16LE || fEncoding == TEncoding::Utf16BE) {
        QString texto;
        QString rascunho;
        for (qsizetype i = 0; i < fLinhas.size(); ++i) {
            texto += fLinhas.Vista(i, rascunho);
            texto += u"\r\n"_s;
        }
        grava(plat::EncodingMark(fEncoding));
        grava(plat::EncodeText(texto, fEncoding));
        return;
    }

    // Lines are encoded into a reused block handed over about a megabyte at a time, so a
    // large file never needs a second copy of itself in memory.
    const bool utf8 = fEncoding == TEncoding::Utf8;
    QStringEncoder utf8Encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QByteArray bloco(1 << 20, Qt::Uninitialized);
    qsizetype usado = 0;
    if (utf8)
        usado = std::copy_n(plat::EncodingMark(TEncoding::Utf8).data(), 3, bloco.data()) - bloco.data();
    // A line still as it was read goes out as the bytes it was read from, also where they
    // are not valid UTF-8 (a Latin-1 name in a UTF-8 file): decoding would have replaced
    // them, and nobody asked to change that line.
    const bool mesmosBytes = fLinhas.Codificacao() == fEncoding;
    QString rascunho;
    for (qsizetype i = 0; i < fLinhas.size(); ++i) {
        QByteArrayView original;
        const bool copia = mesmosBytes && fLinhas.BytesOriginais(i, original);
        const QStringView linha = copia ? QStringView() : fLinhas.Vista(i, rascunho);
        const qsizetype necessario = (copia  ? original.size()
                                      : utf8 ? utf8Encoder.requiredSpace(linha.size())
                                             : linha.size()) +
                                     2;
        if (usado + necessario > bloco.size()) {
            grava(QByteArrayView(bloco.constData(), usado));
            usado = 0;
            if (necessario > bloco.size())
                bloco.resize(necessario);
        }
        char *d = bloco.data() + usado;
        if (copia) {
            if (!original.isEmpty()) // an empty line may have no data pointer at all
                d = std::copy_n(original.data(), original.size(), d);
        } else if (utf8) {
            d = utf8Encoder.appendToBuffer(d, linha);
        } else if (CopiaAscii(linha, d)) {
            d += linha.size();
        } else {
            const QByteArray ansi = plat::StringToAnsi(linha.toString());
            d = std::copy_n(ansi.constData(), ansi.size(), d);
        }
        *d++ = '\r';
        *d++ = '\n';
        usado = d - bloco.constData();
    }
    grava(QByteArrayView(bloco.constData(), usado));
}

void TmConfig::Salva(const QString &destino) const
{
    if (destino.isEmpty())
        throw EFCreateError(u"Não foi possível criar o arquivo: nome de arquivo vazio"_s, destino);

    // Written beside the old file and renamed over it, checked and synced first: a crash
    // or a full disk leaves the old file or the new one, never half of either.
    plat::WriteFileSafely(plat::ToNativePath(destino), destino,
                          [this](const plat::ByteSink &grava) { Codifica(grava); });
}

bool TmConfig::SalvaRelatando(const QString &titulo, const QString &destino) const
{
    // The caller goes on after a failed save; the user learns of it here.
    QString mensagem;
    try {
        Salva(destino);
        return true;
    } catch (const Exception &e) {
        mensagem = e.Message();
    } catch (const std::exception &e) {
        mensagem = QString::fromUtf8(e.what());
    }
    ui::Servicos().Erro(titulo, mensagem, fArquivo);
    return false;
}

void TmConfig::Flush()
{
    if (fModificado && SalvaRelatando(u"TmConfig.Flush"_s, fArquivo))
        fModificado = false;
}

void TmConfig::SaveCopyTo(const QString &NomeArquivo)
{
    SalvaRelatando(u"TmConfig.SaveCopyTo"_s, NomeArquivo);
}

QString TmConfig::GetFileNameDefault()
{
    const QString exe = plat::ExecutableFilePath();
    const qsizetype ponto = PosicaoExtensao(exe);
    return (ponto >= 0 ? exe.left(ponto) : exe) + u".ini"_s;
}
