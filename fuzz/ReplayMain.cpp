// Replays fuzz inputs without libFuzzer, so the normal builds (any compiler, with or
// without the sanitizers) run every corpus file through its driver in the test pass.
//   replay <folder or file>...

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);
// Optional, as for libFuzzer: a driver that needs no set-up leaves it out.
#if defined(_MSC_VER)
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int ReplaySemPreparo(int *, char ***)
{
    return 0;
}
#pragma comment(linker, "/alternatename:LLVMFuzzerInitialize=ReplaySemPreparo")
#else
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int *argc, char ***argv);
#endif

namespace fs = std::filesystem;

int main(int argc, char **argv)
{
    // Read before the set-up, which may change the current folder.
    std::vector<fs::path> entradas;
    for (int i = 1; i < argc; ++i) {
        const fs::path p = fs::absolute(argv[i]);
        if (fs::is_directory(p)) {
            for (const auto &e : fs::directory_iterator(p))
                if (e.is_regular_file())
                    entradas.push_back(e.path());
        } else if (fs::is_regular_file(p)) {
            entradas.push_back(p);
        } else {
            std::fprintf(stderr, "not a file or folder: %s\n", argv[i]);
            return 2;
        }
    }
    // A missing or emptied corpus must not pass as a replay that found nothing.
    if (entradas.empty()) {
        std::fprintf(stderr, "no inputs to replay\n");
        return 2;
    }
    std::sort(entradas.begin(), entradas.end());

    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);

    for (const fs::path &p : entradas) {
        std::ifstream f(p, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        std::fprintf(stderr, "%s\n", p.filename().string().c_str());
        // A block of exactly the input's size, so a read past its end is caught as under libFuzzer.
        const std::unique_ptr<std::uint8_t[]> dados(new std::uint8_t[bytes.size()]);
        std::copy(bytes.begin(), bytes.end(), dados.get());
        LLVMFuzzerTestOneInput(dados.get(), bytes.size());
    }
    std::printf("%zu inputs replayed\n", entradas.size());
    return 0;
}
