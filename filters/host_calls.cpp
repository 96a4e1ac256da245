/*
 * Passes progress and abort polls to the host's procedures, treating a null record like one
 * without them: progress returns 1, abort false.
 */
#include "filters/host_calls.h"

namespace tessera {

int32_t CallProgress(HostFilterRecord* record, int32_t done, int32_t total) {
    if (record == nullptr) return 1;
    if (record->progressReport == nullptr) return 1;
    ReportProgress(record->progressReport, done, total);
    return 0;
}

bool HostAborted(HostFilterRecord* record) {
    return record != nullptr && AbortRequested(record->abortCheck);
}

}  // namespace tessera
