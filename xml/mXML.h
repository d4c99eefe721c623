#pragma once
// TmXMLLeitura: element texts and attribute values pulled out of XML text by plain text
// search, without a tree and without validation; missing parts give False or a default.
// Positions are 1-based. The searches are indexed per text, so reading every element of a
// large document stays linear in its size.

#include "Currency.h"
#include "DateTime.h"
#include "mString.h"

#include <QString>

class TmXMLLeitura {
public:
    // Loads the file (Windows path, ANSI code page, lines joined with CR LF) when a name is
    // given; a missing or unreadable file raises the file error.
    explicit TmXMLLeitura(const QString &asArquivo = QString());

    QString tsArquivo;
    QString tsXML;

    // Element texts; True when a non-empty text was found (asResult emptied first).
    bool Elemento(const QString &asChave, QString &asResult, bool abManterTag = false) const;
    bool Elemento(const QString &asXML, const QString &asChave, int &aiPosInicial, QString &asResult,
                  bool abManterTag = false) const;
    bool Elemento(const QString &asXML, const QString &asChave, QString &asResult, bool abManterTag = false) const;
    bool Elemento(const TvqdArrayString &aaChaves, QString &asResult, bool abManterTag = false) const;
    bool Elemento(const QString &asXML, const TvqdArrayString &aaChaves, QString &asResult,
                  bool abManterTag = false) const;
    bool Elemento(const QString &asChave, TvqdArrayString &aaResult, bool abManterTag = false) const;
    bool Elemento(const QString &asXML, const QString &asChave, TvqdArrayString &aaResult,
                  bool abManterTag = false) const;

    // Typed read-outs along a path, or the default.
    QString ElementoStr(const TvqdArrayString &aaChaves, const QString &asDefault = QString(),
                        bool abManterTag = false) const;
    QString ElementoStr(const QString &asXML, const TvqdArrayString &aaChaves, const QString &asDefault = QString(),
                        bool abManterTag = false) const;
    int ElementoInt(const TvqdArrayString &aaChaves, int aiDefault = 0) const;
    int ElementoInt(const QString &asXML, const TvqdArrayString &aaChaves, int aiDefault = 0) const;
    double ElementoFloat(const TvqdArrayString &aaChaves, double avDefault = 0) const;
    double ElementoFloat(const QString &asXML, const TvqdArrayString &aaChaves, double avDefault = 0) const;
    Currency ElementoCurr(const TvqdArrayString &aaChaves, Currency avDefault = Currency{}) const;
    Currency ElementoCurr(const QString &asXML, const TvqdArrayString &aaChaves, Currency avDefault = Currency{}) const;
    TDateTime ElementoDt(const TvqdArrayString &aaChaves, TDateTime adDefault = 0) const;
    TDateTime ElementoDt(const QString &asXML, const TvqdArrayString &aaChaves, TDateTime adDefault = 0) const;

    // The double-quoted value of an attribute of the first element of that name.
    bool Atributo(const QString &asChave, const QString &asAttr, QString &asResult) const;
    bool Atributo(const QString &asXML, const QString &asChave, const QString &asAttr, QString &asResult) const;
    QString AtributoStr(const QString &asChave, const QString &asAttr, const QString &asDefault = QString()) const;
    // Three texts name the loaded document's form; the form on asXML takes all four.
    QString AtributoStr(const QString &asXML, const QString &asChave, const QString &asAttr,
                        const QString &asDefault) const;
    TDateTime AtributoDt(const QString &asChave, const QString &asAttr, TDateTime ahDefault = 0) const;
    TDateTime AtributoDt(const QString &asXML, const QString &asChave, const QString &asAttr,
                         TDateTime ahDefault = 0) const;

    // The six named entities (&quot; &amp; &lt; &gt; &circ; &tilde;, then in capitals).
    static QString pfConvertSpecialEntities(const QString &asValor);
    // Without CDATA markers, entities decoded.
    static QString pfTagValida(const QString &asTag);
};
