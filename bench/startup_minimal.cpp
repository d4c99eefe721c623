// The baseline of bench_startup: the least a Qt Widgets window of ours does, a group box
// with a label on a window of the main window's size, through the same application object
// (so its first paint is reported the same way).

#include "Application.h"

#include <QGroupBox>
#include <QLabel>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(784, 511);
    window.setWindowTitle(u"Janela mínima"_s);
    auto *box = new QGroupBox(u"Conexão"_s, &window);
    box->setGeometry(8, 8, 500, 182);
    auto *label = new QLabel(u"Porta"_s, box);
    label->setGeometry(34, 25, 60, 15);
    window.show();
    return TApplication::exec();
}
