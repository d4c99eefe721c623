#pragma once
// The small borderless box the query data set shows while the server works on a query.
// It has no behaviour: the data set creates it, sets InfoLabel, shows it and frees it.

#include <QWidget>

class QFrame;
class QLabel;

class TdbxDatasetAguardeForm : public QWidget {
    Q_OBJECT
public:
    explicit TdbxDatasetAguardeForm(QWidget *parent = nullptr);

    QFrame *Panel1 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *InfoLabel = nullptr;
};
