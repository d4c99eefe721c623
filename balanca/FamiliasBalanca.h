#pragma once
// The answer families of common retail scales, kept as data in one place: how each is
// asked, the settings it usually speaks, the frame it sends for a weight and a state, and
// the pattern that recognises that frame in an answer. The scale simulator sends the
// frames from here and the window recognises them from here, so the two cannot drift.

#include <QByteArray>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace balanca {

enum class Estado { Estavel, EmMovimento, Negativo, Sobrecarga };

namespace Controle {
constexpr char ENQ = 0x05;
constexpr char STX = 0x02;
constexpr char ETX = 0x03;
constexpr char CR = 0x0D;
constexpr char LF = 0x0A;
} // namespace Controle

// The status byte of the checkout family's "no weight" frame (STX '?' status CR), as its
// manual gives it: one bit per condition, bit 6 always set, bit 7 the parity of a 7E1
// byte read as 8N1. Bits 3 (outside the zero range) and 4 (centre of zero) only come
// along (51h: in motion, at the centre of zero).
namespace StatusDecimal {
constexpr char Movimento = 0x01;         // bit 0
constexpr char AcimaDaCapacidade = 0x02; // bit 1
constexpr char AbaixoDeZero = 0x04;      // bit 2
constexpr char Liquido = 0x20;           // bit 5
constexpr char Sempre = 0x40;            // bit 6
} // namespace StatusDecimal

// What a state mark made of bits says: the state and whether the weight is net.
struct EstadoDaMarca {
    Estado estado = Estado::Estavel;
    bool liquido = false;
};

struct Familia {
    QString id;   // the simulator's --family name
    QString nome; // as the window names it
    // The weigh request; empty for a scale that sends on its own, over and over.
    QByteArray pedido;
    int baud = 9600;
    int bitsDados = 8;
    char paridade = 'N'; // 'N' none, 'E' even
    // No answer at all while in motion or at zero (recognised as the family it copies).
    bool calaInstavel = false;
    // One frame: group "peso" is the weight field as it stands (no sign), "estado" a state
    // mark in its place, "sinal" a sign, "liquido" a net mark.
    QString padrao;
    // What the "estado" group's text means; a text not listed here means stable.
    std::vector<std::pair<QString, Estado>> marcas;
    // For a family whose state mark is a status byte of bits: what it says, or nothing
    // for a byte that is not one of its "no weight" answers. Used instead of `marcas`.
    std::optional<EstadoDaMarca> (*leMarca)(QChar marca) = nullptr;
    QString marcaLiquido;    // the "liquido" group's text for a net weight
    int casasImplicitas = 0; // decimals of a field without a separator
    // The frame for a weight in kg and a state (net where the family has a mark for it).
    QByteArray (*quadro)(double kg, Estado estado, bool liquido) = nullptr;
};

// Every family, the most common first.
const std::vector<Familia> &Familias();
// The family with this id, null when there is none.
const Familia *FamiliaPorId(const QString &id);

} // namespace balanca
