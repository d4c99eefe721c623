// The look for other holders before each opening of a port, made cheap: the walk over
// every process's descriptors costs tens of milliseconds on a busy machine, on every
// reading. A program can only start holding the device by opening it (or by inheriting
// it from a holder, whom the walk sees), and the kernel tells a watcher of every opening;
// so once a walk found nobody, only an opening that this process did not make calls for
// another walk.
//
// Not seen, as by the walk itself: processes of other users. Not seen, unlike the walk:
// a second device node with the same numbers (the watch is on the node that the port's
// path names).

#include "DeviceAccess.h"

#include <QFile>

#include <mutex>
#include <sys/stat.h>
#include <vector>

#ifdef __linux__
#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>
#endif

namespace plat {

#ifdef __linux__
namespace {

class Vigia {
public:
    enum class Estado { Limpo, Armado, SemVigia };

    // Limpo: nobody can have opened the device since a walk found nobody. Armado: watched
    // from now on; walk, then hand the result to Resultado.
    Estado Olha(const struct stat &st, const QByteArray &caminho)
    {
        const std::lock_guard<std::mutex> trava(fTrava);
        if (!Abre())
            return Estado::SemVigia;
        Esvazia(nullptr);
        Entrada *e = Acha(st);
        if (e && e->limpa && e->andando == 0)
            return Estado::Limpo;
        if (!e) {
            const int wd = ::inotify_add_watch(fFd, caminho.constData(), IN_OPEN | IN_DELETE_SELF | IN_MOVE_SELF);
            if (wd < 0)
                return Estado::SemVigia;
            // The same node always gets the same watch: an old entry for it goes.
            std::erase_if(fEntradas, [wd](const Entrada &x) { return x.wd == wd; });
            fEntradas.push_back({st.st_dev, st.st_ino, wd});
            e = &fEntradas.back();
        }
        // Armed before the walk starts: an opening during the walk calls for the next.
        e->limpa = true;
        ++e->andando;
        return Estado::Armado;
    }

    void Resultado(const struct stat &st, bool ninguem)
    {
        const std::lock_guard<std::mutex> trava(fTrava);
        Esvazia(nullptr);
        Entrada *e = Acha(st);
        if (!e)
            return;
        --e->andando;
        if (!ninguem)
            e->limpa = false;
    }

    // Read right after this process's own opening, so that one opening is taken as its
    // own. The kernel merges an opening by another program in the instant between the look
    // and this read into ours; that instant is the one thing the watch cannot tell apart.
    void Propria(const struct stat &st)
    {
        const std::lock_guard<std::mutex> trava(fTrava);
        Entrada *e = fFd >= 0 ? Acha(st) : nullptr;
        if (e && Esvazia(e) > 1)
            if (Entrada *ainda = Acha(st))
                ainda->limpa = false;
    }

private:
    struct Entrada {
        dev_t dev;
        ino_t ino;
        int wd;
        bool limpa = false;
        int andando = 0; // walks under way: until they end, nothing is clean
    };

    bool Abre()
    {
        if (fFd < 0 && !fRecusado) {
            fFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
            fRecusado = fFd < 0;
        }
        return fFd >= 0;
    }

    Entrada *Acha(const struct stat &st)
    {
        for (Entrada &e : fEntradas)
            if (e.dev == st.st_dev && e.ino == st.st_ino && e.wd >= 0)
                return &e;
        return nullptr;
    }

    // Every opening read makes its device unclean, except on `propria`, whose openings
    // are counted instead.
    int Esvazia(const Entrada *propria)
    {
        int proprias = 0;
        alignas(inotify_event) char buf[4096];
        for (;;) {
            const ssize_t n = ::read(fFd, buf, sizeof buf);
            if (n <= 0)
                break;
            for (ssize_t i = 0; i < n;) {
                const auto *ev = reinterpret_cast<const inotify_event *>(buf + i);
                i += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
                if (ev->mask & IN_Q_OVERFLOW) {
                    // Openings were lost: nothing can be taken as clean.
                    for (Entrada &e : fEntradas)
                        e.limpa = false;
                    continue;
                }
                for (Entrada &e : fEntradas) {
                    if (e.wd != ev->wd)
                        continue;
                    if ((ev->mask & IN_OPEN) && &e != propria)
                        e.limpa = false;
                    else if (ev->mask & IN_OPEN)
                        ++proprias;
                    if (ev->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) {
                        e.limpa = false;
                        if (ev->mask & IN_IGNORED)
                            e.wd = -1;
                    }
                }
            }
        }
        std::erase_if(fEntradas, [](const Entrada &e) { return e.wd < 0; });
        return proprias;
    }

    std::mutex fTrava;
    int fFd = -1;
    bool fRecusado = false;
    std::vector<Entrada> fEntradas;
};

Vigia &OVigia()
{
    static Vigia v;
    return v;
}

} // namespace

QList<DeviceHolder> NewDeviceHolders(const QString &device)
{
    const QByteArray caminho = QFile::encodeName(device);
    struct stat st {};
    if (::stat(caminho.constData(), &st) != 0 || !S_ISCHR(st.st_mode))
        return DeviceHolders(device);
    const Vigia::Estado estado = OVigia().Olha(st, caminho);
    if (estado == Vigia::Estado::Limpo)
        return {};
    QList<DeviceHolder> donos = DeviceHolders(device);
    if (estado == Vigia::Estado::Armado)
        OVigia().Resultado(st, donos.isEmpty());
    return donos;
}

void NoteOwnOpening(const QString &device)
{
    struct stat st {};
    if (::stat(QFile::encodeName(device).constData(), &st) == 0)
        OVigia().Propria(st);
}

#else

QList<DeviceHolder> NewDeviceHolders(const QString &device)
{
    return DeviceHolders(device);
}

void NoteOwnOpening(const QString &) {}

#endif

} // namespace plat
