/*
 * Builds the byte frames a simulated scale sends by mapping simulator states onto the family
 * table's states and letting each family's quadro format the weight. FamilyRule turns a family,
 * weight and state into a request/answer Rule that the simulator matches against received bytes. A
 * family without a request gets an empty Rule, because its frames go out unasked. FromHex and
 * FromText turn command-line text into raw bytes on an all-or-nothing basis. Name tables map
 * command-line words to families and states.
 */
#include "ScaleFrames.h"

#include <utility>

#include <QRegularExpression>
#include <QStringList>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace scalesim {
namespace {

// Stable, and any value not listed, falls through to Estavel.
balanca::Estado Estado(ScaleState s)
{
    switch (s) {
    case ScaleState::Unstable:
        return balanca::Estado::EmMovimento;
    case ScaleState::Negative:
        return balanca::Estado::Negativo;
    case ScaleState::Overload:
        return balanca::Estado::Sobrecarga;
    default:
        return balanca::Estado::Estavel;
    }
}

QByteArray Framed(char start, const QByteArray &body, char end)
{
    return start + body + end;
}

int HexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

namespace Frames {

QByteArray Stx5(double kg, ScaleState s)
{
    return balanca::FamiliaPorId(u"stx5"_s)->quadro(kg, Estado(s), false);
}

QByteArray StxDec(double kg, bool net)
{
    return balanca::FamiliaPorId(u"stxdec"_s)->quadro(kg, balanca::Estado::Estavel, net);
}

// Built here rather than through the family table: STX, '?', the status byte, CR.
QByteArray StxDecStatus(char status)
{
    return Framed(STX, QByteArray(1, '?') + status, CR);
}

QByteArray StxSigned(double kg, ScaleState s)
{
    return balanca::FamiliaPorId(u"stxsigned"_s)->quadro(kg, Estado(s), false);
}

QByteArray FromHex(const QString &hex)
{
    return FromHex(hex, nullptr);
}

QByteArray FromHex(const QString &hex, bool *ok)
{
    QByteArray out;
    bool good = true;
    // Tokens are whitespace-separated, and one token may hold several bytes, so "0x02 3031" gives
    // 02 30 31.
    const QStringList tokens = hex.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
    for (QString t : tokens) {
        if (t.startsWith(u"0x"_s, Qt::CaseInsensitive))
            t.remove(0, 2);
        // An odd-length token such as "023", or a bare "0x", fails the whole input.
        if (t.isEmpty() || t.size() % 2 != 0) {
            good = false;
            break;
        }
        for (qsizetype i = 0; i < t.size() && good; i += 2) {
            const int hi = HexValue(t[i]);
            const int lo = HexValue(t[i + 1]);
            good = hi >= 0 && lo >= 0;
            if (good)
                out += static_cast<char>(hi * 16 + lo);
        }
        if (!good)
            break;
    }
    // A failed parse never returns the bytes decoded before the error. Whitespace-only input gives
    // an empty array with *ok true.
    if (!good)
        out.clear();
    if (ok)
        *ok = good;
    return out;
}

QByteArray FromText(const QString &text, bool *ok)
{
    QByteArray out;
    bool good = true;
    for (qsizetype i = 0; i < text.size() && good; ++i) {
        const char16_t c = text[i].unicode();
        // A character above 0xFF cannot fit in one byte, so it fails.
        if (c > 0xFF) {
            good = false;
        } else if (c != u'\\') {
            out += static_cast<char>(c);
        } else if (i + 1 >= text.size()) {
            good = false;
        } else {
            const char16_t e = text[++i].unicode();
            if (e == u'r')
                out += '\r';
            else if (e == u'n')
                out += '\n';
            else if (e == u't')
                out += '\t';
            else if (e == u'\\')
                out += '\\';
            else if (e == u'x' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
                // For "\x41" this gives 4*16+1 = 0x41. The i += 2 here plus the loop's ++i step
                // past both digits. "\x4" at the end fails the bounds check.
                out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
                i += 2;
            } else
                good = false;
        }
    }
    if (!good)
        out.clear();
    if (ok)
        *ok = good;
    return out;
}

} // namespace Frames

Rule FamilyRule(Family f, double kg, ScaleState s, bool net)
{
    const balanca::Familia &familia = *balanca::FamiliaPorId(FamilyName(f));
    Rule r;
    // A continuous scale answers nothing: its frames go out on their own.
    if (familia.pedido.isEmpty())
        return r;
    r.request = familia.pedido;
    // Zero means a stable weight that rounds to 0 g. For example, 0.0004 kg gives llround(0.4) =
    // 0, while 0.0005 kg gives llround(0.5) = 1.
    const bool zero = s == ScaleState::Stable && std::isfinite(kg) && std::llround(kg * 1000.0) == 0;
    // Families with calaInstavel keep an empty answer while unstable or at zero. The request still
    // matches, but the simulator stays silent.
    if (!familia.calaInstavel || (s != ScaleState::Unstable && !zero))
        r.answer = familia.quadro(kg, Estado(s), net);
    return r;
}

QByteArray ContinuousFrame(double kg, ScaleState s, bool net)
{
    return balanca::FamiliaPorId(u"continuous"_s)->quadro(kg, Estado(s), net);
}

namespace {
// Linear scan where the first equal name wins. *out is untouched when nothing matches.
template <class T, std::size_t N> bool FromName(const std::pair<QString, T> (&names)[N], const QString &name, T *out)
{
    for (const auto &[n, value] : names)
        if (n == name) {
            *out = value;
            return true;
        }
    return false;
}
} // namespace

const std::pair<QString, Family> kFamilyNames[] = {{u"stx5"_s, Family::Stx5},
                                                   {u"stx5-silent"_s, Family::Stx5SilentUnstable},
                                                   {u"stxdec"_s, Family::StxDec},
                                                   {u"stxsigned"_s, Family::StxSigned},
                                                   {u"continuous"_s, Family::Continuous}};

bool ParseFamily(const QString &name, Family *f)
{
    return FromName(kFamilyNames, name, f);
}

// A family missing from the table gives an empty name.
QString FamilyName(Family f)
{
    for (const auto &[name, family] : kFamilyNames)
        if (family == f)
            return name;
    return {};
}

bool ParseState(const QString &name, ScaleState *s)
{
    static const std::pair<QString, ScaleState> names[] = {{u"stable"_s, ScaleState::Stable},
                                                           {u"unstable"_s, ScaleState::Unstable},
                                                           {u"negative"_s, ScaleState::Negative},
                                                           {u"overload"_s, ScaleState::Overload}};
    return FromName(names, name, s);
}

} // namespace scalesim
