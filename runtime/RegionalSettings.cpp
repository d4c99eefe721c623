/*
 * Holds one process-wide TFormatSettings, filled with the Brazilian values on first access and
 * replaced whole by SetRegional. Regional hands out a reference to that single object, so a
 * reference taken earlier sees the values a later SetRegional installs.
 */
#include "RegionalSettings.h"

using namespace Qt::Literals::StringLiterals;

// Brazilian values: comma as decimal separator, dot for grouping, dates day/month/year, twelve
// month names and seven day names starting on Sunday.
TFormatSettings TFormatSettings::Brazilian()
{
    TFormatSettings s;
    s.DecimalSeparator = QLatin1Char(',');
    s.ThousandSeparator = QLatin1Char('.');
    s.DateSeparator = QLatin1Char('/');
    s.TimeSeparator = QLatin1Char(':');
    s.ShortDateFormat = u"dd/mm/yyyy"_s;
    s.LongTimeFormat = u"hh:nn:ss"_s;
    s.CurrencyString = u"R$"_s;
    s.CurrencyDecimals = 2;
    s.ShortMonthNames = {u"jan"_s, u"fev"_s, u"mar"_s, u"abr"_s, u"mai"_s, u"jun"_s,
                         u"jul"_s, u"ago"_s, u"set"_s, u"out"_s, u"nov"_s, u"dez"_s};
    s.LongMonthNames = {u"janeiro"_s, u"fevereiro"_s, u"março"_s,    u"abril"_s,   u"maio"_s,     u"junho"_s,
                        u"julho"_s,   u"agosto"_s,    u"setembro"_s, u"outubro"_s, u"novembro"_s, u"dezembro"_s};
    s.ShortDayNames = {u"dom"_s, u"seg"_s, u"ter"_s, u"qua"_s, u"qui"_s, u"sex"_s, u"sáb"_s};
    s.LongDayNames = {u"domingo"_s,      u"segunda-feira"_s, u"terça-feira"_s, u"quarta-feira"_s,
                      u"quinta-feira"_s, u"sexta-feira"_s,   u"sábado"_s};
    return s;
}

namespace plat {
namespace {
TFormatSettings &Slot()
{
    // Function-local static: the capture happens once, on first use, thread-safely.
    static TFormatSettings settings = TFormatSettings::Brazilian();
    return settings;
}
} // namespace

const TFormatSettings &Regional()
{
    return Slot();
}

TFormatSettings SetRegional(const TFormatSettings &settings)
{
    // The copy is taken before the assignment, so the caller gets the old values back to pass to a
    // later SetRegional.
    TFormatSettings previous = Slot();
    Slot() = settings;
    return previous;
}

} // namespace plat
