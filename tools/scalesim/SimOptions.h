#pragma once
// The command line of brundal_scalesim, read into what the simulator is given.

#include "ScaleFrames.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace scalesim {

struct Options {
    bool help = false;
    QString link;
    int comPort = 0;   // --com N: the link is P/dosdevices/comN of the prefix folder
    QList<Rule> rules; // the family's rule first, then the --request pairs in order
    QByteArray continuousFrame;
    int continuousMs = 0;
    QString recordFile;
};

// args without the program name. False with *error set when they make no sense.
bool ParseArguments(const QStringList &args, Options *options, QString *error);

QString UsageText();

} // namespace scalesim
