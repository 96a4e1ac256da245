// The run's progress bar on a terminal and the user's request to stop (Ctrl-C), as the two
// procedures the host hands to filters.
#pragma once

#include <cstdint>
#include <string>

namespace tessera::host {

// Installs the Ctrl-C handler that marks the run as stopped by the user and decides whether
// a progress bar is drawn (only when standard error is a terminal).
void StartProgress(const char* filterName);
// Ends the bar's line, if one was drawn; a run that succeeded shows 100 first.
void EndProgress(bool succeeded = false);

// The bar's line for a terminal of the given columns: "LABEL [####    ]  42%", narrower as
// the terminal is, never wider than columns - 1.
std::string ProgressLine(const std::string& label, int64_t done, int64_t total, int32_t columns);

bool StopRequested();

// The host record's abortCheck: low byte 1 once the user asked to stop.
int32_t AbortCheck(void);
// The host record's progressReport: done of total; negative values mark phases, not progress.
void ProgressReport(int32_t done, int32_t total);

}  // namespace tessera::host
