#include "LeituraDados.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QTime>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <thread>

#include <libpq-fe.h>
#include <sqlite3.h>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kMsDia = 86400000;
constexpr qint64 kJulianoDaEpoca = 2440588; // 1 January 1970
constexpr qint64 kValoresParaDividir = 200000;

// The pointer a handle variant holds, when it is of one of the given type names.
template <typename T> T *Alca(const QVariant &v, const char *nome, const char *outroNome)
{
    const char *tipo = v.typeName();
    if (!tipo || (qstrcmp(tipo, nome) != 0 && qstrcmp(tipo, outroNome) != 0))
        return nullptr;
    return *static_cast<T *const *>(v.constData());
}

qint64 DivideParaBaixo(qint64 a, qint64 b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// --- any driver: through QSqlQuery ---

void LeCampos(const QSqlQuery &query, TLeitura &l)
{
    const QSqlRecord registro = query.record();
    for (int i = 0; i < registro.count(); ++i)
        l.campos.push_back({registro.field(i).name(), registro.field(i).metaType()});
    l.colunas.resize(l.campos.size());
}

// The rows QSqlQuery still has to give.
bool LeLinhas(QSqlQuery &query, TLeitura &l, QSqlError &erro)
{
    while (query.next()) {
        for (std::size_t i = 0; i < l.colunas.size(); ++i)
            l.colunas[i].Acrescenta(query.value(static_cast<int>(i)));
        ++l.linhas;
    }
    if (query.lastError().isValid()) {
        erro = query.lastError();
        return false;
    }
    return true;
}

bool LeQt(QSqlQuery &query, const QString &sql, TLeitura &l, QSqlError &erro)
{
    query.setForwardOnly(true);
    // Numbers with decimals come as their exact text, never through a double.
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!query.exec(sql)) {
        erro = query.lastError();
        return false;
    }
    LeCampos(query, l);
    return LeLinhas(query, l, erro);
}

// --- texts of the PostgreSQL client library ---

// Exactly n digits.
bool Digitos(const char *p, int n, int &valor)
{
    valor = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return false;
        valor = valor * 10 + (p[i] - '0');
    }
    return true;
}

// "-123" as the server writes an integer: a sign only when negative, no blanks, at most 18
// digits (more go through the driver's own reading).
bool InteiroSimples(const char *p, int n, qint64 &valor)
{
    const bool negativo = n > 0 && p[0] == '-';
    const int inicio = negativo ? 1 : 0;
    if (n - inicio < 1 || n - inicio > 18)
        return false;
    valor = 0;
    for (int i = inicio; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return false;
        valor = valor * 10 + (p[i] - '0');
    }
    if (negativo)
        valor = -valor;
    return true;
}

// "YYYY-MM-DD", a date of the calendar.
bool DataIso(const char *p, int n, qint64 &juliano)
{
    int a, m, d;
    if (n < 10 || p[4] != '-' || p[7] != '-' || !Digitos(p, 4, a) || !Digitos(p + 5, 2, m) || !Digitos(p + 8, 2, d) ||
        !QDate::isValid(a, m, d))
        return false;
    juliano = QDate(a, m, d).toJulianDay();
    return true;
}

enum class Hora { Lida, Empate, Outra };

// "HH:MM:SS" with an optional fraction of the second, milliseconds rounded to the nearest
// (86,400,000 for the very end of a day): Qt's reading of the time of a date-time. A
// fourth digit of 5 is left to Qt (Empate): how a tie rounds depends on its arithmetic.
Hora HoraIso(const char *p, int n, qint64 &ms)
{
    int h, m, s;
    if (n < 8 || p[2] != ':' || p[5] != ':' || !Digitos(p, 2, h) || !Digitos(p + 3, 2, m) || !Digitos(p + 6, 2, s) ||
        h > 23 || m > 59 || s > 59)
        return Hora::Outra;
    int milis = 0;
    if (n > 8) {
        if (p[8] != '.' || n == 9)
            return Hora::Outra;
        for (int i = 9; i < n; ++i)
            if (p[i] < '0' || p[i] > '9')
                return Hora::Outra;
        for (int i = 9; i < 12; ++i)
            milis = milis * 10 + (i < n ? p[i] - '0' : 0);
        if (n > 12) {
            if (p[12] == '5')
                return Hora::Empate;
            if (p[12] > '5')
                ++milis;
        }
    }
    ms = ((h * 60LL + m) * 60 + s) * 1000 + milis;
    return Hora::Lida;
}

// How the server writes a date-time's offset: "+HH" or "+HH:MM".
bool Desvio(const char *p, int n, int &segundos)
{
    int h, m = 0;
    if ((n != 3 && n != 6) || (p[0] != '+' && p[0] != '-') || !Digitos(p + 1, 2, h) ||
        (n == 6 && (p[3] != ':' || !Digitos(p + 4, 2, m))) || h > 23 || m > 59)
        return false;
    segundos = (p[0] == '-' ? -1 : 1) * (h * 60 + m) * 60;
    return true;
}

// The driver's own reading of a date-time text (ISO, with an offset "+HH" it completes),
// brought to local time.
QDateTime MomentoDoDriver(const char *v, int n)
{
    QString texto = QString::fromLatin1(v, n);
    if (texto.size() < 10)
        return QDateTime();
    const QChar sinal = texto[texto.size() - 3];
    if (sinal == u'-' || sinal == u'+')
        texto += u":00"_s;
    return QDateTime::fromString(texto, Qt::ISODate).toLocalTime();
}

// The date and time Qt reads in "YYYY-MM-DD HH:MM:SS.ffff", read as UTC so no zone is asked.
bool CamposPeloQt(const char *v, int n, qint64 &juliano, qint64 &ms)
{
    const QDateTime dt = QDateTime::fromString(QString::fromLatin1(v, n) + u'Z', Qt::ISODate);
    if (!dt.isValid())
        return false;
    juliano = dt.date().toJulianDay();
    ms = dt.time().msecsSinceStartOfDay();
    return true;
}

// Local date and time of instants, as Qt's conversion to local time gives them, asked of
// Qt once for each UTC day: three samples of the day that agree on the offset mean the
// zone keeps it all day; a day where they differ (a change of offset) is left to Qt for
// each instant.
class TFusoLocal {
public:
    bool Local(qint64 msUtc, qint64 &juliano, qint64 &msDoDia)
    {
        const qint64 dia = DivideParaBaixo(msUtc, kMsDia);
        Dia &d = fDias[static_cast<std::size_t>(dia) % std::size(fDias)];
        if (!d.pronto || d.dia != dia) {
            d.dia = dia;
            d.pronto = true;
            int a = 0, b = 0, c = 0;
            d.regular = DesvioEm(dia * kMsDia, a) && DesvioEm(dia * kMsDia + kMsDia / 2, b) &&
                        DesvioEm(dia * kMsDia + kMsDia - 1, c) && a == b && b == c;
            d.desvio = a;
        }
        if (!d.regular)
            return false;
        const qint64 local = msUtc + d.desvio * 1000LL;
        juliano = kJulianoDaEpoca + DivideParaBaixo(local, kMsDia);
        msDoDia = local - DivideParaBaixo(local, kMsDia) * kMsDia;
        return true;
    }

private:
    static bool DesvioEm(qint64 msUtc, int &segundos)
    {
        const QDateTime dt = QDateTime::fromMSecsSinceEpoch(msUtc, Qt::LocalTime);
        if (!dt.isValid() || !dt.date().isValid())
            return false;
        const qint64 local = (dt.date().toJulianDay() - kJulianoDaEpoca) * kMsDia + dt.time().msecsSinceStartOfDay();
        const qint64 d = (local - msUtc) / 1000;
        if ((local - msUtc) % 1000 != 0 || std::abs(d) > 86400)
            return false;
        segundos = static_cast<int>(d);
        return true;
    }
    struct Dia {
        qint64 dia = 0;
        int desvio = 0;
        bool pronto = false;
        bool regular = false;
    };
    Dia fDias[64];
};

// PostgreSQL's type numbers, and the variant type Qt's driver gives each.
enum TipoPg : unsigned {
    kBool = 16,
    kBytea = 17,
    kInt8 = 20,
    kInt2 = 21,
    kRegproc = 24,
    kInt4 = 23,
    kXid = 28,
    kCid = 29,
    kAbstime = 702,
    kReltime = 703,
    kFloat4 = 700,
    kFloat8 = 701,
    kDate = 1082,
    kTime = 1083,
    kTimestamp = 1114,
    kTimestampTz = 1184,
    kTimeTz = 1266,
    kNumeric = 1700,
    kVoid = 2278,
};

enum class Leitor { Logico, Inteiro, Inteiro8, Numero, Real, Data, Hora, Momento, MomentoFuso, Bytes, Texto };

Leitor LeitorPg(Oid tipo, QMetaType &meta)
{
    switch (tipo) {
    case kBool:
        meta = QMetaType::fromType<bool>();
        return Leitor::Logico;
    case kInt8:
        meta = QMetaType::fromType<qlonglong>();
        return Leitor::Inteiro8;
    case kInt2:
    case kInt4:
    case kVoid:
    case kRegproc:
    case kXid:
    case kCid:
        meta = QMetaType::fromType<int>();
        return Leitor::Inteiro;
    case kNumeric:
        meta = QMetaType::fromType<double>();
        return Leitor::Numero;
    case kFloat4:
    case kFloat8:
        meta = QMetaType::fromType<double>();
        return Leitor::Real;
    case kAbstime:
    case kReltime:
    case kDate:
        meta = QMetaType::fromType<QDate>();
        return Leitor::Data;
    case kTime:
    case kTimeTz:
        meta = QMetaType::fromType<QTime>();
        return Leitor::Hora;
    case kTimestamp:
        meta = QMetaType::fromType<QDateTime>();
        return Leitor::Momento;
    case kTimestampTz:
        meta = QMetaType::fromType<QDateTime>();
        return Leitor::MomentoFuso;
    case kBytea:
        meta = QMetaType::fromType<QByteArray>();
        return Leitor::Bytes;
    default:
        meta = QMetaType::fromType<QString>();
        return Leitor::Texto;
    }
}

bool Ascii(const char *p, int n)
{
    for (int i = 0; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80)
            return false;
    return true;
}

void LeValorPg(TColunaDados &c, Leitor leitor, const char *v, int n, TFusoLocal &fuso)
{
    switch (leitor) {
    case Leitor::Logico:
        c.AcrescentaLogico(v[0] == 't');
        return;
    case Leitor::Inteiro: {
        qint64 x;
        c.AcrescentaInteiro(InteiroSimples(v, n, x) ? static_cast<int>(x) : std::atoi(v), QMetaType::fromType<int>());
        return;
    }
    case Leitor::Inteiro8: {
        // Qt gives a negative number as qlonglong and any other as qulonglong.
        const bool negativo = v[0] == '-';
        qint64 x;
        if (!InteiroSimples(v, n, x)) {
            const QByteArray bytes = QByteArray::fromRawData(v, n);
            x = negativo ? bytes.toLongLong() : static_cast<qint64>(bytes.toULongLong());
        }
        c.AcrescentaInteiro(x, negativo ? QMetaType::fromType<qlonglong>() : QMetaType::fromType<qulonglong>());
        return;
    }
    case Leitor::Numero:
        if (Ascii(v, n))
            c.AcrescentaTexto(QByteArrayView(v, n));
        else
            c.Acrescenta(QString::fromLatin1(v, n));
        return;
    case Leitor::Real:
        c.AcrescentaRealTexto(QByteArrayView(v, n));
        return;
    case Leitor::Data: {
        qint64 juliano;
        if (n == 10 && DataIso(v, n, juliano))
            c.AcrescentaData(juliano);
        else
            c.Acrescenta(QDate::fromString(QString::fromLatin1(v, n), Qt::ISODate));
        return;
    }
    case Leitor::Hora:
        c.Acrescenta(QTime::fromString(QString::fromLatin1(v, n), Qt::ISODate));
        return;
    case Leitor::Momento:
    case Leitor::MomentoFuso: {
        // "YYYY-MM-DD HH:MM:SS[.ffffff]", then an offset for an instant.
        qint64 juliano = 0, ms = 0;
        int fimHora = n, desvio = 0;
        const bool comFuso = leitor == Leitor::MomentoFuso;
        if (comFuso) {
            fimHora = n - 3;
            if (fimHora > 0 && v[fimHora] == ':')
                fimHora -= 3;
        }
        Hora hora = Hora::Outra;
        if (n >= 19 && v[10] == ' ' && DataIso(v, 10, juliano) &&
            (!comFuso || Desvio(v + fimHora, n - fimHora, desvio)))
            hora = HoraIso(v + 11, fimHora - 11, ms);
        if (hora == Hora::Empate && !CamposPeloQt(v, fimHora, juliano, ms))
            hora = Hora::Outra;
        if (hora != Hora::Outra) {
            if (!comFuso) {
                juliano += ms / kMsDia;
                c.AcrescentaMomento(juliano, static_cast<int>(ms % kMsDia));
                return;
            }
            qint64 localDia, localMs;
            if (fuso.Local((juliano - kJulianoDaEpoca) * kMsDia + ms - desvio * 1000LL, localDia, localMs)) {
                c.AcrescentaMomento(localDia, static_cast<int>(localMs));
                return;
            }
        }
        c.Acrescenta(MomentoDoDriver(v, n));
        return;
    }
    case Leitor::Bytes: {
        std::size_t tamanho = 0;
        unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(v), &tamanho);
        c.AcrescentaBytes(QByteArrayView(reinterpret_cast<const char *>(bytes), static_cast<qsizetype>(tamanho)));
        PQfreemem(bytes);
        return;
    }
    case Leitor::Texto:
        // Qt's driver drops a leading byte-order mark (QString::fromUtf8), and the column,
        // reading its UTF-8 back the same way, drops one more.
        if (n >= 3 && std::memcmp(v, "\xEF\xBB\xBF", 3) == 0) {
            v += 3;
            n -= 3;
        }
        c.AcrescentaTexto(QByteArrayView(v, n));
        return;
    }
}

bool LePostgres(QSqlQuery &query, const QString &sql, TLeitura &l, QSqlError &erro)
{
    // The whole result at once: Qt keeps the client library's result, read here value by
    // value from the text the server sent. (Row by row, as a forward-only query fetches,
    // the client library's result for each row costs as much as reading its values.)
    query.setForwardOnly(false);
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!query.exec(sql)) {
        erro = query.lastError();
        return false;
    }
    if (!query.isSelect())
        return true;
    PGresult *r = Alca<PGresult>(query.result()->handle(), "pg_result*", "PGresult*");
    if (!r) {
        LeCampos(query, l);
        return LeLinhas(query, l, erro);
    }
    const int linhas = PQntuples(r);
    const int colunas = PQnfields(r);
    std::vector<Leitor> leitores;
    for (int c = 0; c < colunas; ++c) {
        QMetaType meta;
        leitores.push_back(LeitorPg(PQftype(r, c), meta));
        l.campos.push_back({QString::fromUtf8(PQfname(r, c)), meta});
    }
    l.colunas.resize(static_cast<std::size_t>(colunas));
    for (int c = 0; c < colunas; ++c) {
        qsizetype bytes = 0;
        if (leitores[c] == Leitor::Texto || leitores[c] == Leitor::Numero || leitores[c] == Leitor::Real)
            for (int i = 0; i < linhas; ++i)
                bytes += PQgetlength(r, i, c);
        l.colunas[static_cast<std::size_t>(c)].Reserva(linhas, bytes);
    }
    const auto converte = [&](const std::vector<int> &quais) {
        TFusoLocal fuso;
        for (int i = 0; i < linhas; ++i) {
            for (const int c : quais) {
                TColunaDados &coluna = l.colunas[static_cast<std::size_t>(c)];
                // A NULL reads as an empty text; a text value never holds a zero byte.
                const char *v = PQgetvalue(r, i, c);
                if (*v == '\0' && PQgetisnull(r, i, c))
                    coluna.AcrescentaNulo(l.campos[static_cast<std::size_t>(c)].tipo);
                else
                    LeValorPg(coluna, leitores[static_cast<std::size_t>(c)], v, static_cast<int>(std::strlen(v)), fuso);
            }
        }
    };
    // A large result is read by two threads, each with columns of its own: the result is
    // only read, and each column written by one of them.
    std::vector<int> primeira, segunda;
    int pesoPrimeira = 0, pesoSegunda = 0;
    for (int c = 0; c < colunas; ++c) {
        const int peso = leitores[static_cast<std::size_t>(c)] == Leitor::Logico ? 1 : 2;
        if (pesoPrimeira <= pesoSegunda) {
            primeira.push_back(c);
            pesoPrimeira += peso;
        } else {
            segunda.push_back(c);
            pesoSegunda += peso;
        }
    }
    if (static_cast<qint64>(linhas) * colunas < kValoresParaDividir || segunda.empty() ||
        std::thread::hardware_concurrency() < 2) {
        primeira.insert(primeira.end(), segunda.begin(), segunda.end());
        std::sort(primeira.begin(), primeira.end());
        converte(primeira);
    } else {
        std::exception_ptr falhou;
        std::thread outra([&] {
            try {
                converte(segunda);
            } catch (...) {
                falhou = std::current_exception();
            }
        });
        try {
            converte(primeira);
        } catch (...) {
            outra.join();
            throw;
        }
        outra.join();
        if (falhou)
            std::rethrow_exception(falhou);
    }
    l.linhas = linhas;
    return true;
}

// --- SQLite ---

// UTF-8 as the standard has it (no overlong forms, no surrogates, nothing past U+10FFFF),
// and without U+FFFE or U+FFFF, which SQLite turns into U+FFFD: SQLite's UTF-16 of such a
// text is the one QString::fromUtf8 reads.
bool Utf8Estrito(QByteArrayView texto)
{
    const auto *p = reinterpret_cast<const unsigned char *>(texto.data());
    const qsizetype n = texto.size();
    qsizetype i = 0;
    const auto continuacao = [&](qsizetype k, unsigned char menor, unsigned char maior) {
        return k < n && p[k] >= menor && p[k] <= maior;
    };
    while (i < n) {
        std::uint64_t bloco;
        while (i + 8 <= n && (std::memcpy(&bloco, p + i, 8), (bloco & 0x8080808080808080ULL) == 0))
            i += 8;
        if (i >= n)
            break;
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
        } else if (c >= 0xC2 && c <= 0xDF) {
            if (!continuacao(i + 1, 0x80, 0xBF))
                return false;
            i += 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            const unsigned char menor = c == 0xE0 ? 0xA0 : 0x80, maior = c == 0xED ? 0x9F : 0xBF;
            if (!continuacao(i + 1, menor, maior) || !continuacao(i + 2, 0x80, 0xBF) ||
                (c == 0xEF && p[i + 1] == 0xBF && p[i + 2] >= 0xBE))
                return false;
            i += 3;
        } else if (c >= 0xF0 && c <= 0xF4) {
            const unsigned char menor = c == 0xF0 ? 0x90 : 0x80, maior = c == 0xF4 ? 0x8F : 0xBF;
            if (!continuacao(i + 1, menor, maior) || !continuacao(i + 2, 0x80, 0xBF) || !continuacao(i + 3, 0x80, 0xBF))
                return false;
            i += 4;
        } else {
            return false;
        }
    }
    return true;
}

// Qt's reading of a failed step, and what it leaves the statement in.
QSqlError ErroDoPasso(sqlite3_stmt *passo, int res)
{
    sqlite3 *banco = sqlite3_db_handle(passo);
    if (res == SQLITE_ERROR)
        res = sqlite3_reset(passo);
    const QSqlError erro(QCoreApplication::translate("QSQLiteResult", "Unable to fetch row"),
                         QString(reinterpret_cast<const QChar *>(sqlite3_errmsg16(banco))), QSqlError::ConnectionError,
                         QString::number(res));
    sqlite3_reset(passo);
    return erro;
}

void LeValorSqlite(TColunaDados &c, sqlite3_stmt *passo, int i)
{
    switch (sqlite3_column_type(passo, i)) {
    case SQLITE_INTEGER:
        c.AcrescentaInteiro(sqlite3_column_int64(passo, i), QMetaType::fromType<qlonglong>());
        return;
    case SQLITE_FLOAT:
        c.AcrescentaReal(sqlite3_column_double(passo, i));
        return;
    case SQLITE_NULL:
        c.AcrescentaNulo(QMetaType::fromType<QString>());
        return;
    case SQLITE_BLOB: {
        const void *dados = sqlite3_column_blob(passo, i);
        c.AcrescentaBytes(QByteArrayView(static_cast<const char *>(dados), sqlite3_column_bytes(passo, i)));
        return;
    }
    default: {
        // Qt reads the text in UTF-16; valid UTF-8 decodes to the same text.
        const auto *texto = reinterpret_cast<const char *>(sqlite3_column_text(passo, i));
        const QByteArrayView utf8(texto, sqlite3_column_bytes(passo, i));
        if (Utf8Estrito(utf8)) {
            c.AcrescentaTexto(utf8);
            return;
        }
        const auto *texto16 = static_cast<const QChar *>(sqlite3_column_text16(passo, i));
        c.Acrescenta(QString(texto16, sqlite3_column_bytes16(passo, i) / static_cast<int>(sizeof(QChar))));
        return;
    }
    }
}

bool LeSqlite(QSqlQuery &query, const QString &sql, TLeitura &l, QSqlError &erro)
{
    // Qt prepares the statement, steps to the first row and gives the fields their types;
    // the rows after it are stepped here, each value taken as Qt's driver takes it.
    query.setForwardOnly(true);
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!query.exec(sql)) {
        erro = query.lastError();
        return false;
    }
    LeCampos(query, l);
    if (!query.next()) {
        if (query.lastError().isValid()) {
            erro = query.lastError();
            return false;
        }
        return true;
    }
    for (std::size_t i = 0; i < l.colunas.size(); ++i)
        l.colunas[i].Acrescenta(query.value(static_cast<int>(i)));
    l.linhas = 1;
    sqlite3_stmt *passo = Alca<sqlite3_stmt>(query.result()->handle(), "sqlite3_stmt*", "sqlite3_stmt*");
    if (!passo)
        return LeLinhas(query, l, erro);
    const int colunas = static_cast<int>(l.colunas.size());
    for (;;) {
        const int res = sqlite3_step(passo);
        if (res == SQLITE_DONE) {
            sqlite3_reset(passo);
            return true;
        }
        if (res != SQLITE_ROW) {
            erro = ErroDoPasso(passo, res);
            return false;
        }
        for (int i = 0; i < colunas; ++i)
            LeValorSqlite(l.colunas[static_cast<std::size_t>(i)], passo, i);
        ++l.linhas;
    }
}

} // namespace

bool LeConsulta(const QSqlDatabase &db, const QString &sql, TLeitura &leitura, QSqlError &erro)
{
    QSqlQuery query(db);
    bool ok = false;
    // The kind of result decides the reading: known before anything runs.
    const QVariant resultado = query.result()->handle();
    const char *tipo = resultado.typeName();
    if (tipo && (qstrcmp(tipo, "pg_result*") == 0 || qstrcmp(tipo, "PGresult*") == 0))
        ok = LePostgres(query, sql, leitura, erro);
    else if (tipo && qstrcmp(tipo, "sqlite3_stmt*") == 0)
        ok = LeSqlite(query, sql, leitura, erro);
    else
        ok = LeQt(query, sql, leitura, erro);
    if (ok)
        for (TColunaDados &c : leitura.colunas)
            c.Ajusta();
    return ok;
}
