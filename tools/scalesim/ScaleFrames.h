#pragma once
// What a simulated scale answers: request rules, and the frames common retail scales send,
// built from a weight in kg by the family table the window recognises them with.

#include "FamiliasBalanca.h"

#include <QByteArray>
#include <QString>

namespace scalesim {

// Answer `answer` whenever the received bytes end with `request`.
struct Rule {
    QByteArray request; // one or more bytes; empty = answer every received byte
    QByteArray answer;  // empty = stay silent for this request
    int delayMs = 0;    // wait before answering
    int chunkSize = 0;  // 0 = send whole; else send in pieces of this many bytes
    int chunkGapMs = 0; // pause between pieces
    // Answer only while the line is set to this speed (a scale that speaks one speed);
    // 0 = at any speed.
    int onlyBaud = 0;
};

// The frame families, named by their shape.
enum class Family {
    Stx5,               // ENQ -> STX ddddd ETX (three implied decimals)
    Stx5SilentUnstable, // as Stx5, but no answer at all while unstable or at zero
    StxDec,             // 'W' -> STX WW.WWW [N] CR; STX '?' status CR when there is no weight
    StxSigned,          // ENQ -> STX +ddd,ddd ETX
    Continuous,         // nothing asked -> "ST,GS,+  1.234kg" CR LF over and over
};

enum class ScaleState { Stable, Unstable, Negative, Overload };

// The status byte of StxDec's "no weight" frame, as the family table has it.
namespace DecStatus {
constexpr char Motion = balanca::StatusDecimal::Movimento;
constexpr char UnderZero = balanca::StatusDecimal::AbaixoDeZero;
constexpr char OverCapacity = balanca::StatusDecimal::AcimaDaCapacidade;
} // namespace DecStatus

namespace Frames {

constexpr char ENQ = balanca::Controle::ENQ;
constexpr char STX = balanca::Controle::STX;
constexpr char ETX = balanca::Controle::ETX;
constexpr char CR = balanca::Controle::CR;

// 02 '01234' 03 for 1.234 kg; IIIII unstable, NNNNN negative (or a weight below zero),
// SSSSS overload (or a weight above 99.999 kg).
QByteArray Stx5(double kg, ScaleState s = ScaleState::Stable);

// 02 '01.234' [N] 0D; a weight below zero or above 99.999 kg gives the status frame.
QByteArray StxDec(double kg, bool net = false);

// 02 '?' status 0D.
QByteArray StxDecStatus(char status);

// 02 '+001,234' 03; +III,III unstable, -III,III negative (or below zero), +SSS,SSS
// overload (or above 999.999 kg).
QByteArray StxSigned(double kg, ScaleState s = ScaleState::Stable);

// Hex bytes: "02 30 31", "023031", "0x02 0x30" (whitespace between bytes optional).
// Text that is not hex gives an empty array; *ok tells it from an empty input.
QByteArray FromHex(const QString &hex);
QByteArray FromHex(const QString &hex, bool *ok);

// Text as Latin-1 bytes, with the escapes \r \n \t \\ and \xHH, so a command line can
// give "\x02" + "01.234\r". A character beyond Latin-1 or an unknown escape fails.
QByteArray FromText(const QString &text, bool *ok = nullptr);

} // namespace Frames

// The request and answer of a family for a weight and state (net applies to StxDec only).
Rule FamilyRule(Family f, double kg, ScaleState s = ScaleState::Stable, bool net = false);

// The continuous family's frame.
QByteArray ContinuousFrame(double kg, ScaleState s = ScaleState::Stable, bool net = false);

// The period of a continuous family's frames.
constexpr int ContinuousPeriodMs = 100;

// Names used on the command line ("stx5", "stx5-silent", "stxdec", "stxsigned", "continuous";
// "stable", "unstable", "negative", "overload"). False for an unknown name.
bool ParseFamily(const QString &name, Family *f);
QString FamilyName(Family f);
bool ParseState(const QString &name, ScaleState *s);

} // namespace scalesim
