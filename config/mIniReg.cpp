/*
 * Passes TmINI's two extra names straight on to the TConfigStatic integer read and section erase.
 */
#include "mIniReg.h"

int TmINI::LerInt(const QString &Chave, const QString &Item, int Padrao, const QString &Arquivo)
{
    return TConfigStatic::Ler(Chave, Item, Padrao, Arquivo);
}

void TmINI::Limpa(const QString &Chave, const QString &Arquivo)
{
    TConfigStatic::LimparSecao(Chave, Arquivo);
}
