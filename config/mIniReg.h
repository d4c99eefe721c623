#pragma once
// TmINI: the settings-file facade under the names callers use; every operation is the
// TConfigStatic one of the same name. LerInt is a second name for the integer Ler and
// Limpa erases a section (there is no LimparSecao here).

#include "mConfigStaticUnit.h"

class TmINI : private TConfigStatic {
public:
    using TConfigStatic::Excluir;
    using TConfigStatic::Gravar;
    using TConfigStatic::GravarConfig;
    using TConfigStatic::GravarCurr;
    using TConfigStatic::GravarCurrConfig;
    using TConfigStatic::GravarDate;
    using TConfigStatic::GravarDateConfig;
    using TConfigStatic::GravarDateTime;
    using TConfigStatic::GravarFloat;
    using TConfigStatic::GravarFloatConfig;
    using TConfigStatic::Ler;
    using TConfigStatic::LerConfig;
    using TConfigStatic::LerCurr;
    using TConfigStatic::LerCurrConfig;
    using TConfigStatic::LerDate;
    using TConfigStatic::LerDateConfig;
    using TConfigStatic::LerDateTime;
    using TConfigStatic::LerDateTimeConfig;
    using TConfigStatic::LerFloat;
    using TConfigStatic::LerFloatConfig;
    using TConfigStatic::LerSecao;
    using TConfigStatic::LerSecaoValues;
    using TConfigStatic::LerSecoes;

    static int LerInt(const QString &Chave, const QString &Item, int Padrao, const QString &Arquivo = {});
    static void Limpa(const QString &Chave, const QString &Arquivo = {});
};

class mINI : public TmINI {};
