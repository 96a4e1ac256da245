// The parameter block of the symmetric pattern fill (filter 262, command kind 5): 648 bytes
// kept by the host between runs. Rows of the canvas grow downward in every field.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tessera/host_api.h"

namespace tessera {

struct PatchRect;

enum : int32_t { kPatternSourceFile = 1, kPatternSourceImage = 2 };

struct PatternParams {
    int32_t filterId;          // 262
    int32_t commandKind;       // 5
    int32_t viewImageRect[4];  // left, top, right, bottom (dialog state)
    int32_t dragBounds[4];
    int32_t resultViewRect[4];
    int32_t outlinePoints[10];  // five (x, y)
    int32_t handleList[3];      // ended by -1
    int32_t reserved108[2];
    int32_t pointCount;
    double viewScaleX;
    double viewScaleY;
    int32_t filePartRect[4];  // left, top, right, bottom in file pixels
    int32_t filePartFlag;
    int32_t reserved156;
    int32_t outlineMade;
    int32_t showBlendZone;
    int32_t showTile;
    int32_t updateWhileDragging;
    int32_t symmetryKind;     // 1 .. 17
    int32_t blendMode;        // 1 .. 9
    int32_t opacity;          // 1 .. 100
    int32_t patchRectInt[4];  // left, top, right, bottom, 16-bit sign-extended
    int32_t targetHeight;
    int32_t targetWidth;
    int32_t source;  // 1 picture file, 2 whole image
    int32_t filePixelMode;
    int32_t reserved220;
    int32_t canvasWidth;
    int32_t canvasHeight;
    double patchFractions[5];  // top, left, bottom, right, shear ratio
    double canvasAspect;
    int32_t patternOffsetX;
    int32_t patternOffsetY;
    double offsetFractionX;
    double offsetFractionY;
    int32_t patchOriginX;
    int32_t patchOriginY;
    int32_t patchHeight;
    int32_t patchWidth;
    int32_t patchWidthCopy;
    int32_t reserved324;
    int32_t shear;
    int32_t blendPixels;
    int32_t blendPercent;  // 0 .. 100 of the kind's limit
    int32_t spare;
    char picturePath[296];
    int16_t reservedPair[2];  // -32000 after defaults
    int32_t reserved644;
};

static_assert(sizeof(PatternParams) == 648);
static_assert(offsetof(PatternParams, viewScaleX) == 120);
static_assert(offsetof(PatternParams, filePartRect) == 136);
static_assert(offsetof(PatternParams, outlineMade) == 160);
static_assert(offsetof(PatternParams, symmetryKind) == 176);
static_assert(offsetof(PatternParams, blendMode) == 180);
static_assert(offsetof(PatternParams, opacity) == 184);
static_assert(offsetof(PatternParams, patchRectInt) == 188);
static_assert(offsetof(PatternParams, targetHeight) == 204);
static_assert(offsetof(PatternParams, source) == 212);
static_assert(offsetof(PatternParams, canvasWidth) == 224);
static_assert(offsetof(PatternParams, patchFractions) == 232);
static_assert(offsetof(PatternParams, canvasAspect) == 272);
static_assert(offsetof(PatternParams, patternOffsetX) == 280);
static_assert(offsetof(PatternParams, offsetFractionX) == 288);
static_assert(offsetof(PatternParams, patchOriginX) == 304);
static_assert(offsetof(PatternParams, patchHeight) == 312);
static_assert(offsetof(PatternParams, shear) == 328);
static_assert(offsetof(PatternParams, blendPercent) == 336);
static_assert(offsetof(PatternParams, picturePath) == 344);
static_assert(offsetof(PatternParams, reservedPair) == 640);

// Fills the defaults for the record's filter rectangle.
void SetPatternDefaults(PatternParams* block, int32_t targetWidth, int32_t targetHeight);
// The default patch: a square of a third of the canvas (or of the file part) at its centre.
void CentreDefaultPatch(PatternParams* block);
// Left and right times the width, top and bottom times the height; shear ratio copied.
PatchRect FractionsToPixels(const double fractions[5], int32_t width, int32_t height);
void PixelsToFractions(const PatchRect& pixels, double fractions[5], int32_t width, int32_t height);
// The patch fractions mirrored about the canvas's middle row (top, bottom = 1 - bottom,
// 1 - top) for the whole-image source, unchanged for a file source. Works on a copy: the
// block is never changed, so nothing depends on 1 - (1 - x) giving x back.
void MirrorPatchFractions(const PatternParams& block, double fractions[5]);

// The block behind the record's handle when it is a whole pattern fill block, else null.
PatternParams* PatternBlock(HostFilterRecord* record);

}  // namespace tessera
