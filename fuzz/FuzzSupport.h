#pragma once
// What the fuzz drivers share: the check that stops a run, the two regional settings
// every number and date routine is tried under, and a scratch folder of their own.

#include "RegionalSettings.h"

#include <QByteArrayView>
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace Qt::Literals::StringLiterals;

// A broken invariant ends the run with the input that showed it; libFuzzer keeps that input.
#define FUZZ_CHECK(cond)                                                                                               \
    do {                                                                                                               \
        if (!(cond))                                                                                                   \
            fuzzsupport::Falha(__FILE__, __LINE__, #cond, QString());                                                  \
    } while (0)
#define FUZZ_CHECK_MSG(cond, detalhe)                                                                                  \
    do {                                                                                                               \
        if (!(cond))                                                                                                   \
            fuzzsupport::Falha(__FILE__, __LINE__, #cond, (detalhe));                                                  \
    } while (0)

namespace fuzzsupport {

[[noreturn]] inline void Falha(const char *arquivo, int linha, const char *condicao, const QString &detalhe)
{
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", arquivo, linha, condicao);
    if (!detalhe.isEmpty())
        std::fprintf(stderr, "  %s\n", detalhe.toUtf8().constData());
    std::abort();
}

// The input as text the way a user or a file would give it.
inline QString Utf8(const std::uint8_t *data, std::size_t size)
{
    return QString::fromUtf8(QByteArrayView(data, static_cast<qsizetype>(size)));
}

// Settings as a C-locale desktop would have them: decimal point, month before day.
inline TFormatSettings RegionalC()
{
    TFormatSettings s = TFormatSettings::Brazilian();
    s.DecimalSeparator = QLatin1Char('.');
    s.ThousandSeparator = QLatin1Char(',');
    s.ShortDateFormat = u"mm/dd/yyyy"_s;
    s.CurrencyString = u"$"_s;
    return s;
}

// A folder that lives as long as the process, in /dev/shm when there is one: the settings
// driver writes and syncs a file on every input.
inline const QString &PastaTemporaria()
{
    static const std::unique_ptr<QTemporaryDir> pasta = [] {
        const QString base =
            QDir(u"/dev/shm"_s).exists() && qEnvironmentVariableIsEmpty("TMPDIR") ? u"/dev/shm"_s : QDir::tempPath();
        auto p = std::make_unique<QTemporaryDir>(base + u"/brundal-fuzz-XXXXXX"_s);
        if (!p->isValid()) {
            std::fprintf(stderr, "no scratch folder under %s\n", base.toUtf8().constData());
            std::abort();
        }
        return p;
    }();
    static const QString caminho = pasta->path();
    return caminho;
}

} // namespace fuzzsupport
