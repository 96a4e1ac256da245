/*
 * Runs a picture filter's engine on a temporary preview buffer and puts the result in a dialog
 * control. Both functions take the same path: they check that the instance holds its picture,
 * build the buffer with MakePreviewImage, let the engine write into outputImage, and show that
 * image only when the engine reports success. The buffer is released at the end in either case.
 */
#include "shell/dialogs/pictures/picture_preview.h"

#include "effects/effects_api.h"
#include "filters/filter_instance_record.h"
#include "imaging/raster_image.h"
#include "shell/dialogs/pictures/instance_picture.h"
#include "shell/pictures/texture_blend.h"
#include "shell/preview/render_preview.h"
#include "ui/dialog_context.h"
#include "ui/preview_control.h"

namespace tessera {

int32_t RenderTexturePreview(plat::HWND dialog, int controlId, DialogContext* context) {
    if (context == nullptr || context->instance == nullptr ||
        context->instance->packedPicture == nullptr) {
        return 0;
    }
    // Zeroed first, because ReleasePreviewImage below also runs when MakePreviewImage has failed.
    PreviewBuffer buffer{};
    int32_t shown = 0;
    if (MakePreviewImage(dialog, controlId, &buffer) != 0) {
        // The walk starts afresh, as at the start of every run.
        ClearTextureCache(context->instance);
        if (RenderTexture(context->hostRecord, context->instance, buffer.outputImage,
                          context->instance->packedPicture) != 0) {
            PreviewShowResult(dialog, controlId, buffer.outputImage,
                              PreviewIsUnscaled(dialog, controlId) != 0 ? 1 : 2);
            shown = 1;
        }
    }
    ReleasePreviewImage(&buffer);
    return shown;
}

int32_t RenderMapPreview(plat::HWND dialog, int controlId, DialogContext* context) {
    const PictureParams* block = PictureBlockOf(context);
    if (block == nullptr || context->instance == nullptr ||
        context->instance->pictureImage == nullptr) {
        return 0;
    }
    PreviewBuffer buffer{};
    int32_t shown = 0;
    if (MakePreviewImage(dialog, controlId, &buffer) != 0) {
        // The engine takes rows top to bottom, as the host hands them: the raster rows are
        // bottom-up, so the walk starts at the last memory row with a negative stride.
        const ptrdiff_t inStride = buffer.inputImage->rowBytes;
        const ptrdiff_t outStride = buffer.outputImage->rowBytes;
        // With a height of 100 and 304 bytes per row, the walk starts at byte 99 * 304 = 30096 and
        // steps back 304 bytes for each row. Input and output have strides of their own, so each
        // start is worked out separately.
        const uint8_t* in = buffer.inputPixels + (buffer.height - 1) * inStride;
        uint8_t* out = buffer.outputImage->pixels + (buffer.height - 1) * outStride;
        const int32_t done = DisplaceByImageMap(
            in, out, -inStride, -outStride, buffer.width, buffer.height, buffer.bytesPerPixel,
            block->stretchMap, block->horizontalPercent, block->verticalPercent, block->wrapEdges,
            context->instance->pictureImage, nullptr, nullptr);
        // Here 0 means success, the reverse of RenderTexture above.
        if (done == 0) {
            PreviewShowResult(dialog, controlId, buffer.outputImage,
                              PreviewIsUnscaled(dialog, controlId) != 0 ? 1 : 2);
            shown = 1;
        }
    }
    ReleasePreviewImage(&buffer);
    return shown;
}

}  // namespace tessera
