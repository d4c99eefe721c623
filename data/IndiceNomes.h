#pragma once
// Field positions by name, for lookups once per field and row: a small open-addressing
// table with a cheap hash of its own, since hashing the name is most of such a lookup.
// Inserting a name that is already there replaces its position.

#include <QString>
#include <QStringView>
#include <vector>

class TIndiceNomes {
public:
    void Insere(const QString &nome, int posicao);
    // -1 when the name is not there.
    int Busca(QStringView nome) const;
    void Limpa();

private:
    struct Entrada {
        QString nome;
        int posicao = -1;
    };
    static std::size_t Hash(QStringView nome);
    void Cresce();

    std::vector<Entrada> fEntradas; // a power of two of them, at most half in use
    std::size_t fUsadas = 0;
};
