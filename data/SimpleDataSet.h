#pragma once
// The in-memory data set under the query data set: a query's rows all fetched at once
// (forward-only), kept in memory, walked row by row, fields reachable by name (without
// regard to case) and by position, read and written through the classic conversions.

#include "ColunaDados.h"
#include "Currency.h"
#include "DateTime.h"
#include "IndiceNomes.h"
#include "SqlConnection.h"
#include "TextoDados.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class QObject;
class TSimpleDataSet;

// One column of the current row.
class TField {
public:
    TField(TSimpleDataSet *dataSet, int index, QString name, QMetaType type);

    const QString &FieldName() const { return fName; }
    int Index() const { return fIndex; }
    // The column's type as the driver declares it.
    QMetaType DataType() const { return fType; }

    bool IsNull() const;
    QVariant Value() const;

    // Conversions as the classic fields make them; NULL reads as "", 0, False or 0.
    // A value that does not convert raises EConvertError (text) or EDatabaseError (type).
    QString AsString() const;
    double AsFloat() const;
    Currency AsCurrency() const;
    qint64 AsLargeInt() const;
    int AsInteger() const;
    bool AsBoolean() const;
    TDateTime AsDateTime() const;

    void SetAsString(const QString &value);
    void SetAsFloat(double value);
    void SetAsCurrency(Currency value);
    void SetAsInteger(qint64 value);
    void SetAsBoolean(bool value);
    void SetAsDateTime(TDateTime value);
    void Clear();

private:
    [[noreturn]] void NaoConverte(const char *tipo) const;
    QVariant Atual() const;
    QString Texto(const QVariant &v) const;
    void Grava(const QVariant &value);

    TSimpleDataSet *fDataSet;
    int fIndex;
    QString fName;
    QMetaType fType;
};

class TSimpleDataSet {
public:
    explicit TSimpleDataSet(QObject *AOwner = nullptr);
    virtual ~TSimpleDataSet();
    TSimpleDataSet(const TSimpleDataSet &) = delete;
    TSimpleDataSet &operator=(const TSimpleDataSet &) = delete;

    QObject *Owner() const { return fOwner; }
    TSQLConnection *Connection() const { return fConnection; }
    void SetConnection(TSQLConnection *connection) { fConnection = connection; }
    QString CommandText;
    // Kept for the classic interface; the text always reaches the database as it stands.
    bool ParamCheck = true;

    // Runs CommandText and fetches every row; raises EDatabaseError (nothing stays open).
    void Open();
    void Close();
    bool Active() const { return fActive; }
    int RecordCount() const;
    int RecNo() const { return fRow + 1; }
    void First();
    void Next();
    bool Eof() const;
    bool IsEmpty() const { return RecordCount() == 0; }

    int FieldCount() const { return static_cast<int>(fFields.size()); }
    TField &Fields(int index);
    // Raises EDatabaseError naming the field when there is none of that name.
    TField &FieldByName(const QString &name);
    TField *FindField(const QString &name);

    // Display controls bound to the data set are not repainted while disabled.
    void DisableControls() { ++fDisabled; }
    void EnableControls()
    {
        if (fDisabled > 0)
            --fDisabled;
    }
    bool ControlsDisabled() const { return fDisabled > 0; }

private:
    friend class TField;
    // Every field read asks it: the test inline, the raising out of line.
    void RequireRow() const
    {
        if (!fActive || fRow >= fRows)
            SemRegistro();
    }
    [[noreturn]] void SemRegistro() const;

    QObject *fOwner;
    TSQLConnection *fConnection = nullptr;
    bool fActive = false;
    int fRows = 0;
    int fRow = 0;
    int fDisabled = 0;
    std::vector<TColunaDados> fColunas;
    std::vector<std::unique_ptr<TField>> fFields;
    TIndiceNomes fByName;      // case-folded name -> position
    TIndiceNomes fByExactName; // each name as the driver gave it -> what fByName finds for it
    dados::TTextosData fTextos;
};
