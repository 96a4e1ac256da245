/*
 * Runs the host program as a child process and supplies the file, folder and bitmap helpers its
 * tests need. RunHost builds the argument and environment arrays, spawns the child with its output
 * sent to files, polls until it ends or the deadline passes, then reads those files into the
 * result. They live in a TempFolder local to the call, so nothing is left behind. ReadBytes gives
 * an empty result for a file it cannot open, while WriteBytes and the TempFolder constructor
 * throw.
 */
#include "host_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "support/bitmap_builder.h"

extern char** environ;

namespace tessera::hosttest {
namespace {

std::string ReadText(const std::string& path) {
    const std::vector<uint8_t> bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

ProgramResult RunHost(const std::vector<std::string>& args,
                      const std::vector<std::string>& environment, int timeoutSeconds) {
    // Output goes to files, not pipes, so a child that prints a lot cannot stall on a full pipe
    // while this process only waits for it.
    TempFolder capture;
    const std::string outPath = capture / "stdout";
    const std::string errPath = capture / "stderr";

    std::vector<std::string> argStrings;
    argStrings.emplace_back(TESSERA_HOST_PROGRAM);
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers refer to the strings' own buffers, so argStrings must not grow or change
    // until the spawn is done.
    for (std::string& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> envStrings;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        // "HOME=/root" gives "HOME". An inherited entry whose name the caller also sets is
        // dropped, so the child doesn't get both values.
        const std::string name = entry.substr(0, entry.find('='));
        const bool replaced =
            std::any_of(environment.begin(), environment.end(),
                        [&](const std::string& x) { return x.substr(0, x.find('=')) == name; });
        if (!replaced) envStrings.push_back(entry);
    }
    envStrings.insert(envStrings.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (std::string& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A child that reads standard input meets end of file at once instead of waiting on a
    // terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ProgramResult result;
    // posix_spawn returns the error number itself. On this path exitCode keeps its default of -1.
    if (spawned != 0) {
        result.err = "cannot start " + argStrings[0];
        return result;
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    for (;;) {
        // WNOHANG makes waitpid return 0 while the child still runs, which leaves room for the
        // deadline check below.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // The blocking wait reaps the killed child and fills status, which the decoding below
            // turns into 128 + 9 = 137.
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            break;
        }
        usleep(2000);
    }
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.exitCode = 128 + WTERMSIG(status);
    result.out = ReadText(outPath);
    result.err = ReadText(errPath);
    return result;
}

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tessera-host-XXXXXX").string();
    // mkdtemp writes the unique name over the X characters in place, so pattern holds the real
    // path only after this call.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return bytes;
    uint8_t buffer[65536];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(file);
    return bytes;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) throw std::runtime_error("cannot write " + path);
    // An empty vector skips fwrite but still leaves an empty file, since opening with "wb" creates
    // or truncates it.
    const size_t written = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    if (written != bytes.size()) throw std::runtime_error("cannot write " + path);
}

// Low byte first: 24 is stored as 18 00 in hex. The vector must already reach at + 1.
void Put16(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    // Low byte first again: 30000 is 0x7530 and is stored as 30 75 00 00.
    for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

std::vector<uint8_t> BuildBitmap(const BitmapLayout& layout) {
    testing::BmpLayout bmp;
    bmp.width = layout.width;
    // In a BMP header a negative height marks rows stored top to bottom.
    bmp.height = layout.topDown ? -layout.height : layout.height;
    bmp.bitCount = layout.bits;
    const size_t entries = layout.palette.size() / 3;
    bmp.colorsUsed = static_cast<uint32_t>(entries);
    // Packs blue, green, red into 0x00RRGGBB: bytes 10, 20, 30 in hex become 0x302010.
    const auto colour = [](const uint8_t* bgr) {
        return static_cast<uint32_t>(bgr[0]) | static_cast<uint32_t>(bgr[1]) << 8 |
               static_cast<uint32_t>(bgr[2]) << 16;
    };
    for (size_t i = 0; i < entries; ++i) bmp.palette.push_back(colour(&layout.palette[3 * i]));
    // The builder takes the rows from the bottom up.
    for (int32_t y = layout.height - 1; y >= 0; --y) {
        std::vector<uint32_t>& row = bmp.rows.emplace_back();
        for (int32_t x = 0; x < layout.width; ++x) {
            // For width 8, x = 2 and y = 1 give pixel 10, which starts at byte 30 in a 24-bit
            // layout.
            const size_t at =
                static_cast<size_t>(y) * static_cast<size_t>(layout.width) + static_cast<size_t>(x);
            row.push_back(layout.bits == 24 ? colour(&layout.pixels[3 * at]) : layout.pixels[at]);
        }
    }
    return testing::BuildBmp(bmp);
}

BitmapLayout SmallColourBitmap(int32_t width, int32_t height) {
    BitmapLayout layout;
    layout.width = width;
    layout.height = height;
    layout.bits = 24;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // The values depend on position alone, so equal sizes give equal images. The casts
            // wrap beyond 255: x = 9 gives 270, stored as 14.
            layout.pixels.push_back(static_cast<uint8_t>(x * 30));
            layout.pixels.push_back(static_cast<uint8_t>(y * 40));
            layout.pixels.push_back(static_cast<uint8_t>((x * 7 + y * 13) & 0xFF));
        }
    }
    return layout;
}

std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ignored;
    // A folder that cannot be opened yields an empty list instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order, so sorting makes the lists comparable.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace tessera::hosttest
