#include "editors/editors_api.h"
#include "filters/run_support.h"
#include "patternfill/pattern_fill_api.h"
#include "platform/memory.h"
#include "platform/random.h"
#include "shell/catalogue/catalogue.h"
#include "shell/params/defaults.h"
#include "shell/params/derived_values.h"
#include "shell/params/params_access.h"
#include "shell/params/validate.h"
#include "shell/protocol/protocol.h"
#include "shell/run/filter_instance.h"
#include "shell/run/start_routines.h"

namespace tessera {
namespace {

int32_t RunStartRoutine(HostFilterRecord* record, FilterInstance* instance, int32_t kind) {
    switch (kind) {
        case kKindSlider:
            return StartSliderRun(record, instance);
        case kKindVariation:
            return StartVariationRun(record, instance);
        case kKindScatter:
            return ScatterStart(record, 0);
        case kKindPattern:
            return static_cast<int16_t>(StartPatternFill(record, instance));
        case kKindLevels:
            return StartLevelsRun(record, instance);
        case kKindPicture:
        case kKindMeshWarp:
        case kKindLighting:
        case kKindLensFlare:
        case kKindRotate:
        case kKindCornerDistort:
        case kKindStepListBlock:
            return StartWholeTargetRun(record);
        case kKindSelectiveHue:
            return StartRowRun(record, instance);
        case kKindKernel:
            return StartKernelRun(record, instance);
        case kKindFrequency:
            return StartBandFilterRun(record, instance);
        case kKindCurveMap:
            return StartCurveRun(record, instance);
        case kKindLegacy:
            return StartLegacyRun(record, instance);
        default:
            return kResultOk;  // kind 3 and unknown kinds have no start routine
    }
}

}  // namespace

int32_t StartFilter(HostFilterRecord* record, intptr_t* instanceWord, int32_t entryFilterId) {
    if (!IsSupportedPixelLayout(record)) return kResultBadRecord;

    // A run follows the block the host hands in. A block that no filter can run as it stands
    // (missing, damaged, of a kind or size its filter does not use) is replaced by the
    // defaults of the entry point's filter.
    const FilterParams* block = LockParams(record);
    const int32_t blockFilter =
        block != nullptr && ParamsSize(record) >= sizeof(FilterParams) ? block->filterId : 0;
    if (block == nullptr || !HasUsableBlock(record, blockFilter)) {
        if (CreateParams(record, InstanceOf(instanceWord), entryFilterId) == 0) {
            return kResultMemoryFull;
        }
    } else {
        ClampBlockValues(record);
    }
    // Values the host set after the dialog (or without one) get what the dialog would have
    // derived from them.
    DeriveBlockValues(record, RectWidth(record->targetRect), RectHeight(record->targetRect));
    block = LockParams(record);

    if (*instanceWord == 0) {
        auto* instance = AllocRecord<FilterInstance>();
        if (instance == nullptr) return kResultMemoryFull;
        *instanceWord = reinterpret_cast<intptr_t>(instance);
        PrepareInstance(record, instance, block->filterId);
    } else if (BlockChangedSinceDialog(record, InstanceOf(instanceWord))) {
        DeriveInstanceValues(record, InstanceOf(instanceWord), block->filterId);
    }
    // Random effects start from the same seed in every run, so a run can be repeated.
    SeedRandom(kRunSeed);
    const int32_t result = RunStartRoutine(record, InstanceOf(instanceWord), block->commandKind);
    UnlockParams(record);
    return result;
}

}  // namespace tessera
