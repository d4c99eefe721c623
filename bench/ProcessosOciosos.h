// Idle processes standing for a busy machine's programs, each with its three standard
// descriptors on /dev/null, started by the benchmark and stopped at its end (or killed by
// the system when the benchmark dies first).
#pragma once

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace bench {

class ProcessosOciosos {
public:
    ProcessosOciosos() = default;
    explicit ProcessosOciosos(int quantos) { Inicia(quantos); }
    ~ProcessosOciosos() { Para(); }
    ProcessosOciosos(const ProcessosOciosos &) = delete;
    ProcessosOciosos &operator=(const ProcessosOciosos &) = delete;

    // False when the system refused a process (a limit on processes): the ones started stay.
    bool Inicia(int quantos)
    {
        const pid_t pai = ::getpid();
        for (int i = 0; i < quantos; ++i) {
            const pid_t pid = ::fork();
            if (pid < 0)
                return false;
            if (pid == 0) {
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                if (::getppid() != pai)
                    ::_exit(0);
                const int nulo = ::open("/dev/null", O_RDWR);
                for (int fd = 0; fd < 3; ++fd)
                    ::dup2(nulo, fd);
                ::close_range(3, ~0U, 0);
                ::execlp("sleep", "sleep", "100000", static_cast<char *>(nullptr));
                ::_exit(127);
            }
            fPids.push_back(pid);
        }
        return true;
    }

    void Para()
    {
        for (pid_t p : fPids)
            ::kill(p, SIGKILL);
        for (pid_t p : fPids)
            ::waitpid(p, nullptr, 0);
        fPids.clear();
    }

    int Quantos() const { return static_cast<int>(fPids.size()); }

private:
    std::vector<pid_t> fPids;
};

} // namespace bench
