#pragma once
// TmSpeaker: tones through the computer's speaker.

class TmSpeaker {
public:
    TmSpeaker() = delete;

    // A tone of Frequencia Hz for Duracao ms. The desktop sounds its plain beep: it can
    // honour neither pitch nor length (plat::Bip).
    static void Bip(int Frequencia, int Duracao);
};
