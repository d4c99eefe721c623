// A Qt generic plugin that the package test loads into the installed program through
// Qt's own switches (QT_PLUGIN_PATH and QT_QPA_GENERIC_PLUGINS=brundalwindowprobe), so the
// program we ship carries nothing for the test. Once the first window is on screen and
// painted it saves its picture to $BRUNDAL_WINDOW_PROBE_PNG, prints its title, size and
// count of colours, and closes it as a user would, so the program ends by its own rules.
// Any window that shows up after that (an error box at closing) is reported, pictured
// beside it and closed too.

#include <QGenericPlugin>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <QWindow>
#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

void Say(const QString &text)
{
    std::printf("window-probe: %s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

// A modal window first: it is what the user has to answer.
QWindow *WindowOnScreen()
{
    if (QWindow *modal = QGuiApplication::modalWindow(); modal && modal->isExposed())
        return modal;
    for (QWindow *w : QGuiApplication::topLevelWindows())
        if (w->type() == Qt::Window || w->type() == Qt::Dialog)
            if (w->isVisible() && w->isExposed())
                return w;
    return nullptr;
}

class WindowProbe : public QObject {
public:
    WindowProbe()
    {
        auto *timer = new QTimer(this);
        timer->setInterval(50);
        connect(timer, &QTimer::timeout, this, [this] { Look(); });
        timer->start();
    }

private:
    void Look()
    {
        QPointer<QWindow> w = WindowOnScreen();
        // The first window stays up while its closing runs.
        if (!w || fBusy || (fFirst && w == fFirst))
            return;
        fBusy = true;
        // The first paint follows the expose; give it time to reach the backing store.
        QTimer::singleShot(300, this, [this, w] {
            fBusy = false;
            if (!w)
                return;
            if (fFirst) {
                Report(*w, u"window after closing"_s, u"-after-closing"_s);
            } else {
                Report(*w, u"window"_s, QString());
                fFirst = w;
            }
            w->close();
        });
    }

    // Saves the picture beside the asked file name, with the suffix before its extension.
    static void Report(QWindow &w, const QString &what, const QString &suffix)
    {
        const QImage picture = w.screen()->grabWindow(w.winId()).toImage();
        QSet<QRgb> colours;
        for (int y = 0; y < picture.height() && colours.size() < 1000; ++y)
            for (int x = 0; x < picture.width(); ++x)
                colours.insert(picture.pixel(x, y));
        QString file = qEnvironmentVariable("BRUNDAL_WINDOW_PROBE_PNG");
        if (!file.isEmpty())
            file.insert(file.lastIndexOf(QLatin1Char('.')), suffix);
        const bool saved = !file.isEmpty() && !picture.isNull() && picture.save(file);
        Say(what + u": "_s + w.title());
        Say(u"size: %1x%2, colours: %3, picture %4"_s.arg(picture.width())
                .arg(picture.height())
                .arg(colours.size())
                .arg(saved ? file : u"not saved"_s));
    }

    bool fBusy = false;
    QPointer<QWindow> fFirst;
};

} // namespace

class WindowProbePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "WindowProbePlugin.json")

public:
    QObject *create(const QString &key, const QString &) override
    {
        return key.compare(u"brundalwindowprobe"_s, Qt::CaseInsensitive) == 0 ? new WindowProbe : nullptr;
    }
};

#include "WindowProbePlugin.moc"
