// The program's main window as it starts.

#include "Application.h"
#include "MainBrundal.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Builds the main form once the application object exists, then checks that its title ends with
// the project version cut to three parts and that it opens at its fixed size.
class TestApp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void titleCarriesThreePartVersion()
    {
        QString threeParts = QString::fromUtf8(PROJECT_VERSION_TEXT);
        threeParts.truncate(threeParts.lastIndexOf(u'.'));
        TConfiguradorForm form;
        QCOMPARE(form.windowTitle(), u"Kestrova Configurador de Balança - "_s + threeParts);
        QCOMPARE(form.size(), QSize(784, 511));
    }
};

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    TestApp test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_app.moc"
