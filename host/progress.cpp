#include "progress.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace tessera::host {
namespace {

volatile sig_atomic_t g_stopRequested = 0;
bool g_drawBar = false;
bool g_barDrawn = false;
int32_t g_lastPercent = -1;
std::string g_label;

constexpr int32_t kBarWidth = 40;

void OnInterrupt(int) {
    g_stopRequested = 1;
}

}  // namespace

void StartProgress(const char* filterName) {
    g_stopRequested = 0;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // A second Ctrl-C ends the program at once, should a filter never look at the request.
    action.sa_flags = SA_RESETHAND;
    ::sigaction(SIGINT, &action, nullptr);
    g_drawBar = ::isatty(STDERR_FILENO) != 0;
    g_barDrawn = false;
    g_lastPercent = -1;
    g_label = filterName != nullptr ? filterName : "";
}

void EndProgress() {
    if (g_barDrawn) std::fputc('\n', stderr);
    g_barDrawn = false;
}

bool StopRequested() {
    return g_stopRequested != 0;
}

int32_t AbortCheck(void) {
    return g_stopRequested != 0 ? 1 : 0;
}

void ProgressReport(int32_t done, int32_t total) {
    if (!g_drawBar || total <= 0 || done < 0) return;
    const int64_t clamped = done > total ? total : done;
    const auto percent = static_cast<int32_t>(clamped * 100 / total);
    if (percent == g_lastPercent) return;
    g_lastPercent = percent;
    const auto filled = static_cast<int32_t>(clamped * kBarWidth / total);
    std::string bar(static_cast<size_t>(filled), '#');
    bar.append(static_cast<size_t>(kBarWidth - filled), ' ');
    std::fprintf(stderr, "\r%s [%s] %3d%%", g_label.c_str(), bar.c_str(),
                 static_cast<int>(percent));
    std::fflush(stderr);
    g_barDrawn = true;
}

}  // namespace tessera::host
