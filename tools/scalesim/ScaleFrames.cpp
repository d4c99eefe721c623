#include "ScaleFrames.h"

#include <utility>

#include <QRegularExpression>
#include <QStringList>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace scalesim {
namespace {

// Whole grams; a value too large for any frame (or not a number) reads as overload.
struct Grams {
    qint64 value = 0;
    bool over = false;
};

Grams ToGrams(double kg)
{
    if (!std::isfinite(kg) || std::fabs(kg) >= 1e9)
        return {kg < 0 ? -1 : 0, !(kg < 0)};
    return {std::llround(kg * 1000.0), false};
}

QByteArray Digits(qint64 n, int width)
{
    return QByteArray::number(n).rightJustified(width, '0');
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
    const Grams g = ToGrams(kg);
    QByteArray body;
    if (s == ScaleState::Unstable)
        body = "IIIII"_ba;
    else if (s == ScaleState::Negative || g.value < 0)
        body = "NNNNN"_ba;
    else if (s == ScaleState::Overload || g.over || g.value > 99999)
        body = "SSSSS"_ba;
    else
        body = Digits(g.value, 5);
    return Framed(STX, body, ETX);
}

QByteArray StxDec(double kg, bool net)
{
    const Grams g = ToGrams(kg);
    if (g.value < 0)
        return StxDecStatus(DecStatus::UnderZero);
    if (g.over || g.value > 99999)
        return StxDecStatus(DecStatus::OverCapacity);
    QByteArray body = Digits(g.value / 1000, 2) + '.' + Digits(g.value % 1000, 3);
    if (net)
        body += 'N';
    return Framed(STX, body, CR);
}

QByteArray StxDecStatus(char status)
{
    return Framed(STX, QByteArray(1, '?') + status, CR);
}

QByteArray StxSigned(double kg, ScaleState s)
{
    const Grams g = ToGrams(kg);
    QByteArray body;
    if (s == ScaleState::Unstable)
        body = "+III,III"_ba;
    else if (s == ScaleState::Negative || g.value < 0)
        body = "-III,III"_ba;
    else if (s == ScaleState::Overload || g.over || g.value > 999999)
        body = "+SSS,SSS"_ba;
    else
        body = '+' + Digits(g.value / 1000, 3) + ',' + Digits(g.value % 1000, 3);
    return Framed(STX, body, ETX);
}

QByteArray FromHex(const QString &hex)
{
    return FromHex(hex, nullptr);
}

QByteArray FromHex(const QString &hex, bool *ok)
{
    QByteArray out;
    bool good = true;
    const QStringList tokens = hex.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
    for (QString t : tokens) {
        if (t.startsWith(u"0x"_s, Qt::CaseInsensitive))
            t.remove(0, 2);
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
    Rule r;
    switch (f) {
    case Family::Stx5:
        r.request = QByteArray(1, Frames::ENQ);
        r.answer = Frames::Stx5(kg, s);
        break;
    case Family::Stx5SilentUnstable: {
        r.request = QByteArray(1, Frames::ENQ);
        const Grams g = ToGrams(kg);
        const bool zero = s == ScaleState::Stable && g.value == 0 && !g.over;
        if (s != ScaleState::Unstable && !zero)
            r.answer = Frames::Stx5(kg, s);
        break;
    }
    case Family::StxDec:
        r.request = "W"_ba;
        if (s == ScaleState::Unstable)
            r.answer = Frames::StxDecStatus(DecStatus::Motion);
        else if (s == ScaleState::Negative)
            r.answer = Frames::StxDecStatus(DecStatus::UnderZero);
        else if (s == ScaleState::Overload)
            r.answer = Frames::StxDecStatus(DecStatus::OverCapacity);
        else
            r.answer = Frames::StxDec(kg, net);
        break;
    case Family::StxSigned:
        r.request = QByteArray(1, Frames::ENQ);
        r.answer = Frames::StxSigned(kg, s);
        break;
    }
    return r;
}

namespace {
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

bool ParseFamily(const QString &name, Family *f)
{
    static const std::pair<QString, Family> names[] = {{u"stx5"_s, Family::Stx5},
                                                       {u"stx5-silent"_s, Family::Stx5SilentUnstable},
                                                       {u"stxdec"_s, Family::StxDec},
                                                       {u"stxsigned"_s, Family::StxSigned}};
    return FromName(names, name, f);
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
