#include "shell/params/step_lists.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/handles.h"
#include "platform/memory.h"
#include "shell/params/defaults.h"
#include "shell/params/params_access.h"

namespace tessera {
namespace {

// Lists live here while a dialog edits them; a block holds the slot number (1-based).
constexpr int32_t kListSlots = 8;
std::array<FilterStep*, kListSlots> g_lists{};
TesseraHandleBlock* g_libraryStepHandle = nullptr;
// The host's flattened block that the last restore replaced, given back if flattening fails.
TesseraHandleBlock* g_storedStepHandle = nullptr;

int32_t* SlotOf(StepListParams* block, int32_t filterId) {
    switch (filterId) {
        case 216:
            return &block->listSlot216;
        case 217:
            return &block->listSlot217;
        case 218:
            return &block->listSlot218;
        default:
            return nullptr;
    }
}

void WriteStoredStep(uint8_t* out, const FilterStep& step, int32_t filterId) {
    if (filterId == 216) {
        const StoredNoiseStep stored{
            step.stepFilterId, step.amountA, step.amountB, step.variant, 0, 0};
        std::memcpy(out, &stored, sizeof stored);
    } else {
        const StoredBlurOrSharpenStep stored{step.stepFilterId, step.amountA, step.amountB, 0, 0};
        std::memcpy(out, &stored, sizeof stored);
    }
}

FilterStep ReadStoredStep(const uint8_t* in, int32_t filterId) {
    FilterStep step{};
    if (filterId == 216) {
        StoredNoiseStep stored;
        std::memcpy(&stored, in, sizeof stored);
        step = {stored.stepFilterId, stored.amountA, stored.amountB,
                stored.variant,      nullptr,        nullptr};
    } else {
        StoredBlurOrSharpenStep stored;
        std::memcpy(&stored, in, sizeof stored);
        step = {stored.stepFilterId, stored.amountA, stored.amountB, 0, nullptr, nullptr};
    }
    return step;
}

}  // namespace

FilterStep* StepListHead(const StepListParams* block, int32_t filterId) {
    if (block == nullptr) return nullptr;
    const int32_t* slot = SlotOf(const_cast<StepListParams*>(block), filterId);
    if (slot == nullptr || *slot < 1 || *slot > kListSlots) return nullptr;
    return g_lists[static_cast<size_t>(*slot - 1)];
}

int32_t SetStepListHead(StepListParams* block, int32_t filterId, FilterStep* head) {
    int32_t* slot = SlotOf(block, filterId);
    if (slot == nullptr) return 0;
    if (*slot >= 1 && *slot <= kListSlots && g_lists[static_cast<size_t>(*slot - 1)] != nullptr) {
        g_lists[static_cast<size_t>(*slot - 1)] = head;
        if (head == nullptr) *slot = 0;
        return 1;
    }
    if (head == nullptr) {
        *slot = 0;
        return 1;
    }
    for (int32_t i = 0; i < kListSlots; ++i) {
        if (g_lists[static_cast<size_t>(i)] == nullptr) {
            g_lists[static_cast<size_t>(i)] = head;
            *slot = i + 1;
            return 1;
        }
    }
    return 0;
}

FilterStep* NewFilterStep(int32_t stepFilterId, int32_t amountA, int32_t amountB, int32_t variant) {
    auto* step = AllocRecord<FilterStep>();
    if (step != nullptr) *step = {stepFilterId, amountA, amountB, variant, nullptr, nullptr};
    return step;
}

void FreeStepList(FilterStep* head) {
    // Forget the list in its slot before freeing it.
    for (FilterStep*& list : g_lists) {
        if (list == head) list = nullptr;
    }
    while (head != nullptr) {
        FilterStep* next = head->next;
        FreeMemory(head);
        head = next;
    }
}

void NoteLibraryStepHandle(TesseraHandleBlock* handle) {
    g_libraryStepHandle = handle;
}

int32_t StoredStepCount(const StepListBlockHead* block, uint32_t size, int32_t filterId) {
    if (block == nullptr || size < sizeof(StepListBlockHead) || block->stepCount <= 0) return 0;
    const uint32_t fits = (size - static_cast<uint32_t>(sizeof(StepListBlockHead))) /
                          static_cast<uint32_t>(StoredStepSize(filterId));
    const int32_t stored = std::min(block->stepCount, kMaxStoredSteps);
    return stored < static_cast<int32_t>(fits) ? stored : static_cast<int32_t>(fits);
}

int32_t RestoreStepLists(HostFilterRecord* record, FilterInstance* instance, int32_t filterId) {
    auto* stored = reinterpret_cast<StepListBlockHead*>(LockParams(record));
    if (stored == nullptr || stored->commandKind != kKindStepListBlock) return 1;
    TesseraHandleBlock* storedHandle = record->paramHandle;
    const uint32_t storedSize = ParamsSize(record);
    if (CreateParamsOfKind(record, instance, filterId, kKindStepList) == 0) {
        record->paramHandle = storedHandle;
        return 0;
    }
    auto* block = reinterpret_cast<StepListParams*>(LockParams(record));
    std::memcpy(block->values, stored->values, sizeof block->values);

    // Build the list from the last record to the first, each new step in front.
    const int32_t count = StoredStepCount(stored, storedSize, filterId);
    const auto* records = reinterpret_cast<const uint8_t*>(stored) + sizeof(StepListBlockHead);
    const int32_t recordSize = StoredStepSize(filterId);
    FilterStep* head = nullptr;
    for (int32_t i = count - 1; i >= 0; --i) {
        FilterStep* step = AllocRecord<FilterStep>();
        if (step == nullptr) {
            // Memory is short: keep the stored block rather than lose its steps.
            FreeStepList(head);
            DisposeHandle(record->paramHandle);
            record->paramHandle = storedHandle;
            return 0;
        }
        *step = ReadStoredStep(records + static_cast<ptrdiff_t>(i) * recordSize, filterId);
        step->next = head;
        if (head != nullptr) head->previous = step;
        head = step;
    }
    if (SetStepListHead(block, filterId, head) == 0) {
        FreeStepList(head);
        DisposeHandle(record->paramHandle);
        record->paramHandle = storedHandle;
        return 0;
    }
    NoteLibraryStepHandle(record->paramHandle);
    g_storedStepHandle = storedHandle;
    UnlockParams(record);
    return 1;
}

int32_t FlattenStepLists(HostFilterRecord* record, FilterInstance*, int32_t filterId) {
    auto* block = reinterpret_cast<StepListParams*>(LockParams(record));
    if (block == nullptr || block->commandKind != kKindStepList ||
        ParamsSize(record) < sizeof(StepListParams)) {
        return 0;
    }
    TesseraHandleBlock* listHandle = record->paramHandle;
    FilterStep* head = StepListHead(block, filterId);
    int32_t count = 0;
    for (const FilterStep* s = head; s != nullptr; s = s->next) ++count;

    const int32_t recordSize = StoredStepSize(filterId);
    const int64_t bytes =
        static_cast<int64_t>(sizeof(StepListBlockHead)) + static_cast<int64_t>(count) * recordSize;
    Handle flat = bytes <= INT32_MAX ? NewHandle(static_cast<int32_t>(bytes)) : nullptr;
    if (flat == nullptr) {
        // The host must never keep the editing form, whose lists live in the library: give
        // back the flattened block it handed in (none for a fresh block) and drop the lists.
        if (listHandle == g_libraryStepHandle) {
            for (int32_t id : {216, 217, 218}) FreeStepList(StepListHead(block, id));
            DisposeHandle(listHandle);
            g_libraryStepHandle = nullptr;
            record->paramHandle = g_storedStepHandle;
        }
        g_storedStepHandle = nullptr;
        return 0;
    }

    auto* head17 = static_cast<StepListBlockHead*>(flat->data);
    head17->filterId = filterId;
    head17->commandKind = kKindStepListBlock;
    std::memcpy(head17->values, block->values, sizeof head17->values);
    head17->stepCount = count;
    auto* out = static_cast<uint8_t*>(flat->data) + sizeof(StepListBlockHead);
    for (const FilterStep* s = head; s != nullptr; s = s->next, out += recordSize) {
        WriteStoredStep(out, *s, filterId);
    }
    record->paramHandle = flat;

    // The kind-3 block and its lists were made by the library for the dialog; release them.
    FreeStepList(head);
    for (int32_t other : {216, 217, 218}) {
        if (other != filterId) FreeStepList(StepListHead(block, other));
    }
    if (listHandle == g_libraryStepHandle) {
        DisposeHandle(listHandle);
        g_libraryStepHandle = nullptr;
    }
    g_storedStepHandle = nullptr;
    return 1;
}

}  // namespace tessera
