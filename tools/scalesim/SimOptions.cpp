/*
 * Reads the simulator's command line into Options and reads the weight lines typed while it runs.
 * ParseArguments walks the arguments once, gathering values into locals and request/answer pairs.
 * It then checks how the options combine, builds the rule list (the family's rule first, then each
 * pair in order), gives every rule the same delay and chunking, and picks the frame sent
 * continuously. ToCount and ToWeight read the numbers that several options share.
 */
#include "SimOptions.h"

#include <QLocale>
#include <cmath>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace scalesim {
namespace {

// Accepts only a whole number of zero or more: "7" gives true with 7, while "-3", "" or text
// beyond int range give false. *value is written even when the result is false.
bool ToCount(const QString &text, int *value)
{
    bool ok = false;
    *value = text.toInt(&ok);
    return ok && *value >= 0;
}

// The text is taken by value so the comma swap stays local; with the C locale "1,234" becomes
// "1.234" and reads as 1.234 whatever the system locale, and an infinite or NaN result is refused.
bool ToWeight(QString text, double *kg)
{
    bool ok = false;
    *kg = QLocale::c().toDouble(text.replace(QLatin1Char(','), QLatin1Char('.')), &ok);
    return ok && std::isfinite(*kg);
}

} // namespace

QString UsageText()
{
    return uR"(Usage: brundal_scalesim [options]

A weighing scale on a pseudo-terminal. Prints the slave device and the link, then each
run of received bytes (<-) and each answer (->) in hex, until SIGINT or SIGTERM.

  --link PATH            make PATH a symlink to the slave (folders created, an old link replaced)
  --com N                the same, for P/dosdevices/comN of the prefix folder
                         ($KESTROVA_PREFIX, else $WINEPREFIX, else ~/.wine)
  --family F             answer as a scale of this family:
                           stx5         ENQ -> STX ddddd ETX
                           stx5-silent  as stx5; silent while unstable or at zero
                           stxdec       'W' -> STX WW.WWW [N] CR (STX ? status CR)
                           stxsigned    ENQ -> STX +ddd,ddd ETX
                           continuous   nothing asked -> "ST,GS,+  1.234kg" CR LF every
                                        100 ms (US in motion, OL over capacity, NT net)
  --weight KG            the weight shown, e.g. 1.234 or 1,234 (default 0)
  --state S              stable (default), unstable, negative or overload
  --net                  stxdec and continuous: mark the weight as net
  --request HEX          a request, e.g. "05" or "1B 50"; empty = every received byte;
                         followed by one answer (repeatable pairs):
  --answer-hex HEX       the answer in hex; empty = stay silent
  --answer-text TEXT     the answer as text, with \r \n \t \\ \xHH
  --delay MS             wait before each answer
  --chunk N              send answers in pieces of N bytes ...
  --chunk-gap MS         ... with this pause between pieces
  --continuous MS        also send the frame (the family's, else the first answer)
                         every MS, asked or not
  --record FILE          append the raw received bytes to FILE
  --help                 this text

With --family, a line typed on the standard input while running, "<kg> [state]"
(e.g. "12.345" or "0.5 unstable"), changes the weight the scale shows.
)"_s;
}

// Everything is built in locals and written to *options only on success, so a failed parse leaves
// the caller's Options as they were.
bool ParseArguments(const QStringList &args, Options *options, QString *error)
{
    Options o;
    std::optional<Family> family;
    double weight = 0;
    std::optional<ScaleState> state;
    bool net = false;
    bool weightGiven = false;
    int delayMs = 0;
    int chunk = 0;
    std::optional<int> chunkGap;
    std::optional<int> continuousMs;
    // answer stays empty until an --answer-hex or --answer-text fills it; a pair still without one
    // is refused at the next --request and again after the loop.
    struct Pair {
        QString requestText;
        QByteArray request;
        std::optional<QByteArray> answer;
    };
    QList<Pair> pairs;

    auto fail = [&](const QString &message) {
        *error = message;
        return false;
    };

    for (qsizetype i = 0; i < args.size(); ++i) {
        QString name = args[i];
        std::optional<QString> inlineValue;
        // Splits "--weight=1.5" into name and inline value at the first '=', so
        // "--answer-text=a=b" gets the value "a=b"; names with a single dash are never split.
        if (name.startsWith(u"--"_s) && name.contains(QLatin1Char('='))) {
            inlineValue = name.mid(name.indexOf(QLatin1Char('=')) + 1);
            name.truncate(name.indexOf(QLatin1Char('=')));
        }
        QString value;
        // An inline value wins; otherwise the next argument is consumed whatever it looks like,
        // moving i past it.
        auto take = [&]() {
            if (inlineValue) {
                value = *inlineValue;
                return true;
            }
            if (i + 1 >= args.size())
                return false;
            value = args[++i];
            return true;
        };
        auto needsValue = [&]() { return fail(u"%1 needs a value"_s.arg(name)); };
        // True for a bare flag; "--net=1" fails with "takes no value".
        auto flag = [&]() { return !inlineValue || fail(u"%1 takes no value"_s.arg(name)); };

        if (name == u"--help"_s || name == u"-h"_s) {
            if (!flag())
                return false;
            o.help = true;
        } else if (name == u"--net"_s) {
            if (!flag())
                return false;
            net = true;
        } else if (name == u"--link"_s) {
            // An empty path counts as no value at all.
            if (!take() || value.isEmpty())
                return needsValue();
            o.link = value;
        } else if (name == u"--com"_s) {
            if (!take())
                return needsValue();
            // Port 0 is refused because comPort 0 means that --com was not given, both in the
            // check for --link and in main.
            if (!ToCount(value, &o.comPort) || o.comPort < 1)
                return fail(u"--com: not a port number: %1"_s.arg(value));
        } else if (name == u"--family"_s) {
            Family f;
            if (!take())
                return needsValue();
            if (!ParseFamily(value, &f))
                return fail(u"--family: unknown family %1 (stx5, stx5-silent, stxdec, stxsigned)"_s.arg(value));
            family = f;
        } else if (name == u"--weight"_s) {
            if (!take())
                return needsValue();
            if (!ToWeight(value, &weight))
                return fail(u"--weight: not a weight in kg: %1"_s.arg(value));
            weightGiven = true;
        } else if (name == u"--state"_s) {
            ScaleState s;
            if (!take())
                return needsValue();
            if (!ParseState(value, &s))
                return fail(u"--state: unknown state %1 (stable, unstable, negative, overload)"_s.arg(value));
            state = s;
        } else if (name == u"--request"_s) {
            if (!take())
                return needsValue();
            // A new request may only start once the previous one has its answer.
            if (!pairs.isEmpty() && !pairs.last().answer)
                return fail(
                    u"--request %1 has no answer (--answer-hex or --answer-text)"_s.arg(pairs.last().requestText));
            bool ok = false;
            const QByteArray request = Frames::FromHex(value, &ok);
            if (!ok)
                return fail(u"--request: not hex bytes: %1"_s.arg(value));
            // The original text is kept for error messages; empty hex gives an empty request,
            // which the usage text describes as matching every received byte.
            pairs.append({value, request, std::nullopt});
        } else if (name == u"--answer-hex"_s || name == u"--answer-text"_s) {
            if (!take())
                return needsValue();
            // Exactly one answer per request: an answer with no request before it, or a second
            // answer for the same request, fails.
            if (pairs.isEmpty() || pairs.last().answer)
                return fail(u"%1 must follow a --request"_s.arg(name));
            bool ok = false;
            const bool hex = name == u"--answer-hex"_s;
            const QByteArray answer = hex ? Frames::FromHex(value, &ok) : Frames::FromText(value, &ok);
            if (!ok)
                return fail(hex ? u"--answer-hex: not hex bytes: %1"_s.arg(value)
                                : u"--answer-text: bad escape or a character beyond Latin-1: %1"_s.arg(value));
            pairs.last().answer = answer;
        } else if (name == u"--delay"_s || name == u"--chunk"_s || name == u"--chunk-gap"_s ||
                   name == u"--continuous"_s) {
            int n = 0;
            if (!take())
                return needsValue();
            if (!ToCount(value, &n))
                return fail(u"%1: not a whole number >= 0: %2"_s.arg(name, value));
            // These four are global, not per pair, so a later occurrence overwrites an earlier
            // one.
            if (name == u"--delay"_s)
                delayMs = n;
            else if (name == u"--chunk"_s)
                chunk = n;
            else if (name == u"--chunk-gap"_s)
                chunkGap = n;
            else
                continuousMs = n;
        } else if (name == u"--record"_s) {
            if (!take() || value.isEmpty())
                return needsValue();
            o.recordFile = value;
        } else {
            return fail(u"unknown option %1"_s.arg(args[i]));
        }
    }
    // --help skips the combination checks below, so "--help --chunk-gap 5" still prints the help;
    // errors met inside the loop still fail.
    if (o.help) {
        *options = o;
        return true;
    }

    if (!pairs.isEmpty() && !pairs.last().answer)
        return fail(u"--request %1 has no answer (--answer-hex or --answer-text)"_s.arg(pairs.last().requestText));
    // Weight, state and net only feed a family's frames, so without a family they would have no
    // effect.
    if (!family && (weightGiven || state || net))
        return fail(u"--weight, --state and --net need --family"_s);
    // An empty family also compares unequal to both families here, but the check above has already
    // refused --net without a family.
    if (net && family != Family::StxDec && family != Family::Continuous)
        return fail(u"--net applies to --family stxdec and continuous only"_s);
    if (chunkGap && chunk == 0)
        return fail(u"--chunk-gap needs --chunk"_s);
    if (!o.link.isEmpty() && o.comPort > 0)
        return fail(u"give --link or --com, not both"_s);

    // A continuous family asks for no rule: its frame goes out on its own.
    if (family && *family != Family::Continuous)
        o.rules.append(FamilyRule(*family, weight, state.value_or(ScaleState::Stable), net));
    // Every pair has its answer here, by the checks in the loop and just above.
    for (const Pair &p : pairs)
        o.rules.append({p.request, *p.answer});
    // The family's rule gets the same delay and chunking as the pairs; main copies these from the
    // first rule when a typed weight rebuilds it.
    for (Rule &r : o.rules) {
        r.delayMs = delayMs;
        r.chunkSize = chunk;
        r.chunkGapMs = chunkGap.value_or(0);
    }
    // A continuous family always sends its own frame, every ContinuousPeriodMs unless --continuous
    // sets another period.
    if (family == Family::Continuous) {
        o.continuousFrame = ContinuousFrame(weight, state.value_or(ScaleState::Stable), net);
        o.continuousMs = continuousMs.value_or(ContinuousPeriodMs);
    } else if (continuousMs && *continuousMs > 0) {
        if (o.rules.isEmpty())
            return fail(u"--continuous needs --family or a --request with its answer"_s);
        o.continuousFrame = o.rules.first().answer;
        o.continuousMs = *continuousMs;
    }
    // Kept so that a weight typed while running can rebuild the family's frame with the same net
    // marking.
    o.family = family;
    o.net = net;
    *options = o;
    return true;
}

// simplified() collapses the blanks, so "  0,5   unstable " gives "0,5" and "unstable". The comma
// becomes a point and reads as 0.5 with state Unstable. A line with no state means Stable, and the
// outputs are written only when the whole line parses.
bool ParseWeightLine(const QString &line, double *kg, ScaleState *state)
{
    const QStringList parts = line.simplified().split(u' ', Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.size() > 2)
        return false;
    bool ok = false;
    const double value = QString(parts[0]).replace(u',', u'.').toDouble(&ok);
    ScaleState s = ScaleState::Stable;
    if (!ok || (parts.size() == 2 && !ParseState(parts[1], &s)))
        return false;
    *kg = value;
    *state = s;
    return true;
}

} // namespace scalesim
