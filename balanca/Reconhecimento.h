#pragma once
// Which family of the table an answer comes from, and in what state: the first complete
// frame of any family in the answer decides, so a stream that repeats a frame, or an
// answer cut in the middle of a second frame, is still recognised.

#include "FamiliasBalanca.h"

#include <QString>

namespace balanca {

struct Reconhecimento {
    const Familia *familia = nullptr; // null: no family knows the answer
    Estado estado = Estado::Estavel;
    bool liquido = false;
    // The weight, when the frame carries one (stable, or negative with its digits).
    bool temPeso = false;
    double kg = 0;
    // Where the recognised frame starts in the answer (0-based, as received).
    qsizetype inicioQuadro = -1;
    // Where the weight field stands in the answer (0-based, as received), in any state
    // whose frame shows it (blank padding included); -1 for a frame without one.
    qsizetype inicioCampo = -1;
    qsizetype tamanhoCampo = 0;
};

// The answer as received, one character per byte (Latin-1).
Reconhecimento Reconhece(const QString &resposta);

} // namespace balanca
