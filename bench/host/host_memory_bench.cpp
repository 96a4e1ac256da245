// Peak memory of the host program running a window filter on a large picture, measured as
// the process's largest resident size. A run holds the source and the result images (two
// times the picture) and a few rows beyond; `ratio_to_image` is the peak over the size of
// one picture's pixels, so 2 plus a little is what a run should take whatever the radius.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

void Put(std::vector<uint8_t>& bytes, size_t at, uint32_t value, int width) {
    for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A 24-bit bitmap file of side x side pixels with a varied picture, written once per side.
std::string PictureFile(int32_t side) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("tessera-bench-picture-" + std::to_string(side) + ".bmp"))
                                 .string();
    const uint64_t rowBytes = (uint64_t{static_cast<uint32_t>(side)} * 3 + 3) / 4 * 4;
    const uint64_t size = 54 + rowBytes * static_cast<uint64_t>(side);
    if (std::filesystem::exists(path) && std::filesystem::file_size(path) == size) return path;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return "";
    std::vector<uint8_t> head(54, 0);
    head[0] = 'B';
    head[1] = 'M';
    Put(head, 2, static_cast<uint32_t>(size), 4);
    Put(head, 10, 54, 4);
    Put(head, 14, 40, 4);
    Put(head, 18, static_cast<uint32_t>(side), 4);
    Put(head, 22, static_cast<uint32_t>(side), 4);
    Put(head, 26, 1, 2);
    Put(head, 28, 24, 2);
    std::fwrite(head.data(), 1, head.size(), file);
    std::vector<uint8_t> row(rowBytes);
    uint32_t state = 1;  // the project's generator: state * 214013 + 2531011
    for (int32_t y = 0; y < side; ++y) {
        for (size_t x = 0; x < row.size(); ++x) {
            state = state * 214013u + 2531011u;
            row[x] =
                static_cast<uint8_t>((x + static_cast<size_t>(y) + ((state >> 16) & 31)) & 0xFF);
        }
        std::fwrite(row.data(), 1, row.size(), file);
    }
    std::fclose(file);
    return path;
}

// Runs the host program; the largest resident size of the child in bytes, or -1.
int64_t PeakOfRun(const std::vector<std::string>& args, const std::string& stateFolder) {
    std::vector<std::string> all{TESSERA_HOST_PROGRAM};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env{"TESSERA_STATE_DIR=" + stateFolder,
                                 std::string("TESSERA_LIBRARY=") + TESSERA_LIBRARY_FILE};
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (entry.rfind("TESSERA_", 0) != 0) env.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    struct rusage usage {};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return int64_t{usage.ru_maxrss} * 1024;
}

// Args: picture side, radius of the unsharp mask (201; radius 1 is its 3 x 3 kernel, above 1
// a window mean).
void BM_HostPeakMemory(benchmark::State& state) {
    const auto side = static_cast<int32_t>(state.range(0));
    const auto radius = state.range(1);
    const std::string picture = PictureFile(side);
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("tessera-bench-run-" + std::to_string(getpid())))
            .string();
    std::filesystem::create_directories(folder);
    int64_t peak = 0;
    for (auto _ : state) {
        peak = PeakOfRun({"run", "201", picture, folder + "/out.bmp", "--set",
                          "radius=" + std::to_string(radius)},
                         folder + "/state");
        if (peak < 0) {
            state.SkipWithError("the host program failed");
            break;
        }
    }
    std::filesystem::remove_all(folder);
    const double image = 3.0 * side * side;
    state.counters["peak_bytes"] = static_cast<double>(peak);
    state.counters["ratio_to_image"] = static_cast<double>(peak) / image;
}
BENCHMARK(BM_HostPeakMemory)
    ->ArgNames({"side", "radius"})
    ->Args({4096, 1})
    ->Args({4096, 10})
    ->Args({4096, 20})
    ->Args({16384, 1})
    ->Args({16384, 20})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
