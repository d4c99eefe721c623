// Saves a picture of every window of the program into the folder given as argument.

#include "Application.h"
#include "MainBrundal.h"

#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <cstdio>

namespace {
bool Save(QWidget &w, const QString &folder, const QString &name)
{
    w.show();
    QApplication::processEvents();
    const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
    // Offscreen windows have no frame: draw a plain title bar so the caption shows too.
    const QPixmap body = w.grab();
    const int bar = 26;
    QPixmap shot(body.width(), body.height() + bar);
    shot.fill(QColor(0x2B, 0x57, 0x9A));
    QPainter p(&shot);
    p.drawPixmap(0, bar, body);
    p.setPen(Qt::white);
    p.drawText(QRect(8, 0, body.width() - 16, bar), Qt::AlignVCenter | Qt::AlignLeft, w.windowTitle());
    p.end();
    const bool ok = shot.save(file);
    std::printf("%s: \"%s\" -> %s\n", ok ? "saved" : "FAILED", qUtf8Printable(w.windowTitle()), qUtf8Printable(file));
    return ok;
}
} // namespace

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(folder);
    bool ok = true;
    TConfiguradorForm main;
    ok &= Save(main, folder, QStringLiteral("main-window"));

    // The same window after a weighing and a raw reading, with the texts they leave.
    TConfiguradorForm reading;
    reading.AddLog(QStringLiteral("Conectado à porta COM1"));
    reading.AddLog(QStringLiteral("Solicitado leitura"));
    reading.AddLog(QStringLiteral("001234 -> 1,234"));
    reading.lbPesoLido->setText(QStringLiteral("1,234"));
    reading.MostrarModoBruto(QStringLiteral(
        "\x02ST,GS,+0001,234kg;105 caracteres de resposta bruta da balança para a régua de dezenas.....\r"));
    ok &= Save(reading, folder, QStringLiteral("main-window-reading"));
    return ok ? 0 : 1;
}
