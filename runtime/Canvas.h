#pragma once
// What text measurement needs of a drawing surface: its font's metrics.

#include <QFont>
#include <QString>

class QWidget;

class TCanvas {
public:
    TCanvas();
    explicit TCanvas(const QFont &font);
    explicit TCanvas(const QWidget *widget); // the widget's current font; defined by brundal::dialogs

    QFont Font;

    int TextWidth(const QString &text) const;
    int TextHeight(const QString &text) const;
};
