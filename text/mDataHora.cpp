/*
 * Date, time and calendar helpers of TmDt over TDateTime, a double whose whole part counts days
 * and whose fraction is the time of day. Day, hour and minute arithmetic goes through an integer
 * millisecond line (ParaMs and DeMs), so steps across the epoch keep a forward time of day. Month
 * and year steps decode the date and clamp the day to the target month. Other helpers fill in
 * partly typed masked dates, write ANSI and readable texts, and split ranges into periods.
 * Holidays come from a fixed table plus dates offset from Easter.
 */
#include "mDataHora.h"

#include "DateFormat.h"
#include "DateTime.h"
#include "RegionalSettings.h"
#include "mString.h"

#include <QDateTime>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr std::int64_t kDia = plat::MSecsPerDay;

// A date-time as milliseconds on one straight line. Before 30 December 1899 the day is
// negative while the time of day still counts forward, as the date-time type keeps it.
std::int64_t ParaMs(TDateTime d)
{
    // Days are cut toward zero and the fraction always counts forward: -1,25, six in the morning
    // of day -1, is -86400000 + 21600000 = -64800000 ms, between day -1 and day 0 at midnight.
    const double dia = std::trunc(d);
    return static_cast<std::int64_t>(dia) * kDia + std::llround(std::fabs(d - dia) * kDia);
}

TDateTime DeMs(std::int64_t ms)
{
    // Floor division undoes ParaMs: -64800000 gives day -1 with a forward remainder of 21600000,
    // written back as -1 - 0,25 = -1,25.
    std::int64_t dia = ms / kDia;
    std::int64_t resto = ms % kDia;
    if (resto < 0) {
        --dia;
        resto += kDia;
    }
    const double hora = static_cast<double>(resto) / kDia;
    return dia >= 0 ? static_cast<double>(dia) + hora : static_cast<double>(dia) - hora;
}

TDateTime SoHora(TDateTime d)
{
    // The time of day, positive on either side of the epoch; ComHora adds it back with the day's
    // sign.
    return std::fabs(d - std::trunc(d));
}

TDateTime ComHora(TDateTime dia, TDateTime hora)
{
    return dia >= 0 ? dia + hora : dia - hora;
}

int DiasNoMes(int ano, int mes)
{
    // Expects a month from 1 to 12; leap years follow the Gregorian rule, so February 1900 has 28
    // days and February 2000 has 29.
    static constexpr int dias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool bissexto = (ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0;
    return mes == 2 && bissexto ? 29 : dias[mes - 1];
}

QString Aspas(const QString &t)
{
    // Inner quotes are doubled, as SQL text wants: a'b becomes 'a''b'.
    QString r = t;
    r.replace(u'\'', u"''"_s);
    return u'\'' + r + u'\'';
}

// A field of a masked text read as a number other than 0.
int Numero(const QString &t)
{
    bool ok = false;
    // A blank or unreadable field gives 0, the same as a typed 0, so callers treat 0 as empty.
    const int v = t.trimmed().toInt(&ok);
    return ok ? v : 0;
}

} // namespace

TDateTime TmDt::SetAjuste(TDateTime Data, int Dias, int Meses, int Semanas, int Anos)
{
    // Data 0 means today. Steps go days, months, weeks, years: the 30th of January plus one day
    // and one month lands on the last day of February, where months first would overshoot into
    // March.
    TDateTime d = Data == 0 ? plat::Date() : Data;
    d = AddDays(d, Dias);
    d = AddMonths(d, Meses);
    d = AddDays(d, 7 * Semanas);
    return AddMonths(d, 12 * Anos);
}

bool TmDt::DataValida(const QString &Data)
{
    // A colon chooses the date-time reader; without one only a date is accepted.
    return Data.contains(u':') ? plat::TryStrToDateTime(Data).has_value() : plat::TryStrToDate(Data).has_value();
}

QString TmDt::CompletaData(const QString &Data)
{
    const QString aparado = TmStr::Trim(Data);
    // Fields sit at fixed positions of the masked text: day at 0, month at 3, year at 6 to 9, hour
    // at 11. Text shorter than a full date, or a blank date mask, gives today.
    if (Data.size() < 10 || aparado == u"/  /")
        return plat::DateToStr(plat::Date());
    if (aparado == u"/  /       :")
        return plat::DateTimeToStr(plat::Now());
    const TDateTime agora = plat::Now();
    // The current time is prepared only for a blank or zero hour and used only when the text has a
    // colon; otherwise the branches below end at the year.
    const bool semHora = Numero(Data.mid(11, 2)) == 0;
    const QString horaAtual = semHora ? u' ' + plat::FormatDateTime(u"HH:NN"_s, agora) : QString();
    const bool temHora = aparado.contains(u':');
    const QString hora = temHora ? horaAtual : QString();
    // Without a day nothing is filled in.
    if (Numero(Data.mid(0, 2)) == 0)
        return Data;
    const QString sep(plat::Regional().DateSeparator);
    // A blank month takes the current month and year, joined by the regional date separator.
    if (Numero(Data.mid(3, 2)) == 0)
        return Data.left(3) + plat::FormatDateTime(u"MM"_s, agora) + sep + plat::FormatDateTime(u"YYYY"_s, agora) +
               hora;
    const QString campoAno = Data.mid(6, 4);
    bool ok = false;
    const int ano = campoAno.trimmed().toInt(&ok);
    // A year field that does not read and holds no "00" becomes the current year.
    if (!ok && !campoAno.contains(u"00"_s))
        return Data.left(6) + plat::FormatDateTime(u"YYYY"_s, agora) + hora;
    if (ok && ano < 999) {
        // Years below 999 pivot at 50: 24 becomes 2024 and 75 becomes 1975.
        const int cheio = ano < 50 ? 2000 + ano : 1900 + ano;
        return Data.left(6) + QString::number(cheio) + hora;
    }
    // A complete date with a blank hour keeps its first 11 characters and gets the current hour
    // and minute.
    if (temHora && semHora)
        return Data.left(11) + plat::FormatDateTime(u"HH:NN"_s, agora);
    return Data;
}

QString TmDt::CompletaHora(const QString &Hora)
{
    if (Hora.isEmpty())
        return u"00:00"_s;
    // Blanks at the four digit positions become zeros and the colon at index 2 stays: " 9: 5"
    // gives "09:05".
    QString h = TmStr::PadLeft(Hora, 5);
    for (int i : {0, 1, 3, 4})
        if (h.at(i) == u' ')
            h[i] = u'0';
    return h;
}

QString TmDt::Data2Ansi(TDateTime Data, const QString &Formato, bool ComAspas)
{
    const QString t = plat::FormatDateTime(Formato, Data);
    return ComAspas ? Aspas(t) : t;
}

QString TmDt::Data2Ansi(TDateTime Data, bool IncluirHora)
{
    return Aspas(plat::FormatDateTime(IncluirHora ? u"YYYY-MM-DD HH:NN:SS"_s : u"YYYY-MM-DD"_s, Data));
}

QString TmDt::Hora2Ansi(TDateTime Data, bool ComAspas)
{
    return Data2Ansi(Data, u"HH:NN:SS"_s, ComAspas);
}

QString TmDt::DataDetalhe(TDateTime Data)
{
    const int dia = plat::DecodeDateTime(Data).DayOfWeek;
    // DayOfWeek counts from 1, so it is shifted to index the regional short names, which are
    // lowered and stripped of accents.
    return plat::FormatDateTime(u"dd/mm/yyyy"_s, Data) + u' ' +
           TmStr::RemoveAcentos(plat::Regional().ShortDayNames.value(dia - 1).toLower());
}

TDateTime TmDt::SetInicioDaSemana(TDateTime Data)
{
    TDateTime d = Data;
    // Walks back a day at a time, keeping the time of day, to day 1 of the week (Sunday in
    // GetDiaSemana's numbering); at most six steps.
    while (plat::DecodeDateTime(d).DayOfWeek != 1)
        d = AddDays(d, -1);
    return d;
}

TDateTime TmDt::SetFimDaSemana(TDateTime Data)
{
    TDateTime d = Data;
    // Walks forward to day 7, Saturday in the same numbering.
    while (plat::DecodeDateTime(d).DayOfWeek != 7)
        d = AddDays(d, 1);
    return d;
}

TDateTime TmDt::SetInicioDoMes(TDateTime Data)
{
    const plat::DateParts p = plat::DecodeDateTime(Data);
    return plat::EncodeDate(p.Year, p.Month, 1);
}

TDateTime TmDt::SetFimDoMes(TDateTime Data)
{
    const plat::DateParts p = plat::DecodeDateTime(Data);
    // The last day of the month at 23:59:59.999, joined with the day's sign.
    return ComHora(plat::EncodeDate(p.Year, p.Month, DiasNoMes(p.Year, p.Month)), plat::EncodeTime(23, 59, 59, 999));
}

TDateTime TmDt::SetInicioDoAno(TDateTime Data)
{
    return plat::EncodeDate(plat::DecodeDateTime(Data).Year, 1, 1);
}

bool TmDt::IsUltimoDiaMes(TDateTime Data)
{
    // Only whole days are compared, so any time on the last day counts.
    return std::trunc(Data) == std::trunc(SetFimDoMes(Data));
}

int TmDt::HoraParaMin(const QString &Hora)
{
    // Hours and minutes sit around the colon: "2:30" is 150, "-1:30" is -90, and "-0:30" is -30
    // because the sign comes from the text. Without a colon the number is hours, so "2" is 120.
    const QString t = TmStr::Trim(Hora);
    if (t.isEmpty() || t == u":")
        return 0;
    const qsizetype dois = t.indexOf(u':');
    const int horas = Numero(dois < 0 ? t : t.left(dois));
    int minutos = dois < 0 ? 0 : Numero(t.mid(dois + 1));
    if (t.startsWith(u'-'))
        minutos = -std::abs(minutos);
    return horas * 60 + minutos;
}

QString TmDt::MinParaHora(int Minutos)
{
    // The sign once, in front: -90 is "-01:30", as HoraParaMin reads it back.
    const std::int64_t m = std::abs(static_cast<std::int64_t>(Minutos));
    // Hours do not wrap at 24: 1500 minutes is "25:00".
    const QString t = TmStr::StrZeroSinal(m / 60, 2) + u':' + TmStr::StrZeroSinal(m % 60, 2);
    return Minutos < 0 ? u'-' + t : t;
}

TDateTime TmDt::AddDays(TDateTime Data, int Dias)
{
    // Through the millisecond line, crossing the epoch works: -1,25 plus one day is 0,25, the same
    // six o'clock.
    return DeMs(ParaMs(Data) + static_cast<std::int64_t>(Dias) * kDia);
}

TDateTime TmDt::AddHours(TDateTime Data, int Horas)
{
    return DeMs(ParaMs(Data) + static_cast<std::int64_t>(Horas) * 3'600'000);
}

TDateTime TmDt::AddMinutes(TDateTime Data, int Minutos)
{
    return DeMs(ParaMs(Data) + static_cast<std::int64_t>(Minutos) * 60'000);
}

TDateTime TmDt::AddMonths(TDateTime Data, int Meses)
{
    const plat::DateParts p = plat::DecodeDateTime(Data);
    // Months count from year 0, and floor division keeps negative totals right. The day is clamped
    // to the target month, so the 31st plus one month is the last day of the next month; the time
    // of day is carried over.
    const std::int64_t total = static_cast<std::int64_t>(p.Year) * 12 + (p.Month - 1) + Meses;
    const std::int64_t ano = total >= 0 ? total / 12 : (total - 11) / 12;
    const int mes = static_cast<int>(total - ano * 12) + 1;
    TDateTime dia = 0;
    if (ano < 1 || ano > 9999 ||
        !plat::TryEncodeDate(static_cast<int>(ano), mes, std::min(p.Day, DiasNoMes(static_cast<int>(ano), mes)), dia))
        return Data; // beyond the dates the type can hold: left as it was
    return ComHora(dia, SoHora(Data));
}

TDateTime TmDt::AddYears(TDateTime Data, int Anos)
{
    return AddMonths(Data, 12 * Anos);
}

bool TmDt::Between(TDateTime adData, TDateTime adDataInicial, TDateTime adDataFinal)
{
    return adDataInicial <= adData && adData <= adDataFinal;
}

TDateTime TmDt::SetYear(TDateTime Data, int Ano)
{
    const plat::DateParts p = plat::DecodeDateTime(Data);
    // February is clamped to 28 even when the target year is a leap year, and the time of day is
    // dropped; a date the type cannot hold gives 0.
    const int dia = p.Month == 2 ? std::min(p.Day, 28) : p.Day;
    TDateTime r = 0;
    return plat::TryEncodeDate(Ano, p.Month, dia, r) ? r : 0;
}

int TmDt::DaysInMonth(TDateTime Data)
{
    const plat::DateParts p = plat::DecodeDateTime(Data);
    return DiasNoMes(p.Year, p.Month);
}

bool TmDt::IsLeapYear(TDateTime Data)
{
    return DiasNoMes(plat::DecodeDateTime(Data).Year, 2) == 29;
}

QString TmDt::FormatarTempo(std::int64_t aiSegungos)
{
    if (aiSegungos <= 0)
        return {};
    std::int64_t segundos = aiSegungos;
    std::int64_t minutos = 0;
    std::int64_t horas = 0;
    // Seconds carry into minutes and minutes into hours; no days are formed, so 90000 seconds is
    // "25 horas".
    if (segundos >= 60) {
        minutos = segundos / 60;
        segundos %= 60;
    }
    if (minutos >= 60) {
        horas = minutos / 60;
        minutos %= 60;
    }
    const auto unidade = [](std::int64_t n, const QString &nome) {
        return QString::number(n) + u' ' + nome + (n > 1 ? u"s"_s : QString());
    };
    QString r;
    // Parts at 0 are left out, and the plural s comes from 2 on: 3661 gives "1 hora, 1 minuto e 1
    // segundo", 3660 "1 hora e 1 minuto" and 3601 "1 hora e 1 segundo".
    if (horas > 0)
        r = unidade(horas, u"hora"_s);
    if (minutos > 0) {
        if (!r.isEmpty())
            r += segundos > 0 ? u", "_s : u" e "_s;
        r += unidade(minutos, u"minuto"_s);
    }
    if (segundos > 0) {
        if (!r.isEmpty())
            r += u" e "_s;
        r += unidade(segundos, u"segundo"_s);
    }
    return r;
}

int TmDt::GetDia(TDateTime ahData)
{
    return plat::DecodeDateTime(ahData).Day;
}

int TmDt::GetMes(TDateTime ahData)
{
    return plat::DecodeDateTime(ahData).Month;
}

int TmDt::GetAno(TDateTime ahData, bool abAbreviado)
{
    const int ano = plat::DecodeDateTime(ahData).Year;
    // An abbreviated year keeps its last two digits.
    return abAbreviado ? ano % 100 : ano;
}

int TmDt::GetDiasDatas(TDateTime DtInicial, TDateTime DtFinal)
{
    // Counted on the millisecond line and cut toward zero: from 1,9 to 3,1 is 1,2 days, so 1; an
    // earlier end gives a negative count.
    return static_cast<int>(std::trunc((ParaMs(DtFinal) - ParaMs(DtInicial)) / static_cast<double>(kDia)));
}

QString TmDt::GetDetalheAnoMesDia(TDateTime Data, TDateTime DataAtual, const QString &Separador)
{
    // Years are estimated at 365,25 days, then lowered while the anniversary falls after
    // DataAtual.
    int anos = static_cast<int>(std::trunc((DataAtual - Data) / 365.25));
    TDateTime d = AddMonths(Data, anos * 12);
    while (anos > 0 && d > DataAtual) {
        --anos;
        d = AddMonths(Data, anos * 12);
    }
    int meses = static_cast<int>(std::trunc((DataAtual - d) / 30.4375));
    TDateTime m = AddMonths(d, meses);
    // 30,4375-day months may overshoot a short month: one month back, never negative days.
    while (meses > 0 && m > DataAtual) {
        --meses;
        m = AddMonths(d, meses);
    }
    // Days are what remains after the last whole month; each part is zero-padded to two digits,
    // giving for example "24/01/25" with a slash.
    const int dias = static_cast<int>(std::trunc(DataAtual - m));
    return TmStr::StrZeroSinal(anos, 2) + Separador + TmStr::StrZeroSinal(meses, 2) + Separador +
           TmStr::StrZeroSinal(dias, 2);
}

TDateTime TmDt::StrToDataHora(const QString &Dt, TDateTime Default)
{
    return plat::TryStrToDateTime(Dt).value_or(Default);
}

TDateTime TmDt::StrToDateTime(const QString &asData, TDateTime asDefault)
{
    // Fields sit at fixed 1-based positions of "YYYY-MM-DD HH:NN:SS", each of exact width and all
    // digits; the separators are not checked.
    const auto campo = [&asData](int de, int tamanho) -> std::optional<int> {
        const QString t = asData.mid(de - 1, tamanho);
        if (t.size() != tamanho || !std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return std::nullopt;
        return t.toInt();
    };
    const auto ano = campo(1, 4), mes = campo(6, 2), dia = campo(9, 2);
    const auto hora = campo(12, 2), minuto = campo(15, 2), segundo = campo(18, 2);
    TDateTime data = 0, tempo = 0;
    if (!ano || !mes || !dia || !hora || !minuto || !segundo || !plat::TryEncodeDate(*ano, *mes, *dia, data) ||
        !plat::TryEncodeTime(*hora, *minuto, *segundo, 0, tempo))
        return asDefault;
    return ComHora(data, tempo);
}

TDateTime TmDt::GetPascoa(int Ano)
{
    // Outside years 1 to 9999 the result is 0, which Feriado reads as no Easter.
    if (Ano < 1 || Ano > 9999)
        return 0;
    const int g = Ano % 19;
    const int k = Ano / 100;
    const int h = (k - k / 4 - (8 * k + 13) / 25 + 19 * g + 15) % 30;
    const int i = h - (h / 28) * (1 - (h / 28) * (29 / (h + 1)) * ((21 - g) / 11));
    const int j = (Ano + Ano / 4 + i + 2 - k + k / 4) % 7;
    const int l = i - j;
    const int mes = 3 + (l + 40) / 44;
    const int dia = l + 28 - 31 * (mes / 4);
    TDateTime d = 0;
    if (!plat::TryEncodeDate(Ano, mes, dia, d))
        return 0;
    // Moves forward to the next day with DayOfWeek 1, Sunday in GetDiaSemana's numbering, when the
    // computed date is not one.
    while (plat::DecodeDateTime(d).DayOfWeek != 1)
        d += 1;
    return d;
}

namespace {

struct TFeriadoFixo {
    int dia, mes;
    const char16_t *nome; // none for a holiday without a name here
};

// A null name still marks a holiday; Feriado returns empty text for it.
constexpr TFeriadoFixo kFixos[] = {
    {1, 1, u"Confraternização Universal"},
    {21, 4, u"Tiradentes"},
    {1, 5, u"Dia do Trabalho"},
    {7, 9, u"Independência do Brasil"},
    {12, 10, u"Nossa Senhora Aparecida"},
    {2, 11, u"Finados"},
    {15, 11, u"Proclamação da República"},
    {20, 11, nullptr},
    {25, 12, u"Natal"},
};

// The holiday of the date (its name may be empty), or nothing.
std::optional<QString> Feriado(TDateTime Data)
{
    const plat::DateParts p = plat::DecodeDateTime(Data);
    // Fixed holidays match on day and month alone, whatever the year or time of day.
    for (const TFeriadoFixo &f : kFixos)
        if (f.dia == p.Day && f.mes == p.Month)
            return f.nome ? QString::fromUtf16(f.nome) : QString();
    const TDateTime e = TmDt::GetPascoa(p.Year);
    if (e == 0)
        return std::nullopt;
    // The movable ones compare the whole value: only their midnight is the holiday.
    if (Data == e)
        return u"Páscoa"_s;
    // Carnaval falls 47 days before Easter, Good Friday 2 days before, and Corpus Christi 60 days
    // after.
    if (Data == e - 47)
        return u"Carnaval"_s;
    if (Data == e - 2)
        return u"Sexta-feira da Paixão"_s;
    if (Data == e + 60)
        return u"Corpus Christi"_s;
    return std::nullopt;
}

} // namespace

bool TmDt::IsFeriado(TDateTime Data)
{
    return Feriado(Data).has_value();
}

QString TmDt::GetFeriadoStr(TDateTime Data)
{
    return Feriado(Data).value_or(QString());
}

bool TmDt::IsDiaUtil(TDateTime ahData)
{
    const int dia = plat::DecodeDateTime(ahData).DayOfWeek;
    // Weekends are days 1 and 7.
    return dia != 1 && dia != 7 && !IsFeriado(ahData);
}

QString TmDt::GetNomeMes(int aiNumero)
{
    static const QStringList nomes = {u"Janeiro"_s,  u"Fevereiro"_s, u"Março"_s,    u"Abril"_s,
                                      u"Maio"_s,     u"Junho"_s,     u"Julho"_s,    u"Agosto"_s,
                                      u"Setembro"_s, u"Outubro"_s,   u"Novembro"_s, u"Dezembro"_s};
    return aiNumero >= 1 && aiNumero <= 12 ? nomes.at(aiNumero - 1) : QString();
}

QString TmDt::GetDiaSemana(int aiNumero, bool abAbreviado)
{
    static const QStringList longos = {u"Domingo"_s,      u"Segunda-feira"_s, u"Terça-feira"_s, u"Quarta-feira"_s,
                                       u"Quinta-feira"_s, u"Sexta-feira"_s,   u"Sábado"_s};
    static const QStringList curtos = {u"Dom"_s, u"Seg"_s, u"Ter"_s, u"Qua"_s, u"Qui"_s, u"Sex"_s, u"Sáb"_s};
    if (aiNumero < 1 || aiNumero > 7)
        return {};
    return (abAbreviado ? curtos : longos).at(aiNumero - 1);
}

int TmDt::GetNumeroDiaSemana(const QString &pDia)
{
    if (pDia.size() < 3)
        return 0;
    // Only the third letter decides, with ASCII case folding, so short and long names both work:
    // "Seg" gives 1 and "Dom" gives 7. This numbering starts on Monday, unlike GetDiaSemana's,
    // which starts on Sunday; "Qua" and "Qui" differ by that letter.
    QChar c = pDia.at(2);
    if (c >= u'a' && c <= u'z')
        c = QChar(c.unicode() - 32);
    switch (c.unicode()) {
    case u'G':
        return 1;
    case u'R':
        return 2;
    case u'A':
        return 3;
    case u'I':
        return 4;
    case u'X':
        return 5;
    case u'B':
        return 6;
    case u'M':
        return 7;
    default:
        return 0;
    }
}

QString TmDt::GetTimeZone()
{
    // Whole hours and the real minutes of the standard offset: India is "05:30".
    const QDateTime agora = plat::ToQDateTime(plat::Now());
    // The standard offset, daylight saving left out.
    const int segundos = QTimeZone::systemTimeZone().standardTimeOffset(agora);
    const int minutos = segundos / 60;
    const QString horas = TmStr::StrZeroSinal(minutos / 60, 2);
    const QString resto = TmStr::StrZeroSinal(std::abs(minutos % 60), 2);
    // Division toward zero loses the sign of an offset under one hour, so it is written in front
    // explicitly: -30 minutes gives "-00:30".
    return (minutos < 0 && minutos / 60 == 0 ? u"-"_s : QString()) + horas + u':' + resto;
}

TAPeriodo TmDt::GetPeriodos(TDateTime ahDtInicial, TDateTime ahDtFinal, int aiDias)
{
    TAPeriodo r;
    // A length below 1 gives no periods; equal dates give a single period of themselves.
    if (aiDias < 1)
        return r;
    if (ahDtInicial == ahDtFinal) {
        r.append({ahDtInicial, ahDtFinal});
        return r;
    }
    TDateTime inicio = ahDtInicial;
    // Bounded by the days between the two: each period takes at least one.
    for (std::int64_t n = 0; n <= std::max<std::int64_t>(GetDiasDatas(ahDtInicial, ahDtFinal), 0) + 1; ++n) {
        const TDateTime fim = AddDays(inicio, aiDias - 1);
        // The last period ends at ahDtFinal: days 1 to 10 in 4-day periods give 1 to 4, 5 to 8 and
        // 9 to 10. A final date before the start gives one period from start to final.
        if (fim >= ahDtFinal) {
            r.append({inicio, ahDtFinal});
            break;
        }
        r.append({inicio, fim});
        inicio = AddDays(fim, 1);
    }
    return r;
}

namespace {

QString Ano(TDateTime d)
{
    // Years before 2000 keep four digits; later ones print two.
    return plat::FormatDateTime(plat::DecodeDateTime(d).Year < 2000 ? u"yyyy"_s : u"yy"_s, d);
}

QString DataEscrita(TDateTime d)
{
    return plat::FormatDateTime(u"dd/mm/"_s, d) + Ano(d);
}

QString MesEscrito(TDateTime d)
{
    return plat::FormatDateTime(u"mm/"_s, d) + Ano(d);
}

} // namespace

QString TmDt::GetExtPeriodo(TDateTime ahDtInicial, TDateTime ahDtFinal, const QString &asTextoVazio)
{
    // A 0 stands for no date: a single positive date is written alone, otherwise asTextoVazio is
    // returned.
    if (ahDtInicial == 0 || ahDtFinal == 0) {
        if (ahDtInicial > 0)
            return DataEscrita(ahDtInicial);
        if (ahDtFinal > 0)
            return DataEscrita(ahDtFinal);
        return asTextoVazio;
    }
    if (ahDtInicial == ahDtFinal)
        return DataEscrita(ahDtInicial);
    const QString padrao = DataEscrita(ahDtInicial) + u" até "_s + DataEscrita(ahDtFinal);
    // Whole-month ranges are written as month/year: the start must be the first of its month at
    // midnight, and the end the midnight of its last day.
    const bool inicioDoMes = ahDtInicial == SetInicioDoMes(ahDtInicial);
    const bool fimDoMes = ahDtFinal == std::trunc(SetFimDoMes(ahDtFinal));
    const bool mesmoMes = GetMes(ahDtInicial) == GetMes(ahDtFinal) && GetAno(ahDtInicial) == GetAno(ahDtFinal);
    if (inicioDoMes && fimDoMes)
        return mesmoMes ? MesEscrito(ahDtInicial) : MesEscrito(ahDtInicial) + u" até "_s + MesEscrito(ahDtFinal);
    if (inicioDoMes)
        return mesmoMes ? padrao : MesEscrito(ahDtInicial) + u" até "_s + DataEscrita(ahDtFinal);
    if (fimDoMes)
        return mesmoMes ? padrao : DataEscrita(ahDtInicial) + u" até "_s + MesEscrito(ahDtFinal);
    return padrao;
}
