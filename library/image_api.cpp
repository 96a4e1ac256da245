// The raster image and display calls of the host interface. A TesseraImage is the library's
// own RasterImage; the calls accept only the direct modes, whose pixels a host can fill
// without knowing the library's colour tables. A TesseraDisplay is a colour context of the
// library's kind, whose view holds the host's display settings (direct colour, no table).
#include "tessera/image_api.h"

#include "imaging/raster_image.h"
#include "platform/memory.h"
#include "ui/colour_context.h"

namespace {

using tessera::RasterImage;

// Besides giving the depth, this is the test for an accepted mode: callers take 0 as a refusal.
int32_t BitsOfHostMode(int32_t mode) {
    switch (mode) {
        case kTesseraImageRgb:
            return 24;
        case kTesseraImageQuad:
            return 32;
        case kTesseraImageGrey:
            return 8;
        case kTesseraImageBit:
            return 1;
        default:
            return 0;
    }
}

// The public handle is the address of the RasterImage itself, so the casts allocate nothing and
// there is no wrapper to release.
RasterImage* Own(TesseraImage* image) {
    return reinterpret_cast<RasterImage*>(image);
}
const RasterImage* Own(const TesseraImage* image) {
    return reinterpret_cast<const RasterImage*>(image);
}
TesseraImage* Public(RasterImage* image) {
    return reinterpret_cast<TesseraImage*>(image);
}

// The kind of the library's own colour context.
constexpr int32_t kContextKind = 5;

tessera::ColorContext* Own(TesseraDisplay* display) {
    return reinterpret_cast<tessera::ColorContext*>(display);
}

}  // namespace

// Gives -1 for a mode outside the four direct ones, for a width below 1 and for a row beyond
// kMaxImageBytes.
extern "C" TESSERA_EXPORT int32_t TesseraImageRowBytesFor(int32_t mode, int32_t width) {
    const int32_t bits = BitsOfHostMode(mode);
    if (bits == 0 || width < 1) return -1;
    const int64_t rowBytes = tessera::RowBytesFor(width, bits);
    // The length is checked while still 64 bits wide, so that the cast below cannot cut it.
    if (rowBytes <= 0 || rowBytes > tessera::kMaxImageBytes) return -1;
    return static_cast<int32_t>(rowBytes);
}

extern "C" TESSERA_EXPORT TesseraImage* TesseraCreateImage(int32_t mode, int32_t width,
                                                           int32_t height) {
    if (BitsOfHostMode(mode) == 0) return nullptr;
    RasterImage* image = tessera::CreateRasterImage(mode, width, height, 0, 0);
    if (image == nullptr) return nullptr;
    // Starts the picture from zero bytes, so that parts the host does not fill read as a known
    // value.
    tessera::FillImageBytes(image, 0);
    return Public(image);
}

// There is no buffer size to check, so the host must make sure that its memory holds all rows of
// the image. Unlike TesseraCreateImage, this call does not clear the pixels.
extern "C" TESSERA_EXPORT TesseraImage* TesseraWrapImage(int32_t mode, int32_t width,
                                                         int32_t height, void* pixels) {
    if (BitsOfHostMode(mode) == 0 || pixels == nullptr) return nullptr;
    return Public(
        tessera::WrapRasterImage(mode, width, height, 0, 0, static_cast<uint8_t*>(pixels)));
}

extern "C" TESSERA_EXPORT void TesseraDestroyImage(TesseraImage* image) {
    tessera::DestroyRasterImage(Own(image));
}

// The const covers the image record only: the pixels behind the returned pointer can be written.
extern "C" TESSERA_EXPORT uint8_t* TesseraImagePixels(const TesseraImage* image) {
    return image != nullptr ? Own(image)->pixels : nullptr;
}

extern "C" TESSERA_EXPORT int32_t TesseraImageRowBytes(const TesseraImage* image) {
    return image != nullptr ? Own(image)->rowBytes : 0;
}

extern "C" TESSERA_EXPORT int32_t TesseraImageWidth(const TesseraImage* image) {
    return image != nullptr ? Own(image)->width : 0;
}

extern "C" TESSERA_EXPORT int32_t TesseraImageHeight(const TesseraImage* image) {
    return image != nullptr ? Own(image)->height : 0;
}

// Returns the stored mode unchecked, so an image from TesseraLoadBitmap shows the mode its loader
// gave it. A null image gives 0.
extern "C" TESSERA_EXPORT int32_t TesseraImageMode(const TesseraImage* image) {
    return image != nullptr ? Own(image)->mode : 0;
}

// The fields of info are taken over one by one and its address is not kept. The result goes back
// through TesseraDestroyDisplay.
extern "C" TESSERA_EXPORT TesseraDisplay* TesseraCreateDisplay(const TesseraDisplayInfo* info) {
    if (info == nullptr) return nullptr;
    auto* context = tessera::AllocRecord<tessera::ColorContext>();
    if (context == nullptr) return nullptr;
    context->kind = kContextKind;
    context->value = info->contextValue;
    context->setup.value = info->setupValue;
    context->setup.gamma100 = info->gamma100;
    context->setup.renderingIntent = info->renderingIntent;
    context->view.displayTable = nullptr;
    context->view.colorMapping = info->colorMapping;
    context->view.option1 = info->option1;
    context->view.option2 = info->option2;
    context->view.background = info->background;
    return reinterpret_cast<TesseraDisplay*>(context);
}

// The view is a part of the display's record, so the pointer ends with the display and must not be
// freed by itself.
extern "C" TESSERA_EXPORT void* TesseraDisplayView(TesseraDisplay* display) {
    return display != nullptr ? &Own(display)->view : nullptr;
}

// This is the same address as the display handle, seen as a colour context; it is not a second
// object to release.
extern "C" TESSERA_EXPORT void* TesseraDisplayColorContext(TesseraDisplay* display) {
    return display != nullptr ? Own(display) : nullptr;
}

// Setup and view lie inside the one allocated record, so a single release ends them together with
// the pointers handed out by the two calls above.
extern "C" TESSERA_EXPORT void TesseraDestroyDisplay(TesseraDisplay* display) {
    tessera::FreeMemory(display != nullptr ? Own(display) : nullptr);
}
