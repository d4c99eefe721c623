#pragma once
// Runs a query and reads every row of its result into columns. On PostgreSQL and SQLite the
// rows are read straight from the client library (the text of each PostgreSQL value, each
// SQLite value by its storage class), giving each value as Qt's driver gives it, with no
// variant per value; other drivers go through QSqlQuery.

#include "ColunaDados.h"

#include <QMetaType>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <vector>

struct TLeitura {
    struct Campo {
        QString nome;
        QMetaType tipo; // as the driver declares it
    };
    std::vector<Campo> campos;
    std::vector<TColunaDados> colunas;
    int linhas = 0;
};

// False with the error as Qt's driver reports it (possibly one without a message) when the
// query fails, before or while its rows are read.
bool LeConsulta(const QSqlDatabase &db, const QString &sql, TLeitura &leitura, QSqlError &erro);
