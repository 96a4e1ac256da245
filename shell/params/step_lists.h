// The step lists of the step-sequence filters (216, 217, 218). While their dialog runs the
// block is a kind-3 block whose list slots name lists kept here; between runs it is a
// flattened kind-17 block that holds the steps themselves.
#pragma once

#include <cstdint>

#include "shell/params/blocks.h"
#include "tessera/host_api.h"

namespace tessera {

struct FilterInstance;

// The most steps a list holds: more than anyone builds by pressing the dialog's step buttons,
// few enough that a run stays a matter of seconds. A kept block that claims more has the
// rest ignored.
inline constexpr int32_t kMaxStoredSteps = 200;

struct FilterStep {
    int32_t stepFilterId;
    int32_t amountA;
    int32_t amountB;
    int32_t variant;  // filter 216 only
    FilterStep* next;
    FilterStep* previous;
};

// The list of a step-sequence filter in a kind-3 block, or null.
FilterStep* StepListHead(const StepListParams* block, int32_t filterId);
// Makes head the filter's list in the block; 0 when no list slot is free.
int32_t SetStepListHead(StepListParams* block, int32_t filterId, FilterStep* head);
FilterStep* NewFilterStep(int32_t stepFilterId, int32_t amountA, int32_t amountB, int32_t variant);
void FreeStepList(FilterStep* head);

// Before the dialog: a kind-17 block becomes a kind-3 block with the same steps. 1 on
// success (also when the block was already of kind 3); 0 when memory fails, with the kind-17
// block back in the handle and nothing lost.
int32_t RestoreStepLists(HostFilterRecord* record, FilterInstance* instance, int32_t filterId);
// After the dialog: the kind-3 block becomes a kind-17 block; 0 when memory fails, with the
// flattened block the host handed in back in the handle (none for a fresh block).
int32_t FlattenStepLists(HostFilterRecord* record, FilterInstance* instance, int32_t filterId);
// Notes a kind-3 handle that the library made itself, so that flattening may dispose of it.
void NoteLibraryStepHandle(TesseraHandleBlock* handle);

// The steps of a kind-17 block that fit inside its data size.
int32_t StoredStepCount(const StepListBlockHead* block, uint32_t size, int32_t filterId);

}  // namespace tessera
