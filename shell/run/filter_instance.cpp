#include "shell/run/filter_instance.h"

#include "editors/editors_api.h"
#include "effects/effects_api.h"
#include "imaging/raster_image.h"
#include "patternfill/pattern_fill_api.h"
#include "platform/memory.h"
#include "shell/params/blocks.h"
#include "shell/params/params_access.h"
#include "effects/neighbourhood_mask.h"
#include "shell/pictures/picture_run.h"

namespace tessera {

int32_t PrepareInstance(HostFilterRecord* record, FilterInstance* instance, int32_t filterId) {
    if (instance == nullptr) return 0;
    FilterParams* block = LockParams(record);
    switch (filterId) {
        case 225:
            if (block != nullptr && block->commandKind == kKindSlider) {
                const auto* p = reinterpret_cast<const SliderParams*>(block);
                BuildNeighbourhoodMask(p->amountA, p->amountB, instance);
            }
            break;
        case 257:
        case 258:
            if (instance->histogramTables == nullptr) {
                instance->histogramTables = static_cast<uint32_t*>(
                    AllocMemory(kHistogramTableCount * 256 * static_cast<int32_t>(sizeof(uint32_t))));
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
            PreparePictureInstance(record, instance, filterId);
            break;
        case 275:
            InitRotationView(&instance->rotationView);
            if (block != nullptr && ParamsSize(record) >= 16) {
                SetRotationY(&instance->rotationView, static_cast<float>(BlockInt32(block, 12)));
                SetRotationX(&instance->rotationView, static_cast<float>(BlockInt32(block, 8)));
            }
            break;
        default:
            break;
    }
    UnlockParams(record);
    return 1;
}

void ReleaseInstance(FilterInstance* instance) {
    if (instance == nullptr) return;
    if (instance->effect != nullptr) {
        DestroyEffectInstance(instance->effect);
        instance->effect = nullptr;
    }
    FreeMemory(instance->histogramTables);
    instance->histogramTables = nullptr;
    ReleasePictureInstance(instance);
    if (instance->patternImage != nullptr) DestroyRasterImage(instance->patternImage);
    // The host's preview image belongs to the host and is not released here.
    FreeMemory(instance);
}

}  // namespace tessera
