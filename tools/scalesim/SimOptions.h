#pragma once
// The command line of brundal_scalesim, read into what the simulator is given.

#include "ScaleFrames.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace scalesim {

struct Options {
    bool help = false;
    QString link;
    int comPort = 0;   // --com N: the link is P/dosdevices/comN of the prefix folder
    QList<Rule> rules; // the family's rule first, then the --request pairs in order
    QByteArray continuousFrame;
    int continuousMs = 0;
    QString recordFile;
    // The family asked for, so that a new weight typed while running rebuilds its frame.
    std::optional<Family> family;
    bool net = false;
};

// A line typed while running: "<kg> [stable|unstable|negative|overload]". False when the
// line is neither.
bool ParseWeightLine(const QString &line, double *kg, ScaleState *state);

// args without the program name. False with *error set when they make no sense.
bool ParseArguments(const QStringList &args, Options *options, QString *error);

QString UsageText();

} // namespace scalesim
