// What every benchmark shares: rounds run alternately on both sides, the median and spread
// of each side, the machine's load beside each figure, and one result line per measure that
// scripts/bench gathers into its table:
//   RESULT<TAB>measure<TAB>ours<TAB>baseline<TAB>ratio<TAB>goal<TAB>met|NOT met<TAB>load
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>
#ifdef __linux__
#include <fcntl.h>
#include <unistd.h>
#endif

namespace bench {

struct Stats {
    double mediana = 0;
    double minimo = 0;
    double maximo = 0;
    std::size_t n = 0;
};

inline double Percentil(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5)];
}

inline Stats Resume(const std::vector<double> &v)
{
    Stats s;
    if (v.empty())
        return s;
    s.mediana = Percentil(v, 0.5);
    s.minimo = *std::min_element(v.begin(), v.end());
    s.maximo = *std::max_element(v.begin(), v.end());
    s.n = v.size();
    return s;
}

inline double Agora()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

inline double Segundos(const std::function<void()> &f)
{
    const double t0 = Agora();
    f();
    return Agora() - t0;
}

// The one-minute load average, as /proc/loadavg gives it; -1 where there is none.
inline double Carga()
{
    double um = -1;
    if (FILE *f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &um) != 1)
            um = -1;
        std::fclose(f);
    }
    return um;
}

// Both sides run the same number of rounds, and the side that runs first changes every
// round, so a warming cache or a neighbour's burst falls on both alike.
struct Par {
    std::vector<double> nosso, base;
    double cargaMax = 0;
    Stats Nosso() const { return Resume(nosso); }
    Stats Base() const { return Resume(base); }
    double Razao() const
    {
        const double b = Base().mediana;
        return b > 0 ? Nosso().mediana / b : 0;
    }
};

inline Par Alternado(int rodadas, const std::function<double()> &nosso, const std::function<double()> &base)
{
    Par p;
    for (int r = 0; r < rodadas; ++r) {
        p.cargaMax = std::max(p.cargaMax, Carga());
        if (r % 2 == 0) {
            p.nosso.push_back(nosso());
            p.base.push_back(base());
        } else {
            p.base.push_back(base());
            p.nosso.push_back(nosso());
        }
    }
    return p;
}

// Drops a file's pages from the page cache (clean pages only, so sync first), so a read
// after it is a cold read. Needs no privilege.
inline bool Esfria(const char *caminho)
{
#ifndef __linux__
    (void)caminho;
    return false;
#else
    const int fd = ::open(caminho, O_RDONLY);
    if (fd < 0)
        return false;
    ::fdatasync(fd);
    const bool ok = ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
    ::close(fd);
    return ok;
#endif
}

inline std::string Numero(double v)
{
    char b[32];
    std::snprintf(b, sizeof b, v >= 1000 || v <= -1000 ? "%.0f" : "%.4g", v);
    return b;
}

inline std::string Texto(const Stats &s, double escala, const char *unidade)
{
    return Numero(s.mediana * escala) + " " + unidade + " (" + Numero(s.minimo * escala) + "-" +
           Numero(s.maximo * escala) + ", n=" + std::to_string(s.n) + ")";
}

// One measure of the table. ours/baseline are already formatted; ratio < 0 means none.
inline void Resultado(const std::string &medida, const std::string &nosso, const std::string &base, double razao,
                      const std::string &meta, bool cumprida, double carga = Carga())
{
    char r[32] = "-";
    if (razao >= 0)
        std::snprintf(r, sizeof r, "%.2fx", razao);
    std::printf("RESULT\t%s\t%s\t%s\t%s\t%s\t%s\tload %.2f\n", medida.c_str(), nosso.c_str(), base.c_str(), r,
                meta.c_str(), cumprida ? "met" : "NOT met", carga);
    std::fflush(stdout);
}

// The usual case: both sides timed in seconds, shown in ms, goal a ratio limit.
inline void Resultado(const std::string &medida, const Par &p, double limite, const std::string &meta = {})
{
    const double razao = p.Razao();
    char m[32];
    std::snprintf(m, sizeof m, "<= %gx", limite);
    Resultado(medida, Texto(p.Nosso(), 1e3, "ms"), Texto(p.Base(), 1e3, "ms"), razao, meta.empty() ? m : meta,
              razao <= limite, p.cargaMax);
}

} // namespace bench
