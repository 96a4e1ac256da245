/*
 * Turns each host selector into one call of a filter step and hands its result code back. The
 * parameters step leaves a FilterInstance in the host's instance word; the continue and finish
 * steps read it back, and finishing frees it. Prepare and finish go by the filter id stored in the
 * parameter block, not by the id passed to DispatchSelector.
 */
#include "editors/editors_api.h"
#include "filters/host_calls.h"
#include "patternfill/pattern_fill_api.h"
#include "platform/memory.h"
#include "shell/params/params_access.h"
#include "shell/protocol/protocol.h"
#include "shell/run/filter_instance.h"
#include "ui/startup.h"

namespace tessera {

int32_t DispatchSelector(int32_t selector, HostFilterRecord* record, intptr_t* instanceWord,
                         int32_t filterId) {
    if (record == nullptr || instanceWord == nullptr) return kResultUnknownSelector;
    // A library that refused to start (its colour context is missing) answers nothing but
    // failure; the start-up error has been shown.
    if (LibraryRefused()) return kResultFailed;
    switch (static_cast<uint32_t>(selector)) {
        case kSelectorAbout:
            return AboutFilter(record, instanceWord, filterId);
        case kSelectorParameters:
            return HandleParametersSelector(record, instanceWord, filterId);
        case kSelectorPrepare:
            return PrepareFilter(record, instanceWord);
        case kSelectorStart:
            return StartFilter(record, instanceWord, filterId);
        case kSelectorContinue: {
            // A non-zero result here ends the step with that code; StepRows runs only after 0.
            const int32_t result = ContinueByKind(record, InstanceOf(instanceWord));
            return result != 0 ? result : StepRows(record, instanceWord);
        }
        case kSelectorFinish:
            return FinishFilter(record, instanceWord);
        default:
            return kResultUnknownSelector;
    }
}

int32_t AboutFilter(HostFilterRecord*, intptr_t*, int32_t) {
    return kResultOk;
}

int32_t PrepareFilter(HostFilterRecord* record, intptr_t*) {
    record->memoryRequest = 0;
    if (record->paramHandle == nullptr) return kResultOk;
    const FilterParams* block = LockParams(record);
    int32_t result = kResultOk;
    if (block != nullptr && block->filterId == 262) {
        result = static_cast<int16_t>(PreparePatternFill(record));
    }
    UnlockParams(record);
    return result;
}

int32_t FinishFilter(HostFilterRecord* record, intptr_t* instanceWord) {
    FilterInstance* instance = InstanceOf(instanceWord);
    const FilterParams* block = LockParams(record);
    ReportProgress(record->progressReport, -3, 1);
    int32_t result = kResultOk;
    // 0 stands for a missing block and matches neither test below, so only the instance is
    // released.
    const int32_t filterId = block != nullptr ? block->filterId : 0;
    if (filterId == 261) ScatterFinish(record, 0);
    if (filterId == 262) result = static_cast<int16_t>(FinishPatternFill(record, instance));
    if (instance != nullptr) {
        // This comes after FinishPatternFill, which still takes the instance. The word is then
        // cleared because the next parameters step releases whatever instance it finds there, and
        // a stale pointer would be released twice.
        ReleaseInstance(instance);
        *instanceWord = 0;
    }
    UnlockParams(record);
    return result;
}

}  // namespace tessera
