#pragma once
// The configurator's main window.

#include <QWidget>

class TConfiguradorForm : public QWidget {
    Q_OBJECT
public:
    explicit TConfiguradorForm(QWidget *parent = nullptr);

private:
    void FormCreate();
};
