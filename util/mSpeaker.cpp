/*
 * Passes tone requests through unchanged to plat::Bip.
 */
#include "mSpeaker.h"

#include "Desktop.h"

void TmSpeaker::Bip(int Frequencia, int Duracao)
{
    plat::Bip(Frequencia, Duracao);
}
