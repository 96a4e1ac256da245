// The continue routines of the command kinds other than the slider filters.
#include "editors/editors_api.h"
#include "effects/effects_api.h"
#include "filters/host_calls.h"
#include "filters/run_support.h"
#include "shell/params/params_access.h"
#include "shell/pictures/picture_run.h"
#include "shell/run/continue_routines.h"
#include "shell/run/filter_instance.h"
#include "shell/run/start_routines.h"
#include "shell/variations/variation_rows.h"

namespace tessera {
namespace {

// Folds every non-zero engine code into kResultFailed, so callers see a plain success or failure.
int32_t AsStepResult(int32_t engineResult) {
    return engineResult != 0 ? kResultFailed : 0;
}

const uint8_t* Src(const HostFilterRecord* r) {
    return static_cast<const uint8_t*>(r->sourcePixels);
}
uint8_t* Dst(const HostFilterRecord* r) {
    return static_cast<uint8_t*>(r->resultPixels);
}

// Hands the effect the band's offset from the target's corner, so that a pattern laid over the
// target continues from band to band: with a target top of 10 and a result top of 40 the row
// offset is 30. Without an effect the step succeeds and writes no pixels.
int32_t RunEngineOverBand(HostFilterRecord* record, FilterInstance* instance) {
    if (instance->effect == nullptr) return 0;
    return AsStepResult(
        RunEffectInstance(Src(record), Dst(record), record->sourceStride, record->resultStride,
                          record->resultRect.left - record->targetRect.left,
                          record->resultRect.top - record->targetRect.top,
                          RectWidth(record->resultRect), RectHeight(record->resultRect), 0,
                          instance->effect, record->progressReport, record->abortCheck));
}

}  // namespace

// Relies on the caller having checked the block for null, as ContinueByKind does. An id other than
// the two below fails the step.
int32_t ContinueVariationRun(HostFilterRecord* record, FilterInstance*) {
    const FilterParams* block = LockParams(record);
    if (block->filterId == 234) return AsStepResult(ColourVariationRow(record));
    if (block->filterId == 238) return AsStepResult(ToneVariationRow(record));
    return kResultFailed;
}

// Works in two passes kept apart by levelsPass. While it is 0, each call adds source rows to the
// histogram and writes no result; once it is 1, each call maps one result row through the finished
// tables.
int32_t ContinueLevelsRun(HostFilterRecord* record, FilterInstance* instance) {
    void* block = LockParams(record);
    if (instance->histogramTables == nullptr) return kResultFailed;
    // The height of 1 matches StepOneRow, which moves the result down a single row after each
    // mapping call.
    if (instance->levelsPass == 1) {
        return AsStepResult(ApplyLevelsMaps(Src(record), RectWidth(record->resultRect), 1,
                                            Dst(record), record->sourceStride, record->resultStride,
                                            record->channelCount, instance->workTable, block,
                                            nullptr, nullptr));
    }
    // The accumulator sets this when the last source row has been counted. Until then the call
    // just returns, and StepOneRow delivers the next source row.
    int32_t done = 0;
    const int32_t result = AccumulateHistogramBand(record, instance, &done);
    // The order matters: the histogram is selected before the maps are built from it, and
    // levelsPass is switched before StartLevelsRun is called again to set up the mapping pass.
    if (result == 0 && done != 0) {
        SelectHistogram(record, instance);
        BuildLevelsMaps(record, instance);
        instance->levelsPass = 1;
        StartLevelsRun(record, instance);
        // Tells StepRows to leave the rectangles alone once. Without it the step after this call
        // would move on at once and the target's first row would never be mapped.
        instance->mappingPassStarted = 1;
    }
    return AsStepResult(result);
}

int32_t ContinuePictureRun(HostFilterRecord* record, FilterInstance* instance) {
    FilterParams* block = LockParams(record);
    // The texture is blended into the result area, a copy of the delivered source.
    if (block->filterId == 267) return RunTextureOverResult(record, instance);
    // Only the displacement filter needs the loaded picture here, so the image is tested after the
    // texture filter has branched off.
    if (block->filterId != 270 || instance->pictureImage == nullptr) return kResultFailed;
    const auto* p = reinterpret_cast<const PictureParams*>(block);
    return AsStepResult(DisplaceByImageMap(
        Src(record), Dst(record), record->sourceStride, record->resultStride,
        RectWidth(record->resultRect), RectHeight(record->resultRect), PixelModeOf(record),
        p->stretchMap, p->horizontalPercent, p->verticalPercent, p->wrapEdges,
        instance->pictureImage, record->progressReport, record->abortCheck));
}

// The arguments don't follow the block's order: the values at 24, 28 and 32 go first, then those
// at 8 to 20. The legacy branch for filter 235 in RunSliderStep fills the same places with its
// three selection values and amounts A to D.
int32_t ContinueSelectiveHueRun(HostFilterRecord* record, FilterInstance*) {
    const FilterParams* block = LockParams(record);
    return AsStepResult(ApplySelectiveHueSaturation(
        Src(record), RectWidth(record->resultRect), 1, Dst(record), record->sourceStride,
        record->resultStride, PixelModeOf(record), BlockInt32(block, 24), BlockInt32(block, 28),
        BlockInt32(block, 32), BlockInt32(block, 8), BlockInt32(block, 12), BlockInt32(block, 16),
        BlockInt32(block, 20), nullptr, nullptr));
}

// Takes its size from the source rectangle, not the result rectangle as most routines here do,
// because the warp reads from the whole delivered source.
int32_t ContinueMeshWarpRun(HostFilterRecord* record, FilterInstance* instance) {
    return AsStepResult(RunMeshWarp(record, instance, Src(record), Dst(record),
                                    RectWidth(record->sourceRect), RectHeight(record->sourceRect),
                                    record->sourceStride, record->resultStride, 0));
}

// The positions must be scaled before the render, which isn't given the instance itself.
int32_t ContinueLightingRun(HostFilterRecord* record, FilterInstance* instance) {
    ScaleLightPositions(record, instance);
    return AsStepResult(
        RenderLighting(record, Src(record), Dst(record), RectWidth(record->resultRect),
                       RectHeight(record->resultRect), record->sourceStride, record->resultStride));
}

// As with lighting, the centre is scaled first because the render call doesn't receive the
// instance.
int32_t ContinueLensFlareRun(HostFilterRecord* record, FilterInstance* instance) {
    ScaleFlareCentre(record, instance);
    return AsStepResult(RenderLensFlare(
        record, Src(record), Dst(record), RectWidth(record->resultRect),
        RectHeight(record->resultRect), record->sourceStride, record->resultStride));
}

// A missing effect is a failure here, whereas RunEngineOverBand treats it as success. The offset
// is fixed at 0, 0, so the engine isn't told where the result lies in the target.
int32_t ContinueKernelRun(HostFilterRecord* record, FilterInstance* instance) {
    if (instance->effect == nullptr) return kResultFailed;
    return AsStepResult(RunEffectInstance(Src(record), Dst(record), record->sourceStride,
                                          record->resultStride, 0, 0, RectWidth(record->resultRect),
                                          RectHeight(record->resultRect), 0, instance->effect,
                                          record->progressReport, record->abortCheck));
}

int32_t ContinueRotateRun(HostFilterRecord* record, FilterInstance* instance) {
    return AsStepResult(PerspectiveWarpDriver(
        record, instance, Src(record), Dst(record), RectWidth(record->sourceRect),
        RectHeight(record->sourceRect), record->sourceStride, record->resultStride, 0));
}

// Both kinds go through the same perspective driver, so a change to the rotate routine also
// changes corner distortion.
int32_t ContinueCornerRun(HostFilterRecord* record, FilterInstance* instance) {
    return ContinueRotateRun(record, instance);
}

int32_t ContinueBandFilterRun(HostFilterRecord* record, FilterInstance* instance) {
    return RunEngineOverBand(record, instance);
}

// Filter 256 runs through its prepared effect over the whole band. The other ids look up one row
// in channel tables stored in the block itself, from byte 20 on.
int32_t ContinueCurveRun(HostFilterRecord* record, FilterInstance* instance) {
    FilterParams* block = LockParams(record);
    if (block->filterId == 256) return RunEngineOverBand(record, instance);
    return AsStepResult(
        ApplyChannelTables(Src(record), RectWidth(record->resultRect), 1, Dst(record),
                           record->sourceStride, record->resultStride, record->channelCount,
                           reinterpret_cast<const uint8_t*>(block) + 20, nullptr, nullptr));
}

// The null tests here cover the routines below, several of which use the block or the instance
// without testing it again.
int32_t ContinueByKind(HostFilterRecord* record, FilterInstance* instance) {
    const FilterParams* block = LockParams(record);
    if (block == nullptr || instance == nullptr) return kResultFailed;
    // The host may have changed the block since the start step.
    if (!HasUsableBlock(record, block->filterId)) return kResultFailed;
    switch (block->commandKind) {
        case kKindSlider:
            return ContinueSliderRun(record, instance);
        case kKindVariation:
            return ContinueVariationRun(record, instance);
        // ScatterContinue takes no record and so can't ask the host about an abort; that is done
        // here afterwards. Its own error code is passed on unchanged, not folded into
        // kResultFailed.
        case kKindScatter: {
            const int32_t result = ScatterContinue();
            if (result != 0) return result;
            return HostAborted(record) ? kResultFailed : 0;
        }
        case kKindLevels:
            return ContinueLevelsRun(record, instance);
        case kKindPicture:
            return ContinuePictureRun(record, instance);
        case kKindSelectiveHue:
            return ContinueSelectiveHueRun(record, instance);
        case kKindMeshWarp:
            return ContinueMeshWarpRun(record, instance);
        case kKindLighting:
            return ContinueLightingRun(record, instance);
        case kKindLensFlare:
            return ContinueLensFlareRun(record, instance);
        case kKindKernel:
            return ContinueKernelRun(record, instance);
        case kKindRotate:
            return ContinueRotateRun(record, instance);
        case kKindCornerDistort:
            return ContinueCornerRun(record, instance);
        case kKindFrequency:
            return ContinueBandFilterRun(record, instance);
        case kKindCurveMap:
            return ContinueCurveRun(record, instance);
        case kKindStepListBlock:
            return ContinueStepListRun(record, instance);
        case kKindLegacy:
            return ContinueLegacyRun(record, instance);
        default:
            return 0;  // kinds 3 and 5 have none; the pattern fill steps in StepRows
    }
}

}  // namespace tessera
