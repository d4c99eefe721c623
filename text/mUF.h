#pragma once
// TmUF: the 27 Brazilian states, their IBGE codes and the lengths of their state tax
// registrations (IE).

#include <QList>
#include <QString>

struct TUnidadeFederativa {
    QString Sigla;
    int IBGE = 0;
    QList<int> Tamanho; // accepted IE lengths, the usual one first
};

class TmUF {
public:
    TmUF() = delete;

    // The state's record; an empty one for a sigla not in the table (compared exactly).
    static TUnidadeFederativa Dados(const QString &aiUF);
    static int IBGE(const QString &aiUF);
    static QString Sigla(int aiIBGE);
    // The IE brought to an accepted length of its state: only an all-digit IE shorter than
    // every accepted length is padded with zeros on the left; nothing is ever cut, and
    // anything else comes back trimmed, as it was.
    static QString GetIEValidada(const QString &asIE, const QString &asUF);
};
