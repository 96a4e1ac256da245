#include "progress.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace tessera::host {
namespace {

volatile sig_atomic_t g_stopRequested = 0;
bool g_drawBar = false;
bool g_barDrawn = false;
int32_t g_lastPercent = -1;
std::string g_label;

int32_t g_columns = 80;

void OnInterrupt(int) {
    g_stopRequested = 1;
}

// Columns of the terminal on standard error: its window size, else COLUMNS, else 80.
int32_t TerminalColumns() {
    struct winsize size {};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    if (const char* columns = std::getenv("COLUMNS")) {
        const long value = std::strtol(columns, nullptr, 10);
        if (value > 0 && value < 10000) return static_cast<int32_t>(value);
    }
    return 80;
}

void DrawBar(int32_t done, int32_t total) {
    const auto percent = static_cast<int32_t>(int64_t{done} * 100 / total);
    if (percent == g_lastPercent) return;
    g_lastPercent = percent;
    std::fprintf(stderr, "\r%s", ProgressLine(g_label, done, total, g_columns).c_str());
    std::fflush(stderr);
    g_barDrawn = true;
}

}  // namespace

std::string ProgressLine(const std::string& label, int64_t done, int64_t total, int32_t columns) {
    constexpr int32_t kLongestBar = 40;
    constexpr int32_t kShortestBar = 10;
    constexpr int32_t kFrame = 8;  // "[", "] ", "100%" and the blank after the label
    if (total <= 0) return "";
    done = std::clamp<int64_t>(done, 0, total);
    const auto percent = static_cast<int>(done * 100 / total);
    char number[8];
    std::snprintf(number, sizeof number, "%3d%%", percent);
    // A column to spare, so that the line never wraps; on a narrow terminal the label goes
    // first, then the bar.
    const int32_t room = columns - 1;
    const auto labelColumns = static_cast<int32_t>(label.size()) + 1;
    const bool withLabel = room - labelColumns - kFrame >= kShortestBar;
    const int32_t width =
        std::clamp(room - kFrame - (withLabel ? labelColumns : 0), 0, kLongestBar);
    if (width < kShortestBar) return room >= 4 ? number : "";
    const auto filled = static_cast<size_t>(done * width / total);
    std::string line = withLabel ? label + " [" : "[";
    line.append(filled, '#');
    line.append(static_cast<size_t>(width) - filled, ' ');
    return line + "] " + number;
}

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
    if (g_drawBar) g_columns = TerminalColumns();
}

void EndProgress(bool succeeded) {
    // A run that succeeded is done, whatever its filter last reported.
    if (succeeded && g_barDrawn) DrawBar(1, 1);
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
    DrawBar(done > total ? total : done, total);
}

}  // namespace tessera::host
