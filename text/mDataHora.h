#pragma once
// TmDt: dates and times. Completes partly typed dates and times, converts between dates,
// minutes and texts, names months and weekdays, knows the national holidays, splits and
// describes periods. "Now" and "today" come from the platform's clock. Nothing raises:
// a bad input gives 0, the empty text, the given default or the input as it was.

#include <QList>
#include <QString>
#include <cstdint>

using TDateTime = double;

struct TPeriodo {
    TDateTime DtInicial = 0;
    TDateTime DtFinal = 0;
    friend bool operator==(const TPeriodo &, const TPeriodo &) = default;
};
using TAPeriodo = QList<TPeriodo>;

class TmDt {
public:
    TmDt() = delete;

    static TDateTime SetAjuste(TDateTime Data, int Dias, int Meses = 0, int Semanas = 0, int Anos = 0);
    static bool DataValida(const QString &Data);
    static QString CompletaData(const QString &Data);
    static QString CompletaHora(const QString &Hora);
    static QString Data2Ansi(TDateTime Data, const QString &Formato, bool ComAspas = true);
    static QString Data2Ansi(TDateTime Data, bool IncluirHora);
    static QString Hora2Ansi(TDateTime Data, bool ComAspas = true);
    static QString DataDetalhe(TDateTime Data);

    static TDateTime SetInicioDaSemana(TDateTime Data);
    static TDateTime SetFimDaSemana(TDateTime Data);
    static TDateTime SetInicioDoMes(TDateTime Data);
    static TDateTime SetFimDoMes(TDateTime Data);
    static TDateTime SetInicioDoAno(TDateTime Data);
    static bool IsUltimoDiaMes(TDateTime Data);

    static int HoraParaMin(const QString &Hora);
    static QString MinParaHora(int Minutos);

    // Shifts in whole milliseconds: 10:00 plus an hour is 11:00, never 10:59:59.999.
    static TDateTime AddDays(TDateTime Data, int Dias);
    static TDateTime AddHours(TDateTime Data, int Horas);
    static TDateTime AddMinutes(TDateTime Data, int Minutos);
    static TDateTime AddMonths(TDateTime Data, int Meses);
    static TDateTime AddYears(TDateTime Data, int Anos);
    static bool Between(TDateTime adData, TDateTime adDataInicial, TDateTime adDataFinal);
    static TDateTime SetYear(TDateTime Data, int Ano);
    static int DaysInMonth(TDateTime Data);
    static bool IsLeapYear(TDateTime Data);

    static QString FormatarTempo(std::int64_t aiSegungos);
    static int GetDia(TDateTime ahData);
    static int GetMes(TDateTime ahData);
    static int GetAno(TDateTime ahData, bool abAbreviado = false);
    static int GetDiasDatas(TDateTime DtInicial, TDateTime DtFinal);
    static QString GetDetalheAnoMesDia(TDateTime Data, TDateTime DataAtual, const QString &Separador);
    static TDateTime StrToDataHora(const QString &Dt, TDateTime Default);
    static TDateTime StrToDateTime(const QString &asData, TDateTime asDefault);

    // Easter Sunday; 0 for a year the dates cannot hold.
    static TDateTime GetPascoa(int Ano);
    static bool IsFeriado(TDateTime Data);
    static QString GetFeriadoStr(TDateTime Data);
    static bool IsDiaUtil(TDateTime ahData);

    static QString GetNomeMes(int aiNumero);
    static QString GetDiaSemana(int aiNumero, bool abAbreviado = false);
    static int GetNumeroDiaSemana(const QString &pDia);
    // The standard offset from UTC, "-03:00", "05:30".
    static QString GetTimeZone();
    static TAPeriodo GetPeriodos(TDateTime ahDtInicial, TDateTime ahDtFinal, int aiDias);
    static QString GetExtPeriodo(TDateTime ahDtInicial, TDateTime ahDtFinal, const QString &asTextoVazio);
};

class mDt : public TmDt {};
