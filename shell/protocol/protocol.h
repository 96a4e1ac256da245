// The selector protocol: one dispatcher behind the 73 entry points, and the steps it runs.
#pragma once

#include <cstdint>

#include "filters/host_calls.h"
#include "shell/run/continue_routines.h"
#include "tessera/host_api.h"

namespace tessera {

// The seed of the random generator at the start of every run, so that a run can be
// repeated and a preview that runs the same routines draws the same numbers.
inline constexpr uint32_t kRunSeed = 1;

struct FilterInstance;

int32_t DispatchSelector(int32_t selector, HostFilterRecord* record, intptr_t* instanceWord,
                         int32_t filterId);

int32_t AboutFilter(HostFilterRecord* record, intptr_t* instanceWord, int32_t filterId);
int32_t HandleParametersSelector(HostFilterRecord* record, intptr_t* instanceWord,
                                 int32_t filterId);
int32_t PrepareFilter(HostFilterRecord* record, intptr_t* instanceWord);
// The entry point's own id is used only when the host hands in no usable block.
int32_t StartFilter(HostFilterRecord* record, intptr_t* instanceWord, int32_t entryFilterId);
int32_t StepRows(HostFilterRecord* record, intptr_t* instanceWord);
int32_t FinishFilter(HostFilterRecord* record, intptr_t* instanceWord);

}  // namespace tessera
