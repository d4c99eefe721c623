#pragma once
// The texts the fields show, written straight from the values the columns keep, each the
// same text the runtime's conversions give for the value (FloatToStr, DateToStr,
// DateTimeToStr, the decimal text of an exact number), without a variant or a date-time
// object per value.

#include "DateTime.h"

#include <QByteArrayView>
#include <QChar>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <vector>

namespace dados {

QString TextoInteiro(qint64 valor, bool semSinal);
// A double as the PostgreSQL server writes it: the value Qt's driver reads from it, and
// FloatToStr of that value.
QVariant RealDoServidor(QByteArrayView texto);
// Whether the text surely reads as a double (and may be kept to be read later).
bool RealDoServidorSimples(QByteArrayView texto);
QString TextoRealDoServidor(QByteArrayView texto);
// A number column's exact text ("-0012.3400") as the regional decimal ("-12,34"); a text
// that is not such a number stays as it came.
QString TextoDecimal(QByteArrayView texto);

// Days from 1 January 1 to 31 December 9999: the dates every routine here handles.
bool DiaComum(qint64 juliano);
// plat::FromQDateTime of that date and time.
TDateTime DiaHora(qint64 juliano, int msDoDia);
// plat::FromQDateTime, also of one without a valid date (PostgreSQL's infinity): the count
// of days then wraps in 64 bits, as the routine's own arithmetic gives it, here without
// overflowing.
TDateTime DiaHora(const QDateTime &valor);

// DateToStr and DateTimeToStr under the regional settings in force. The usual patterns
// (numbers, separators and blanks) are written here, and the text of each day is kept;
// any other pattern, or settings changed since, go through the runtime's routines.
class TTextosData {
public:
    // plat::DateToStr of the day at midnight.
    QString Data(qint64 juliano);
    // plat::DateTimeToStr of that date and time.
    QString Momento(qint64 juliano, int msDoDia);

private:
    struct Peca {
        char16_t tipo; // y M d h N s z, or L (a run of one character)
        int n;
        char16_t letra;
    };
    using Padrao = std::vector<Peca>;
    void Confere();
    const QString &Dia(qint64 juliano); // the day's text, kept
    static bool Compila(const QString &padrao, Padrao &pecas, QChar sepData, QChar sepHora);
    static std::size_t Largura(const Padrao &pecas);
    static char16_t *Escreve(char16_t *p, const Padrao &pecas, const plat::DateParts &v);

    QString fCurta, fLonga;
    QChar fSepData, fSepHora;
    bool fPronto = false;
    bool fDataRapida = false;
    bool fMomentoRapido = false;
    bool fDataSemHora = false;
    qsizetype fLarguraMomento = 0;
    Padrao fData, fHora;
    struct DiaGuardado {
        qint64 juliano = 0;
        QString texto;
    };
    std::vector<DiaGuardado> fDias; // by the day's low bits
};

} // namespace dados
