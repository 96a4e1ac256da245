/*
 * Paints a strip that runs once round the hue circle, either plain or as the hue, saturation and
 * lightness sliders change it. DrawHueRamp takes the size from the owner-drawn control,
 * BuildHueRampImage fills a temporary picture column by column, and HueRampColumn works out each
 * colour. With all three sliders at zero both strips come out the same.
 */
#include "shell/dialogs/hue_ramp.h"

#include <algorithm>

#include "effects/effects_api.h"
#include "imaging/raster_image.h"
#include "platform/gfx/gdi.h"
#include "ui/dialog_context.h"

namespace tessera {

namespace {

constexpr int32_t kFullCircle = 3600;  // tenths of a degree

// A per-mille value from a percent change of -100..100 around the middle.
int32_t PerMille(int32_t percent) {
    // -100 gives 0, 0 gives 500, 20 gives 600 and 100 gives 1000; values beyond the range are held
    // at its ends.
    return std::clamp(percent, -100, 100) * 5 + 500;
}

}  // namespace

void HueRampColumn(int32_t column, int32_t width, bool changed, const SliderParams& params,
                   uint8_t bgr[3]) {
    int32_t saturation = 500;
    int32_t lightness = 500;
    // The product is formed in 64 bits so that a wide ramp cannot overflow it. Column 60 of 120
    // gives 1800, half the circle.
    int64_t hue = width > 0 ? static_cast<int64_t>(column) * kFullCircle / width : 0;
    if (changed) {
        saturation = PerMille(params.amountB);
        lightness = PerMille(params.amountC);
        // The slider counts whole degrees, the hue tenths. As the shift is at most one full turn,
        // one correction either way is enough: 3000 + 900 = 3900 wraps to 300, and 300 - 900 =
        // -600 wraps to 3000.
        hue += static_cast<int64_t>(std::clamp(params.amountA, -360, 360)) * 10;
        if (hue > kFullCircle) hue -= kFullCircle;
        if (hue < 0) hue += kFullCircle;
    }
    int red = 0;
    int green = 0;
    int blue = 0;
    // Lightness goes in before saturation here.
    HslToRgb(static_cast<int>(hue), lightness, saturation, &red, &green, &blue);
    bgr[0] = static_cast<uint8_t>(std::clamp(blue, 0, 255));
    bgr[1] = static_cast<uint8_t>(std::clamp(green, 0, 255));
    bgr[2] = static_cast<uint8_t>(std::clamp(red, 0, 255));
}

// The caller owns the picture and has to release it with DestroyRasterImage.
RasterImage* BuildHueRampImage(int32_t width, int32_t height, bool changed,
                               const SliderParams& params) {
    if (width <= 0 || height <= 0) return nullptr;
    RasterImage* image = CreateRasterImage(1, width, height, 72, 72);
    if (image == nullptr) return nullptr;
    // Each column is one vertical line of its colour.
    for (int32_t column = 0; column < width; ++column) {
        uint8_t bgr[3];
        // The colour depends on the column alone, so it is worked out once and repeated down the
        // rows.
        HueRampColumn(column, width, changed, params, bgr);
        for (int32_t row = 0; row < height; ++row) {
            uint8_t* pixel = PixelAddress(image, column, row);
            pixel[0] = bgr[0];
            pixel[1] = bgr[1];
            pixel[2] = bgr[2];
        }
    }
    return image;
}

void DrawHueRamp(const plat::DRAWITEMSTRUCT* item, DialogContext* context) {
    // The parameters are read as a SliderParams block, so the context has to hold one.
    if (item == nullptr || context == nullptr || context->params == nullptr) return;
    const auto* params = reinterpret_cast<const SliderParams*>(context->params);
    const int32_t width = item->rcItem.right - item->rcItem.left;
    const int32_t height = item->rcItem.bottom - item->rcItem.top;
    // A control with any other id gets the plain ramp.
    const bool changed = static_cast<int32_t>(item->CtlID) == kChangedHueRamp;
    RasterImage* image = BuildHueRampImage(width, height, changed, *params);
    if (image == nullptr) return;
    // The picture's rows are stored bottom-up with 4-byte padding, as a device-independent
    // bitmap of positive height is.
    plat::BITMAPINFO info{};
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = plat::BI_RGB;
    plat::SetDIBitsToDevice(item->hDC, item->rcItem.left, item->rcItem.top,
                            static_cast<plat::DWORD>(width), static_cast<plat::DWORD>(height), 0, 0,
                            0, static_cast<plat::UINT>(height), image->pixels, &info,
                            plat::DIB_RGB_COLORS);
    // The pixels have to stay alive until the drawing call above has returned.
    DestroyRasterImage(image);
}

}  // namespace tessera
