// The selector protocol: one dispatcher behind the 73 entry points, and the steps it runs.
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

int32_t DispatchSelector(int32_t selector, HostFilterRecord* record, intptr_t* instanceWord,
                         int32_t filterId);

int32_t AboutFilter(HostFilterRecord* record, intptr_t* instanceWord, int32_t filterId);
int32_t HandleParametersSelector(HostFilterRecord* record, intptr_t* instanceWord,
                                 int32_t filterId);
int32_t PrepareFilter(HostFilterRecord* record, intptr_t* instanceWord);
// The entry point's own id is used only when the host hands in no usable block.
int32_t StartFilter(HostFilterRecord* record, intptr_t* instanceWord, int32_t entryFilterId);
int32_t ContinueByKind(HostFilterRecord* record, FilterInstance* instance);
int32_t StepRows(HostFilterRecord* record, intptr_t* instanceWord);
int32_t FinishFilter(HostFilterRecord* record, intptr_t* instanceWord);

// Calls the host's progress procedure and returns 0; 1 without calling when it has none.
int32_t CallProgress(HostFilterRecord* record, int32_t done, int32_t total);
// Calls the abort procedure when there is one; true when it reports abort.
bool HostAborted(HostFilterRecord* record);

inline FilterInstance* InstanceOf(const intptr_t* instanceWord) {
    return instanceWord == nullptr ? nullptr : reinterpret_cast<FilterInstance*>(*instanceWord);
}

}  // namespace tessera
