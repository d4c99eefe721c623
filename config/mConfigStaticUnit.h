/*
 * Groups every settings-file operation as a static function that keeps nothing between calls, so
 * two calls on the same file share only what is on disk. Each member takes the file name last,
 * with a default, so most calls give just the section, item and value. The Config variants take no
 * section at all.
 */
#pragma once
// TConfigStatic: one call, one read or write of a settings file. Each call loads the
// file as a configuration document, does its one operation and releases the document,
// which saves the file when the operation changed it. An empty file name means the
// program's own ".ini" (TmConfig::GetFileNameDefault).

#include "Currency.h"
#include "DateTime.h"

#include <QString>
#include <QStringList>

class TConfigStatic {
public:
    // No object is ever made. With nothing kept between calls, n reads from one file load it n
    // times, whereas a TmConfig held open loads once and saves once when released.
    TConfigStatic() = delete;

    // The type of Padrao picks the overload, and so the type the stored text is read as.
    static QString Ler(const QString &Chave, const QString &Item, const QString &Padrao, const QString &Arquivo = {});
    static int Ler(const QString &Chave, const QString &Item, int Padrao, const QString &Arquivo = {});
    static bool Ler(const QString &Chave, const QString &Item, bool Padrao, const QString &Arquivo = {});
    static double LerFloat(const QString &Chave, const QString &Item, double Padrao, const QString &Arquivo = {});
    static Currency LerCurr(const QString &Chave, const QString &Item, Currency Padrao, const QString &Arquivo = {});
    // LerDate and LerDateTime have the same parameter and return types, so only the name can tell
    // them apart.
    static TDateTime LerDate(const QString &Chave, const QString &Item, TDateTime Padrao, const QString &Arquivo = {});
    static TDateTime LerDateTime(const QString &Chave, const QString &Item, TDateTime Padrao,
                                 const QString &Arquivo = {});
    // There is no section argument here: the section is chosen inside, not by the caller.
    static QString LerConfig(const QString &Item, const QString &Padrao, const QString &Arquivo = {});
    static int LerConfig(const QString &Item, int Padrao, const QString &Arquivo = {});
    static bool LerConfig(const QString &Item, bool Padrao, const QString &Arquivo = {});
    static double LerFloatConfig(const QString &Item, double Padrao, const QString &Arquivo = {});
    static Currency LerCurrConfig(const QString &Item, Currency Padrao, const QString &Arquivo = {});
    static TDateTime LerDateConfig(const QString &Item, TDateTime Padrao, const QString &Arquivo = {});
    static TDateTime LerDateTimeConfig(const QString &Item, TDateTime Padrao, const QString &Arquivo = {});

    // Each write is a whole load and save of the file. A string value must arrive as a QString or
    // u"" text, since a plain literal matches the deleted overloads below.
    static void Gravar(const QString &Chave, const QString &Item, const QString &Valor, const QString &Arquivo = {});
    static void Gravar(const QString &Chave, const QString &Item, int Valor, const QString &Arquivo = {});
    static void Gravar(const QString &Chave, const QString &Item, bool Valor, const QString &Arquivo = {});
    static void GravarFloat(const QString &Chave, const QString &Item, double Valor, const QString &Arquivo = {});
    static void GravarCurr(const QString &Chave, const QString &Item, Currency Valor, const QString &Arquivo = {});
    static void GravarDate(const QString &Chave, const QString &Item, TDateTime Valor, const QString &Arquivo = {});
    static void GravarDateTime(const QString &Chave, const QString &Item, TDateTime Valor, const QString &Arquivo = {});
    static void GravarConfig(const QString &Item, const QString &Valor, const QString &Arquivo = {});
    static void GravarConfig(const QString &Item, int Valor, const QString &Arquivo = {});
    static void GravarConfig(const QString &Item, bool Valor, const QString &Arquivo = {});
    static void GravarFloatConfig(const QString &Item, double Valor, const QString &Arquivo = {});
    static void GravarCurrConfig(const QString &Item, Currency Valor, const QString &Arquivo = {});
    static void GravarDateConfig(const QString &Item, TDateTime Valor, const QString &Arquivo = {});

    static void LerSecoes(QStringList &Saida, const QString &Arquivo = {});
    static void LerSecao(QStringList &Saida, const QString &Secao, const QString &Arquivo = {});
    static void LerSecaoValues(QStringList &Saida, const QString &Secao, const QString &Arquivo = {});
    static void LimparSecao(const QString &Secao, const QString &Arquivo = {});
    static void Excluir(const QString &Chave, const QString &Item, const QString &Arquivo = {});

    // Narrow literals would pick the Boolean overloads.
    static void Gravar(const QString &, const QString &, const char *, const QString & = {}) = delete;
    // Deleted overloads still take part in overload resolution. A const char * argument matches
    // them exactly, which beats the standard pointer-to-bool conversion, so the call fails to
    // compile instead of storing or reading a Boolean.
    static void GravarConfig(const QString &, const char *, const QString & = {}) = delete;
    static void Ler(const QString &, const QString &, const char *, const QString & = {}) = delete;
    static void LerConfig(const QString &, const char *, const QString & = {}) = delete;
};
