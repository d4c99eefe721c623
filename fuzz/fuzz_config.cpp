// The settings document. The input's first line is "MO|section|key|value": M picks how
// the file is loaded (0 whole with its mark detected, 1 line by line, 2 to 5 whole as
// UTF-8, ANSI, UTF-16LE, UTF-16BE), O the change (w write, d delete the key, e erase the
// section); the rest of the input is the file, written as it is into a scratch prefix.
//
// Checked: lookups agree with the rule stated plainly over the document's lines; a
// written key reads back, before and after saving; a save writes every line that was
// not changed as the very bytes it was read from; a reload gives the same lines; a
// document built from those lines holds them.
//
// A failed save would open an error box, which needs an application object that this
// driver does not make: on a scratch folder no save may fail, so that crash is a finding.

#include "FuzzSupport.h"
#include "TextFile.h"
#include "mConfigUnit.h"

#include <QFile>
#include <QStringList>
#include <memory>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString ArquivoWindows = u"C:\\documento.ini"_s;
QString arquivoNativo;

std::unique_ptr<TmConfig> Abre(int modo)
{
    switch (modo) {
    case 0:
        return std::make_unique<TmConfig>(ArquivoWindows, true, true);
    case 1:
        return std::make_unique<TmConfig>(ArquivoWindows, true, false);
    case 2:
        return std::make_unique<TmConfig>(ArquivoWindows, TEncoding::Utf8);
    case 3:
        return std::make_unique<TmConfig>(ArquivoWindows, TEncoding::Ansi);
    case 4:
        return std::make_unique<TmConfig>(ArquivoWindows, TEncoding::Utf16LE);
    default:
        return std::make_unique<TmConfig>(ArquivoWindows, TEncoding::Utf16BE);
    }
}

// The lookup rule, stated plainly: the first line whose name (the text before its first
// "=") equals the key and whose nearest line above that starts with "[" equals
// "[section]", both compared upper-cased.
std::optional<QString> Consulta(const QStringList &linhas, const QString &secao, const QString &chave)
{
    const QString cabecalho = (u'[' + secao + u']').toUpper();
    const QString nome = chave.toUpper();
    bool naSecao = false;
    for (const QString &l : linhas) {
        const qsizetype igual = l.indexOf(u'=');
        if (naSecao && igual >= 0 && l.left(igual).toUpper() == nome)
            return l.mid(igual + 1);
        if (l.startsWith(u'['))
            naSecao = l.toUpper() == cabecalho;
    }
    return std::nullopt;
}

// The lines of the section's first header up to the next line starting with "[".
std::optional<QStringList> Secao(const QStringList &linhas, const QString &secao)
{
    const QString cabecalho = (u'[' + secao + u']').toUpper();
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        if (linhas[i].startsWith(u'[') && linhas[i].toUpper() == cabecalho) {
            QStringList corpo;
            for (++i; i < linhas.size() && !linhas[i].startsWith(u'['); ++i)
                corpo << linhas[i];
            return corpo;
        }
    }
    return std::nullopt;
}

void ConfereConsultas(TmConfig &doc, const QStringList &linhas, const QString &secao, const QString &chave)
{
    const QString ausente = u"\uFFFF"_s;
    const std::optional<QString> esperado = Consulta(linhas, secao, chave);
    FUZZ_CHECK_MSG(doc.ReadString(secao, chave, ausente) == esperado.value_or(ausente), secao + u" / "_s + chave);

    const std::optional<QStringList> corpo = Secao(linhas, secao);
    FUZZ_CHECK(doc.SectionExists(secao) == corpo.has_value());
    int itens = 0;
    for (const QString &l : corpo.value_or(QStringList()))
        itens += l.indexOf(u'=') > 0 ? 1 : 0;
    FUZZ_CHECK(doc.GetSectionItemCount(secao) == itens);
    QStringList saida;
    doc.ReadSection(secao, saida);
    FUZZ_CHECK(saida.size() == itens);
}

// Lookups of the input's names, as written and in other cases, and of a few names the
// document itself holds; the typed reads once.
void Consultas(TmConfig &doc, const QString &secao, const QString &chave)
{
    const QStringList linhas = doc.Lista();
    ConfereConsultas(doc, linhas, secao, chave);
    ConfereConsultas(doc, linhas, secao.toLower(), chave.toUpper());
    QString atual;
    int feitas = 0;
    for (const QString &l : linhas) {
        if (l.startsWith(u'['))
            atual = l.mid(1).chopped(l.endsWith(u']') ? 1 : 0);
        else if (const qsizetype igual = l.indexOf(u'='); igual >= 0 && feitas++ < 3)
            ConfereConsultas(doc, linhas, atual.toLower(), l.left(igual).toUpper());
    }

    QStringList saida;
    doc.ReadSections(saida);
    int cabecalhos = 0;
    for (const QString &l : linhas) {
        qsizetype i = 0;
        while (i < l.size() && l[i].unicode() <= 32)
            ++i;
        cabecalhos += i < l.size() && l[i] == u'[' ? 1 : 0;
    }
    FUZZ_CHECK(saida.size() == cabecalhos);
    doc.ReadSectionValues(secao, saida);
    (void)doc.ReadInteger(secao, chave, 7);
    (void)doc.ReadBool(secao, chave, true);
    (void)doc.ReadFloat(secao, chave, 1.5);
    (void)doc.ReadCurr(secao, chave, Currency::FromRaw(15000));
    (void)doc.ReadDate(secao, chave, 46022);
    (void)doc.ReadDateTime(secao, chave, 46022.5);
    (void)doc.ReadTime(secao, chave, 0.5);
    (void)doc.ReadColor(secao, chave, 0x123456);
}

// What a document of any encoding holds unchanged: no line ends, nothing the code page
// lacks. A key also loses its "=".
QString Gravavel(const QString &t, bool chave)
{
    QString out;
    for (QChar c : t) {
        const char16_t u = c.unicode();
        if (((u >= 0x20 && u < 0x7F) || (u >= 0xA0 && u <= 0xFF)) && !(chave && u == u'='))
            out += c;
    }
    return out.left(40);
}

// The lines' bytes as the document splits them: at CR LF, LF or CR, or, read line by
// line, at LF with a CR before it going along.
QList<QByteArray> Fatias(QByteArrayView b, bool soLf)
{
    QList<QByteArray> out;
    qsizetype ini = 0;
    for (qsizetype i = 0; i < b.size(); ++i) {
        if (!soLf && (b[i] == '\n' || b[i] == '\r')) {
            out << b.sliced(ini, i - ini).toByteArray();
            if (b[i] == '\r' && i + 1 < b.size() && b[i + 1] == '\n')
                ++i;
            ini = i + 1;
        } else if (soLf && b[i] == '\n') {
            const qsizetype fim = i > ini && b[i - 1] == '\r' ? i - 1 : i;
            out << b.sliced(ini, fim - ini).toByteArray();
            ini = i + 1;
        }
    }
    if (ini < b.size()) {
        const qsizetype fim = soLf && b[b.size() - 1] == '\r' ? b.size() - 1 : b.size();
        out << b.sliced(ini, fim - ini).toByteArray();
    }
    return out;
}

// A saved file's lines: each ends in CR LF.
QList<QByteArray> LinhasSalvas(QByteArrayView b)
{
    QList<QByteArray> out;
    qsizetype ini = 0;
    while (ini < b.size()) {
        const qsizetype fim = b.indexOf("\r\n", ini);
        FUZZ_CHECK(fim >= 0);
        out << b.sliced(ini, fim - ini).toByteArray();
        ini = fim + 2;
    }
    return out;
}

QByteArray Le(const QString &nativo)
{
    QFile f(nativo);
    FUZZ_CHECK(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

void Grava(const QString &nativo, QByteArrayView bytes)
{
    QFile f(nativo);
    FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(f.write(bytes.data(), bytes.size()) == bytes.size());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    const QString prefixo = fuzzsupport::PastaTemporaria() + u"/prefixo"_s;
    QDir().mkpath(prefixo + u"/drive_c"_s);
    qputenv("KESTROVA_PREFIX", QFile::encodeName(prefixo));
    qunsetenv("WINEPREFIX");
    arquivoNativo = prefixo + u"/drive_c/documento.ini"_s;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView entrada(data, static_cast<qsizetype>(size));
    const qsizetype fimLinha = entrada.indexOf('\n');
    const QByteArrayView primeira = fimLinha < 0 ? entrada : entrada.first(fimLinha);
    const QByteArrayView arquivo = fimLinha < 0 ? QByteArrayView() : entrada.sliced(fimLinha + 1);
    const int modo =
        primeira.size() > 0
            ? (primeira[0] >= '0' && primeira[0] <= '5' ? primeira[0] - '0' : static_cast<uchar>(primeira[0]) % 6)
            : 0;
    const char operacao = primeira.size() > 1 ? primeira[1] : 'w';
    const QStringList campos = QString::fromUtf8(primeira).split(u'|');
    const QString secao = campos.value(1), chave = campos.value(2), valor = campos.value(3);

    Grava(arquivoNativo, arquivo);
    std::unique_ptr<TmConfig> doc = Abre(modo);
    const QStringList antes = doc->Lista();
    FUZZ_CHECK(doc->TotalLinhas == antes.size());
    FUZZ_CHECK(!doc->Modificado());
    Consultas(*doc, secao, chave);

    // One change with names and a value that any encoding keeps.
    const QString s = Gravavel(secao, false), k = Gravavel(chave, true), v = Gravavel(valor, false);
    const bool existia = Consulta(antes, s, k).has_value();
    if (operacao == 'd') {
        doc->DeleteKey(s, k);
        FUZZ_CHECK(doc->Lista().size() == antes.size() - (existia ? 1 : 0));
    } else if (operacao == 'e') {
        const bool havia = Secao(antes, s).has_value();
        doc->EraseSection(s);
        FUZZ_CHECK(havia ? doc->Lista().size() < antes.size() : doc->Lista() == antes);
    } else {
        doc->WriteString(s, k, v);
        FUZZ_CHECK_MSG(doc->ReadString(s, k, u"\uFFFF"_s) == v, s + u" / "_s + k);
        FUZZ_CHECK(Consulta(doc->Lista(), s, k) == v);
    }
    const QStringList depois = doc->Lista();
    Consultas(*doc, s, k);

    doc->SetModificado(true);
    doc->Flush();
    FUZZ_CHECK(!doc->Modificado());
    const TEncoding codificacao = doc->Encoding();
    doc.reset();

    // Every line that was not changed went out as the bytes it came from.
    const QByteArray salvo = Le(arquivoNativo);
    if (codificacao == TEncoding::Ansi || codificacao == TEncoding::Utf8) {
        const qsizetype marcaLida =
            modo == 1 || !plat::StartsWithMark(arquivo, codificacao) ? 0 : plat::EncodingMark(codificacao).size();
        const QList<QByteArray> originais = Fatias(arquivo.sliced(marcaLida), modo == 1);
        const QByteArrayView marca = plat::EncodingMark(codificacao);
        FUZZ_CHECK(QByteArrayView(salvo).startsWith(marca));
        const QList<QByteArray> salvas = LinhasSalvas(QByteArrayView(salvo).sliced(marca.size()));
        FUZZ_CHECK(salvas.size() == depois.size());
        // A first line that began with a UTF-8 mark read as text lost it when loaded.
        const bool primeiraMudou = !originais.isEmpty() && (originais[0].startsWith("\xEF\xBB\xBF") ||
                                                            originais[0].startsWith("\xC3\xAF\xC2\xBB\xC2\xBF"));
        const auto igual = [&](qsizetype iSalva, qsizetype iOriginal) {
            return salvas[iSalva] == originais[iOriginal] || (iOriginal == 0 && iSalva == 0 && primeiraMudou);
        };
        const qsizetype n0 = originais.size(), n1 = salvas.size(), menor = std::min(n0, n1);
        qsizetype prefixo = 0, sufixo = 0;
        while (prefixo < menor && igual(prefixo, prefixo))
            ++prefixo;
        while (sufixo < menor - prefixo && igual(n1 - 1 - sufixo, n0 - 1 - sufixo))
            ++sufixo;
        // Unchanged, every line; a key rewritten in place, all but that one; lines added
        // or removed, all the others.
        const qsizetype intactas = depois == antes ? n0 : n0 == n1 ? n0 - 1 : menor;
        FUZZ_CHECK_MSG(prefixo + sufixo >= intactas,
                       u"%1 + %2 of %3 lines kept"_s.arg(prefixo).arg(sufixo).arg(intactas));
    }

    // Read again, the document has the same lines, and the written key its value.
    std::unique_ptr<TmConfig> relido = Abre(modo);
    const QStringList relidas = relido->Lista();
    FUZZ_CHECK(relidas.size() == depois.size());
    for (qsizetype i = 0; i < depois.size(); ++i) {
        // Loading drops a mark read as text from the first line, and a second mark is one more.
        const bool marca = i == 0 && depois[0].size() > 3 && depois[0].startsWith(u"\u00EF\u00BB\u00BF"_s);
        FUZZ_CHECK_MSG(relidas[i] == (marca ? depois[i].mid(3) : depois[i]), depois[i] + u" / "_s + relidas[i]);
    }
    if (relidas == depois && operacao != 'd' && operacao != 'e')
        FUZZ_CHECK(relido->ReadString(s, k, u"\uFFFF"_s) == v);
    relido.reset();

    // Lines without line ends make the same document from a list.
    bool semFins = true;
    for (const QString &l : depois)
        semFins = semFins && !l.contains(u'\r') && !l.contains(u'\n');
    if (semFins) {
        TmConfig daLista(depois);
        const QStringList lista = daLista.Lista();
        FUZZ_CHECK(lista.size() == depois.size());
        for (qsizetype i = 1; i < depois.size(); ++i)
            FUZZ_CHECK(lista[i] == depois[i]);
    }
    return 0;
}
