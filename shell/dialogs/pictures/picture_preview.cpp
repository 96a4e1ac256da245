#include "shell/dialogs/pictures/picture_preview.h"

#include "shell/pictures/texture_blend.h"
#include "shell/preview/render_preview.h"
#include "shell/records/filter_instance_record.h"
#include "ui/dialog_context.h"
#include "ui/preview_control.h"

namespace tessera {

int32_t RenderTexturePreview(plat::HWND dialog, int controlId, DialogContext* context) {
    if (context == nullptr || context->instance == nullptr ||
        context->instance->packedPicture == nullptr) {
        return 0;
    }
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

}  // namespace tessera
