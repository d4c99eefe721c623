// The utility library beside ordinary Qt code, which it must leave compiling.
#include "mLib.h"

#include "consumer_qt.h"

#include <QApplication>

WeightView::WeightView()
{
    connect(this, SIGNAL(weighed(QString)), this, SLOT(showWeight(QString)));
}

void WeightView::read(const QString &raw)
{
    emit weighed(TmStr::Trim(raw));
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    WeightView view;
    QString s = "  1,500 kg ";
    view.read(s);
    // The slot got the library's text, and the library's widget routines see the view
    // as what it is: never shown, so it cannot take the focus.
    return view.shown == TmStr::Trim(s) && !TmRot::CanFocus(&view) ? 0 : 1;
}
