// What every run step says to the host and asks of it: the results that reach the host, the
// progress report, the abort poll and the instance word. The shell's steps and the engines
// below it use these, so they stand here, below both.
#pragma once

#include <cstdint>

#include "tessera/host_api.h"

namespace tessera {

struct FilterInstance;

// Results that reach the host.
constexpr int32_t kResultOk = 0;
constexpr int32_t kResultFailed = 1;
constexpr int32_t kResultUnknownSelector = -1;
constexpr int32_t kResultMemoryFull = -108;
constexpr int32_t kResultNoEngine = -30100;
constexpr int32_t kResultNoRowWindow = -36;

// Calls the host's progress procedure and returns 0; 1 without calling when it has none.
int32_t CallProgress(HostFilterRecord* record, int32_t done, int32_t total);
// Calls the abort procedure when there is one; true when it reports abort.
bool HostAborted(HostFilterRecord* record);

// The same for the procedures handed to an engine. The host reports an abort in the low byte
// of the abort procedure's result.
inline bool AbortRequested(HostAbortProc abort) {
    return abort != nullptr && (abort() & 0xFF) != 0;
}
inline void ReportProgress(HostProgressProc progress, int32_t done, int32_t total) {
    if (progress != nullptr) progress(done, total);
}

// The progress of an engine that works row by row: after each row the percent of the rows
// done, whenever it has grown past the last one reported, then the abort poll. An engine run
// without a progress procedure is neither reported nor polled.
struct RowProgress {
    HostProgressProc progress;
    HostAbortProc abort;
    int32_t rows;
    int32_t lastPercent;  // the percent taken as reported already (-1: report 0 too)

    // After row y (0-based) is done; true when the host asks to abort.
    bool RowDone(int32_t y) {
        if (progress == nullptr) return false;
        const auto percent = static_cast<int32_t>((int64_t{y} + 1) * 100 / (rows > 0 ? rows : 1));
        if (percent > lastPercent) {
            lastPercent = percent;
            progress(percent, 100);
        }
        return AbortRequested(abort);
    }
};

inline FilterInstance* InstanceOf(const intptr_t* instanceWord) {
    return instanceWord == nullptr ? nullptr : reinterpret_cast<FilterInstance*>(*instanceWord);
}

}  // namespace tessera
