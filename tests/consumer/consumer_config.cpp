// The settings document on its own; RunConsumer.cmake checks that this executable needs
// neither Qt Widgets, Qt SQL, a database client nor the serial port.
#include "mConfigUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir pasta;
    if (!pasta.isValid())
        return 1;
    // The Windows path of a file under the temporary folder, through the Z: drive.
    const QString arquivo = u"Z:"_s + QDir::toNativeSeparators(pasta.filePath(u"balanca.ini"_s)).replace(u'/', u'\\');
    {
        TmConfig config(QStringList{u"[BALANCA]"_s, u"Porta=COM1"_s});
        config.WriteString(u"BALANCA"_s, u"Velocidade"_s, u"9600"_s);
        config.SaveCopyTo(arquivo);
    }
    TmConfig lido(arquivo, true, false);
    const QString porta = lido.ReadString(u"BALANCA"_s, u"Porta"_s, QString());
    const QString velocidade = lido.ReadString(u"balanca"_s, u"VELOCIDADE"_s, QString());
    if (porta != u"COM1"_s || velocidade != u"9600"_s) {
        std::fprintf(stderr, "read back \"%s\" and \"%s\"\n", qPrintable(porta), qPrintable(velocidade));
        return 1;
    }
    return 0;
}
