/*
 * Keeps a filter instance's picture between the prepare step and the run, and lays filter 267's
 * texture over the host's result. The prepare step loads the picture and, for 267, leaves a scaled
 * and placed packed copy in instance->packedPicture; the run fails while that copy is absent. The
 * run first copies the source pixels into the result area, because BlendTexture works on them in
 * place.
 */
#include "shell/pictures/picture_run.h"

#include <cstring>

#include "filters/filter_instance_record.h"
#include "filters/host_calls.h"
#include "imaging/raster_image.h"
#include "platform/paths.h"
#include "shell/params/blocks.h"
#include "shell/params/params_access.h"
#include "shell/pictures/load_picture.h"
#include "shell/pictures/packed_picture.h"
#include "shell/pictures/texture_blend.h"

namespace tessera {
namespace {

const PictureParams* PictureBlock(HostFilterRecord* record) {
    const FilterParams* block = LockParams(record);
    // The size is checked before the cast, so a block too short to hold PictureParams gives null.
    if (block == nullptr || ParamsSize(record) < sizeof(PictureParams) ||
        block->commandKind != kKindPicture) {
        return nullptr;
    }
    return reinterpret_cast<const PictureParams*>(block);
}

// Picks the BlendTexture mode whose pixel size equals the channel count, since the blend steps
// along a row by that size; 0 marks a layout the caller must refuse.
int32_t TextureModeFor(int32_t channels) {
    switch (channels) {
        case 1:
            return 5;
        case 3:
            return 1;
        case 4:
            return 3;
        default:
            return 0;
    }
}

}  // namespace

void ReleasePictureInstance(FilterInstance* instance) {
    if (instance == nullptr) return;
    if (instance->pictureImage != nullptr) DestroyRasterImage(instance->pictureImage);
    instance->pictureImage = nullptr;
    ReleasePackedPicture(instance->packedPicture);
    instance->packedPicture = nullptr;
}

void PreparePictureInstance(HostFilterRecord* record, FilterInstance* instance, int32_t filterId) {
    if (instance == nullptr) return;
    // Releasing first means that a failed load below leaves the instance without a picture, not
    // with the previous one.
    ReleasePictureInstance(instance);
    const PictureParams* block = PictureBlock(record);
    if (block == nullptr) return;
    if (block->picturePath[0] != '\0') {
        instance->pictureImage = LoadFilterPicture(nullptr, record, nullptr);
    } else {
        char remembered[kPathCapacity];
        if (ReadRememberedPicture(filterId, remembered, kPathCapacity) != 0) {
            instance->pictureImage = LoadFilterPicture(remembered, record, nullptr);
        }
    }
    if (filterId != 267 || instance->pictureImage == nullptr) return;
    block = PictureBlock(record);
    PackedPicture* packed = PackPicture(instance->pictureImage);
    // Either null leaves packedPicture null but keeps pictureImage, so a later texture run reports
    // failure.
    if (packed == nullptr || block == nullptr) {
        ReleasePackedPicture(packed);
        return;
    }
    ScalePackedPicture(packed, block->blendPercent, block->strengthPercent);
    // The placement is part of the block: a run without the dialog lays the texture where
    // the dialog showed it.
    SetTextureOffset(packed, block->offsets[0], block->offsets[1]);
    SetTextureShift(packed, block->offsets[2], block->offsets[3]);
    instance->packedPicture = packed;
}

int32_t RunTextureOverResult(HostFilterRecord* record, FilterInstance* instance) {
    if (record == nullptr || instance == nullptr || instance->packedPicture == nullptr) {
        return kResultFailed;
    }
    const int32_t mode = TextureModeFor(record->channelCount);
    const HostRect& area = record->resultRect;
    const int32_t width = area.right - area.left;
    const int32_t height = area.bottom - area.top;
    if (mode == 0 || record->sourcePixels == nullptr || record->resultPixels == nullptr) {
        return kResultFailed;
    }
    if (width <= 0 || height <= 0) return kResultOk;
    const HostRect& source = record->sourceRect;
    // Only the sizes are compared: the copy starts at the first pixel of both buffers, so a larger
    // source loses its last columns and rows.
    if (source.right - source.left < width || source.bottom - source.top < height) {
        return kResultFailed;
    }
    const auto rowLength = static_cast<size_t>(width) * static_cast<size_t>(record->channelCount);
    const ptrdiff_t sourceStride = record->sourceStride;
    const ptrdiff_t resultStride = record->resultStride;
    const auto* from = static_cast<const uint8_t*>(record->sourcePixels);
    auto* to = static_cast<uint8_t*>(record->resultPixels);
    for (int32_t y = 0; y < height; ++y) {
        // Copies the pixels without the stride's padding; memmove permits source and result rows
        // that share memory.
        std::memmove(to + y * resultStride, from + y * sourceStride, rowLength);
    }
    // The texture's first row is its bottom row, as in the preview's bottom-up images: the
    // result area is walked from its last row upward.
    ClearTextureCache(instance);
    // With 4 rows and a stride of 100 the walk begins at byte 300 and steps by -100 down to 0.
    uint8_t* bottom = to + static_cast<ptrdiff_t>(height - 1) * resultStride;
    return BlendTexture(record, bottom, mode, instance->packedPicture, 0, 0, width, height,
                        -resultStride) != 0
               ? kResultOk
               : kResultFailed;
}

}  // namespace tessera
