#pragma once
// Ordinary Qt code of an outside project: Qt's keywords and text literals turned into
// QString.

#include <QString>
#include <QWidget>

class WeightView : public QWidget {
    Q_OBJECT
public:
    WeightView();
    void read(const QString &raw);
    QString shown;

signals:
    void weighed(const QString &weight);

public slots:
    void showWeight(const QString &weight) { shown = weight; }
};
