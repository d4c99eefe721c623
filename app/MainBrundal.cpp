#include "MainBrundal.h"

#include "Paths.h"
#include "mFileUtil.h"

namespace {
const QString kDesignCaption = QStringLiteral("Kestrova Configurador de Balança");
}

TConfiguradorForm::TConfiguradorForm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ConfiguradorForm"));
    // Single border, system menu and minimise box: the size is fixed.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(784, 511);
    FormCreate();
}

void TConfiguradorForm::FormCreate()
{
    setWindowTitle(kDesignCaption + QStringLiteral(" - ") +
                   TmFile::GetVersaoArquivo3Niveis(plat::ExecutableFilePath()));
}
