// TmDt: completing typed dates and times, shifting in whole milliseconds, week, month and
// year boundaries, Easter and the national holidays, business days, periods, names and
// durations, with the platform's clock fixed.

#include "DateFormat.h"
#include "DateTime.h"
#include "mDataHora.h"
#include "mString.h"
#include "support/Relogio.h"
#include "support/TestEnvironment.h"
#include "support/TestMain.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <cstdio>
#include <limits>

using namespace Qt::Literals::StringLiterals;
using plat::EncodeDate;
using plat::EncodeTime;

class TestDataHora : public QObject {
    Q_OBJECT

private:
    // 14 March 2024, a Thursday, at 09:07.
    const TDateTime kAgora = EncodeDate(2024, 3, 14) + EncodeTime(9, 7, 0, 0);

private Q_SLOTS:
    void initTestCase() { testsupport::VerifyRegisteredRun(); }

    // Blank day or month fields are filled from the fixed clock's date. Two-digit years below 50
    // become 20xx, those from 50 become 19xx, and 00 becomes 2000. A missing day leaves the input
    // as typed, while an empty mask or a too-short text gives today. A typed hour is dropped, but
    // a blank hour mask is filled with the current 09:07.
    void completaData_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("completo");
        QTest::newRow("month missing") << u"15/  /    "_s << u"15/03/2024"_s;
        QTest::newRow("year missing") << u"15/03/    "_s << u"15/03/2024"_s;
        QTest::newRow("two-digit year below 50") << u"15/03/24  "_s << u"15/03/2024"_s;
        QTest::newRow("two-digit year from 50") << u"15/03/60  "_s << u"15/03/1960"_s;
        QTest::newRow("a typed 00") << u"15/03/00  "_s << u"15/03/2000"_s;
        QTest::newRow("complete") << u"15/03/1999"_s << u"15/03/1999"_s;
        QTest::newRow("day missing: unchanged") << u"  /03/2024"_s << u"  /03/2024"_s;
        QTest::newRow("empty mask: today") << u"  /  /    "_s << u"14/03/2024"_s;
        QTest::newRow("short: today") << u"15/03"_s << u"14/03/2024"_s;
        QTest::newRow("with a typed hour") << u"15/  /     10:30"_s << u"15/03/2024"_s;
        QTest::newRow("year and hour missing") << u"15/03/       :  "_s << u"15/03/2024 09:07"_s;
        QTest::newRow("full date, hour missing") << u"15/03/2024   :  "_s << u"15/03/2024 09:07"_s;
    }
    void completaData()
    {
        QFETCH(QString, digitado);
        QFETCH(QString, completo);
        // The clock is fixed to kAgora only while this object lives, so "today" is 14/03/2024
        // 09:07 in every row.
        testsupport::RelogioFixo relogio(kAgora);
        QCOMPARE(mDt::CompletaData(digitado), completo);
    }

    // The text helpers the date routines stand on.
    void ajudantesDeTexto()
    {
        // Despite its name, PadLeft adds spaces on the right and cuts longer text to the length; a
        // length of 0 gives an empty text.
        QCOMPARE(mStr::PadLeft(u"ab"_s, 4), u"ab  "_s);
        QCOMPARE(mStr::PadLeft(u"abcdef"_s, 4), u"abcd"_s);
        QCOMPARE(mStr::PadLeft(u"ab"_s, 0), u""_s);
        // Fields are counted from 1. An empty field, one past the last and index 0 all give an
        // empty text, and a text without the separator is field 1 as a whole.
        QCOMPARE(mStr::Campo(u"a;b;;d"_s, u';', 2), u"b"_s);
        QCOMPARE(mStr::Campo(u"a;b;;d"_s, u';', 3), u""_s);
        QCOMPARE(mStr::Campo(u"a;b;;d"_s, u';', 5), u""_s);
        QCOMPARE(mStr::Campo(u"abc"_s, u';', 1), u"abc"_s);
        QCOMPARE(mStr::Campo(u"abc"_s, u';', 0), u""_s);
        // The magnitude is zero-padded to the width with the sign in front, and a width below the
        // digit count cuts nothing. The int64 minimum comes out whole, although its magnitude does
        // not fit in int64.
        QCOMPARE(mStr::StrZeroSinal(-5, 3), u"-005"_s);
        QCOMPARE(mStr::StrZeroSinal(42, 1), u"42"_s);
        QCOMPARE(mStr::StrZeroSinal(std::numeric_limits<std::int64_t>::min(), 2), u"-9223372036854775808"_s);
        QCOMPARE(mStr::RemoveAcentos(u"Ação Ümido ÑÇª º"_s), u"Acao Umido NCa o"_s);
    }

    void completaHoraEMinutos()
    {
        // A blank after a digit becomes a zero ("1 " → 10, "3 " → 30), and a blank before it is a
        // leading zero (" 9" → 09). An empty text gives 00:00.
        QCOMPARE(mDt::CompletaHora(u"1 :3 "_s), u"10:30"_s);
        QCOMPARE(mDt::CompletaHora(u"12:  "_s), u"12:00"_s);
        QCOMPARE(mDt::CompletaHora(u" 9:5 "_s), u"09:50"_s);
        QCOMPARE(mDt::CompletaHora(u""_s), u"00:00"_s);
        // A leading minus negates the whole value, so -01:30 → -90. Text without a colon is read
        // as hours (12 → 720), and non-numeric parts count as 0.
        QCOMPARE(mDt::HoraParaMin(u"-01:30"_s), -90);
        QCOMPARE(mDt::HoraParaMin(u"02:15"_s), 135);
        QCOMPARE(mDt::HoraParaMin(u":"_s), 0);
        QCOMPARE(mDt::HoraParaMin(u"12"_s), 720);
        QCOMPARE(mDt::HoraParaMin(u"ab:cd"_s), 0);
        // Hours are not capped at 24, so 6000 minutes → 100:00. The loop checks that negative
        // values survive the round trip, including -59 and -1, which have 0 hours.
        QCOMPARE(mDt::MinParaHora(135), u"02:15"_s);
        QCOMPARE(mDt::MinParaHora(6000), u"100:00"_s);
        for (int m : {-90, -59, -1, 0, 59, 6000})
            QCOMPARE(mDt::HoraParaMin(mDt::MinParaHora(m)), m);
        QCOMPARE(mDt::MinParaHora(-30), u"-00:30"_s);
    }

    void deslocamentos()
    {
        // 10:00 on the fixed date is 600 minutes from midnight, the base the loop adds to.
        const TDateTime dez = EncodeDate(2024, 3, 14) + EncodeTime(10, 0, 0, 0);
        QCOMPARE(plat::FormatDateTime(u"hh:nn:ss.zzz"_s, mDt::AddHours(dez, 1)), u"11:00:00.000"_s);
        // Whole minutes stay whole, however many are added: the very value a date and a
        // time of day make, not a hair beside it.
        for (int i = 1; i <= 5000; ++i) {
            // For example, i = 900 gives a total of 1500: 1500 / 1440 = 1 day, and 1500 % 1440 =
            // 60 minutes, so 01:00 next day. The comparison uses == because QCOMPARE on doubles is
            // fuzzy and would hide a tiny drift.
            const int total = 600 + i;
            const TDateTime esperado =
                EncodeDate(2024, 3, 14) + total / 1440 + EncodeTime(total % 1440 / 60, total % 60, 0, 0);
            QVERIFY2(mDt::AddMinutes(dez, i) == esperado, qPrintable(QString::number(i)));
        }
        QVERIFY(mDt::AddHours(dez, 1) == EncodeDate(2024, 3, 14) + EncodeTime(11, 0, 0, 0));
        // 24 × 60 × 365 = 525600 minutes = 365 days. That lands on the same date a year later,
        // because 29/02/2024 lies before 14/03/2024.
        QCOMPARE(plat::FormatDateTime(u"dd/mm/yyyy hh:nn:ss.zzz"_s, mDt::AddMinutes(dez, 24 * 60 * 365)),
                 u"14/03/2025 10:00:00.000"_s);
        QCOMPARE(mDt::AddDays(dez, -3), EncodeDate(2024, 3, 11) + EncodeTime(10, 0, 0, 0));
        // Calendar months keep the day, clamped to the month's last one, and the time.
        QCOMPARE(mDt::AddMonths(EncodeDate(2024, 1, 31) + 0.5, 1), EncodeDate(2024, 2, 29) + 0.5);
        QCOMPARE(mDt::AddMonths(EncodeDate(2024, 3, 31), -13), EncodeDate(2023, 2, 28));
        // 29 February plus one year clamps to 28 February of the common year.
        QCOMPARE(mDt::AddYears(EncodeDate(2024, 2, 29), 1), EncodeDate(2025, 2, 28));
        QCOMPARE(mDt::AddYears(EncodeDate(9999, 1, 1), 1), EncodeDate(9999, 1, 1)); // beyond 9999: as it was
        // Before 1899 the time still runs forward within its day.
        const TDateTime antigo = EncodeDate(1899, 12, 29) + 0; // day -1
        // Day -1 stands before the zero date; adding 6 hours gives 06:00 of that same day. Adding
        // 30 hours crosses into 30/12/1899, which is day 0.
        QCOMPARE(plat::FormatDateTime(u"dd/mm/yyyy hh:nn"_s, mDt::AddHours(antigo, 6)), u"29/12/1899 06:00"_s);
        QCOMPARE(plat::FormatDateTime(u"dd/mm/yyyy hh:nn"_s, mDt::AddHours(antigo, 30)), u"30/12/1899 06:00"_s);
        {
            testsupport::RelogioFixo relogio(kAgora);
            // The result depends on the fixed today, 14/03/2024, and comes out at midnight: the
            // 09:07 is not kept.
            QCOMPARE(mDt::SetAjuste(0, 1, 1, 1, 1), EncodeDate(2025, 4, 22));
        }
        // SetYear drops the 0.5 day and moves 29 February to 28 February when the target year is a
        // common one.
        QCOMPARE(mDt::SetYear(EncodeDate(2023, 2, 28) + 0.5, 2024), EncodeDate(2024, 2, 28));
        QCOMPARE(mDt::SetYear(EncodeDate(2024, 2, 29), 2028), EncodeDate(2028, 2, 28));
        QVERIFY(mDt::Between(2.0, 1.0, 3.0));
        QVERIFY(!mDt::Between(4.0, 1.0, 3.0));
    }

    void limites()
    {
        const TDateTime quinta = kAgora; // Thursday 14 March 2024, 09:07
        // The week runs Sunday 10/03 to Saturday 16/03, keeping the 09:07. Month and year starts
        // fall at midnight, and the month end is its last millisecond, 23:59:59.999.
        QCOMPARE(mDt::SetInicioDaSemana(quinta), EncodeDate(2024, 3, 10) + EncodeTime(9, 7, 0, 0));
        QCOMPARE(mDt::SetFimDaSemana(quinta), EncodeDate(2024, 3, 16) + EncodeTime(9, 7, 0, 0));
        QCOMPARE(mDt::SetInicioDoMes(quinta), EncodeDate(2024, 3, 1));
        QCOMPARE(mDt::SetFimDoMes(quinta), EncodeDate(2024, 3, 31) + EncodeTime(23, 59, 59, 999));
        QCOMPARE(mDt::SetInicioDoAno(quinta), EncodeDate(2024, 1, 1));
        // The time of day does not matter here. 1900 is not a leap year and 2000 is, following the
        // Gregorian century rule.
        QVERIFY(mDt::IsUltimoDiaMes(EncodeDate(2024, 2, 29) + 0.9));
        QVERIFY(!mDt::IsUltimoDiaMes(EncodeDate(2023, 2, 27)));
        QCOMPARE(mDt::DaysInMonth(EncodeDate(2023, 2, 1)), 28);
        QCOMPARE(mDt::DaysInMonth(EncodeDate(2000, 2, 1)), 29);
        QVERIFY(!mDt::IsLeapYear(EncodeDate(1900, 6, 1)));
        QVERIFY(mDt::IsLeapYear(EncodeDate(2000, 6, 1)));
        QCOMPARE(mDt::GetDia(quinta), 14);
        QCOMPARE(mDt::GetMes(quinta), 3);
        QCOMPARE(mDt::GetAno(quinta), 2024);
        QCOMPARE(mDt::GetAno(quinta, true), 24);
        // The span from 1/03 at 21:36 to 3/03 at 12:00 is 1.6 days and gives 1. The difference is
        // truncated rather than counting calendar dates, which would give 2.
        QCOMPARE(mDt::GetDiasDatas(EncodeDate(2024, 3, 1) + 0.9, EncodeDate(2024, 3, 3) + 0.5), 1);
    }

    void textos()
    {
        // Without a format the value is quoted in SQL style, with or without its time. With a
        // format, the bool chooses the quotes.
        QCOMPARE(mDt::Data2Ansi(kAgora, true), u"'2024-03-14 09:07:00'"_s);
        QCOMPARE(mDt::Data2Ansi(kAgora, false), u"'2024-03-14'"_s);
        QCOMPARE(mDt::Data2Ansi(kAgora, u"dd/mm/yyyy"_s, true), u"'14/03/2024'"_s);
        QCOMPARE(mDt::Data2Ansi(kAgora, u"dd/mm/yyyy"_s, false), u"14/03/2024"_s);
        QCOMPARE(mDt::Hora2Ansi(kAgora, false), u"09:07:00"_s);
        QCOMPARE(mDt::DataDetalhe(EncodeDate(2024, 3, 16)), u"16/03/2024 sab"_s);
        // DataValida checks leap days and hours: 29/02/2023 and a 25:07 hour fail.
        QVERIFY(mDt::DataValida(u"29/02/2024"_s));
        QVERIFY(!mDt::DataValida(u"29/02/2023"_s));
        QVERIFY(mDt::DataValida(u"14/03/2024 09:07"_s));
        QVERIFY(!mDt::DataValida(u"14/03/2024 25:07"_s));
        // An unreadable text returns the given default. StrToDateTime needs both the date and the
        // time, so an impossible date or a date alone also gives 7.0.
        QCOMPARE(mDt::StrToDataHora(u"x"_s, 7.0), 7.0);
        QCOMPARE(mDt::StrToDateTime(u"2024-03-14 09:07:05"_s, 7.0), EncodeDate(2024, 3, 14) + EncodeTime(9, 7, 5, 0));
        QCOMPARE(mDt::StrToDateTime(u"2023-02-29 09:07:05"_s, 7.0), 7.0);
        QCOMPARE(mDt::StrToDateTime(u"2024-03-14"_s, 7.0), 7.0);
    }

    void tempo_data()
    {
        QTest::addColumn<qint64>("segundos");
        QTest::addColumn<QString>("texto");
        // Singular and plural per part, parts that are zero left out, "e" before the last part and
        // commas between the others. Zero or negative seconds give an empty text.
        QTest::newRow("3725") << qint64(3725) << u"1 hora, 2 minutos e 5 segundos"_s;
        QTest::newRow("3720") << qint64(3720) << u"1 hora e 2 minutos"_s;
        QTest::newRow("61") << qint64(61) << u"1 minuto e 1 segundo"_s;
        QTest::newRow("59") << qint64(59) << u"59 segundos"_s;
        QTest::newRow("60") << qint64(60) << u"1 minuto"_s;
        QTest::newRow("7200") << qint64(7200) << u"2 horas"_s;
        QTest::newRow("3601") << qint64(3601) << u"1 hora e 1 segundo"_s;
        QTest::newRow("0") << qint64(0) << u""_s;
        QTest::newRow("negative") << qint64(-5) << u""_s;
    }
    void tempo()
    {
        QFETCH(qint64, segundos);
        QFETCH(QString, texto);
        QCOMPARE(mDt::FormatarTempo(segundos), texto);
    }

    void detalheAnoMesDia_data()
    {
        QTest::addColumn<TDateTime>("de");
        QTest::addColumn<TDateTime>("ate");
        QTest::addColumn<QString>("texto");
        // 1 July to 31 August is 61 days: one month of 30.4375 leaves 30.5625, truncated to 30
        // days.
        QTest::newRow("1 July to 31 August") << EncodeDate(2024, 7, 1) << EncodeDate(2024, 8, 31) << u"00/01/30"_s;
        QTest::newRow("a year and a day") << EncodeDate(2023, 3, 14) << EncodeDate(2024, 3, 15) << u"01/00/01"_s;
        QTest::newRow("same day") << EncodeDate(2024, 3, 14) << EncodeDate(2024, 3, 14) << u"00/00/00"_s;
        // Months of 30,4375 days: thirty days are not yet one.
        QTest::newRow("end of January to March") << EncodeDate(2024, 1, 31) << EncodeDate(2024, 3, 1) << u"00/00/30"_s;
    }
    void detalheAnoMesDia()
    {
        QFETCH(TDateTime, de);
        QFETCH(TDateTime, ate);
        QFETCH(QString, texto);
        QCOMPARE(mDt::GetDetalheAnoMesDia(de, ate, u"/"_s), texto);
    }

    // ---- Easter and the holidays ----

    void pascoa_data()
    {
        QTest::addColumn<int>("ano");
        QTest::addColumn<TDateTime>("pascoa");
        // Published Easter Sundays, the latest possible (25 April) and the earliest (22 March) included.
        QTest::newRow("2024") << 2024 << EncodeDate(2024, 3, 31);
        QTest::newRow("2025") << 2025 << EncodeDate(2025, 4, 20);
        QTest::newRow("2019") << 2019 << EncodeDate(2019, 4, 21);
        QTest::newRow("2000") << 2000 << EncodeDate(2000, 4, 23);
        QTest::newRow("1943, the latest") << 1943 << EncodeDate(1943, 4, 25);
        QTest::newRow("2038, the latest") << 2038 << EncodeDate(2038, 4, 25);
        QTest::newRow("2285, the earliest") << 2285 << EncodeDate(2285, 3, 22);
        QTest::newRow("1818, the earliest") << 1818 << EncodeDate(1818, 3, 22);
        // Years outside the range give 0.0 instead of a date.
        QTest::newRow("year 0") << 0 << 0.0;
        QTest::newRow("year 10000") << 10000 << 0.0;
    }
    void pascoa()
    {
        QFETCH(int, ano);
        QFETCH(TDateTime, pascoa);
        QCOMPARE(mDt::GetPascoa(ano), pascoa);
    }

    void feriados_data()
    {
        QTest::addColumn<TDateTime>("dia");
        QTest::addColumn<bool>("feriado");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("util");
        // New Year is found even at noon, while Good Friday at 10:00 is neither a holiday nor a
        // day off and counts as a business day. 20 November is a holiday with no name. Weekends
        // are neither holidays nor business days.
        QTest::newRow("New Year, at noon")
            << EncodeDate(2024, 1, 1) + 0.5 << true << u"Confraternização Universal"_s << false;
        QTest::newRow("Tiradentes") << EncodeDate(2025, 4, 21) << true << u"Tiradentes"_s << false;
        QTest::newRow("20 November, no name") << EncodeDate(2024, 11, 20) << true << u""_s << false;
        QTest::newRow("Carnival 2024") << EncodeDate(2024, 2, 13) << true << u"Carnaval"_s << false;
        QTest::newRow("Good Friday 2024") << EncodeDate(2024, 3, 29) << true << u"Sexta-feira da Paixão"_s << false;
        QTest::newRow("Good Friday at 10:00")
            << EncodeDate(2024, 3, 29) + EncodeTime(10, 0, 0, 0) << false << u""_s << true;
        QTest::newRow("Easter 2025") << EncodeDate(2025, 4, 20) << true << u"Páscoa"_s << false;
        // Corpus Christi follows Easter by 60 days: 31 March 2024 → 30 May, and 25 April 2038 → 24
        // June.
        QTest::newRow("Corpus Christi 2024") << EncodeDate(2024, 5, 30) << true << u"Corpus Christi"_s << false;
        QTest::newRow("Corpus Christi 2038") << EncodeDate(2038, 6, 24) << true << u"Corpus Christi"_s << false;
        QTest::newRow("the day after Corpus Christi") << EncodeDate(2024, 5, 31) << false << u""_s << true;
        QTest::newRow("the Thursday before Good Friday") << EncodeDate(2024, 3, 28) << false << u""_s << true;
        QTest::newRow("a Saturday") << EncodeDate(2024, 3, 16) << false << u""_s << false;
        QTest::newRow("a Sunday") << EncodeDate(2024, 3, 17) << false << u""_s << false;
        QTest::newRow("the Monday after Tiradentes 2024") << EncodeDate(2024, 4, 22) << false << u""_s << true;
    }
    void feriados()
    {
        QFETCH(TDateTime, dia);
        QFETCH(bool, feriado);
        QFETCH(QString, nome);
        QFETCH(bool, util);
        QCOMPARE(mDt::IsFeriado(dia), feriado);
        QCOMPARE(mDt::GetFeriadoStr(dia), nome);
        QCOMPARE(mDt::IsDiaUtil(dia), util);
    }

    // ---- names ----

    void nomes()
    {
        // Months outside 1 to 12 give an empty text.
        QCOMPARE(mDt::GetNomeMes(3), u"Março"_s);
        QCOMPARE(mDt::GetNomeMes(13), u""_s);
        // For GetDiaSemana, 1 is Sunday, so 7 is Saturday and 4 is Wednesday; 0 gives an empty
        // text.
        QCOMPARE(mDt::GetDiaSemana(7), u"Sábado"_s);
        QCOMPARE(mDt::GetDiaSemana(4, true), u"Qua"_s);
        QCOMPARE(mDt::GetDiaSemana(0), u""_s);
        // GetNumeroDiaSemana counts Monday 1 to Sunday 7. It takes full names and three-letter
        // forms in any case, and two letters give 0.
        QCOMPARE(mDt::GetNumeroDiaSemana(u"Segunda"_s), 1);
        QCOMPARE(mDt::GetNumeroDiaSemana(u"SEG"_s), 1);
        QCOMPARE(mDt::GetNumeroDiaSemana(u"Sábado"_s), 6);
        QCOMPARE(mDt::GetNumeroDiaSemana(u"Domingo"_s), 7);
        QCOMPARE(mDt::GetNumeroDiaSemana(u"Do"_s), 0);
    }

    // ---- periods ----

    void periodos()
    {
        const TDateTime d1 = EncodeDate(2024, 3, 1);
        // 11 inclusive days in chunks of 5 give two full chunks and a last one of a single day. A
        // size of 0 or less gives nothing, and an end before the start gives one period as passed.
        const TAPeriodo p = mDt::GetPeriodos(d1, d1 + 10, 5);
        QCOMPARE(p, (TAPeriodo{{d1, d1 + 4}, {d1 + 5, d1 + 9}, {d1 + 10, d1 + 10}}));
        QCOMPARE(mDt::GetPeriodos(d1, d1, 5), (TAPeriodo{{d1, d1}}));
        QCOMPARE(mDt::GetPeriodos(d1, d1 + 9, 5), (TAPeriodo{{d1, d1 + 4}, {d1 + 5, d1 + 9}}));
        QVERIFY(mDt::GetPeriodos(d1, d1 + 10, 0).isEmpty());
        QVERIFY(mDt::GetPeriodos(d1, d1 + 10, -3).isEmpty());
        QCOMPARE(mDt::GetPeriodos(d1 + 10, d1, 5), (TAPeriodo{{d1 + 10, d1}})); // end before the start
    }

    void extPeriodo_data()
    {
        QTest::addColumn<TDateTime>("de");
        QTest::addColumn<TDateTime>("ate");
        QTest::addColumn<QString>("texto");
        // Spans that begin and end on whole months are shown as mm/yy, and a partial edge as
        // dd/mm/yy. Two zero dates give the placeholder text passed in.
        QTest::newRow("whole months") << EncodeDate(2024, 3, 1) << EncodeDate(2024, 5, 31) << u"03/24 até 05/24"_s;
        QTest::newRow("one whole month") << EncodeDate(2024, 3, 1) << EncodeDate(2024, 3, 31) << u"03/24"_s;
        QTest::newRow("from a day to a month's end")
            << EncodeDate(2024, 3, 10) << EncodeDate(2024, 5, 31) << u"10/03/24 até 05/24"_s;
        QTest::newRow("from a month's start to a day")
            << EncodeDate(2024, 3, 1) << EncodeDate(2024, 5, 10) << u"03/24 até 10/05/24"_s;
        QTest::newRow("days") << EncodeDate(2024, 3, 2) << EncodeDate(2024, 3, 20) << u"02/03/24 até 20/03/24"_s;
        QTest::newRow("the same day") << EncodeDate(1999, 3, 5) << EncodeDate(1999, 3, 5) << u"05/03/1999"_s;
        QTest::newRow("no end") << EncodeDate(1999, 3, 5) << 0.0 << u"05/03/1999"_s;
        QTest::newRow("no start") << 0.0 << EncodeDate(2024, 3, 5) << u"05/03/24"_s;
        QTest::newRow("none") << 0.0 << 0.0 << u"(sem período)"_s;
    }
    void extPeriodo()
    {
        QFETCH(TDateTime, de);
        QFETCH(TDateTime, ate);
        QFETCH(QString, texto);
        QCOMPARE(mDt::GetExtPeriodo(de, ate, u"(sem período)"_s), texto);
    }

    // ---- time zone, in a process of its own: the zone is read once ----

    void fusoHorario_data()
    {
        QTest::addColumn<QString>("zona");
        QTest::addColumn<QString>("texto");
        QTest::newRow("Sao Paulo") << u"America/Sao_Paulo"_s << u"-03:00"_s;
        QTest::newRow("India") << u"Asia/Kolkata"_s << u"05:30"_s;
        QTest::newRow("Newfoundland") << u"America/St_Johns"_s << u"-03:30"_s;
        QTest::newRow("Berlin") << u"Europe/Berlin"_s << u"01:00"_s;
    }
    void fusoHorario()
    {
        QFETCH(QString, zona);
        QFETCH(QString, texto);
        // The child branch prints the zone and stops. The zone is read once per process, so each
        // TZ value needs a fresh process.
        if (qEnvironmentVariableIsSet("BRUNDAL_FUSO_FILHO")) {
            std::printf("FUSO=%s\n", qPrintable(mDt::GetTimeZone()));
            return;
        }
        QProcess filho;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(u"TZ"_s, zona);
        ambiente.insert(u"BRUNDAL_FUSO_FILHO"_s, u"1"_s);
        filho.setProcessEnvironment(ambiente);
        // The child is this same test binary. QtTest's "function:tag" argument runs only the
        // current row there, with TZ and the marker variable set.
        filho.start(QCoreApplication::applicationFilePath(),
                    {u"fusoHorario:"_s + QString::fromLatin1(QTest::currentDataTag())});
        // At most 60 s for the child to finish, then its standard output must hold the expected
        // FUSO line.
        QVERIFY(filho.waitForFinished(60000));
        const QString saida = QString::fromUtf8(filho.readAllStandardOutput());
        QVERIFY2(saida.contains(u"FUSO="_s + texto + u'\n'), qPrintable(saida));
    }
};

BRUNDAL_TEST_MAIN(TestDataHora, Core)

#include "test_datahora.moc"
