/*
 * Prepares, refreshes and frees the record that holds a filter's state for one run.
 * PrepareInstance sets up what the filter id calls for and ends by calling DeriveInstanceValues,
 * which works out again the values that depend on the parameter block. KeepDialogBlock and
 * BlockChangedSinceDialog are a pair: the first stores a byte copy of the block, the second
 * compares the current block with that copy. ReleaseInstance frees the record itself, so the
 * pointer must not be used after it.
 */
#include "shell/run/filter_instance.h"

#include <cstring>

#include "editors/editors_api.h"
#include "effects/effects_api.h"
#include "effects/neighbourhood_mask.h"
#include "imaging/raster_image.h"
#include "patternfill/pattern_fill_api.h"
#include "platform/memory.h"
#include "shell/params/blocks.h"
#include "shell/params/params_access.h"
#include "shell/pictures/picture_run.h"

namespace tessera {

namespace {

void DeriveRotation(HostFilterRecord* record, FilterInstance* instance) {
    const FilterParams* block = LockParams(record);
    // Runs before the block is tested, so a missing or short block still leaves an initialised
    // view.
    InitRotationView(&instance->rotationView);
    // Sixteen bytes cover the furthest read: the four-byte value at offset 12 ends at byte 16.
    if (block != nullptr && ParamsSize(record) >= 16) {
        SetRotationY(&instance->rotationView, static_cast<float>(BlockInt32(block, 12)));
        SetRotationX(&instance->rotationView, static_cast<float>(BlockInt32(block, 8)));
    }
    UnlockParams(record);
}

void DeriveWindowMask(HostFilterRecord* record, FilterInstance* instance) {
    const FilterParams* block = LockParams(record);
    // Kind and size are both tested before the cast, since another kind or a shorter block has no
    // amounts at these places. When the test fails, the mask in the instance stays as it was.
    if (block != nullptr && block->commandKind == kKindSlider &&
        ParamsSize(record) >= sizeof(SliderParams)) {
        const auto* p = reinterpret_cast<const SliderParams*>(block);
        BuildNeighbourhoodMask(p->amountA, p->amountB, instance);
    }
    UnlockParams(record);
}

}  // namespace

void DeriveInstanceValues(HostFilterRecord* record, FilterInstance* instance, int32_t filterId) {
    if (instance == nullptr) return;
    switch (filterId) {
        case 225:
            DeriveWindowMask(record, instance);
            break;
        case 267:
        case 270:
            PreparePictureInstance(record, instance, filterId);
            break;
        case 275:
            DeriveRotation(record, instance);
            break;
        default:
            break;
    }
}

bool KeepDialogBlock(const HostFilterRecord* record, FilterInstance* instance) {
    if (instance == nullptr) return false;
    // The old copy goes first, so every failure below leaves no copy behind and
    // BlockChangedSinceDialog then answers true.
    FreeMemory(instance->dialogBlock);
    instance->dialogBlock = nullptr;
    instance->dialogBlockSize = 0;
    const TesseraHandleBlock* handle = record != nullptr ? record->paramHandle : nullptr;
    if (handle == nullptr || handle->data == nullptr || handle->size == 0) return false;
    auto* copy = static_cast<uint8_t*>(AllocMemory(static_cast<int32_t>(handle->size)));
    if (copy == nullptr) return false;
    std::memcpy(copy, handle->data, handle->size);
    instance->dialogBlock = copy;
    instance->dialogBlockSize = handle->size;
    return true;
}

bool BlockChangedSinceDialog(const HostFilterRecord* record, const FilterInstance* instance) {
    const TesseraHandleBlock* handle = record != nullptr ? record->paramHandle : nullptr;
    if (instance == nullptr || instance->dialogBlock == nullptr || handle == nullptr ||
        handle->data == nullptr) {
        return true;
    }
    // The size is compared first. When sizes differ, memcmp does not run and cannot read past the
    // shorter block.
    return handle->size != instance->dialogBlockSize ||
           std::memcmp(handle->data, instance->dialogBlock, handle->size) != 0;
}

int32_t PrepareInstance(HostFilterRecord* record, FilterInstance* instance, int32_t filterId) {
    if (instance == nullptr) return 0;
    switch (filterId) {
        case 257:
        case 258:
            // Tables from an earlier call are kept and used again. The pass still goes back to 0,
            // which makes StartLevelsRun begin with the histogram bands.
            if (instance->histogramTables == nullptr) {
                instance->histogramTables = static_cast<uint32_t*>(AllocMemory(
                    kHistogramTableCount * 256 * static_cast<int32_t>(sizeof(uint32_t))));
            }
            instance->levelsPass = 0;
            if (instance->histogramTables == nullptr) return 0;
            break;
        case 261:
            SetScatterRecord(record);
            break;
        case 262:
            SetPatternFillRecord(record);
            instance->hostPreviewImage = nullptr;
            instance->patternImage = nullptr;
            for (void*& object : instance->patternObjects) object = nullptr;
            break;
        case 267:
        case 270:
            instance->pictureImage = nullptr;
            instance->packedPicture = nullptr;
            break;
        default:
            break;
    }
    // Must follow the switch: clearing the picture fields of 267 and 270 afterwards would wipe
    // anything PreparePictureInstance had stored in them.
    DeriveInstanceValues(record, instance, filterId);
    return 1;
}

void ReleaseInstance(FilterInstance* instance) {
    if (instance == nullptr) return;
    // The engine goes before the record, because StartSliderValues may have created it with a
    // pointer to the instance's own neighbourhoodMask or workTable.
    if (instance->effect != nullptr) {
        DestroyEffectInstance(instance->effect);
        instance->effect = nullptr;
    }
    FreeMemory(instance->dialogBlock);
    instance->dialogBlock = nullptr;
    FreeMemory(instance->histogramTables);
    instance->histogramTables = nullptr;
    ReleasePictureInstance(instance);
    if (instance->patternImage != nullptr) DestroyRasterImage(instance->patternImage);
    // The host's preview image belongs to the host and is not released here.
    FreeMemory(instance);
}

}  // namespace tessera
