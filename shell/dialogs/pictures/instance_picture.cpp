/*
 * Finds, loads and swaps the picture held by a filter instance. A path, remembered or default,
 * goes to LoadInstancePicture, which hands the decoded image to ReplaceInstancePicture. The old
 * picture is released only after the new one has loaded, so a failed load changes nothing in the
 * instance.
 */
#include "shell/dialogs/pictures/instance_picture.h"

#include "filters/filter_instance_record.h"
#include "imaging/raster_image.h"
#include "platform/files/files.h"
#include "shell/dialogs/pictures/picture_choice.h"
#include "shell/params/params_access.h"
#include "shell/pictures/load_picture.h"
#include "shell/pictures/packed_picture.h"
#include "ui/dialog_context.h"

namespace tessera {

PictureParams* PictureBlockOf(const DialogContext* context) {
    if (context == nullptr || context->params == nullptr || context->hostRecord == nullptr ||
        ParamsSize(context->hostRecord) < sizeof(PictureParams) ||
        context->params->commandKind != kKindPicture) {
        return nullptr;
    }
    // The result is the running block itself, so writes through it take effect there.
    return reinterpret_cast<PictureParams*>(context->params);
}

// Takes ownership of image in every case, destroying it when there is no instance to hold it. A
// null image just clears the picture.
void ReplaceInstancePicture(FilterInstance* instance, RasterImage* image,
                            const PictureParams* block, bool packTexture) {
    if (instance == nullptr) {
        DestroyRasterImage(image);
        return;
    }
    ReleasePackedPicture(instance->packedPicture);
    // Cleared at once, because the early return below would otherwise leave a released pointer
    // behind.
    instance->packedPicture = nullptr;
    if (instance->pictureImage != nullptr) DestroyRasterImage(instance->pictureImage);
    instance->pictureImage = image;
    if (!packTexture || image == nullptr) return;
    PackedPicture* packed = PackPicture(image);
    if (packed != nullptr && block != nullptr) {
        ScalePackedPicture(packed, block->blendPercent, block->strengthPercent);
        SetTextureOffset(packed, block->offsets[0], block->offsets[1]);
        SetTextureShift(packed, block->offsets[2], block->offsets[3]);
    }
    instance->packedPicture = packed;
}

int32_t LoadInstancePicture(DialogContext* context, const char* path, bool packTexture) {
    PictureParams* block = PictureBlockOf(context);
    if (block == nullptr || context->instance == nullptr || path == nullptr || path[0] == '\0') {
        return 0;
    }
    RasterImage* image = LoadFilterPicture(path, context->hostRecord, nullptr);
    if (image == nullptr) return 0;
    ReplaceInstancePicture(context->instance, image, block, packTexture);
    return 1;
}

int32_t LoadRememberedOrDefault(DialogContext* context, int32_t filterId, const char* folder,
                                const char* pattern, bool packTexture) {
    char path[plat::kMaxFilePath] = "";
    if (ReadRememberedPicture(filterId, path, plat::kMaxFilePath) != 0) {
        // A remembered picture that fails to load ends here with 0; the default is not tried.
        return LoadInstancePicture(context, path, packTexture);
    }
    if (FindDefaultPicture(folder, pattern, path) == 0) return 0;
    WriteRememberedPicture(filterId, path);
    // The path is read back so that the picture loaded is the one the next opening will find.
    char remembered[plat::kMaxFilePath] = "";
    if (ReadRememberedPicture(filterId, remembered, plat::kMaxFilePath) == 0) return 0;
    return LoadInstancePicture(context, remembered, packTexture);
}

}  // namespace tessera
