// The continue step of the slider filters (and of legacy blocks, which keep the same values
// in another layout).
#include <cstring>

#include "editors/editors_api.h"
#include "effects/effects_api.h"
#include "filters/host_calls.h"
#include "filters/run_support.h"
#include "shell/params/params_access.h"
#include "shell/run/band_buffer.h"
#include "shell/run/continue_routines.h"
#include "shell/run/filter_instance.h"
#include "shell/run/slider_values.h"
#include "shell/run/start_routines.h"

namespace tessera {
namespace {

// One step's pixel pointers, strides and size, gathered once for the engine calls. The pointers
// are borrowed from the host record and are not freed here. The pixelMode value also serves as the
// number of bytes per pixel in the row copies.
struct Delivery {
    const uint8_t* src;
    uint8_t* dst;
    ptrdiff_t srcStride;
    ptrdiff_t dstStride;
    int32_t width;  // of the result rectangle
    int32_t height;
    int32_t pixelMode;
};

// The size comes from the result rectangle, since the source may be larger by the margins of a row
// window.
Delivery DeliveryOf(const HostFilterRecord* record) {
    return {static_cast<const uint8_t*>(record->sourcePixels),
            static_cast<uint8_t*>(record->resultPixels),
            record->sourceStride,
            record->resultStride,
            RectWidth(record->resultRect),
            RectHeight(record->resultRect),
            PixelModeOf(record)};
}

int32_t AsStepResult(int32_t engineResult) {
    return engineResult != 0 ? kResultFailed : 0;
}

// Copies rows of the delivered source into the result area, row by row with each stride.
void CopySourceRows(const Delivery& d, ptrdiff_t srcOffset, int32_t rows) {
    // Only the pixels are copied, so any padding at the end of a result row stays untouched.
    const auto bytes = static_cast<size_t>(d.width) * static_cast<size_t>(d.pixelMode);
    for (int32_t y = 0; y < rows; ++y) {
        std::memcpy(d.dst + y * d.dstStride, d.src + srcOffset + y * d.srcStride, bytes);
    }
}

// One result row (or the whole target) of the neighbourhood filters 200 to 225.
int32_t RunNeighbourhoodStep(HostFilterRecord* record, FilterInstance* instance,
                             const SliderValues& v, const Delivery& d) {
    // Tries three routes in turn: a whole-target engine run, a one-row run of the prepared effect,
    // and the plain NeighbourhoodFilter when there is no effect.
    const int32_t id = v.filterId;
    if (IsWholeTargetSlider(v)) {
        // The window kernels need their engine; one row of a 3 x 3 filter cannot stand in.
        if (instance->effect == nullptr) return kResultFailed;
        return AsStepResult(RunEffectInstance(d.src, d.dst, d.srcStride, d.dstStride, 0, 0, d.width,
                                              d.height, 0, instance->effect, record->progressReport,
                                              record->abortCheck));
    }
    // Rows needed above and below the result row: a window of 3 rows gives 3 / 2 = 1.
    const int32_t half = RowWindowHeight(v) / 2;
    const HostRect& source = record->sourceRect;
    const HostRect& result = record->resultRect;
    // Non-zero when the delivered source lacks part of the margin around the result row, as
    // happens at the image's edges.
    const uint8_t flags = MissingMarginFlags(source, result, half);
    int32_t n = d.width;
    if (id == 214) {
        // The last pixel keeps the source's value; the diffusion covers the others.
        const ptrdiff_t centre =
            (result.top - source.top) * d.srcStride + (result.left - source.left) * d.pixelMode;
        // The whole row is copied before the filter overwrites all but its end. With a width of
        // 10, the filter writes pixels 0 to 8 and pixel 9 keeps the copied value. The offset skips
        // the source's margin to reach the result's first pixel.
        CopySourceRows(d, centre, 1);
        n = d.width - 1;
    }
    // The effect receives the margin flags and deals with missing neighbours itself, so this route
    // needs no padded copy.
    if (instance->effect != nullptr) {
        return AsStepResult(RunEffectInstance(d.src, d.dst, d.srcStride, d.dstStride, 0, 0, n, 1,
                                              flags, instance->effect, nullptr, nullptr));
    }
    const uint8_t* input = d.src;
    ptrdiff_t inputStride = d.srcStride;
    BandBuffer* band = nullptr;
    // Copying is limited to rows with a missing margin; the others read the host's pixels
    // directly.
    if (flags != 0) {
        band = MakeBandBuffer(d.src, d.srcStride, source, result, half, d.pixelMode);
        // Returned as it is, not through AsStepResult, so that the caller can tell a missing row
        // window from an engine failure.
        if (band == nullptr) return kResultNoRowWindow;
        // Input now starts at the top margin row, and the stride must change with it because the
        // copy has its own row padding.
        input = band->rows;
        inputStride = band->rowBytes;
    }
    const NeighbourhoodBlock block{input, inputStride, d.dst, d.dstStride, n, 1, d.pixelMode};
    // The filter numbers its kinds from 1, so id 200 becomes 1 and id 225 becomes 26.
    const int32_t r =
        NeighbourhoodFilter(block, {id - 199, v.mode, v.amountA, v.amountB, v.option});
    // Freed only after the filter has read it; the pointer is still null when no copy was made.
    FreeBandBuffer(band);
    return AsStepResult(r);
}

// Picks the engine by filter id, not by command kind, because slider and legacy blocks both arrive
// here. The values are passed by reference and the block is writable since filter 233 changes
// both. An id that matches no branch returns success without writing pixels.
int32_t RunSliderStep(HostFilterRecord* record, FilterInstance* instance, SliderValues& v,
                      FilterParams* block) {
    const Delivery d = DeliveryOf(record);
    const int32_t id = v.filterId;
    const EngineColours colours = EngineColoursOf(record);

    if (IsCellEffect(id)) {
        // A cell effect without a prepared instance counts as success, unlike the whole-target
        // slider filters, which fail.
        if (instance->effect == nullptr) return 0;
        return AsStepResult(RunEffectInstance(d.src, d.dst, d.srcStride, d.dstStride,
                                              record->resultRect.left - record->targetRect.left,
                                              record->resultRect.top - record->targetRect.top,
                                              d.width, d.height, 0, instance->effect,
                                              record->progressReport, record->abortCheck));
    }
    switch (id) {
        // Gets the target's height besides the band's own, as the two can differ.
        case 259:
            return AsStepResult(GaussianBlurRows(
                d.src, d.width, d.height, RectHeight(record->targetRect), d.dst, d.srcStride,
                d.dstStride, d.pixelMode, v.amountA, record->progressReport, record->abortCheck));
        case 260:
            return AsStepResult(DirectionalSmear(d.src, d.width, d.height, d.dst, d.srcStride,
                                                 d.dstStride, d.pixelMode, v.amountA, v.direction,
                                                 record->progressReport, record->abortCheck));
        case 269:
            return AsStepResult(HalftoneScreen(
                d.src, d.dst, d.srcStride, d.dstStride, d.width, d.height, d.pixelMode, v.amountA,
                v.amountB, v.amountC, v.amountD, record->progressReport, record->abortCheck));
        case 271:
            // Fills the result with the source before the shading runs, when the host's flag asks
            // for it. Legacy blocks skip this copy.
            if (record->copyInputFlag != 0 && !v.legacy) CopySourceRows(d, 0, d.height);
            return AsStepResult(ProfileShadeKernel(d.src, d.dst, d.srcStride, d.dstStride, d.width,
                                                   d.height, colours.background.data(), d.pixelMode,
                                                   v.mode, v.direction, v.option,
                                                   record->progressReport, record->abortCheck));
        case 272:
            return AsStepResult(
                RandomDotDepthKernel(d.src, d.dst, d.srcStride, d.dstStride, d.width, d.height,
                                     d.pixelMode, record->horizontalResolution, v.amountA, v.option,
                                     record->progressReport, record->abortCheck));
        default:
            break;
    }
    // One row per call, in step with StepOneRow. The id goes along because these filters share a
    // single routine.
    if ((id >= 226 && id <= 231) || id == 236) {
        return AsStepResult(ApplyToneTable(d.src, d.width, 1, d.dst, d.srcStride, d.dstStride,
                                           d.pixelMode, v.amountA, v.amountB, v.amountC, v.option,
                                           v.flagA, v.flagB, v.flagC, id, nullptr, nullptr));
    }
    if (id == 232 || id == 233) {
        if (id == 233) {
            // Desaturate is hue and saturation with the saturation all the way down; the block
            // keeps these values, as the dialog shows them.
            v.amountA = 0;
            // The local values must change as well as the block: they were read before this point,
            // and the engine call below uses them.
            v.amountB = -100;
            v.amountC = 0;
            // The two layouts keep the amounts in different places, so the write has to go through
            // the struct that matches the block.
            if (v.legacy) {
                auto* legacy = reinterpret_cast<LegacyFilterParams*>(block);
                legacy->amounts[0] = 0;
                legacy->amounts[1] = -100;
                legacy->amounts[2] = 0;
            } else {
                auto* slider = reinterpret_cast<SliderParams*>(block);
                slider->amountA = 0;
                slider->amountB = -100;
                slider->amountC = 0;
            }
        }
        return AsStepResult(AdjustHueSaturationLightness(d.src, d.width, 1, d.dst, d.srcStride,
                                                         d.dstStride, d.pixelMode, v.amountA,
                                                         v.amountB, v.amountC, nullptr, nullptr));
    }
    // The selection values are not part of SliderValues and are read from the legacy block
    // directly. Outside legacy blocks, this filter is served by ContinueSelectiveHueRun.
    if (v.legacy && id == 235) {
        const auto* legacy = reinterpret_cast<const LegacyFilterParams*>(block);
        return AsStepResult(ApplySelectiveHueSaturation(
            d.src, d.width, 1, d.dst, d.srcStride, d.dstStride, d.pixelMode, legacy->selection[0],
            legacy->selection[1], legacy->selection[2], v.amountA, v.amountB, v.amountC, v.amountD,
            nullptr, nullptr));
    }
    // For this legacy filter, cellData holds the channel tables that ContinueCurveRun finds at
    // byte 20 of its own block.
    if (v.legacy && id == 237) {
        return AsStepResult(ApplyChannelTables(d.src, d.width, 1, d.dst, d.srcStride, d.dstStride,
                                               d.pixelMode, v.cellData, nullptr, nullptr));
    }
    if (id >= 200 && id <= 225) return RunNeighbourhoodStep(record, instance, v, d);
    return 0;
}

}  // namespace

// Fails before any engine runs if the instance is missing, the block can't be read as slider
// values or the host delivered no pixels. The engines get the raw pointers, so these tests must
// stay ahead of RunSliderStep.
int32_t ContinueSliderRun(HostFilterRecord* record, FilterInstance* instance) {
    FilterParams* block = LockParams(record);
    SliderValues v{};
    if (instance == nullptr || !ReadSliderValues(block, &v)) return kResultFailed;
    if (record->sourcePixels == nullptr || record->resultPixels == nullptr) return kResultFailed;
    const int32_t result = RunSliderStep(record, instance, v, block);
    UnlockParams(record);
    return result;
}

// No conversion is needed here: ReadSliderValues reads either layout, and v.legacy steers the few
// branches that differ.
int32_t ContinueLegacyRun(HostFilterRecord* record, FilterInstance* instance) {
    return ContinueSliderRun(record, instance);
}

}  // namespace tessera
