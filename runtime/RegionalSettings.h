#pragma once
// The process-wide regional settings. Captured once at start-up and never refreshed,
// as the system expects; Brazilian whatever the host locale says. Tests may install
// other settings (and restore them) to check the separator-dependent rules.

#include <QChar>
#include <QString>
#include <QStringList>

struct TFormatSettings {
    QChar DecimalSeparator;
    QChar ThousandSeparator;
    QChar DateSeparator;
    QChar TimeSeparator;
    QString ShortDateFormat; // day/month/year order and widths, e.g. "dd/mm/yyyy"
    QString LongTimeFormat;
    QString CurrencyString;
    int CurrencyDecimals = 2;
    int TwoDigitYearCenturyWindow = 50;
    QStringList ShortMonthNames; // 12 entries
    QStringList LongMonthNames;
    QStringList ShortDayNames; // 7 entries, Sunday first
    QStringList LongDayNames;

    static TFormatSettings Brazilian();
};

namespace plat {

// The settings in force (captured on first use).
const TFormatSettings &Regional();

// Replaces the settings in force; returns the previous ones so a test can restore them.
TFormatSettings SetRegional(const TFormatSettings &settings);

// The decimal separator in force, the value the utility routines read.
inline QChar DecimalSeparator()
{
    return Regional().DecimalSeparator;
}

} // namespace plat
