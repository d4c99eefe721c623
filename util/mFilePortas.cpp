// TmFile: whether a serial or parallel port can be opened now.

#include "mFileUtil.h"

#include "ComPort.h"
#include "DeviceAccess.h"
#include "Exceptions.h"
#include "Paths.h"

using namespace Qt::Literals::StringLiterals;

bool TmFile::PortaOK(int aiPorta, TTipoImpressao aeTipo, QString &asMsg)
{
    asMsg.clear();
    try {
        switch (aeTipo) {
        case tiCOM: {
            // The serial component's own opening: its device mapping and its exclusive hold.
            TApdComPort porta;
            porta.PromptForPort = false;
            porta.AutoOpen = false;
            porta.SetComNumber(aiPorta);
            porta.InitPort();
            porta.DonePort();
            return true;
        }
        case tiLPT: {
            const QString nome = u"LPT"_s + QString::number(aiPorta);
            const QString dispositivo = plat::ParallelDevicePath(nome);
            if (dispositivo.isEmpty()) {
                asMsg = u"A porta %1 não existe."_s.arg(nome);
                return false;
            }
            asMsg = plat::TryDevice(dispositivo, nome);
            return asMsg.isEmpty();
        }
        case tiPRN:
        case tiREDE:
            break;
        }
    } catch (const Exception &e) {
        asMsg = e.Message();
    }
    return false;
}
