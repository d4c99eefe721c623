#include "SqlConnection.h"

#include <QAtomicInteger>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <libpq-fe.h>
#include <sqlite3.h>

using namespace Qt::Literals::StringLiterals;

namespace {
QAtomicInteger<quint64> gProximo{0};
}

TSQLConnection::TSQLConnection() : TSQLConnection(u"QSQLITE"_s) {}

TSQLConnection::TSQLConnection(const QString &driverName)
    : DriverName(driverName), fName(u"brundal-conexao-"_s + QString::number(++gProximo))
{
}

TSQLConnection::~TSQLConnection()
{
    Close();
    if (QSqlDatabase::contains(fName))
        QSqlDatabase::removeDatabase(fName);
}

QString TSQLConnection::ErrorText(const QSqlError &error)
{
    // The database's words as they came (a text of blanks stays blanks), without the
    // line end the server puts after them.
    QString texto = error.databaseText();
    while (texto.endsWith(u'\n'))
        texto.chop(1);
    return texto.isEmpty() ? error.driverText().trimmed() : texto;
}

void TSQLConnection::Open()
{
    if (Connected())
        return;
    if (!QSqlDatabase::isDriverAvailable(DriverName))
        throw EDatabaseError(u"O driver de banco de dados %1 não está instalado"_s.arg(DriverName));
    QSqlDatabase db = QSqlDatabase::contains(fName) ? QSqlDatabase::database(fName, false)
                                                    : QSqlDatabase::addDatabase(DriverName, fName);
    db.setHostName(HostName);
    db.setPort(Port);
    db.setDatabaseName(DatabaseName);
    db.setUserName(UserName);
    db.setPassword(Password);
    db.setConnectOptions(ConnectOptions);
    if (!db.open()) {
        const QString texto = ErrorText(db.lastError());
        db.setPassword(QString());
        throw EDatabaseError(texto.isEmpty() ? u"Não foi possível conectar ao banco de dados"_s : texto);
    }
}

void TSQLConnection::Close()
{
    if (QSqlDatabase::contains(fName))
        QSqlDatabase::database(fName, false).close();
}

bool TSQLConnection::Connected() const
{
    return QSqlDatabase::contains(fName) && QSqlDatabase::database(fName, false).isOpen();
}

QSqlDatabase TSQLConnection::Database()
{
    Open();
    return QSqlDatabase::database(fName, false);
}

void TSQLConnection::ExecuteDirect(const QString &sql)
{
    QSqlDatabase db = Database();
    const QVariant handle = db.driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") == 0) {
        // Qt runs only the first statement of a text on SQLite; the library itself runs
        // them all and stops at the first failure.
        sqlite3 *conexao = *static_cast<sqlite3 *const *>(handle.data());
        char *erro = nullptr;
        if (sqlite3_exec(conexao, sql.toUtf8().constData(), nullptr, nullptr, &erro) != SQLITE_OK) {
            const QString texto = erro ? QString::fromUtf8(erro) : QString::fromUtf8(sqlite3_errmsg(conexao));
            sqlite3_free(erro);
            throw EDatabaseError(texto);
        }
        return;
    }
    if (qstrcmp(handle.typeName(), "pg_conn*") == 0) {
        // Qt reads only the first statement's result, so a batch that failed further on and
        // was rolled back would pass for done. PQexec runs the whole text and answers with
        // the failure that stopped it, or with the last result.
        PGconn *conexao = *static_cast<PGconn *const *>(handle.data());
        PGresult *r = PQexec(conexao, sql.toUtf8().constData());
        const ExecStatusType estado = PQresultStatus(r);
        const bool ok = r && (estado == PGRES_COMMAND_OK || estado == PGRES_TUPLES_OK || estado == PGRES_EMPTY_QUERY);
        QString texto = QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(conexao));
        PQclear(r);
        if (!ok) {
            while (texto.endsWith(u'\n'))
                texto.chop(1);
            throw EDatabaseError(texto.isEmpty() ? u"A execução não terminou"_s : texto);
        }
        return;
    }
    QSqlQuery query(db);
    if (!query.exec(sql))
        throw EDatabaseError(ErrorText(query.lastError()));
}

bool TSQLConnection::ConnectionLost(const QSqlError &error) const
{
    if (!QSqlDatabase::contains(fName))
        return false;
    const QVariant handle = QSqlDatabase::database(fName, false).driver()->handle();
    if (qstrcmp(handle.typeName(), "pg_conn*") == 0) {
        PGconn *conexao = *static_cast<PGconn *const *>(handle.data());
        if (!conexao)
            return false;
        // A server that ended the session says why (a FATAL error) and closes it; the
        // client library learns of the close when it reads again.
        if (PQstatus(conexao) != CONNECTION_BAD)
            PQconsumeInput(conexao);
        if (PQstatus(conexao) == CONNECTION_BAD)
            return true;
        // Connection exceptions, and the server going down or refusing this session.
        const QString estado = error.nativeErrorCode();
        return estado.startsWith(u"08"_s) || estado == u"57P01"_s || estado == u"57P02"_s || estado == u"57P03"_s;
    }
    // A file has no connection to lose; Qt files its failed steps under the connection
    // kind all the same.
    if (qstrcmp(handle.typeName(), "sqlite3*") == 0)
        return false;
    return error.type() == QSqlError::ConnectionError;
}

qint64 TSQLConnection::BackendPid()
{
    if (!DriverName.startsWith(u"QPSQL"_s))
        return 0;
    QSqlQuery query(Database());
    return query.exec(u"select pg_backend_pid()"_s) && query.next() ? query.value(0).toLongLong() : 0;
}
