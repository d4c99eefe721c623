// TACombo's lists filled from the database.

#include "ACombo.h"

#include "dbxDataSet.h"

bool TACombo::LoadData(TSQLConnection *aoConexao, const QString &asSql, const QString &asFieldText,
                       const QString &asFieldValue, const QString &asDefaultValue, bool abValorVazio)
{
    ClearLists();
    // The empty entry gets an empty value too, so items and values stay paired from row 0.
    if (abValorVazio) {
        addItem(QString());
        tsValues << QString();
    }
    {
        // The data set lives only in this block, so it is gone before the selection is set.
        TdbxDataSet ds(this, aoConexao, false);
        if (ds.Select(asSql)) {
            while (!ds.Eof()) {
                addItem(ds.CampoTrim(asFieldText));
                // With no value field, tsValues gets only the optional empty entry and stays
                // shorter than the item list.
                if (!asFieldValue.isEmpty())
                    tsValues << ds.CampoTrim(asFieldValue);
                ds.Next();
            }
        }
    }
    SetItemIndex(0);
    if (!asDefaultValue.isEmpty())
        SetValue(asDefaultValue);
    // True when any item is in the list, the empty entry included.
    return count() > 0;
}

bool TACombo::LoadData(TSimpleDataSet *aoDataSet, const QString &asFieldText, const QString &asFieldValue,
                       const QString &asDefaultValue, bool abValorVazio)
{
    ClearLists();
    if (abValorVazio) {
        addItem(QString());
        tsValues << QString();
    }
    // A null or closed data set leaves only the optional empty entry; an open one is read from its
    // first row and left at its end.
    if (aoDataSet && aoDataSet->Active()) {
        aoDataSet->First();
        while (!aoDataSet->Eof()) {
            addItem(aoDataSet->FieldByName(asFieldText).AsString());
            if (!asFieldValue.isEmpty())
                tsValues << aoDataSet->FieldByName(asFieldValue).AsString();
            aoDataSet->Next();
        }
    }
    SetItemIndex(0);
    if (!asDefaultValue.isEmpty())
        SetValue(asDefaultValue);
    return count() > 0;
}
