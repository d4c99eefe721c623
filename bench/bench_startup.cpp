// Start-up of the program: the time from the process start to the end of the first paint
// of its main window, beside the minimal window (startup_minimal), both reported by the
// application object (BRUNDAL_FIRST_PAINT_FILE). Interleaved runs under one Xvfb server
// started here, because the cost lies in real X11 painting and font set-up, which the
// offscreen platform skips. Each run has a prefix of its own and the Brazilian locale, as
// the tests do. Goal: the program's median within 1.3x the minimal window's.
//   bench_startup [runs=15] [program...]   (the program this build made unless others are given)

#include "BenchReport.h"
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace fs = std::filesystem;

namespace {

// The system's monotonic clock, the same in the program, which stamps its first paint.
using Clock = std::chrono::steady_clock;

// Thrown, so that the Xvfb server goes with the stack.
[[noreturn]] void Fail(const std::string &why)
{
    throw std::runtime_error(why);
}

std::string MakeTempFolder(const std::string &pattern)
{
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data()))
        Fail("mkdtemp " + pattern + ": " + std::strerror(errno));
    return name.data();
}

std::string ReadFile(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Spawns argv with this environment and stdout/stderr into `log`. Only descriptors
// without close-on-exec reach the child (the one Xvfb writes its display number to).
pid_t Spawn(const std::vector<std::string> &argv, const std::vector<std::string> &env, const std::string &log)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char *> args, vars;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string &v : env)
        vars.push_back(const_cast<char *>(v.c_str()));
    vars.push_back(nullptr);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), vars.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        Fail("cannot start " + argv[0] + ": " + std::strerror(rc));
    return pid;
}

// The exit status, or nothing when the process was still running after `seconds` (then
// killed); `cpuMs` receives its processor time, user and system.
std::optional<int> Wait(pid_t pid, int seconds, double *cpuMs = nullptr)
{
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, WNOHANG, &usage) == 0) {
        if (Clock::now() > end) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return std::nullopt;
        }
        ::usleep(2000);
    }
    if (cpuMs) {
        const auto ms = [](const timeval &t) {
            return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
        };
        *cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The environment of every run: ours, less what each run sets itself.
std::vector<std::string> BaseEnvironment()
{
    static const char *const own[] = {
        "DISPLAY", "WAYLAND_DISPLAY", "KESTROVA_PREFIX", "WINEPREFIX",      "LANG",
        "LC_ALL",  "LOCPATH",         "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR", "BRUNDAL_FIRST_PAINT_FILE"};
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        const std::string var(*e);
        const std::string name = var.substr(0, var.find('='));
        if (std::none_of(std::begin(own), std::end(own), [&](const char *o) { return name == o; }))
            env.push_back(var);
    }
    return env;
}

class TXvfb {
public:
    explicit TXvfb(const std::string &log)
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            Fail("pipe");
        // Xvfb picks a free display itself and writes its number when it accepts clients.
        const int writeFd = ::dup(fds[1]);
        ::close(fds[1]);
        fPid = Spawn({"/usr/bin/Xvfb", "-displayfd", std::to_string(writeFd), "-screen", "0", "1280x1024x24",
                      "-nolisten", "tcp"},
                     BaseEnvironment(), log);
        ::close(writeFd);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (number.find('\n') == std::string::npos && ::poll(&p, 1, 15000) == 1) {
            char buf[16];
            const ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n <= 0)
                break;
            number.append(buf, static_cast<size_t>(n));
        }
        ::close(fds[0]);
        if (number.find('\n') == std::string::npos)
            Fail("Xvfb did not start:\n" + ReadFile(log));
        fDisplay = ":" + number.substr(0, number.find('\n'));
    }
    ~TXvfb()
    {
        ::kill(fPid, SIGTERM);
        Wait(fPid, 10);
    }
    TXvfb(const TXvfb &) = delete;
    TXvfb &operator=(const TXvfb &) = delete;
    const std::string &Display() const { return fDisplay; }

private:
    pid_t fPid = 0;
    std::string fDisplay;
};

struct TProgram {
    std::string name;
    std::string exe;
    std::vector<double> ms;
    std::vector<double> cpuMs;
};

// One start: milliseconds from just before the spawn to the end of the first paint, and
// the processor time of the whole run (which ends right after that paint).
void StartOnce(TProgram &program, const std::string &scratch, const std::string &display, const std::string &locpath)
{
    const std::string prefix = MakeTempFolder(scratch + "/run-XXXXXX");
    const std::string marker = prefix + "/first-paint";
    std::vector<std::string> env = BaseEnvironment();
    env.push_back("DISPLAY=" + display);
    env.push_back("QT_QPA_PLATFORM=xcb");
    env.push_back("KESTROVA_PREFIX=" + prefix);
    env.push_back("WINEPREFIX=" + prefix);
    env.push_back("XDG_RUNTIME_DIR=" + prefix);
    env.push_back("LANG=pt_BR.UTF-8");
    env.push_back("LC_ALL=pt_BR.UTF-8");
    if (!locpath.empty())
        env.push_back("LOCPATH=" + locpath);
    env.push_back("BRUNDAL_FIRST_PAINT_FILE=" + marker);
    const std::string log = prefix + "/output.log";

    const auto start = Clock::now();
    const pid_t pid = Spawn({program.exe}, env, log);
    double cpuMs = 0;
    const std::optional<int> status = Wait(pid, 60, &cpuMs);
    const std::string stamp = ReadFile(marker);
    if (!status || *status != 0 || stamp.empty())
        Fail(program.name + (status ? " ended with " + std::to_string(*status) : " did not end") +
             (stamp.empty() ? " without reporting its first paint" : "") + ":\n" + ReadFile(log));
    const long long painted = std::stoll(stamp);
    fs::remove_all(prefix);
    const long long started = std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count();
    program.ms.push_back(static_cast<double>(painted - started) / 1e6);
    program.cpuMs.push_back(cpuMs);
}

double Percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    const double pos = p * static_cast<double>(v.size() - 1);
    const auto lo = static_cast<size_t>(pos);
    const size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (pos - static_cast<double>(lo));
}

} // namespace

int Run(int argc, char **argv)
{
    const int runs = argc > 1 ? std::atoi(argv[1]) : 15;
    if (runs < 1)
        Fail("runs must be at least 1");
    const std::string scratch = MakeTempFolder((fs::temp_directory_path() / "bench_startup-XXXXXX").string());
    struct TRemove {
        const std::string &folder;
        ~TRemove() { fs::remove_all(folder); }
    } const remove{scratch};
    // Copies, each in a folder of its own, so that the program's own settings file (beside
    // its executable) is neither read from nor written into the build folder.
    std::vector<TProgram> programs;
    auto add = [&](std::string name, const std::string &file) {
        const std::string folder = MakeTempFolder(scratch + "/exe-XXXXXX");
        programs.push_back({std::move(name), folder + "/" + fs::path(file).filename().string(), {}, {}});
        fs::copy_file(file, programs.back().exe);
    };
    add("minimal window", STARTUP_MINIMAL);
    // Other builds of the program may be measured in the same run (an older one, say).
    if (argc > 2) {
        for (int i = 2; i < argc; ++i)
            add("program " + std::to_string(i - 1), argv[i]);
    } else {
        add("brundal (main window)", BRUNDAL_PROGRAM);
    }
    const std::string locpath = fs::exists(BRUNDAL_LOCPATH "/pt_BR.UTF-8") ? BRUNDAL_LOCPATH : "";

    {
        const TXvfb xvfb(scratch + "/xvfb.log");
        // Unmeasured first starts: the disk cache, fontconfig's caches.
        for (int i = 0; i < 2; ++i)
            for (TProgram &p : programs)
                StartOnce(p, scratch, xvfb.Display(), locpath);
        for (TProgram &p : programs) {
            p.ms.clear();
            p.cpuMs.clear();
        }
        // Each round starts with the next one, so a drift of the machine hits all alike.
        for (int i = 0; i < runs; ++i)
            for (size_t k = 0; k < programs.size(); ++k)
                StartOnce(programs[(static_cast<size_t>(i) + k) % programs.size()], scratch, xvfb.Display(), locpath);
        std::printf("%d starts each, interleaved, after 2 unmeasured each; Xvfb %s 1280x1024x24, LANG=pt_BR.UTF-8%s\n",
                    runs, xvfb.Display().c_str(), locpath.empty() ? " (no LOCPATH)" : " with the build's locale");
    }
    if (argc > 2)
        for (int i = 2; i < argc; ++i)
            std::printf("program %d: %s\n", i - 1, argv[i]);

    const TProgram &minimal = programs.front();
    // The program(s) first, the minimal window last.
    std::vector<const TProgram *> shown;
    for (size_t k = 1; k <= programs.size(); ++k)
        shown.push_back(&programs[k % programs.size()]);
    std::printf("process start to end of first paint:\n");
    for (const TProgram *p : shown)
        std::printf("  %-22s median %6.1f ms   p25-p75 %5.1f-%.1f ms   min-max %5.1f-%.1f ms\n", p->name.c_str(),
                    Percentile(p->ms, 0.5), Percentile(p->ms, 0.25), Percentile(p->ms, 0.75), Percentile(p->ms, 0),
                    Percentile(p->ms, 1));
    // Less disturbed by other work on the machine than the elapsed time, so it shows where
    // a difference comes from; the goal stays on the time the user waits.
    std::printf("processor time of the whole run (user + system):\n");
    for (const TProgram *p : shown)
        std::printf("  %-22s median %6.1f ms   p25-p75 %5.1f-%.1f ms\n", p->name.c_str(), Percentile(p->cpuMs, 0.5),
                    Percentile(p->cpuMs, 0.25), Percentile(p->cpuMs, 0.75));
    for (size_t k = 1; k < programs.size(); ++k) {
        const TProgram &p = programs[k];
        const std::string who = programs.size() > 2 ? " (" + p.name + ")" : "";
        const double ratio = Percentile(p.ms, 0.5) / Percentile(minimal.ms, 0.5);
        std::printf("ratio of processor time medians%s: %.2fx\n", who.c_str(),
                    Percentile(p.cpuMs, 0.5) / Percentile(minimal.cpuMs, 0.5));
        std::printf("ratio of first paint medians%s: %.2fx\n", who.c_str(), ratio);
        std::vector<double> ps, ms;
        for (double v : p.ms)
            ps.push_back(v / 1e3);
        for (double v : minimal.ms)
            ms.push_back(v / 1e3);
        bench::Resultado("first paint" + who + " (baseline: minimal window)",
                         bench::Texto(bench::Resume(ps), 1e3, "ms"), bench::Texto(bench::Resume(ms), 1e3, "ms"), ratio,
                         "<= 1.3x", ratio <= 1.3);
    }
    return 0;
}

int main(int argc, char **argv)
{
    try {
        return Run(argc, argv);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_startup: %s\n", e.what());
        return 1;
    }
}
