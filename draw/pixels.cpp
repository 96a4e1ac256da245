// Single pixels: colour kinds per mode, reading, painting, and the table forms of a colour.
#include "draw/pixels.h"

#include "draw/solid_paint.h"
#include "imaging/mapping.h"
#include "transfer/imaging_bridge.h"

namespace tessera {
namespace {

// Turns colours into the form an image mode calls for, and reads or paints single pixels. Reading
// splits the raw pixel value by mode and sends palette indexes through ColorValueAsBgr. Painting
// checks the bounds and the region mask, then hands a run of one pixel to the solid-paint routines
// that the polygon fill also uses. The two paint-state readers end in GetPixelColor at
// currentPosition; GetPixelAtPoint moves that position first, so reading through it changes the
// state.
int32_t PaintKindOfMode(int32_t mode) {
    switch (mode) {
        case kModeRgb:
            return kColorKindBgr;
        case kModeQuad:
            return kColorKindQuad;
        case 4:
            return kColorKindHostQuad;
        case kModeGray:
            return kColorKindGray;
        case kModeBit:
            return kColorKindBit;
        // Indexed images ask for blue, green, red rather than an index, since choosing an index
        // needs the table; ColorValueForTable does that step.
        case kModeIndexed:
            return kColorKindBgr;
        default:
            return -1;
    }
}

bool Inside(const RasterImage* image, int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < image->width && y < image->height;
}

}  // namespace

int32_t ConvertColorForImage(ColorValue* out, const RasterImage* image, const ColorValue* colour) {
    if (out == nullptr || image == nullptr || colour == nullptr) {
        return 0;
    }
    const int32_t kind = PaintKindOfMode(image->mode);
    if (kind < 0) {
        return 0;
    }
    if (colour->kind == kind) {
        *out = *colour;
        return 1;
    }
    return ConvertColor(out, kind, colour);
}

void ColorValueForTable(ColorValue* out, ColorTable* table, const ColorValue* colour) {
    if (out == nullptr || colour == nullptr) {
        return;
    }
    // The index is kept without consulting the table, so one past the table's end survives here
    // and turns black only in ColorValueAsBgr.
    if (colour->kind == kColorKindIndex) {
        *out = MakeIndexColor(ColorIndexValue(colour));
        return;
    }
    ColorValue bgr{};
    // A colour that cannot be converted is matched as black, so out still receives an index.
    if (ConvertColor(&bgr, kColorKindBgr, colour) == 0) {
        bgr = MakeBgrColor(0, 0, 0);
    }
    // The components run blue, green, red, and the search is given them in reverse, red first.
    const int32_t index =
        NearestColorIndex(table, bgr.components[2], bgr.components[1], bgr.components[0]);
    *out = MakeIndexColor(static_cast<int16_t>(index));
}

void ColorValueAsBgr(ColorValue* out, const ColorTable* table, const ColorValue* colour) {
    if (out == nullptr || colour == nullptr) {
        return;
    }
    if (colour->kind == kColorKindIndex) {
        const int32_t index = ColorIndexValue(colour);
        // The range test must come before the entry address is formed; a negative index is caught
        // here too.
        if (index < 0 || index >= TableCount(table)) {
            *out = MakeBgrColor(0, 0, 0);
            return;
        }
        // Entries take three bytes each, so index 5 starts at byte 15.
        const uint8_t* e = TableEntries(table) + 3 * index;
        *out = MakeBgrColor(e[0], e[1], e[2]);
        return;
    }
    if (ConvertColor(out, kColorKindBgr, colour) == 0) {
        *out = MakeBgrColor(0, 0, 0);
    }
}

int32_t GetPixelColor(ColorValue* out, const RasterImage* image, int32_t x, int32_t y) {
    if (out == nullptr) {
        return 0;
    }
    if (image == nullptr || image->pixels == nullptr || !Inside(image, x, y)) {
        *out = MakeBgrColor(0, 0, 0);
        return 0;
    }
    // The lowest byte is blue: a 24-bit value of 0x112233 gives blue 0x33, green 0x22, red 0x11.
    const uint32_t v = ReadPixelValue(image, x, y);
    switch (image->mode) {
        case kModeRgb:
            *out = MakeBgrColor(static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                                static_cast<uint8_t>(v >> 16));
            return 1;
        case kModeQuad:
            *out = MakeColorValue(kColorKindQuad, static_cast<uint8_t>(v),
                                  static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                                  static_cast<uint8_t>(v >> 24));
            return 1;
        case kModeGray: {
            const auto g = static_cast<uint8_t>(v);
            *out = MakeBgrColor(g, g, g);
            return 1;
        }
        case kModeBit: {
            const uint8_t g = v != 0 ? 255 : 0;
            *out = MakeBgrColor(g, g, g);
            return 1;
        }
        case kModeIndexed: {
            const int32_t bits = image->bitsPerPixel;
            if (bits != 1 && bits != 4 && bits != 8) {
                return 0;  // no depth this layer reads; out is left as it was
            }
            // An index beyond the palette reads as black, yet the result is still 1 because the
            // pixel itself exists.
            const ColorValue index = MakeIndexColor(static_cast<int16_t>(v));
            ColorValueAsBgr(out, image->colorTable, &index);
            return 1;
        }
        default:
            return 0;
    }
}

int32_t PaintPixel(RasterImage* image, int32_t x, int32_t y, const ColorValue* colour,
                   uint8_t opacity, int32_t drawOperation, int32_t opParam) {
    if (image == nullptr || image->pixels == nullptr || !Inside(image, x, y)) {
        return 0;
    }
    if (HasRegionRows(image) && RegionContainsPoint(image->regionMask, x, y) == 0) {
        return 1;
    }
    // Indexed images take the index whatever the operation says.
    if (image->mode == kModeIndexed) {
        drawOperation = kDrawPaint;
    }
    SolidPaint paint;
    // When no paint can be prepared nothing is written and the result is still 1: it tells that
    // the point lies in the image, not that a pixel changed.
    if (PrepareSolidPaint(&paint, image, colour, opacity, drawOperation, opParam)) {
        PaintSolidRun(&paint, x, y, 1);
    }
    return 1;
}

int32_t GetPixelAtPoint(ColorValue* out, PaintState* paintState, const RasterImage* image,
                        int32_t x, int32_t y) {
    if (out == nullptr) {
        return 0;
    }
    // Cleared before the checks, so the early failures report no colour. Once the move succeeds
    // GetPixelColor decides, and a position outside the image gives black with result 0.
    out->kind = kColorKindNone;
    if (image == nullptr || image->pixels == nullptr) {
        return 0;
    }
    const PixelPoint p{x, y};
    if (MoveToPoint(paintState, &p) == 0) {
        return 0;
    }
    // The moved position is read, not x and y, because those are logical coordinates and the image
    // needs device ones.
    return GetPixelColor(out, image, paintState->currentPosition.x, paintState->currentPosition.y);
}

int32_t GetPixelAtCurrentPosition(ColorValue* out, const PaintState* paintState,
                                  const RasterImage* image) {
    if (out == nullptr) {
        return 0;
    }
    if (paintState == nullptr) {
        out->kind = kColorKindNone;
        return 0;
    }
    return GetPixelColor(out, image, paintState->currentPosition.x, paintState->currentPosition.y);
}

}  // namespace tessera
