/*
 * Starts a run by creating an engine where the filter uses one, setting the channel ranges and
 * choosing the first source and result rectangles. Slider and legacy blocks meet in
 * StartSliderValues, which picks the engine by filter id and then the delivery: one row, a row
 * window, a band or the whole target. The engine is kept in instance->effect, where
 * ReleaseInstance later destroys it. Where an engine is required, it is made before any rectangle
 * is set, so a failure returns with the record's rectangles unchanged.
 */
#include "shell/run/start_routines.h"

#include <algorithm>

#include "editors/editors_api.h"
#include "effects/effects_api.h"
#include "filters/host_calls.h"
#include "filters/run_support.h"
#include "patternfill/pattern_fill_api.h"
#include "shell/params/params_access.h"
#include "shell/run/filter_instance.h"
#include "shell/run/slider_values.h"

namespace tessera {
namespace {

int32_t TargetWidth(const HostFilterRecord* r) {
    return RectWidth(r->targetRect);
}
int32_t TargetHeight(const HostFilterRecord* r) {
    return RectHeight(r->targetRect);
}

void SetOriginFlag(HostFilterRecord* record, FilterInstance* instance) {
    // The flag is 255 just for a target that begins at row 0 and column 0; a target starting at
    // row 0, column 5 gives 0.
    instance->originFlag =
        record->targetRect.top == 0 && record->targetRect.left == 0 ? int16_t{255} : int16_t{0};
}

void SetOneRowRects(HostFilterRecord* record) {
    record->sourceRect = ClippedTopRow(record);
    record->resultRect = record->sourceRect;
}

void SetWholeTargetRects(HostFilterRecord* record) {
    record->sourceRect = record->targetRect;
    record->resultRect = record->targetRect;
}

// Bands of at most 64000 bytes, or one band of the target's height.
void SetBandRects(HostFilterRecord* record, FilterInstance* instance, bool oneBand) {
    const int32_t w = TargetWidth(record);
    const int32_t h = TargetHeight(record);
    // Rows are padded to a multiple of four bytes: 3 channels at width 101 give 303, padded to
    // 304. The product is taken in 64 bits so a wide target cannot overflow it.
    const int64_t rowBytes = (static_cast<int64_t>(record->channelCount) * w + 3) / 4 * 4;
    if (rowBytes <= 0 || h < 1) {
        ClearRects(record);
        return;
    }
    // With 304-byte rows, 64000 / 304 gives 210 rows per band. A row longer than the whole band
    // size would give 0, so the lower limit of 1 keeps the run moving.
    instance->rowsPerBand =
        oneBand ? h : std::max<int32_t>(1, static_cast<int32_t>(kBandBytes / rowBytes));
    instance->colsPerBand = w;
    const HostRect& t = record->targetRect;
    // The source is the whole target while the result is just the first band, so pixels outside
    // the band are delivered as well.
    record->sourceRect = t;
    // The end is clipped to the target: with top 10, bottom 110 and 210 rows per band, the band
    // ends at 110 and not at 220.
    record->resultRect = MakeRect(
        t.top, t.left, std::min(t.top + instance->rowsPerBand, static_cast<int32_t>(t.bottom)),
        std::min(t.left + instance->colsPerBand, static_cast<int32_t>(t.right)));
}

EffectInstance* MakeEngine(const HostFilterRecord* record, int32_t type, int32_t p1, int32_t p2,
                           int32_t p3, int32_t p4, int32_t p5, double d, int16_t i, void* data) {
    const EngineColours colours = EngineColoursOf(record);
    return CreateEffectInstance(type, colours.foreground.data(), colours.background.data(),
                                record->channelCount, TargetWidth(record), TargetHeight(record), p1,
                                p2, p3, p4, p5, d, i, data);
}

int32_t StartSliderValues(HostFilterRecord* record, FilterInstance* instance,
                          const SliderValues& v) {
    const int32_t id = v.filterId;
    // A pointer from the block wins; otherwise the instance's own table or mask serves.
    uint8_t* cellData = v.cellData != nullptr ? v.cellData : instance->workTable;
    void* mask = v.mask != nullptr ? static_cast<void*>(v.mask)
                                   : static_cast<void*>(&instance->neighbourhoodMask);
    if (IsCellEffect(id)) {
        // Ids 239 to 256 become engine types 100 to 117. The amounts go in as C, A, B here, unlike
        // the A, B, C of the neighbourhood filters below, so the two calls cannot share one
        // argument list.
        instance->effect = MakeEngine(record, id - 139, v.radius, v.mode, v.amountC, v.amountA,
                                      v.amountB, static_cast<double>(v.option), 0, cellData);
        if (instance->effect == nullptr) return kResultNoEngine;
        // A slider block with id 253 does not get here: its layout is not LegacyFilterParams, and
        // the cast would read its bytes as gains.
        if (id == 253 && v.legacy) {
            const auto* legacy = reinterpret_cast<const LegacyFilterParams*>(LockParams(record));
            SetEffectBandGains(instance->effect, legacy->bandGains[0], legacy->bandGains[1],
                               legacy->bandGains[2]);
        }
    } else if (id >= 200 && id <= 225) {
        // A missing engine is not an error here: the neighbourhood filter takes its place.
        instance->effect = MakeEngine(record, id - 199, v.radius, v.mode, v.amountA, v.amountB,
                                      v.amountC, static_cast<double>(v.option) + v.flagA,
                                      static_cast<int16_t>(v.direction), mask);
    }
    // Comes before the empty-target test, so the channel ranges are set even when there is nothing
    // to filter. An empty target counts as success with cleared rectangles.
    SetChannelRanges(record);

    if (RectEmpty(record->targetRect)) {
        ClearRects(record);
        return kResultOk;
    }
    if (id >= 200 && id <= 225) {
        SetOriginFlag(record, instance);
        if (IsWholeTargetSlider(v)) {
            SetWholeTargetRects(record);
        } else {
            // Integer halving gives the rows needed on either side of the centre: 5 / 2 = 2 for
            // filter 214 and 3 / 2 = 1 for the others. The result is one row, and its source
            // window is built around the target's top row.
            const int32_t half = RowWindowHeight(v) / 2;
            const HostRect& t = record->targetRect;
            record->resultRect = MakeRect(t.top, t.left, t.top + 1, t.right);
            record->sourceRect = RowWindowSource(record, t.top, half);
        }
    } else if (id >= 226 && id <= 238) {
        // Ids 226 to 238 have no engine from the chain above and go through the target a row at a
        // time.
        SetOriginFlag(record, instance);
        SetOneRowRects(record);
    } else if (IsCellEffect(id)) {
        SetBandRects(record, instance, IsOneBandEffect(id));
    } else {
        SetWholeTargetRects(record);
    }
    return kResultOk;
}

}  // namespace

bool IsCellEffect(int32_t filterId) {
    return filterId >= 239 && filterId <= 256;
}

bool IsOneBandEffect(int32_t filterId) {
    return filterId == 248 || filterId == 251 || filterId == 253 || filterId == 254 ||
           filterId == 256;
}

// For 200 to 225 the answer depends on the radius as well as the id, so one filter can run either
// way. The last line answers true for ids outside all three ranges, which matches the final branch
// of StartSliderValues; the two must stay in step.
bool IsWholeTargetSlider(const SliderValues& v) {
    if (v.filterId >= 200 && v.filterId <= 225) {
        return IsWholeImageEffect(v.filterId - 199, v.radius);
    }
    return !(v.filterId >= 226 && v.filterId <= 238) && !IsCellEffect(v.filterId);
}

int32_t StartSliderRun(HostFilterRecord* record, FilterInstance* instance) {
    SliderValues v{};
    // A block of another kind, or none at all, fails before anything in the record or the instance
    // is changed.
    if (!ReadSliderValues(LockParams(record), &v)) return kResultFailed;
    return StartSliderValues(record, instance, v);
}

int32_t StartLegacyRun(HostFilterRecord* record, FilterInstance* instance) {
    // No separate path is needed, because ReadSliderValues tells the two layouts apart by the
    // block's kind.
    return StartSliderRun(record, instance);
}

int32_t StartVariationRun(HostFilterRecord* record, FilterInstance* instance) {
    SetChannelRanges(record);
    SetOriginFlag(record, instance);
    SetOneRowRects(record);
    return kResultOk;
}

int32_t StartLevelsRun(HostFilterRecord* record, FilterInstance* instance) {
    // Pass 0 sets up and clears the histograms. With any other pass number the run starts at the
    // target's top row and the histograms are left alone.
    if (instance->levelsPass == 0) {
        SetupHistogramBands(record, instance);
        ClearHistograms(record, instance);
    } else {
        SetChannelRanges(record);
        SetOriginFlag(record, instance);
        SetOneRowRects(record);
    }
    return kResultOk;
}

int32_t StartWholeTargetRun(HostFilterRecord* record) {
    SetChannelRanges(record);
    SetWholeTargetRects(record);
    return kResultOk;
}

int32_t StartRowRun(HostFilterRecord* record, FilterInstance* instance) {
    SetChannelRanges(record);
    SetOneRowRects(record);
    instance->rowsPerBand = 1;
    // Reads the rectangle that SetOneRowRects has just set, so it must come after that call.
    instance->colsPerBand = RectWidth(record->sourceRect);
    return kResultOk;
}

int32_t StartKernelRun(HostFilterRecord* record, FilterInstance* instance) {
    auto* block = LockParamsAs<KernelParams>(record);
    // Type 25 is the engine that slider id 224 reaches as 224 - 199. The block's kernel takes the
    // place of the mask pointer that the slider path hands over.
    instance->effect = MakeEngine(record, 25, 0, 0, 0, 0, 0, 0.0, 0, block->kernel);
    // Without its engine the kernel filter cannot run; say so rather than report success.
    if (instance->effect == nullptr) return kResultNoEngine;
    SetChannelRanges(record);
    SetWholeTargetRects(record);
    return kResultOk;
}

int32_t StartBandFilterRun(HostFilterRecord* record, FilterInstance* instance) {
    auto* block = LockParamsAs<FrequencyParams>(record);
    // The same id - 139 mapping as for the cell effects, but the two radii travel in the fourth
    // and fifth parameters and no data area is passed.
    instance->effect = MakeEngine(record, block->filterId - 139, 0, 0, 0, block->innerRadius,
                                  block->outerRadius, 0.0, 0, nullptr);
    if (instance->effect == nullptr) return kResultNoEngine;
    // The gains are not among the creation parameters, so they are set once the engine is known to
    // exist.
    SetEffectBandGains(instance->effect, block->lowGain, block->middleGain, block->highGain);
    SetChannelRanges(record);
    SetWholeTargetRects(record);
    // The band size equals the target, so the whole target is one band.
    instance->colsPerBand = TargetWidth(record);
    instance->rowsPerBand = TargetHeight(record);
    return kResultOk;
}

int32_t StartCurveRun(HostFilterRecord* record, FilterInstance* instance) {
    FilterParams* block = LockParams(record);
    if (block->filterId == 256) {
        // Type 117 is 256 - 139, the engine the slider path makes for the same id. Offsets 8, 12
        // and 16 stand where that path passes mode, amountA and option, and the data area follows
        // the last of them at 16 + 4 = 20.
        instance->effect = MakeEngine(
            record, 117, 1, BlockInt32(block, 8), 0, BlockInt32(block, 12), 0,
            static_cast<double>(BlockInt32(block, 16)), 0, reinterpret_cast<uint8_t*>(block) + 20);
        if (instance->effect == nullptr) return kResultNoEngine;
        SetChannelRanges(record);
        instance->colsPerBand = TargetWidth(record);
        instance->rowsPerBand = TargetHeight(record);
        SetWholeTargetRects(record);
        return kResultOk;
    }
    // Curve blocks with another filter id use no engine and start with a single row.
    SetChannelRanges(record);
    SetOriginFlag(record, instance);
    SetOneRowRects(record);
    return kResultOk;
}

}  // namespace tessera
