#include "shell/params/defaults.h"

#include <cstddef>
#include <cstring>

#include "editors/editors_api.h"
#include "filters/blocks.h"
#include "filters/editor_blocks.h"
#include "filters/filter_table.h"
#include "patternfill/pattern_fill_api.h"
#include "platform/handles.h"
#include "shell/params/params_access.h"
#include "shell/params/step_lists.h"

namespace tessera {
namespace {

// The block, checked to hold at least the bytes a default routine writes.
uint8_t* BlockBytes(HostFilterRecord* record, int32_t bytes) {
    FilterParams* block = LockParams(record);
    if (block == nullptr || ParamsSize(record) < static_cast<uint32_t>(bytes)) return nullptr;
    return reinterpret_cast<uint8_t*>(block);
}

void PutValues(uint8_t* block, int32_t firstOffset, std::initializer_list<int32_t> values) {
    int32_t offset = firstOffset;
    for (int32_t v : values) {
        PutBlockInt32(block, offset, v);
        offset += 4;
    }
}

int32_t NotGreyFlag(const HostFilterRecord* record) {
    return record->channelCount != 1 ? 1 : 0;
}

// The fields the filter table lists for the block's filter, at their defaults.
void PutTableDefaults(uint8_t* block, int32_t bytes) {
    PutFieldDefaults(block, static_cast<uint32_t>(bytes), BlockInt32(block, 0));
}

}  // namespace

int32_t SetParamsFilterId(HostFilterRecord* record, FilterInstance*, int32_t filterId) {
    FilterParams* block = LockParams(record);
    if (block != nullptr) block->filterId = filterId;
    UnlockParams(record);
    return 1;
}

// The fields a slider filter reads take their defaults from the filter table; the others
// hold the values common to every block of the kind. So do the fields of the other kinds
// below: each routine writes the table's defaults and only the values no field describes.
void SetDefaultParams(HostFilterRecord* record) {
    auto* p = reinterpret_cast<SliderParams*>(BlockBytes(record, sizeof(SliderParams)));
    if (p == nullptr) return;
    const int32_t id = p->filterId;
    p->windowRows = id == 214 ? 5 : (id >= 200 && id <= 225 ? 3 : 1);
    p->mode = 0;
    p->radius = 1;
    p->direction = 0;
    p->amountA = p->amountB = p->amountC = 50;
    p->amountD = p->option = p->flagA = p->flagB = p->flagC = 0;
    PutFieldDefaults(p, sizeof(SliderParams), id);
    UnlockParams(record);
}

// The colour and tone variations share one block: a new one holds the fields of both at
// their defaults, whichever of the two it is for.
void SetVariationDefaults(HostFilterRecord* record) {
    if (uint8_t* b = BlockBytes(record, sizeof(VariationParams))) {
        PutFieldDefaults(b, sizeof(VariationParams), 234);
        PutFieldDefaults(b, sizeof(VariationParams), 238);
        PutBlockInt32(b, offsetof(VariationParams, values) + 6 * 4, 50);
        PutBlockInt32(b, offsetof(VariationParams, values) + 11 * 4, 0);
    }
}

void SetStepListDefaults(HostFilterRecord* record) {
    if (uint8_t* b = BlockBytes(record, sizeof(StepListParams))) {
        PutValues(b, 8, {0, 1, 50, 50, 50, 0, 0, 0, 0, 0});
    }
}

int32_t SetScatterParamsDefaults(HostFilterRecord* record) {
    uint8_t* b = BlockBytes(record, kScatterParamsSize);
    if (b == nullptr) return -9989;
    return SetScatterDefaults(b) == 0 ? -9989 : 0;
}

// The two levels filters share one block: a new one holds the histogram levels' fields at
// their defaults, then the filter's own (the threshold levels has no channel: it keeps the
// luminance).
void SetLevelsDefaults(HostFilterRecord* record) {
    if (uint8_t* b = BlockBytes(record, kLevelsParamsSize)) {
        PutFieldDefaults(b, kLevelsParamsSize, 257);
        PutTableDefaults(b, kLevelsParamsSize);
        // A reserved 1, and the automatic levels, which start where the levels do.
        PutBlockInt32(b, offsetof(LevelsParams, reserved), 1);
        PutValues(b, offsetof(LevelsParams, autoBlack),
                  {BlockInt32(b, offsetof(LevelsParams, black)),
                   BlockInt32(b, offsetof(LevelsParams, mid)),
                   BlockInt32(b, offsetof(LevelsParams, white))});
    }
}

void SetPictureDefaults(HostFilterRecord* record) {
    auto* p = reinterpret_cast<PictureParams*>(BlockBytes(record, sizeof(PictureParams)));
    if (p == nullptr) return;
    PutTableDefaults(reinterpret_cast<uint8_t*>(p), sizeof(PictureParams));
    if (p->filterId == 267) {
        // The texture has no map: its map fields hold half scales, neither stretched nor
        // wrapped.
        p->horizontalPercent = 50;
        p->verticalPercent = 50;
        p->stretchMap = 0;
        p->wrapEdges = 0;
    }
}

void SetHueSaturationDefaults(HostFilterRecord* record) {
    if (uint8_t* b = BlockBytes(record, kSelectiveHueParamsSize)) {
        PutTableDefaults(b, kSelectiveHueParamsSize);
    }
}

void SetMeshWarpDefaults(HostFilterRecord* record) {
    if (uint8_t* b = BlockBytes(record, kMeshWarpParamsSize)) {
        PutBlockInt32(b, offsetof(MeshWarpParams, multiChannel), NotGreyFlag(record));
        PutTableDefaults(b, kMeshWarpParamsSize);
        // The preview's scales start at one image pixel per preview pixel.
        for (int32_t offset = 992; offset <= 1016; offset += 8) PutBlockDouble(b, offset, 1.0);
    }
}

void SetLightingDefaults(HostFilterRecord* record) {
    if (uint8_t* b = BlockBytes(record, kLightSetSize)) {
        PutTableDefaults(b, kLightSetSize);
        // The position handle is the one dragged; no set is built for the block yet.
        PutBlockInt32(b, offsetof(LightSet, dragHandle), 0);
        PutBlockInt32(b, offsetof(LightSet, newSetPending), 1);
    }
}

void SetLensFlareDefaults(HostFilterRecord* record) {
    if (uint8_t* b = BlockBytes(record, kLensFlareParamsSize)) {
        std::memset(b + 8, 0, kLensFlareParamsSize - 8);
        PutTableDefaults(b, kLensFlareParamsSize);
        // The centre stands in the middle of the image until one is chosen.
        PutBlockInt32(b, offsetof(LensFlareParams, centerUnset), 1);
    }
}

void SetKernelDefaults(HostFilterRecord* record) {
    auto* p = reinterpret_cast<KernelParams*>(BlockBytes(record, sizeof(KernelParams)));
    if (p == nullptr) return;
    std::memset(reinterpret_cast<uint8_t*>(p) + 8, 0, 120);
    PutTableDefaults(reinterpret_cast<uint8_t*>(p), sizeof(KernelParams));
}

void SetThreeDRotateDefaults(HostFilterRecord* record) {
    if (uint8_t* b = BlockBytes(record, kRotateParamsSize)) {
        // The angles go back to the table's defaults; the fit to the frame is the user's
        // choice and stays.
        const int32_t fit = BlockInt32(b, offsetof(RotateParams, fitToFrame));
        PutTableDefaults(b, kRotateParamsSize);
        PutBlockInt32(b, offsetof(RotateParams, fitToFrame), fit);
        PutBlockInt32(b, offsetof(RotateParams, multiChannel), NotGreyFlag(record));
    }
}

void SetCornerDistortDefaults(HostFilterRecord* record) {
    uint8_t* b = BlockBytes(record, kCornerDistortParamsSize);
    if (b == nullptr) return;
    PutTableDefaults(b, kCornerDistortParamsSize);
    PutValues(b, offsetof(CornerDistortParams, multiChannel), {NotGreyFlag(record), 0, 0});
}

void SetBandFilterDefaults(HostFilterRecord* record) {
    if (uint8_t* b = BlockBytes(record, sizeof(FrequencyParams))) {
        PutTableDefaults(b, sizeof(FrequencyParams));
    }
}

void SetCurveMapDefaults(HostFilterRecord* record) {
    uint8_t* b = BlockBytes(record, kMapParamsSize);
    if (b == nullptr) return;
    // The curves and the curve displacement share one block: a new one holds the fields of
    // both at their defaults.
    PutFieldDefaults(b, kMapParamsSize, 256);
    PutFieldDefaults(b, kMapParamsSize, 237);
    // The four channel maps start as the identity, the curve the editors start from; a run
    // that never saw the dialog then leaves the image as it is instead of blackening it.
    for (int32_t map = 0; map < 4; ++map) {
        for (int32_t i = 0; i < 256; ++i) b[20 + map * 256 + i] = static_cast<uint8_t>(i);
    }
}

namespace {

using DefaultRoutine = void (*)(HostFilterRecord*);

void ScatterDefaultsAdapter(HostFilterRecord* record) {
    SetScatterParamsDefaults(record);
}
void NoDefaults(HostFilterRecord*) {}

DefaultRoutine DefaultRoutineOfKind(int32_t commandKind) {
    switch (commandKind) {
        case kKindSlider:
            return SetDefaultParams;
        case kKindVariation:
            return SetVariationDefaults;
        case kKindStepList:
            return SetStepListDefaults;
        case kKindScatter:
            return ScatterDefaultsAdapter;
        case kKindLevels:
            return SetLevelsDefaults;
        case kKindPicture:
            return SetPictureDefaults;
        case kKindSelectiveHue:
            return SetHueSaturationDefaults;
        case kKindMeshWarp:
            return SetMeshWarpDefaults;
        case kKindLighting:
            return SetLightingDefaults;
        case kKindLensFlare:
            return SetLensFlareDefaults;
        case kKindKernel:
            return SetKernelDefaults;
        case kKindRotate:
            return SetThreeDRotateDefaults;
        case kKindCornerDistort:
            return SetCornerDistortDefaults;
        case kKindFrequency:
            return SetBandFilterDefaults;
        case kKindCurveMap:
            return SetCurveMapDefaults;
        default:
            return NoDefaults;  // kind 5 is filled by the pattern fill itself
    }
}

}  // namespace

int32_t CreateParamsOfKind(HostFilterRecord* record, FilterInstance* instance, int32_t filterId,
                           int32_t commandKind) {
    const int32_t size = BlockSizeOfKind(commandKind);
    if (size <= 0) return 0;
    Handle handle = NewHandle(size);
    // The replaced handle is the host's; the library does not dispose of it.
    record->paramHandle = handle;
    if (handle == nullptr) return 0;
    SetParamsFilterId(record, instance, filterId);
    LockParams(record)->commandKind = commandKind;
    if (commandKind == kKindStepList) NoteLibraryStepHandle(handle);
    if (commandKind == kKindScatter) {
        // The custom shape path starts empty.
        static_cast<uint8_t*>(handle->data)[308] = 0;
    }
    if (commandKind == kKindPattern) {
        SetPatternFillRecord(record);
        SetDefaultPatternParams(record, handle->data);
        ResetPatternFill(record);
    }
    if (commandKind != kKindScatter) DefaultRoutineOfKind(commandKind)(record);
    // The fields the filter table lists take its defaults; the pattern fill makes its blocks
    // itself.
    const FilterEntryInfo* filter = FindFilter(filterId);
    if (filter != nullptr && filter->commandKind == commandKind && commandKind != kKindPattern) {
        PutFieldDefaults(handle->data, handle->size, filterId);
    }
    // The scatter's defaults are its last-used preset, loaded over the table's values.
    if (commandKind == kKindScatter) DefaultRoutineOfKind(commandKind)(record);
    UnlockParams(record);
    return 1;
}

int32_t CreateParams(HostFilterRecord* record, FilterInstance* instance, int32_t filterId) {
    const FilterEntryInfo* filter = FindFilter(filterId);
    if (filter == nullptr) return 0;
    return CreateParamsOfKind(record, instance, filterId, filter->commandKind);
}

}  // namespace tessera
