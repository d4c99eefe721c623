#pragma once
// The database connection the query data set stands on: a Qt SQL connection of its own
// (driver, host, port, database, user, password). SQLite ("QSQLITE", a file) is the
// embedded default; PostgreSQL ("QPSQL") is the server. Errors raise EDatabaseError with
// the database's own text; the password never appears in any text.

#include "Exceptions.h"

#include <QString>

class QSqlDatabase;
class QSqlError;

class EDatabaseError : public Exception {
public:
    using Exception::Exception;
};

// The connection to the server broke (the server stopped or ended this session, the
// network failed), before the statement was sent or while it ran. Closing and opening the
// connection again is the way back.
class EDatabaseConnectionLost : public EDatabaseError {
public:
    using EDatabaseError::EDatabaseError;
};

class TSQLConnection {
public:
    // SQLite unless another Qt driver is named.
    TSQLConnection();
    explicit TSQLConnection(const QString &driverName);
    ~TSQLConnection();
    TSQLConnection(const TSQLConnection &) = delete;
    TSQLConnection &operator=(const TSQLConnection &) = delete;

    QString DriverName;
    QString HostName;
    int Port = -1; // the driver's default
    QString DatabaseName;
    QString UserName;
    QString Password;
    // Driver options ("connect_timeout=5" for PostgreSQL, "QSQLITE_BUSY_TIMEOUT=..." ...).
    QString ConnectOptions;

    // Connects with the fields above; raises EDatabaseError when the database refuses.
    void Open();
    void Close();
    bool Connected() const;

    // Runs the text as it stands, every statement of it, on the connection (opened when
    // closed). Raises EDatabaseError when any statement fails; on PostgreSQL a failed text
    // is rolled back whole.
    void ExecuteDirect(const QString &sql);

    // The server process of this connection (PostgreSQL), 0 elsewhere: lets a second
    // connection cancel what this one runs.
    qint64 BackendPid();

    // The Qt connection, opened when closed (for the data set).
    QSqlDatabase Database();

    // The message of a Qt SQL error as the database gave it.
    static QString ErrorText(const QSqlError &error);

    // Whether a failed statement's error means the connection is gone: judged by the
    // driver's own state (the client library's connection status on PostgreSQL, the
    // error's kind for other servers), never by the words of the message.
    bool ConnectionLost(const QSqlError &error) const;

private:
    QString fName; // the Qt connection's unique name
};
